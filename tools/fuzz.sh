#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/*.cpp) with clang and runs each for SECONDS (default 20) on
# its seed corpus under fuzz/corpus/<target>. New inputs gather under build/fuzz/corpus, so a
# later run starts where the last one stopped. A crash, hang or sanitizer report fails the run;
# the input that caused it is left under build/fuzz/crashes/<target>/ to become a fixture test.
# A target with a dictionary (fuzz/<target>.dict: the format's keys and edge values) uses it.
#   tools/fuzz.sh          20 s per target
#   tools/fuzz.sh 600      a longer hunt
set -euo pipefail
cd "$(dirname "$0")/.."
secs="${1:-20}"
build=build/fuzz
jobs="$(nproc)"
[ "$jobs" -gt 6 ] && jobs=6

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DARCADE_FUZZ=ON -DBUILD_TESTING=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=()
for src in fuzz/*.cpp; do targets+=("$(basename "$src" .cpp)"); done
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

passed=0
failed=0
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t" "$build/crashes/$t" "fuzz/corpus/$t"
  echo "fuzz: $t for ${secs}s"
  dict=()
  [ -f "fuzz/$t.dict" ] && dict=(-dict="fuzz/$t.dict")
  if ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=1" "$build/$t" -max_total_time="$secs" -timeout=10 "${dict[@]}" \
      -print_final_stats=1 -artifact_prefix="$build/crashes/$t/" "$build/corpus/$t" "fuzz/corpus/$t" \
      >"$build/$t.log" 2>&1; then
    passed=$((passed + 1))
    grep -E "^stat::number_of_executed_units|^#[0-9]+ *DONE" "$build/$t.log" | tail -2 || true
  else
    failed=$((failed + 1))
    echo "fuzz: $t failed; its report:"
    grep -v "^#[0-9]* *\(NEW\|REDUCE\|pulse\)" "$build/$t.log" | tail -60
    ls "$build/crashes/$t/"
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
