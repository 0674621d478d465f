#!/usr/bin/env bash
# Formats every C++ file the repository tracks with the project's .clang-format.
#   tools/format.sh           rewrite them in place
#   tools/format.sh --check   change nothing; list each file that differs and fail if any does
#   tools/format.sh FILE...   (either form) only these files
set -euo pipefail
cd "$(dirname "$0")/.."
check=0
if [ "${1:-}" = "--check" ]; then
  check=1
  shift
fi
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.hpp' '*.cc')
fi
[ ${#files[@]} -gt 0 ] || exit 0
if [ $check -eq 0 ]; then
  clang-format -i -- "${files[@]}"
  exit 0
fi
# One run over every file: clang-format names each place that differs ("file:line:col: error").
report=$(clang-format --dry-run -Werror -- "${files[@]}" 2>&1) && exit 0
bad=$(grep -oE '^[^:]+:[0-9]+:[0-9]+: error' <<<"$report" | cut -d: -f1 | sort -u)
[ -n "$bad" ] || { echo "$report"; exit 1; }
sed 's/^/format: differs from .clang-format: /' <<<"$bad"
echo "format: $(wc -l <<<"$bad") of ${#files[@]} files differ (tools/format.sh FILE... rewrites them)"
exit 1
