#!/usr/bin/env bash
# settings.ini's [keys] in the real window: with `Z = X`, Z leaves the title as it is and X
# confirms TrialMode. The journal holds Z's press, so the runner replays it without the settings
# to the same scene in the same frame. A window far larger than the screen is made to fit it.
source "$(dirname "$0")/e2e_common.sh"

mkdir -p "$XDG_CONFIG_HOME/torumerika"
printf '; mine\n[keys]\nZ = X\n' > "$XDG_CONFIG_HOME/torumerika/settings.ini"
journal="$work/session.replay"
start_game --record "$journal" --trace "$work/window.jsonl"
wait_for_event '"event":"scene","id":0}' 120 || fail "the game never reached the title"
wait_for_menu 50 260 60 || fail "the title menu did not come up"
xdotool windowfocus --sync "$window"
# Z is held until the game has shown frames with it down: a sound would come in its first frame.
before=$(events_so_far '"event":"se"')
xdotool keydown z
sleep 1
xdotool keyup z
sleep 0.5
[ "$(events_so_far '"event":"se"')" = "$before" ] || fail "the menu answered Z with Z = X"
wait_for_menu 50 260 5 || fail "Z left the title with Z = X"
press x
# The title's menu goes with the wipe into TrialMode.
wait_for_event '"event":"scene","id":10}' 60 || fail "X did not confirm with Z = X"
"$close_window" "$window"
wait_for_exit 10
[ "$exit_status" = "0" ] || fail "after the close button the game is '$exit_status'"
[ "$(grep -c '"event":"scene","id":10' "$work/window.jsonl")" = 1 ] || fail "TrialMode was not built once"
[ "$(grep -c ' key Z down$' "$journal")" = 1 ] ||
  fail "the journal holds not one press of Z: $(grep ' key ' "$journal")"
grep -q ' key X ' "$journal" && fail "the journal holds the key X rather than the game's Z"

replay_in_runner "$journal" "$work/sim.jsonl" ||
  fail "the runner refused the journal"
scenes() { grep '"event":"scene"' "$1"; }
[ "$(scenes "$work/sim.jsonl")" = "$(scenes "$work/window.jsonl")" ] ||
  fail "replayed without the settings, the scenes differ: $(diff <(scenes "$work/window.jsonl") <(scenes "$work/sim.jsonl"))"
echo "ok: X confirmed in frame $(grep '"event":"scene","id":10' "$work/window.jsonl" | sed 's/.*"frame":\([0-9]*\).*/\1/'), replayed alike"

# The largest size settings.ini takes opens a window no larger than the screen.
printf 'window_width = 16384\nwindow_height = 16384\n' > "$XDG_CONFIG_HOME/torumerika/settings.ini"
start_game
read -r screen_w screen_h < <(xdotool getdisplaygeometry)
# The window may be made to fit after it is shown.
for _ in $(seq 100); do
  eval "$(xdotool getwindowgeometry --shell "$window")"
  [ "$WIDTH" -le "$screen_w" ] && [ "$HEIGHT" -le "$screen_h" ] && break
  sleep 0.2
done
"$close_window" "$window"
wait_for_exit 10
[ "$WIDTH" -le "$screen_w" ] && [ "$HEIGHT" -le "$screen_h" ] ||
  fail "a 16384 x 16384 window on a ${screen_w} x ${screen_h} screen opened at ${WIDTH} x ${HEIGHT}"
echo "ok: the 16384 x 16384 window opened at ${WIDTH} x ${HEIGHT} on ${screen_w} x ${screen_h}"
