#!/usr/bin/env bash
# Runs every benchmark of the release build and prints medians of five repetitions.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
for b in build/release/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null | grep -E '_median|^Benchmark' || true
done
data=$(mktemp -d)
echo '{"objects": []}' > "$data/empty.json"
build/release/game --headless --quiet --frames 120 --scene "$data/empty.json" --data "$data" --stats "$data/stats.json"
echo "== empty headless run: peak resident $(python3 -c "import json;print(json.load(open('$data/stats.json'))['peak_rss_mb'])") MB"
