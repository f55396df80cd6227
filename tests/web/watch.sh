#!/usr/bin/env bash
# A record watched in the page the ranking server serves: a journal recorded in the page, its
# record as the desktop's runner replays it, stands on the board of a real torumerika-server
# (SQLite, started here) as a record from before only issued games were ranked, and is opened
# from the board at /play/?watch=RECORD in headless Chromium (tests/web/watch.mjs).
# The watched pictures are compared with the runner's of the same journal and frames.
#   tests/web/watch.sh [BUILD_WEB_DIR] [JOURNAL]   (JOURNAL and JOURNAL's .jsonl trace: by default
#   the TrialMode game tests/web/cross_build.sh recorded; it is cut where its result was written)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
web=$(cd "${1:-$root/build-web}" && pwd)
journal=${2:-$web/test-output/cross-build/trial-climb.replay}
sim="$root/build/tools/sim/torumerika-sim"
server="$root/build/src/server/torumerika-server"
out="$web/test-output/watch"
source "$root/tests/web/page_processes.sh"
case_name=watch
rm -rf "$out"
mkdir -p "$out"
if [ ! -s "$journal" ] || [ ! -s "${journal%.replay}.jsonl" ]; then
  echo "FAIL watch-record-accepted: no journal $journal with its trace (tests/web/cross_build.sh records it)"
  exit 1
fi
# A game's journal as a client submits it: up to the frame its result was written, the result
# screen still up, then `end`.
written=$(sed -n 's/^{"frame":\([0-9]*\),"event":"ranking-write".*/\1/p' "${journal%.replay}.jsonl" | head -n 1)
if [ -z "$written" ]; then
  echo "FAIL watch-record-accepted: the journal $journal writes no result"
  exit 1
fi
end=$((written + 1))
awk -v end="$end" 'NR == 1 || ($1 ~ /^[0-9]+$/ && $1 < end && $2 != "end")' "$journal" >"$out/watched.replay"
echo "$end end" >>"$out/watched.replay"
awk -v end="$end" -F'[:,]' '$2 < end' "${journal%.replay}.jsonl" >"$out/watched.jsonl"
journal="$out/watched.replay"

# The record the journal claims: what the runner writes replaying it from an empty ranking.
mkdir -p "$work/claim/game" "$work/claim/Item"
cp -r "$web/page-data/Item/." "$work/claim/Item/"
: >"$work/claim/Item/RankData.csv"
"$sim" --workdir "$work/claim/game" --input "$journal" >/dev/null 2>&1 || true

# The server makes the board; the test writes the record into it while no server runs (a server
# ranks what its board holds at its start and what it accepts itself), then starts it again.
start_ranking_server "$server" "$web" || exit 1
stop_ranking_server

# Submitted as a client would, and waited for until the server's replay has accepted it.
# The page's journal plays on a seed of its own: the board ranks only games on seeds it issued, so
# it stands there as a record from before that rule, put in behind the server's back, as a board
# that ranked it then keeps it. Its claim is what the native runner's replay wrote.
record=$(python3 - "$journal" "$work/claim/Item/RankData.csv" "$work/board/board.sqlite3" <<'PY'
import datetime, sqlite3, sys, time
journal, ranking, board = sys.argv[1:4]
line = open(ranking, "rb").read().decode("cp932").splitlines()[0]
name, level, points, progress = line.split(",")[:4]
record, now = "0123456789abcdef0123456789abcdef", int(time.time() * 1000)
year, week, _ = datetime.datetime.utcfromtimestamp(now / 1000).isocalendar()
db = sqlite3.connect(board)
db.execute("INSERT INTO submissions (id, journal, claim_name, claim_level, claim_points, claim_progress, status,"
           " submitted_at, decided_at) VALUES (?, ?, ?, ?, ?, ?, 'accepted', ?, ?)",
           (record, open(journal, encoding="utf-8").read(), name, int(level), int(points), int(progress), now, now))
db.execute("INSERT INTO records (id, name, level, points, level_progress, at, week, game_digest, later_all,"
           " later_week) VALUES (?, ?, ?, ?, ?, ?, ?, 'before fair play', 0, 0)",
           (record, name, int(level), int(points), int(progress), now, f"{year:04d}-W{week:02d}"))
db.commit()
print(record)
PY
) && start_ranking_server "$server" "$web" && base="http://127.0.0.1:$port" &&
python3 - "$base" "$record" <<'PY' || {
import json, sys, urllib.request
base, record = sys.argv[1:3]
entry = json.load(urllib.request.urlopen(f"{base}/api/v1/boards/alltime"))["entries"][0]
if entry["record"] != record or entry["issued"] is not False or entry["figures"] is not None:
    print("the board shows", entry, file=sys.stderr)
    sys.exit(1)
PY
  echo "FAIL watch-record-from-before-fair-play: the board does not show the record as one from before"; exit 1; }
echo "PASS watch-record-from-before-fair-play (the page's journal of $end frames, on the board as it was ranked then)"

start_headless_chromium
set +e
node "$root/tests/web/watch.mjs" "$devtools" \
  "$base" "$record" "${journal%.replay}.jsonl" "$end" "$out" 2>&1 |
  grep --line-buffered -v -e ExperimentalWarning -e 'node --trace-warnings'
set -e

# The runner's pictures of the same frames: the paused one and the record's result screen.
paused=$(node -e 'console.log(JSON.parse(require("fs").readFileSync(process.argv[1])).pausedFrame ?? "")' \
  "$out/watch-figures.json" 2>/dev/null || true)
# The page keeps the result screen of the frame before the wipe began to close (resultFrame).
result=$(node -e 'console.log(JSON.parse(require("fs").readFileSync(process.argv[1])).resultFrame ?? "")' \
  "$out/watch-figures.json" 2>/dev/null || true)
seeks=$(node -e 'const f = JSON.parse(require("fs").readFileSync(process.argv[1]));
  console.log([f.seekAheadFrame ?? "", f.seekBackFrame ?? ""].join(" "))' "$out/watch-figures.json" 2>/dev/null || true)
read -r ahead back <<<"$seeks" || true
shots=()
[ -n "${ahead:-}" ] && shots+=(--screenshot "$ahead=$out/desk-watch-seek-ahead.png")
[ -n "${back:-}" ] && shots+=(--screenshot "$back=$out/desk-watch-seek-back.png")
[ -n "$result" ] && shots+=(--screenshot "$result=$out/desk-watch-result.png")
[ -n "$paused" ] && shots+=(--screenshot "$paused=$out/desk-watch-paused.png")
mkdir -p "$work/desk/game" "$work/desk/Item"
cp -r "$web/page-data/Item/." "$work/desk/Item/"
: >"$work/desk/Item/RankData.csv"
"$sim" --workdir "$work/desk/game" --input "$journal" "${shots[@]}" >/dev/null 2>&1 || true

# Same picture within a tolerance: both reduced to 160 x 120 and compared by RMS difference.
compare_shot() {
  local case=$1 page=$2 desk=$3 limit=$4
  if [ ! -f "$page" ] || [ ! -f "$desk" ]; then
    echo "FAIL $case: missing $(basename "$page") or $(basename "$desk")"
    return
  fi
  convert "$page" -alpha off -resize '160x120!' "$work/page-small.png"
  convert "$desk" -alpha off -resize '160x120!' "$work/desk-small.png"
  local rmse
  rmse=$(compare -metric RMSE "$work/page-small.png" "$work/desk-small.png" null: 2>&1 |
         sed -n 's/.*(\(.*\)).*/\1/p' || true)
  [ -n "$rmse" ] || rmse=1
  if awk -v r="$rmse" -v l="$limit" 'BEGIN { exit !(r <= l) }'; then
    echo "PASS $case (RMSE $rmse <= $limit)"
  else
    echo "FAIL $case: RMSE $rmse > $limit"
  fi
}
compare_shot watched-mid-game-as-the-runner-draws-it "$out/watch-paused.png" "$out/desk-watch-paused.png" 0.08
compare_shot seek-ahead-shows-the-runners-picture-of-the-frame "$out/watch-seek-ahead.png" "$out/desk-watch-seek-ahead.png" 0.08
compare_shot seek-back-shows-the-runners-picture-of-the-frame "$out/watch-seek-back.png" "$out/desk-watch-seek-back.png" 0.08
compare_shot watched-result-as-the-runner-draws-it "$out/watch-result.png" "$out/desk-watch-result.png" 0.08
