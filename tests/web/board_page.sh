#!/usr/bin/env bash
# The board page of a real torumerika-server (SQLite, started here on 127.0.0.1) in headless
# Chromium (tests/web/board_page.mjs): addresses that hold the view, the find, a record's own
# page and the player's own records. The board's records are written behind the server's back
# between two starts: the second start folds their names as the find compares them.
#   tests/web/board_page.sh [BUILD_WEB_DIR]   (needs build/ with torumerika-server)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
web=$(cd "${1:-$root/build-web}" && pwd)
server="$root/build/src/server/torumerika-server"
out="$web/test-output/board-page"
source "$root/tests/web/page_processes.sh"
case_name=board-page
rm -rf "$out"
mkdir -p "$out"
[ -x "$server" ] || { echo "FAIL board-page: no ranking server at $server (build/ first)"; exit 1; }

# The first start makes the board's tables.
start_ranking_server "$server" "$web" || exit 1
kill "$server_pid"
wait "$server_pid" 2>/dev/null || true
server_pid=""
key=0123456789abcdef0123456789abcdef
python3 - "$work/board/board.sqlite3" "$key" <<'PY'
import datetime, hashlib, json, sqlite3, sys, time
board, key = sys.argv[1:3]
player = hashlib.sha256(key.encode()).hexdigest()
now = int(time.time() * 1000)
def week(ms):
    year, number, _ = datetime.datetime.fromtimestamp(ms / 1000, datetime.timezone.utc).isocalendar()
    return "%04d-W%02d" % (year, number)
figures = json.dumps({"hits": 3, "centreHits": 2, "medianShotMs": 900, "longestRunWithoutMiss": 3})
rows = [("%032x" % (k + 1), "P%03d" % k, 1000 + k, now, "", "") for k in range(150)]
rows += [("a" * 32, "Alice", 5000, now, player, figures),
         ("b" * 32, "Alice", 4500, now - 8 * 86400000, player, ""),  # last week
         ("c" * 32, "ＡＬＩＣＥ", 300, now, "", ""),
         ("d" * 32, "аlice", 200, now, "", ""),                    # a Cyrillic а
         ("e" * 32, "Bob", 100, now, "", "")]
db = sqlite3.connect(board)
for rid, name, points, at, who, judged in rows:
    db.execute("INSERT INTO submissions (id, journal, claim_name, claim_level, claim_points, claim_progress, status,"
               " submitted_at, decided_at, game, figures, player) VALUES (?, '1 end', ?, 2, ?, 0, 'accepted', ?, ?,"
               " ?, ?, ?)", (rid, name, points, at, at, "f" * 32, judged, who))
    db.execute("INSERT INTO records (id, name, level, points, level_progress, at, week, game_digest, later_all,"
               " later_week) VALUES (?, ?, 2, ?, 0, ?, ?, ?, 0, 0)", (rid, name, points, at, week(at), "g" + rid))
db.execute("INSERT INTO name_owners (name_key, player, record, at) VALUES ('alice', ?, ?, ?)", (player, "a" * 32, now))
db.commit()
PY
start_ranking_server "$server" "$web" || exit 1

start_headless_chromium
node "$root/tests/web/board_page.mjs" "$devtools" "http://127.0.0.1:$port" "$key" "$out" 2>&1 |
  grep --line-buffered -v -e ExperimentalWarning -e 'node --trace-warnings'
