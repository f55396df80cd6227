#!/usr/bin/env bash
# With no display to show the window on, the game says so in one line and ends with status 1
# at once, instead of running unseen.
source "$(dirname "$0")/e2e_common.sh"

for display in unset :731; do
  if [ "$display" = unset ]; then
    run=(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$game")
  else
    # A desktop session without Wayland: its runtime folder holds no Wayland socket.
    run=(env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$work" DISPLAY="$display" "$game")
  fi
  status=0
  (cd "$work/run" && timeout 20 "${run[@]}") >"$work/out" 2>"$work/err" || status=$?
  [ "$status" = 1 ] || fail "DISPLAY $display: status $status, not 1 ($(cat "$work/err"))"
  grep -q "^torumerika: no display" "$work/err" ||
    fail "DISPLAY $display: no line saying there is no display: $(cat "$work/err")"
  [ "$(wc -l <"$work/err")" = 1 ] || fail "DISPLAY $display: more than one line: $(cat "$work/err")"
done
echo "no display: told and ended with status 1"
