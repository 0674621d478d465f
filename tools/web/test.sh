#!/usr/bin/env bash
# The web build and its browser tests: installs what is missing (tools/web/setup.sh), builds
# the web preset into build/web, then plays it in headless chromium (tools/web/browser.test.mjs).
# ARCADE_WEB=0 leaves them out, and says so.
set -euo pipefail
cd "$(dirname "$0")/../.."
if [ "${ARCADE_WEB:-1}" = 0 ]; then
  echo "web: the browser tests were NOT run (ARCADE_WEB=0)"
  exit 0
fi
tools/web/setup.sh
cmake --preset web >/dev/null
cmake --build --preset web
node --test tools/web/browser.test.mjs
