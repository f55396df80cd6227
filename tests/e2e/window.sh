#!/usr/bin/env bash
# The real window: its title and size, the splash fading in with the frame-rate figure, and the
# close button ending the game at once with status 0.
source "$(dirname "$0")/e2e_common.sh"

start_game
name=$(xdotool getwindowname "$window")
[ "$name" = "トルメリカ" ] || fail "window title is '$name'"
geometry=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ {print $2}')
[ "$geometry" = "640x480" ] || fail "window is $geometry, not 640x480"

# Early the splash is still dark; a few seconds in, the picture and the figure are bright.
import -window "$window" "$work/early.png" 2>/dev/null || fail "no screenshot"
early=$(convert "$work/early.png" -colorspace Gray -format "%[fx:mean]" info:)
wait_for_brightness "$(awk -v e="$early" 'BEGIN { print e + 0.05 }')" 60 && cp "$shot" "$work/late.png" ||
  fail "the splash did not fade in (mean brightness $early, then no brighter in a minute)"
# The figure at (10, 10) is white text: its box holds near-white pixels once the fade is on.
figure=0
for _ in $(seq 60); do
  figure=$(convert "$work/late.png" -crop 60x22+10+10 -colorspace Gray -format "%[fx:maxima]" info:)
  awk -v f="$figure" 'BEGIN { exit !(f > 0.9) }' && break
  sleep 0.5
  photograph && cp "$shot" "$work/late.png"
done
awk -v f="$figure" 'BEGIN { exit !(f > 0.9) }' || fail "no frame-rate figure at the top left ($figure)"

"$close_window" "$window"
wait_for_exit 3
[ "$exit_status" = "0" ] || fail "after the close button the game is '$exit_status' (want exit status 0)"
echo "PASS: window"
