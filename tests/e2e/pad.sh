#!/usr/bin/env bash
# A TrialMode game in the real window played with a (virtual) gamepad: A starts it, the stick
# sweeps the marker over the targets while the right trigger fires, and the pad is pulled out
# with the trigger held: the shooting stops and the game goes on to its end. A pad plugged in
# again on the result screen confirms it with both shoulder buttons: the record is written with
# the empty name (NoName). What the pad did is read from the session's journal, replayed by the runner.
source "$(dirname "$0")/e2e_common.sh"
program=$pad_driver

journal="$work/pad.replay"
ranking="$work/Item/RankData.csv"
export PAD_GO="$work/go"
start_game --record "$journal" --trace "$work/window.jsonl" >"$work/driver.txt"
wait_for_menu 50 260 60 || fail "the title menu did not come up"
# The mouse rests in the middle of the targets' field; the stick takes the cursor from there.
xdotool mousemove --window "$window" 150 140
sleep 0.3
touch "$PAD_GO"
for _ in $(seq 1 600); do
  grep -q "pulled out" "$work/driver.txt" && break
  sleep 0.1
done
grep -q "pulled out" "$work/driver.txt" || fail "the driver never pulled the pad out: $(cat "$work/driver.txt")"
wait_for_menu 180 260 120 || fail "the result screen did not come up after the game"
touch "$PAD_GO.2"
for _ in $(seq 1 100); do
  [ -s "$ranking" ] && break
  sleep 0.2
done
[ -s "$ranking" ] || fail "both shoulder buttons did not confirm the result"
"$close_window" "$window"
wait_for_exit 5
[ "$exit_status" = "0" ] || fail "after the close button the game is '$exit_status'"
cat "$work/driver.txt"

line=$(head -n 1 "$ranking" | tr -d '\r')
# An empty name is kept as the game keeps it: NoName.
[ "${line%%,*}" = "NoName" ] || fail "a pad alone typed a name: '$line'"
grep -q '"event":"hit"' "$work/window.jsonl" || fail "the pad's shots hit nothing"

# The pad pulled out with the trigger held: in the journal the fire button and Z are let go
# within a few frames, and the next scene is the result screen (id 20), not the pause.
pulled=$(sed -n 's/^pulled out in frame //p' "$work/driver.txt")
released=$(awk -v p="$pulled" '$1 >= p && $2 == "button" && $3 == "left" && $4 == "up" { print $1; exit }' "$journal")
[ -n "$released" ] && [ "$released" -le $((pulled + 10)) ] ||
  fail "the fire button was not let go when the pad was pulled out (frame $pulled, released ${released:-never})"
awk -v p="$pulled" '$1 >= p && $2 == "key" && $3 == "Z" && $4 == "up" { found = 1 } END { exit !found }' "$journal" ||
  fail "Z stayed down after the pad was pulled out"
next_scene=$(grep '"event":"scene"' "$work/window.jsonl" |
  awk -F'[:,}]' -v p="$pulled" '$2 > p { print $6; exit }')
[ "$next_scene" = "20" ] || fail "after the pad was pulled out the next scene is '$next_scene', not the result (20)"

# The runner plays the journal to the same events.
replay_in_runner "$journal" "$work/sim.jsonl" || fail "the runner refused the journal"
cmp -s "$work/window.jsonl" "$work/sim.jsonl" || fail "the runner's trace differs from the window's"
echo "PASS: pad"
