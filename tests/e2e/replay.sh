#!/usr/bin/env bash
# A TrialMode game played in the real window with --record: aimed shots that hit, a level-up,
# the name typed and the record written. The journal played by the runner gives the same fire,
# hit, levelup, scene and ranking-write events in the same frames, and the same ranking file
# byte for byte; played with --replay in the window it reaches the same ranking line.
source "$(dirname "$0")/e2e_common.sh"

journal="$work/session.replay"
ranking="$work/Item/RankData.csv"
start_game --record "$journal" --trace "$work/window.jsonl"
# Pictures, not sleeps, tell where the game is: a busy machine runs it slower.
wait_for_menu 50 260 60 || fail "the title menu did not come up"
xdotool windowfocus --sync "$window"
xdotool mousemove --window "$window" 300 200
press z
sleep 3
sweep_fire
xdotool mousemove --window "$window" 0 0
# Five targets escape; then the result screen, whose selector stands at (180, 260).
wait_for_menu 180 260 120 || fail "the result screen did not come up after the game"
xdotool type --delay 150 "rec"
press Shift_L Control_R
for _ in $(seq 1 50); do
  [ -s "$ranking" ] && break
  sleep 0.2
done
[ -s "$ranking" ] || fail "no ranking file after the game"
cp "$ranking" "$work/recorded.csv"
"$close_window" "$window"
wait_for_exit 5
[ "$exit_status" = "0" ] || fail "after the close button the game is '$exit_status'"

events() { grep -E '"event":"(fire|hit|levelup|scene|ranking-write)"' "$1"; }
window_events=$(events "$work/window.jsonl")
for e in fire hit levelup ranking-write; do
  grep -q "\"event\":\"$e\"" <<<"$window_events" || fail "the recorded game had no '$e' event"
done
[[ "$(head -n 1 "$work/recorded.csv")" == rec,* ]] || fail "the name did not reach the ranking: $(head -n 1 "$work/recorded.csv")"
[ "$(tail -n 1 "$journal" | awk '{print $2}')" = end ] || fail "the journal does not end with 'end'"
cmp -s "$journal" "$XDG_STATE_HOME/torumerika/last-session.replay" ||
  fail "the last session's journal differs from the --record one"
echo "journal: $(wc -c <"$journal") bytes, $(wc -l <"$journal") lines"

# The runner in a fresh folder of its own (no ranking file yet, as in the window).
replay_in_runner "$journal" "$work/sim.jsonl" ||
  fail "the runner refused the journal"
[ "$(events "$work/sim.jsonl")" = "$window_events" ] ||
  fail "the runner's events differ: $(diff <(echo "$window_events") <(events "$work/sim.jsonl") | head -n 8)"
cmp "$work/recorded.csv" "$work/sim/Item/RankData.csv" || fail "the runner's ranking file differs"

# The same journal in the window, again from a fresh ranking: it ends by itself at the journal's end.
rm -f "$ranking"
start_game --replay "$journal" --trace "$work/replayed.jsonl"
wait_for_exit 120
[ "$exit_status" = "0" ] || fail "the replay in the window did not end by itself ($exit_status)"
[ "$(head -n 1 "$ranking")" = "$(head -n 1 "$work/recorded.csv")" ] ||
  fail "the replay reached '$(head -n 1 "$ranking")', not '$(head -n 1 "$work/recorded.csv")'"
[ "$(events "$work/replayed.jsonl")" = "$window_events" ] || fail "the window's replay went another way"
echo "ranking: $(head -n 1 "$ranking" | tr -d '\r')"
echo "PASS: replay"
