#!/usr/bin/env bash
# The shared ranking from the real window, against a ranking server on the loopback address.
# Off (the default): the game makes no connection at all, even with a server named. On: a
# TrialMode game played as a player plays it is accepted on the server's board and its place is
# said; a game finished while the server is down plays on, waits in the outbox and goes out
# once when the server is back; a result written by Exit, in the frame the game ends, waits in the
# outbox and goes out at the next start.
source "$(dirname "$0")/e2e_common.sh"

server_bin="$build_dir/src/server/torumerika-server"
[ -x "$server_bin" ] || fail "no ranking server at $server_bin"
server_pid=""
listener_pid=""
stop_server() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  server_pid=""
}
finish() {
  stop_server
  [ -n "$listener_pid" ] && kill "$listener_pid" 2>/dev/null
  cleanup
}
trap finish EXIT

# start_server PORT (0: any free one); sets $port.
start_server() {
  "$server_bin" --data "$work/board" --port "$1" --workers 1 --rate 0 >"$work/server.log" 2>&1 &
  server_pid=$!
  for _ in $(seq 200); do
    port=$(sed -n 's|.*serving http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$work/server.log" | head -n 1)
    [ -n "$port" ] && return 0
    sleep 0.1
  done
  fail "the server did not start: $(cat "$work/server.log")"
}
settings() {
  mkdir -p "$work/config/torumerika"
  printf 'shared_ranking = %s\nranking_server = http://127.0.0.1:%s\n' "$1" "$2" >"$work/config/torumerika/settings.ini"
}
board_total() {
  curl -s "http://127.0.0.1:$port/api/v1/boards/week" | sed -n 's/.*"total":\([0-9]*\).*/\1/p'
}
# Waits up to $2 seconds for a line holding $1 on the game's error output.
wait_for_said() {
  for _ in $(seq 1 $(($2 * 5))); do
    grep -q -- "$1" "$work/game.err" && return 0
    sleep 0.2
  done
  [ -n "${E2E_KEEP:-}" ] && cp "$work/state/torumerika/last-session.replay" "$E2E_KEEP/" 2>/dev/null
  fail "the game never said '$1'; it said: $(grep -v -e ALSA -e 'AL lib' "$work/game.err")"
}
start_game_logged() {
  exec 3>&2 2>"$work/game.err"
  start_game "$@"
  exec 2>&3 3>&-
}
quit_game() {
  "$close_window" "$window"
  wait_for_exit 10
  [ "$exit_status" = "0" ] || fail "the game ended with '$exit_status'"
}

# Off: a listener stands where the server would; nothing may reach it during a whole game.
python3 -c '
import socket, sys
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen(8)
print(s.getsockname()[1], flush=True)
n = 0
while True:
    c, _ = s.accept(); n += 1; c.close()
    open(sys.argv[1], "w").write(str(n))
' "$work/connections" >"$work/listener.port" &
listener_pid=$!
for _ in $(seq 50); do [ -s "$work/listener.port" ] && break; sleep 0.1; done
settings off "$(cat "$work/listener.port")"
start_game_logged
play_trial_game Offy
quit_game
[ ! -e "$work/connections" ] || fail "with the shared ranking off the game connected $(cat "$work/connections") times"
[ ! -e "$work/state/torumerika/outbox" ] || fail "with the shared ranking off the game made an outbox"
kill "$listener_pid"
listener_pid=""
echo "ok: off, no connection"

# On: the game's record is accepted, and its place is said.
start_server 0
settings on "$port"
start_game_logged --trace "$work/on.jsonl"
play_trial_game Linda
wait_for_said "Shared ranking: 1st of 1 this week" 300
photograph && cp "$shot" "$work/verdict.png"
[ "$(board_total)" = "1" ] || fail "the board holds $(board_total) records, want 1"
curl -s "http://127.0.0.1:$port/api/v1/boards/week" | grep -q '"name":"Linda"' || fail "Linda is not on the board"
grep -q '"event":"reseed"' "$work/on.jsonl" || fail "the game was not played on the server's seed"
quit_game
echo "ok: on, accepted"

# The record, watched in the window from the server: the game the runner replays from it, up to
# its end, and a record the server does not hold is refused before any window opens.
record=$(curl -s "http://127.0.0.1:$port/api/v1/boards/week" | sed -n 's/.*"record":"\([^"]*\)".*/\1/p')
[ -n "$record" ] || fail "no record id on the board"
url="http://127.0.0.1:$port/api/v1/records/$record/journal"
curl -s "$url" >"$work/record.replay"
replay_in_runner "$work/record.replay" "$work/record-sim.jsonl" || fail "the runner refused the record's journal"
events() { grep -E '"event":"(fire|hit|levelup|scene|ranking-write|reseed)"' "$1"; }
rm -f "$work/Item/RankData.csv"
start_game --replay "$url" --trace "$work/record-window.jsonl"
wait_for_exit 120
[ "$exit_status" = "0" ] || fail "the replay from the server did not end by itself ($exit_status)"
[ "$(events "$work/record-window.jsonl")" = "$(events "$work/record-sim.jsonl")" ] ||
  fail "the window's replay from the server went another way than the runner's"
grep -q '"event":"ranking-write"' "$work/record-window.jsonl" || fail "the replay from the server wrote no record"
(cd "$work/run" && "$game" --replay "http://127.0.0.1:$port/api/v1/records/nothing/journal") 2>"$work/missing.err"
status=$?
[ "$status" = "2" ] && grep -q "cannot fetch the journal .*HTTP 404" "$work/missing.err" ||
  fail "a missing record gave status $status: $(cat "$work/missing.err")"
echo "ok: --replay URL"

# The server goes down after the seed came: the game plays on and keeps the result.
start_game_logged
wait_for_menu 50 260 60 || fail "the title menu did not come up"
stop_server
play_trial_game Mika
wait_for_said "it waits in the outbox" 300
quit_game
[ "$(ls "$work/state/torumerika/outbox" | grep -c '\.json$')" = "1" ] || fail "the outbox holds: $(ls "$work/state/torumerika/outbox")"

# Back: the next start sends it, once. The server comes back on a port of its own (its old one
# may have been taken meanwhile by another test's) and the settings follow it; the outbox is not
# tied to an address.
start_server 0
settings on "$port"
start_game_logged
wait_for_said "Shared ranking: .* of 2 this week" 300
quit_game
[ -z "$(ls "$work/state/torumerika/outbox")" ] || fail "the outbox still holds: $(ls "$work/state/torumerika/outbox")"
start_game_logged
wait_for_event '"event":"scene","id":0}' 120 || fail "the game never reached the title"
sleep 5
quit_game
[ "$(board_total)" = "2" ] || fail "the board holds $(board_total) records, want 2"

# Exit on the result screen writes the result and quits in the same frame: the result is kept in
# the outbox before the game ends, and the next start sends it.
start_game_logged
play_trial_game Exa Down Down
wait_for_exit 20
[ "$exit_status" = "0" ] || fail "Exit on the result screen ended the game with '$exit_status'"
grep -q "Shared ranking: 1 game waits in the outbox" "$work/game.err" ||
  fail "Exit said nothing of the outbox: $(grep -v -e ALSA -e 'AL lib' "$work/game.err")"
[ "$(ls "$work/state/torumerika/outbox" | grep -c '\.json$')" = "1" ] || fail "after Exit the outbox holds: $(ls "$work/state/torumerika/outbox")"
grep -q '"name":"Exa"' "$work/state/torumerika/outbox"/*.json || fail "the outbox does not hold Exa's result"
start_game_logged
wait_for_said "Shared ranking: .* of 3 this week" 60
quit_game
[ "$(board_total)" = "3" ] || fail "the board holds $(board_total) records, want 3"
curl -s "http://127.0.0.1:$port/api/v1/boards/week" | grep -q '"name":"Exa"' || fail "Exa is not on the board"
echo "ok: Exit keeps the result"
[ -n "${E2E_KEEP:-}" ] && cp "$work/verdict.png" "$E2E_KEEP/"
echo "PASS: shared_ranking"
