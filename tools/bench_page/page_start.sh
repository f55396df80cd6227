#!/usr/bin/env bash
# Benchmark, not a test: the web page's start, from navigation to the splash's first frame, for
# one or more built pages served alike (each by its own torumerika-server --play on 127.0.0.1),
# loaded alternately in one headless Chromium, each load a first visit (empty cache, nothing
# stored, no service worker yet: the page registers its own as it would). Prints
# the median and every run, the bytes transferred before the first frame, the page's own marks,
# and a profile of one more traced load of each.
#   tools/bench_page/page_start.sh SERVER RUNS NAME=BUILD_WEB_DIR [NAME=BUILD_WEB_DIR...]
#   e.g. tools/bench_page/page_start.sh build/src/server/torumerika-server 5 before=build-web-before after=build-web
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
[ $# -ge 3 ] || { sed -n 2,8p "$0" >&2; exit 2; }
server=$1
runs=$2
shift 2
[ -x "$server" ] || { echo "page_start.sh: no server at $server" >&2; exit 2; }

work=$(mktemp -d)
pids=()
stop() {
  local status=$?
  set +e
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
  rm -rf "$work"
  exit "$status"
}
trap stop EXIT

pages=()
for named in "$@"; do
  name=${named%%=*}
  dir=$(cd "${named#*=}" && pwd)
  mkdir -p "$work/$name"
  "$server" --data "$work/$name/board" --play "$dir" --port 0 --workers 1 --rate 0 >"$work/$name/server.log" 2>&1 &
  pids+=($!)
  port=""
  for _ in $(seq 200); do
    # The log is made by the server's own shell, which may not have run yet.
    [ -f "$work/$name/server.log" ] &&
      port=$(sed -n 's|.*serving http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$work/$name/server.log")
    [ -n "$port" ] && break
    sleep 0.05
  done
  [ -n "$port" ] || { echo "page_start.sh: the server for $name did not start: $(head -c 300 "$work/$name/server.log" 2>/dev/null)" >&2; exit 1; }
  pages+=("$name=http://127.0.0.1:$port/play/torumerika.html?seed=5")
done

chromium --headless=new --no-sandbox --use-angle=swiftshader --enable-unsafe-swiftshader \
  --disable-background-networking --disable-component-update --disable-sync --disable-quic \
  --no-first-run --window-size=800,700 --hide-scrollbars --autoplay-policy=no-user-gesture-required \
  --user-data-dir="$work/profile" --remote-debugging-port=0 about:blank >"$work/chromium.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  [ -s "$work/profile/DevToolsActivePort" ] && break
  sleep 0.1
done
[ -s "$work/profile/DevToolsActivePort" ] || { echo "page_start.sh: Chromium did not start: $(head -c 300 "$work/chromium.log")" >&2; exit 1; }
devtools=$(head -n 1 "$work/profile/DevToolsActivePort")
node --experimental-websocket "$root/tools/bench_page/page_start.mjs" "$devtools" "$runs" "${pages[@]}" 2>&1 |
  grep -v -e ExperimentalWarning -e 'node --trace-warnings'
