#!/usr/bin/env bash
# The window's look is kept where the player sees it: kept game 000 (as kept_look.sh plays it)
# replayed in the real window, once in a 640 x 480 window and once fit-scaled fullscreen on a
# 1920 x 1080 screen, each under an Xvfb of its own and side by side, at the replay's ×4 (speed
# never changes the frames). The window saves what it shows of the title, the play, the burst and
# the result (--screenshot, read back from the window itself), and each must look as the kept
# frame of this folder does: as it is in the window, as the fit scaling shows it fullscreen; at
# most 0.1 % of the pixels may differ by more than 16 levels in any channel.
# Usage: window_look.sh GAME ITEM_DIR PICTURE_DIFF
set -uo pipefail
game=$(realpath "$1")
items=$(realpath "$2")
diff_tool=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/x_display.sh"
work=$(mktemp -d /tmp/torumerika-window-look.XXXXXX)
players=()
cleanup() {
  for p in "${players[@]}"; do kill "$p" 2>/dev/null; done
  wait
  rm -rf "$work"
}
trap cleanup EXIT

shots=(title=500 play=4000 burst=17128 result=18230)
awk '/^### / { keep = ($2 == "000"); next } keep { print }' "$here/../replays/kept_games.txt" >"$work/game.replay"
[ -s "$work/game.replay" ] || { echo "window_look.sh: kept game 000 is missing" >&2; exit 1; }
unset LC_ALL LC_MESSAGES LANGUAGE
export LANG=C.UTF-8

# play TAG WIDTHxHEIGHT MARK_X MARK_Y [GAME OPTION]...: the replay in a window on a display of its
# own (the first free number of TORUMERIKA_DISPLAYS), its shots in $work/TAG/. (MARK_X, MARK_Y)
# is where the fourth triangle of the replay's ×4 mark stands on that screen.
play() {
  local tag=$1 size=$2 mark_x=$3 mark_y=$4 range=${TORUMERIKA_DISPLAYS:-71-199} xvfb_pid="" pid="" window shot
  shift 4
  local dir="$work/$tag"
  trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null' EXIT
  trap 'exit 1' TERM INT
  mkdir -p "$dir/run" "$dir/Item" "$dir/state" "$dir/config"
  # The runner's frames were drawn with no ranking file beside the data ("read error" in the
  # log): the window reads a missing one too, and never the player's own settings.
  for f in "$items"/*; do
    [ "$(basename "$f")" = RankData.csv ] || ln -s "$f" "$dir/Item/"
  done
  export XDG_STATE_HOME="$dir/state" XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/state"
  # Two plays start together: a number the other took is locked by then, or Xvfb refuses it.
  take_display "$size" "$dir" || { echo "FAIL $tag: no free X display in $range" >&2; exit 1; }
  local args=()
  for shot in "${shots[@]}"; do args+=(--screenshot "${shot#*=}=$dir/${shot%%=*}.png"); done
  (cd "$dir/run" && exec "$game" --replay "$work/game.replay" --ranking "$dir/Item/RankData.csv" "$@" "${args[@]}") \
    2>"$dir/stderr" &
  pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1)
  [ -n "$window" ] || { echo "FAIL $tag: the game opened no window" >&2; exit 1; }
  # ×4, pressed until the mark says so (a key sent before the window takes keys is lost).
  local fast=""
  for _ in $(seq 10); do
    xdotool windowfocus --sync "$window" 2>/dev/null
    xdotool keydown 4
    sleep 0.2
    xdotool keyup 4
    timeout 10 import -window root "$dir/mark.png" 2>/dev/null &&
      [ "$(convert "$dir/mark.png" -crop "2x2+$mark_x+$mark_y" -format "%[fx:mean > 0.85]" info:)" = 1 ] &&
      fast=yes && break
    sleep 0.3
  done
  [ -n "$fast" ] || { echo "FAIL $tag: the replay never showed its x4 mark" >&2; exit 1; }
  wait "$pid"
  local status=$?
  pid=""
  [ "$status" = 0 ] || { echo "FAIL $tag: the game ended with status $status" >&2; cat "$dir/stderr" >&2; exit 1; }
}

play window 640x480 614 21 --window &
players+=($!)
# Fit on 1920 x 1080: the picture 2.25 times as large between bars of 240 pixels.
play fit 1920x1080 1621 47 --fullscreen --scale fit &
players+=($!)
status=0
for p in "${players[@]}"; do wait "$p" || status=1; done
players=()
[ "$status" = 0 ] || exit 1

for shot in "${shots[@]}"; do
  name=${shot%%=*}
  for tag in window fit; do
    size=""
    [ "$tag" = fit ] && size=1920x1080
    if ! "$diff_tool" ${size:+--fit $size} "$here/$name.png" "$work/$tag/$name.png"; then
      echo "FAIL $name in the $tag: the window no longer shows the frame as it was kept" >&2
      status=1
    fi
  done
done
exit $status
