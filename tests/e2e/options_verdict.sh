#!/usr/bin/env bash
# The window in English (LANG=en_US.UTF-8) and in Japanese (no locale), against a ranking server
# on the loopback address: a TrialMode game left alone is judged, and the verdict's panel stands
# along the bottom of the window, clear of the frame-rate figure; then the options' page of keys
# (O, Up, Up, Z on the title) gives "shoot" the key X as it is pressed, and settings.ini keeps
# it beside the player's own lines. With E2E_KEEP=DIR the screenshots stay in DIR, to be looked at.
source "$(dirname "$0")/e2e_common.sh"

keep=${E2E_KEEP:-$work}
server_bin="$build_dir/src/server/torumerika-server"
[ -x "$server_bin" ] || fail "no ranking server at $server_bin"
server_pid=""
finish() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  cleanup
}
trap finish EXIT
"$server_bin" --data "$work/board" --port 0 --workers 1 --rate 0 >"$work/server.log" 2>&1 &
server_pid=$!
port=""
for _ in $(seq 200); do
  port=$(sed -n 's|.*serving http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$work/server.log" | head -n 1)
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || fail "the server did not start: $(cat "$work/server.log")"

# Mean difference of two screenshots within WxH+X+Y, 0 (alike) to 1.
differ() { compare -metric MAE -crop "$3" "$1" "$2" null: 2>&1 | sed -E 's/.*\((.*)\)/\1/'; }
# Whether the panel's left edge, one column of its outline colour (120, 120, 180), runs through
# SHOT from Y for H pixels.
edge_at() {  # SHOT Y H
  convert "$1" -crop "1x$3+16+$2" +repage -format "%[fx:mean.r] %[fx:mean.g] %[fx:mean.b] %[fx:standard_deviation]" info: |
    awk '{ exit !($1 > 0.44 && $1 < 0.51 && $2 > 0.44 && $2 < 0.51 && $3 > 0.67 && $3 < 0.74 && $4 < 0.02) }'
}

run_language() {  # NAME: the locale is the caller's environment
  local name=$1 ini
  ini="$XDG_CONFIG_HOME/torumerika/settings.ini"
  rm -rf "$XDG_CONFIG_HOME/torumerika" "$XDG_STATE_HOME/torumerika"
  mkdir -p "$XDG_CONFIG_HOME/torumerika"
  printf '; mine\nshared_ranking = true\nranking_server = http://127.0.0.1:%s\nmystery = 7\n' "$port" >"$ini"
  exec 3>&2 2>"$work/$name.err"
  start_game
  exec 2>&3 3>&-
  start_trial
  wait_for_result
  xdotool type --delay 150 "$name"
  sleep 0.5
  press Down  # Title
  press shift ctrl
  wait_for_event '"event":"ranking-write"' 60 || fail "$name: Shift + Ctrl on the result screen recorded nothing"
  for _ in $(seq 1500); do
    grep -q "Shared ranking: .* this week" "$work/$name.err" && break
    sleep 0.2
  done
  grep -q "Shared ranking: .* this week" "$work/$name.err" || fail "$name: no verdict: $(cat "$work/$name.err")"
  sleep 0.5
  photograph && cp "$shot" "$keep/$name-verdict.png"
  # The panel's box along the bottom (five lines: from y 356 to 471); its edge stops below the
  # frame-rate figure's corner.
  edge_at "$keep/$name-verdict.png" 358 112 || fail "$name: no panel along the bottom"
  ! edge_at "$keep/$name-verdict.png" 0 60 || fail "$name: the panel reaches the frame-rate figure"
  # Ten seconds on it is gone; the options' page of keys.
  sleep 11
  press o
  press Up
  press Up
  press z
  sleep 0.5
  photograph && cp "$shot" "$keep/$name-keys.png"
  press z
  sleep 0.3
  press x
  sleep 0.5
  photograph && cp "$shot" "$keep/$name-keys-given.png"
  grep -qx "Z = X" "$ini" || fail "$name: settings.ini does not keep Z = X: $(cat "$ini")"
  grep -qx "; mine" "$ini" && grep -qx "mystery = 7" "$ini" || fail "$name: settings.ini lost the player's lines: $(cat "$ini")"
  "$close_window" "$window"
  wait_for_exit 10
  [ "$exit_status" = 0 ] || fail "$name: the game ended with '$exit_status'"
}

unset LC_ALL LC_MESSAGES LANGUAGE
LANG=en_US.UTF-8 run_language english
LANG=C run_language japanese
# The panel's words and the page of keys differ between the languages.
verdict=$(differ "$keep/english-verdict.png" "$keep/japanese-verdict.png" 600x110+20+360)
keys=$(differ "$keep/english-keys.png" "$keep/japanese-keys.png" 200x220+70+90)
awk -v d="$verdict" 'BEGIN { exit !(d > 0.01) }' || fail "the English panel looks like the Japanese one ($verdict)"
awk -v d="$keys" 'BEGIN { exit !(d > 0.01) }' || fail "the English keys look like the Japanese ones ($keys)"
echo "PASS: options_verdict (panel $verdict, keys $keys apart)"
