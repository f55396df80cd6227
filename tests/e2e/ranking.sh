#!/usr/bin/env bash
# A TrialMode game played to its end in the real window: five targets escape, the name is typed
# on the result screen, Shift + Ctrl leaves it for the title, and the ranking file then holds the
# new line in its place; the ranking screen shows it.
source "$(dirname "$0")/e2e_common.sh"

ranking="$work/Item/RankData.csv"
printf 'Ann,5,3000,2\r\nBob,4,1500,1\r\nCid,2,900,0\r\nDan,1,-100,0\r\n' > "$ranking"
# No shot is fired, so the game ends with 0 points: after Cid, before Dan.
expected=$(printf 'Ann,5,3000,2\r\nBob,4,1500,1\r\nCid,2,900,0\r\nEve,1,0,0\r\nDan,1,-100,0\r\n')

start_game
start_trial
# Result screen: its selector stands at (180, 260) like the pause menu's, and the title's at
# (50, 260) is gone. Five escapes at level 1 take 1000 frames.
wait_for_result
cp "$shot" "$work/result.png"
xdotool type --delay 150 Eve
press Down
press Shift_L Control_R

wait_for_event '"event":"ranking-write"' 60 || fail "Shift + Ctrl wrote no ranking"
for _ in $(seq 1 50); do
  [ "$(cat "$ranking")" = "$expected" ] && break
  sleep 0.2
done
[ "$(cat "$ranking")" = "$expected" ] ||
  fail "the ranking file holds: $(od -c "$ranking" | head -n 12)"

wait_for_menu 50 260 10 || fail "Title did not lead back to the title menu"
press Down
press Down
press z
wait_for_menu 100 260 10 || fail "the ranking screen did not come up"
# Rank 4 (row at y 165 from x 170) shows the new line; rank 6 onwards hold no record.
white() {
  convert "$shot" -crop "$1" -fx "r > 0.8 && g > 0.8 && b > 0.8 ? 1 : 0" -format "%[fx:mean*w*h]" info:
}
# The background's light beams sweep across the rows now and then (white enough to count), so the
# rows are read again from a new picture until one shows them clear of a beam.
for _ in $(seq 1 20); do
  row4=$(white 300x18+180+165)
  rest=$(white 320x118+13+310)
  awk -v a="$row4" -v b="$rest" 'BEGIN { exit !(a > 80 && b < a / 4) }' && break
  sleep 0.25
  photograph
done
awk -v a="$row4" -v b="$rest" 'BEGIN { exit !(a > 80 && b < a / 4) }' ||
  fail "the ranking rows do not show the new line (row 4: $row4 white pixels, ranks 6-10: $rest)"
[ -n "${E2E_KEEP:-}" ] && cp "$work/result.png" "$shot" "$E2E_KEEP/"

"$close_window" "$window"
wait_for_exit 3
[ "$exit_status" = "0" ] || fail "after the close button the game is '$exit_status' (want exit status 0)"
echo "PASS: ranking"
