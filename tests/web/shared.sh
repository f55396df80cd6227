#!/usr/bin/env bash
# The page's shared ranking against a real torumerika-server (SQLite, started here on
# 127.0.0.1) that serves the page under /play/, played in headless Chromium
# (tests/web/page_shared.mjs).
#   tests/web/shared.sh [BUILD_WEB_DIR]   (needs build/ with torumerika-server and its runner)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
web=$(cd "${1:-$root/build-web}" && pwd)
server="$root/build/src/server/torumerika-server"
out="$web/test-output/shared"
source "$root/tests/web/page_processes.sh"
case_name=shared-ranking
rm -rf "$out"
mkdir -p "$out"
if [ ! -x "$server" ]; then
  echo "FAIL shared-ranking: no ranking server at $server (build/ first)"
  exit 1
fi

start_ranking_server "$server" "$web" || exit 1

start_headless_chromium
node "$root/tests/web/page_shared.mjs" "$devtools" \
  "http://127.0.0.1:$port" "$out" 2>&1 |
  grep --line-buffered -v -e ExperimentalWarning -e 'node --trace-warnings'
