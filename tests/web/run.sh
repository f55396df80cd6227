#!/usr/bin/env bash
# The web page as a player meets it: served locally, loaded in headless Chromium, played through
# real input events (tests/web/play_page.mjs), reloaded; then its screenshots are compared with
# what the desktop draws for the same frames (the headless runner). One line per case, and a
# closing line that counts them.
#   tests/web/run.sh [BUILD_WEB_DIR]     (needs build/ with torumerika-sim, and chromium)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
sim="$root/build/tools/sim/torumerika-sim"
work=$(mktemp -d)
server_pid=""
chromium_pid=""
beside_pid=""

# Every case that was to run, by the script that runs it (planned_cases.txt). Each script's lines
# go to logs/SCRIPT; a planned case that its script never reported (the script could not start,
# or died before it) counts as failed, with what stopped it, so the closing line counts them all.
plan="$root/tests/web/planned_cases.txt"
logs="$work/logs"
mkdir -p "$logs"
cases="$work/cases.txt"
closed=no
reported() {  # NAME LOG: LOG has a PASS or FAIL line for the case NAME
  awk -v name="$1" '/^(PASS|FAIL) / { r = substr($0, 6)
    if (r == name || index(r, name " (") == 1 || index(r, name ": ") == 1) found = 1 }
    END { exit !found }' "$2"
}
never_ran() {
  local label="" name why
  while IFS= read -r name; do
    case "$name" in
      "" | "#"*) continue ;;
      "["*"]") label=${name:1:${#name}-2}; continue ;;
    esac
    [ -f "$logs/$label" ] && reported "$name" "$logs/$label" && continue
    why=${run_stop:-the run stopped before $label started}
    [ -f "$logs/$label.why" ] && why=$(cat "$logs/$label.why")
    echo "FAIL $name: never ran ($why)"
  done <"$plan"
}
close_run() {
  [ $closed = no ] || return 0
  closed=yes
  never_ran | tee -a "$cases"
  local passed failed
  passed=$(grep -c '^PASS' "$cases" || true)
  failed=$(grep -c '^FAIL' "$cases" || true)
  echo "web tests: $passed passed, $failed failed"
  [ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
}
# run_cases LABEL COMMAND...: one script of cases; its lines are shown, kept in the run's cases
# and in logs/LABEL.
run_cases() {
  local label=$1 status last started=$SECONDS
  shift
  : >"$logs/$label"
  set +e
  "$@" 2>&1 | grep --line-buffered -v -e ExperimentalWarning -e 'node --trace-warnings' |
    tee -a "$cases" "$logs/$label"
  status=${PIPESTATUS[0]}
  set -e
  last=$(grep -v -e "^PASS " -e "^FAIL " "$logs/$label" | tail -n 1 | cut -c 1-240 || true)
  echo "$label ended with status $status${last:+: $last}" >"$logs/$label.why"
  echo "-- $label took $((SECONDS - started)) s"
}
# A case of this script's own.
say_case() { echo "$1" | tee -a "$cases" "$logs/run.sh"; }

# The status of the run stays the run's: a killed helper's own status (143) must not replace it.
cleanup() {
  local status=$?
  set +e
  [ -n "$chromium_pid" ] && kill "$chromium_pid" 2>/dev/null && wait "$chromium_pid" 2>/dev/null
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  if [ -n "$beside_pid" ]; then
    pkill -TERM -P "$beside_pid" 2>/dev/null
    kill "$beside_pid" 2>/dev/null
    wait "$beside_pid" 2>/dev/null
  fi
  # A run that died still closes with every case counted.
  if [ $closed = no ]; then
    run_stop="run.sh stopped with status $status before it"
    close_run
    status=1
  fi
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT

# What the run needs, said before anything starts (./scripts/web.sh --test builds and installs
# it); then every planned case is counted as failed.
needs() {
  echo "tests/web/run.sh: $1" >&2
  run_stop="nothing ran: $1"
  close_run
  exit 2
}
[ -d "${1:-$root/build-web}" ] || needs "no page's build folder ${1:-$root/build-web}: run ./scripts/web.sh"
web=$(cd "${1:-$root/build-web}" && pwd)
[ -f "$web/torumerika.html" ] || needs "no torumerika.html in $web: run ./scripts/web.sh"
[ -x "$sim" ] || needs "no headless runner at $sim: ./scripts/web.sh --test builds it, or: cmake --build build --target torumerika-sim"
for tool in chromium node python3 convert compare iconv; do
  command -v "$tool" >/dev/null || needs "$tool is not installed (./scripts/install-deps.sh and ./scripts/web.sh install it)"
done
out="$web/test-output"
rm -rf "$out"
mkdir -p "$out"
cases="$out/cases.txt"
: >"$cases"
: >"$logs/run.sh"

# The scripts that start a server and a Chromium of their own run beside the cases below, which
# share this script's: either spends most of its time waiting on the page's frames.
(
  # One game, two builds: journals recorded in the page replayed by the desktop's runner; then
  # one of them watched in the page from a real ranking server.
  run_cases cross_build.sh "$root/tests/web/cross_build.sh" "$web"
  run_cases watch.sh "$root/tests/web/watch.sh" "$web"
  # The shared ranking in the page the server serves.
  run_cases shared.sh "$root/tests/web/shared.sh" "$web"
  # The board page: its addresses, find, record page and the player's own records.
  run_cases board_page.sh "$root/tests/web/board_page.sh" "$web"
) >"$work/beside.out" 2>&1 &
beside_pid=$!

free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
port=$(free_port)
python3 -m http.server --bind 127.0.0.1 --directory "$web" "$port" >"$work/server.log" 2>&1 &
server_pid=$!

# A fresh profile each start: the ranking kept by an earlier run must not be found. Sets
# $devtools to the browser's DevTools port.
start_chromium() {  # PROFILE_NAME [FLAG...]
  local profile="$work/$1"
  shift
  chromium --headless=new --no-sandbox --use-angle=swiftshader --enable-unsafe-swiftshader \
    --disable-background-networking --disable-component-update --disable-sync --disable-quic \
    --no-first-run --window-size=800,700 --hide-scrollbars --lang=ja --accept-lang=ja "$@" \
    --user-data-dir="$profile" --remote-debugging-port=0 about:blank \
    >"$profile.log" 2>&1 &
  chromium_pid=$!
  for _ in $(seq 100); do
    [ -s "$profile/DevToolsActivePort" ] && break
    sleep 0.1
  done
  devtools=$(head -n 1 "$profile/DevToolsActivePort")
}
stop_chromium() {
  kill "$chromium_pid" 2>/dev/null
  wait "$chromium_pid" 2>/dev/null || true
  chromium_pid=""
}
start_chromium profile --autoplay-policy=no-user-gesture-required
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/torumerika.html')" 2>/dev/null && break
  sleep 0.1
done

name="トルメ"
name_hex=$(printf '%s' "$name" | iconv -f UTF-8 -t CP932 | od -An -tx1 | tr -d ' \n')
run_cases play_page.mjs node "$root/tests/web/play_page.mjs" "$devtools" \
  "http://127.0.0.1:$port/torumerika.html?seed=20061" "$out" "$name" "$name_hex"

# The page's settings: what the browser keeps, the panel, [keys] and its journal in the runner.
run_cases page_settings.mjs node "$root/tests/web/page_settings.mjs" "$devtools" \
  "http://127.0.0.1:$port/torumerika.html?seed=20061" "$out" "$sim" "$web/page-data/Item"

# The journal the page recorded, replayed by the runner from an empty ranking as the page began:
# the same trace line for line, then the runner quits on the journal's last frame.
if [ -s "$out/page-session.replay" ]; then
  replay="$work/replay"
  mkdir -p "$replay/game" "$replay/Item"
  cp -r "$web/page-data/Item/." "$replay/Item/"
  : >"$replay/Item/RankData.csv"
  "$sim" --workdir "$replay/game" --input "$out/page-session.replay" --trace "$out/sim-replay.jsonl" \
    >"$work/sim-replay.log" 2>&1 || true
  end=$(sed -n 's/^\([0-9]*\) end$/\1/p' "$out/page-session.replay" | tail -n 1)
  { cat "$out/page-session.jsonl"; printf '{"frame":%s,"event":"quit"}\n' "$end"; } >"$work/want.jsonl"
  if cmp -s "$work/want.jsonl" "$out/sim-replay.jsonl"; then
    say_case "PASS runner-replays-the-page's-journal ($(wc -l <"$work/want.jsonl") lines)"
  else
    first=$(cmp "$work/want.jsonl" "$out/sim-replay.jsonl" 2>&1 | sed -n 's/.*line \([0-9]*\).*/\1/p' || true)
    say_case "FAIL runner-replays-the-page's-journal: line ${first:-?}: page $(sed -n "${first:-1}p" "$work/want.jsonl"), runner $(sed -n "${first:-1}p" "$out/sim-replay.jsonl") $(head -c 300 "$work/sim-replay.log")"
  fi
else
  say_case "FAIL runner-replays-the-page's-journal: the page gave no journal"
fi

# The desktop's pictures of the same screens, drawn by the headless runner from the same data
# and the ranking the page wrote.
desk="$work/desk"
mkdir -p "$desk/game" "$desk/Item"
cp -r "$web/page-data/Item/." "$desk/Item/"
node -e 'const f = JSON.parse(require("fs").readFileSync(process.argv[1])); process.stdout.write(Buffer.from(f.rankingAfterGame || []))' \
  "$out/figures.json" >"$desk/Item/RankData.csv" || true
# The title's wipe has opened 90 frames after it was built; Down, Down, Z opens the ranking.
script="$work/desk.script"
title=446  # the frame the title is built in, as the page's trace shows too
printf '%s\n' "$((title + 100)) key DOWN down" "$((title + 104)) key DOWN up" \
  "$((title + 110)) key DOWN down" "$((title + 114)) key DOWN up" \
  "$((title + 120)) key Z down" "$((title + 124)) key Z up" >"$script"
"$sim" --workdir "$desk/game" --input "$script" --trace "$work/desk.jsonl" --frames 900 \
  --screenshot 200="$out/desk-splash.png" --screenshot $((title + 90))="$out/desk-title.png" \
  --screenshot 800="$out/desk-ranking.png" >/dev/null 2>&1
grep -q '"event":"scene","id":30' "$work/desk.jsonl" ||
  say_case "FAIL desktop-reference: the runner never reached the ranking"
# The page counts its frames as the desktop does: the title comes on the same frame.
desk_title=$(sed -n 's/^{"frame":\([0-9]*\),"event":"scene","id":0}$/\1/p' "$work/desk.jsonl" | head -n 1)
page_title=$(node -e 'console.log(JSON.parse(require("fs").readFileSync(process.argv[1])).titleFrame)' \
  "$out/figures.json" 2>/dev/null || true)
if [ -n "$desk_title" ] && [ "$desk_title" = "$page_title" ]; then
  say_case "PASS title-on-the-desktop's-frame ($desk_title)"
else
  say_case "FAIL title-on-the-desktop's-frame: page ${page_title:-?}, desktop ${desk_title:-?}"
fi

# Same layout within a tolerance: both pictures reduced to 160 x 120 (text drawn by two
# different rasterisers differs only in its edges) and compared by their RMS difference.
compare_shot() {
  local case=$1 page=$2 desk=$3 limit=$4
  if [ ! -f "$page" ] || [ ! -f "$desk" ]; then
    say_case "FAIL $case: missing $(basename "$page") or $(basename "$desk")"
    return
  fi
  local rmse
  # Files, not pipes: ImageMagick's security policy refuses to read /dev/fd. compare exits 1
  # when the pictures differ at all, which is expected here.
  convert "$page" -alpha off -resize '160x120!' "$work/page-small.png"
  convert "$desk" -alpha off -resize '160x120!' "$work/desk-small.png"
  rmse=$(compare -metric RMSE "$work/page-small.png" "$work/desk-small.png" null: 2>&1 |
         sed -n 's/.*(\(.*\)).*/\1/p' || true)
  [ -n "$rmse" ] || rmse=1
  if awk -v r="$rmse" -v l="$limit" 'BEGIN { exit !(r <= l) }'; then
    say_case "PASS $case (RMSE $rmse <= $limit)"
  else
    say_case "FAIL $case: RMSE $rmse > $limit"
  fi
}
compare_shot same-as-desktop-splash "$out/splash.png" "$out/desk-splash.png" 0.08
compare_shot same-as-desktop-title "$out/title.png" "$out/desk-title.png" 0.08
compare_shot same-as-desktop-ranking "$out/ranking-after-reload.png" "$out/desk-ranking.png" 0.08

stop_chromium

# The page in English, in a browser that asks for English first.
start_chromium profile-english --autoplay-policy=no-user-gesture-required --lang=en-US --accept-lang=en-US,en
run_cases page_english.mjs node "$root/tests/web/page_english.mjs" "$devtools" \
  "http://127.0.0.1:$port/torumerika.html?seed=20061" "$out"
stop_chromium

# The page around the game, each in a browser of its own: two that hold sound until a gesture
# (a desktop, a phone), one without WebGL.
for setup in "sound-waits --autoplay-policy=document-user-activation-required" \
             "touch-sound --autoplay-policy=document-user-activation-required" \
             "no-webgl --disable-webgl --disable-3d-apis"; do
  read -r what flags <<<"$setup"
  # shellcheck disable=SC2086 # the flags are words
  start_chromium "profile-$what" $flags
  run_cases "page_frame.mjs:$what" node "$root/tests/web/page_frame.mjs" "$what" "$devtools" \
    "http://127.0.0.1:$port/torumerika.html" "$out"
  stop_chromium
done

# The page on a phone-sized touch screen, then with a mouse only, in a browser of its own (an
# empty ranking, as the runner's replay of its journal begins).
start_chromium profile-touch --autoplay-policy=no-user-gesture-required
run_cases page_touch.mjs node "$root/tests/web/page_touch.mjs" "$devtools" \
  "http://127.0.0.1:$port/torumerika.html?seed=20062" "$out" "$name" "$name_hex" "$sim" "$web/page-data/Item"
stop_chromium

# Installed and offline: the page from a server of the test's own, which it stops and restarts.
start_chromium profile-offline --autoplay-policy=no-user-gesture-required
run_cases page_offline.mjs node "$root/tests/web/page_offline.mjs" "$devtools" "$web" "$out" "$root"
stop_chromium

# The page's loading on a slow line: a server of the test's own holds the music back.
start_chromium profile-loading --autoplay-policy=no-user-gesture-required
run_cases page_loading.mjs node "$root/tests/web/page_loading.mjs" "$devtools" "$web" "$out" "$sim" "$web/page-data/Item"
stop_chromium

# The cases that ran beside these, their lines once they have all ended.
wait "$beside_pid" || true
beside_pid=""
cat "$work/beside.out"

close_run
