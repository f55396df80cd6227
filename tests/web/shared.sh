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
work=$(mktemp -d)
server_pid=""
chromium_pid=""
cleanup() {
  local status=$?
  set +e
  [ -n "$chromium_pid" ] && kill "$chromium_pid" 2>/dev/null && wait "$chromium_pid" 2>/dev/null
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
rm -rf "$out"
mkdir -p "$out"
if [ ! -x "$server" ]; then
  echo "FAIL shared-ranking: no ranking server at $server (build/ first)"
  exit 1
fi

"$server" --data "$work/board" --play "$web" --port 0 --workers 1 --rate 0 >"$work/server.log" 2>&1 &
server_pid=$!
port=""
for _ in $(seq 200); do
  port=$(sed -n 's|.*serving http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$work/server.log")
  [ -n "$port" ] && break
  sleep 0.05
done
if [ -z "$port" ]; then
  echo "FAIL shared-ranking: the server did not start: $(head -c 400 "$work/server.log")"
  exit 1
fi

chromium --headless=new --no-sandbox --use-angle=swiftshader --enable-unsafe-swiftshader \
  --disable-background-networking --disable-component-update --disable-sync --disable-quic \
  --no-first-run --window-size=800,700 --hide-scrollbars --autoplay-policy=no-user-gesture-required \
  --user-data-dir="$work/profile" --remote-debugging-port=0 about:blank >"$work/chromium.log" 2>&1 &
chromium_pid=$!
for _ in $(seq 100); do
  [ -s "$work/profile/DevToolsActivePort" ] && break
  sleep 0.1
done
node --experimental-websocket "$root/tests/web/page_shared.mjs" "$(head -n 1 "$work/profile/DevToolsActivePort")" \
  "http://127.0.0.1:$port" "$out" 2>&1 |
  grep --line-buffered -v -e ExperimentalWarning -e 'node --trace-warnings'
