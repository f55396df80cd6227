#!/usr/bin/env bash
# The window on a 1920 x 1080 screen, as a player meets it: the probe's exact checks of the mouse,
# the window keys and F12; then the game itself: F11 to fullscreen and back with the picture
# centred and its shape kept, integer scaling crisp at 1280 x 960, settings remembered by the
# next run, a damaged settings file giving warnings while the game plays on, and the options
# screen's fullscreen row applied at once.
source "$(dirname "$0")/e2e_common.sh"
probe=$(dirname "$close_window")/window_probe

# A screen of its own, of the size the player has.
n=90
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'cleanup; kill "$xvfb" 2>/dev/null' EXIT
export DISPLAY=":$n"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

"$probe" || fail "the window probe found faults"

size_of() { xdotool getwindowgeometry "$window" | awk '/Geometry/ {print $2}'; }
wait_for_size() {
  for _ in $(seq 50); do [ "$(size_of)" = "$1" ] && return 0; sleep 0.1; done
  fail "the window is $(size_of), not $1 ($2)"
}
# Largest and mean brightness of a region of a screenshot.
maxima() { convert "$1" -crop "$2" +repage -colorspace Gray -format "%[fx:maxima]" info:; }
is_black() { awk -v m="$(maxima "$1" "$2")" 'BEGIN { exit !(m == 0) }'; }
has_picture() { awk -v m="$(maxima "$1" "$2")" 'BEGIN { exit !(m > 0.3) }'; }

start_game 2>"$work/stderr-1"
wait_for_size 640x480 "a first start"
sleep 3  # the splash has faded in
xdotool key --window "$window" F11
wait_for_size 1920x1080 "after F11"
sleep 0.5
import -window root "$work/fit.png"
# Fit: 1440 x 1080, centred, black bars left and right.
is_black "$work/fit.png" 240x1080+0+0 || fail "the left bar is not black (fit.png)"
is_black "$work/fit.png" 240x1080+1680+0 || fail "the right bar is not black (fit.png)"
has_picture "$work/fit.png" 1440x1080+240+0 || fail "no picture between the bars (fit.png)"
has_picture "$work/fit.png" 100x1080+240+0 || has_picture "$work/fit.png" 100x1080+1580+0 ||
  [ "$(convert "$work/fit.png" -trim -format '%w' info:)" -gt 1000 ] ||
  fail "the picture does not fill its width (fit.png)"
xdotool key --window "$window" F11
wait_for_size 640x480 "after the second F11"
sleep 0.5
import -window "$window" "$work/back.png"
has_picture "$work/back.png" 640x480+0+0 || fail "no picture back in the window"
grep -q "fullscreen = false" "$work/config/torumerika/settings.ini" ||
  fail "the window mode was not remembered"
xdotool key --window "$window" F11
wait_for_size 1920x1080 "after the third F11"
"$close_window" "$window"
wait_for_exit 5
[ "$exit_status" = 0 ] || fail "the first run ended with '$exit_status'"

# The next run starts as the last one left, and integer scaling from the command line is crisp.
start_game --scale integer 2>"$work/stderr-2"
wait_for_size 1920x1080 "a second start, fullscreen remembered"
sleep 3
import -window root "$work/integer.png"
for bar in 320x1080+0+0 320x1080+1600+0 1920x60+0+0 1920x60+0+1020; do
  is_black "$work/integer.png" "$bar" || fail "the bar $bar is not black (integer.png)"
done
has_picture "$work/integer.png" 1280x960+320+60 || fail "no 1280x960 picture (integer.png)"
convert "$work/integer.png" -crop 1280x960+320+60 +repage "$work/integer-crop.png"
convert "$work/integer-crop.png" -sample 640x480 -sample 1280x960 "$work/integer-resampled.png"
diff=$(compare -metric AE "$work/integer-crop.png" "$work/integer-resampled.png" null: 2>&1)
[ "$diff" = 0 ] || fail "integer scaling is not crisp: $diff pixels differ from whole 2x2 blocks"
grep -q "scale = fit" "$work/config/torumerika/settings.ini" ||
  fail "--scale changed the remembered setting"
"$close_window" "$window"
wait_for_exit 5

# A damaged file: one warning for each bad line, the defaults, and the game plays.
printf 'fullscreen = maybe\nwindow_width = 640\nloudness = 11\n' >"$work/config/torumerika/settings.ini"
start_game 2>"$work/stderr-3"
wait_for_size 640x480 "a damaged settings file"
sleep 3
import -window "$window" "$work/damaged.png"
has_picture "$work/damaged.png" 640x480+0+0 || fail "no picture with a damaged settings file"
grep -q "line 1: 'fullscreen' cannot be 'maybe'" "$work/stderr-3" || fail "no warning for line 1"
grep -q "line 3: unknown setting 'loudness'" "$work/stderr-3" || fail "no warning for line 3"
[ "$(grep -c settings.ini "$work/stderr-3")" = 2 ] || fail "not one warning a line: $(cat "$work/stderr-3")"
"$close_window" "$window"
wait_for_exit 5
[ "$exit_status" = 0 ] || fail "the run with damaged settings ended with '$exit_status'"
# The options screen on the title: its fullscreen row changes the window at once and the file
# keeps it; switched back, the window is as it was.
start_game 2>"$work/stderr-4"
wait_for_size 640x480 "the options' start"
wait_for_menu 50 260 60 || fail "the title menu did not come up"
xdotool windowfocus --sync "$window"
press o
press Down
press Down
press z
wait_for_size 1920x1080 "fullscreen from the options screen"
grep -q "^fullscreen = true" "$work/config/torumerika/settings.ini" || fail "the options' fullscreen was not kept"
import -window root "$work/options.png"
press z
wait_for_size 640x480 "fullscreen off from the options screen"
grep -q "^fullscreen = false" "$work/config/torumerika/settings.ini" || fail "the options' window mode was not kept"
press Escape
"$close_window" "$window"
wait_for_exit 5
[ "$exit_status" = 0 ] || fail "the run with the options screen ended with '$exit_status'"
[ -n "${KEEP_SCREENSHOTS:-}" ] && cp "$work"/*.png "$KEEP_SCREENSHOTS"/
echo "PASS: window modes"
