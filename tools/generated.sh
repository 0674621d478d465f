#!/usr/bin/env bash
# Checks that every generated file the repository tracks is what its writer makes today: the
# levels, sounds and textures (tools/make_*.py), the stress scenes and the test fixtures. (The web
# build writes its icons into its own build folder.)
# The writers run on a copy of the tracked tree, so nothing here changes; a file that differs, or
# one a writer makes that is not tracked, is listed, then the writers.
set -euo pipefail
cd "$(dirname "$0")/.."
writers=(tools/make_levels.py tools/make_sounds.py tools/make_textures.py
         bench/scenes/make_stress.py tests/fixtures/*/*.py)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
git ls-files -z | grep -zv '^tools/web/' | xargs -0 cp --parents -t "$tmp"
touch "$tmp/.copied"  # what the writers write is newer than this
for w in "${writers[@]}"; do
  [ "$(basename "$w")" = fixture.py ] && continue  # the fixtures' shared helpers, no writer
  (cd "$tmp" && python3 "$w" >/dev/null) || { echo "generated: $w failed"; exit 1; }
done
bad=0
while IFS= read -r -d '' f; do
  f=${f#"$tmp"/}
  if ! git ls-files --error-unmatch -- "$f" >/dev/null 2>&1; then
    echo "generated: $f is written by a tool but not tracked"
    bad=1
  elif ! cmp -s "$tmp/$f" "$f"; then
    echo "generated: $f differs from what its writer makes now"
    bad=1
  fi
done < <(find "$tmp" -type f -newer "$tmp/.copied" -not -path '*/__pycache__/*' -print0)
if [ $bad -ne 0 ]; then
  echo "generated: write them anew from the repository's root with python3 and each of:"
  printf '  %s\n' "${writers[@]}" | grep -v fixture.py
fi
exit $bad
