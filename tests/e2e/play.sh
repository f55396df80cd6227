#!/usr/bin/env bash
# A TrialMode game through the real window: Z on the title, then the left button held while the
# mouse sweeps the field where targets stand, then hands off until five targets have escaped.
# The result is entered under a name and must reach the ranking file with points above 0.
source "$(dirname "$0")/e2e_common.sh"

start_game
# The title's menu, seen in the picture: a busy machine runs the splash slower than 60 frames/s.
wait_for_menu 50 260 60 || fail "the title menu did not come up"
# Keys and buttons go through XTEST to the focused window, as a player's would.
xdotool windowfocus --sync "$window"
# A key is held for a few frames: the game reads key states once a frame.
xdotool mousemove --window "$window" 300 200 keydown z
sleep 0.2
xdotool keyup z
sleep 2

# Targets stand at world x 350..600, y 50..170: the marker's goal is (mouse x + 200, 300 - mouse y).
xdotool mousedown 1
for _ in 1 2 3 4; do
  for y in 140 180 220 250; do
    for x in 150 200 250 300 350 400; do
      xdotool mousemove --window "$window" "$x" "$y"
      sleep 0.12
    done
  done
done
xdotool mouseup 1
import -window "$window" "$work/play.png" 2>/dev/null || fail "no screenshot of play"

# Five escapes at level 1 or 2 take at most 5 x 200 frames; then the wipe and the result screen.
xdotool mousemove --window "$window" 0 0
wait_for_menu 180 260 120 || fail "the result screen did not come up after the game"
xdotool type "e2e"
sleep 0.5
xdotool keydown shift keydown ctrl
sleep 0.3
xdotool keyup ctrl keyup shift
sleep 3

ranking="$work/Item/RankData.csv"
[ -f "$ranking" ] || fail "no ranking file after the game"
line=$(head -n 1 "$ranking" | tr -d '\r')
points=$(echo "$line" | cut -d, -f3)
echo "ranking: $line"
[ -n "$points" ] && [ "$points" -gt 0 ] 2>/dev/null || fail "the game scored no points ($line)"

"$close_window" "$window"
wait_for_exit 3
[ "$exit_status" = "0" ] || fail "after the close button the game is '$exit_status' (want exit status 0)"
echo "PASS: play"
