#!/usr/bin/env bash
# One game, two builds: journals recorded in the web page (emscripten's clang, WebAssembly) are
# replayed by the desktop's runner (GCC) and the two traces compared line for line. A journal
# that plays differently in the two builds would not verify on the ranking server.
# One "PASS cross-build-NAME (...)" or "FAIL cross-build-NAME: ..." line per journal.
#   tests/web/cross_build.sh [BUILD_WEB_DIR] [NAME...]   (needs build/ with torumerika-sim, and chromium)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
web=$(cd "${1:-$root/build-web}" && pwd)
shift || true
sim="${TORUMERIKA_SIM:-$root/build/tools/sim/torumerika-sim}"
out="$web/test-output/cross-build"
source "$root/tests/web/page_processes.sh"
rm -rf "$out"
mkdir -p "$out"

if [ -z "${CROSS_BUILD_REPLAY_ONLY:-}" ]; then
  port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  python3 -m http.server --bind 127.0.0.1 --directory "$web" "$port" >"$work/server.log" 2>&1 &
  server_pid=$!
  start_headless_chromium
  for _ in $(seq 50); do
    python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/torumerika.html')" 2>/dev/null && break
    sleep 0.1
  done
  set +e
  node "$root/tests/web/cross_build.mjs" "$devtools" \
    "http://127.0.0.1:$port/torumerika.html" "$out" "$@" 2>&1 |
    grep --line-buffered -v -e ExperimentalWarning -e 'node --trace-warnings' | tee "$out/recorded.txt" | grep '^FAIL'
  set -e
  kill "$chromium_pid" 2>/dev/null; wait "$chromium_pid" 2>/dev/null || true; chromium_pid=""
  kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null || true; server_pid=""
else
  # Replays journals recorded before (CROSS_BUILD_REPLAY_ONLY=DIR), e.g. with another runner.
  cp "$CROSS_BUILD_REPLAY_ONLY"/*.replay "$CROSS_BUILD_REPLAY_ONLY"/*.jsonl "$CROSS_BUILD_REPLAY_ONLY"/recorded.txt "$out/"
fi

# Each journal replayed by the runner from an empty ranking, as the page began: the same trace
# line for line, then the runner quits on the journal's last frame.
for journal in "$out"/*.replay; do
  [ -e "$journal" ] || continue
  name=$(basename "$journal" .replay)
  replay="$work/replay-$name"
  mkdir -p "$replay/game" "$replay/Item"
  cp -r "$web/page-data/Item/." "$replay/Item/"
  : >"$replay/Item/RankData.csv"
  "$sim" --workdir "$replay/game" --input "$journal" --trace "$out/$name.sim.jsonl" >"$work/$name.log" 2>&1 || true
  end=$(sed -n 's/^\([0-9]*\) end$/\1/p' "$journal" | tail -n 1)
  { cat "$out/$name.jsonl"; printf '{"frame":%s,"event":"quit"}\n' "$end"; } >"$work/want.jsonl"
  what=$(sed -n "s/^RECORDED $name //p" "$out/recorded.txt")
  if cmp -s "$work/want.jsonl" "$out/$name.sim.jsonl"; then
    echo "PASS cross-build-$name ($what; $(wc -l <"$work/want.jsonl") trace lines the same)"
  else
    first=$(cmp "$work/want.jsonl" "$out/$name.sim.jsonl" 2>&1 | sed -n 's/.*line \([0-9]*\).*/\1/p' || true)
    echo "FAIL cross-build-$name: line ${first:-?}: page $(sed -n "${first:-1}p" "$work/want.jsonl"), runner $(sed -n "${first:-1}p" "$out/$name.sim.jsonl") $(head -c 300 "$work/$name.log")"
  fi
done
ls "$out"/*.replay >/dev/null 2>&1 || echo "FAIL cross-build: the page gave no journal"
