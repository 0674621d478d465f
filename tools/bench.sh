#!/usr/bin/env bash
# Runs every benchmark of bench/ on the release build, then the whole program headless, and
# prints one table: each figure's median and p99 beside its budget (bench/table.py holds them).
# A benchmark's median and p99 are taken over its repetitions (REPS, default 10); the program's
# frame figures are its own per-frame ones from --stats. BUILD picks another release build folder.
#   --check  exit 1 when a figure misses its budget
#   --short  a quick pass: 3 repetitions and the first 1500 rendered frames of the play
set -euo pipefail
cd "$(dirname "$0")/.."
check=""
for a in "$@"; do
  case "$a" in
    --check) check=--check ;;
    --short) export REPS=${REPS:-3} RENDER_FRAMES=${RENDER_FRAMES:-1500} ;;
    *) echo "bench.sh: unknown option $a (--check, --short)" >&2; exit 2 ;;
  esac
done
BUILD=${BUILD:-build/release}
REPS=${REPS:-10}
if [ "$BUILD" = build/release ]; then
  tools/setup.sh
  cmake --preset release >/dev/null
  cmake --build --preset release >/dev/null
else
  cmake --build "$BUILD" >/dev/null
fi
python3 bench/scenes/make_stress.py
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for b in "$BUILD"/bench_* "$BUILD"/paint_bench; do
  [ -x "$b" ] || continue
  echo "running $(basename "$b")" >&2
  # From the build folder: a benchmark may find its files by a path relative to it.
  (cd "$BUILD" && LIBGL_ALWAYS_SOFTWARE=1 "./$(basename "$b")" --benchmark_repetitions="$REPS" --benchmark_format=json \
    --benchmark_out="$out/$(basename "$b").json" --benchmark_out_format=json >/dev/null 2>&1) || echo "  $(basename "$b") failed" >&2
done
echo "running the program: launch, autoplay, capture" >&2
python3 bench/process.py "$BUILD/game" "$out" >&2
python3 bench/table.py "$out" $check
