#!/usr/bin/env bash
# The window's look is kept: the frames one kept game (kept game 000 of tests/replays, a long
# aimed game) shows of the title, the play, its heaviest burst and the result must look as the
# game drew them when they were kept here (its *.png, 640 x 480 as the runner shoots them): at
# most 0.1 % of the pixels may differ by more than 16 levels in any channel, at the frame's own
# size and as a fit-scaled fullscreen window of 1920 x 1080 shows it. A cheaper way of drawing
# may change pixels only as far as nobody can see.
# Usage: kept_look.sh RUNNER ITEM_DIR PICTURE_DIFF [--write]   (--write keeps this runner's frames)
set -euo pipefail
runner=$(realpath "$1")
items=$(realpath "$2")
diff_tool=$(realpath "$3")
write=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/torumerika-look.XXXXXX)
trap 'rm -rf "$work"' EXIT

# Frame numbers of kept game 000: the title, a moment of play, the frame after its last hit when
# the most debris flies, the result screen.
shots=(title=500 play=4000 burst=17128 result=18230)

awk '/^### / { keep = ($2 == "000"); if (keep) { $1 = ""; $2 = ""; sub(/^ +/, ""); print > "/dev/stderr" } next }
     keep { print }' "$here/../replays/kept_games.txt" > "$work/game.replay" 2> "$work/game.options"
[ -s "$work/game.replay" ] || { echo "kept_look.sh: kept game 000 is missing" >&2; exit 1; }
mkdir -p "$work/Item" "$work/run"
for f in "$items"/*; do
  [ "$(basename "$f")" = RankData.csv ] || ln -s "$f" "$work/Item/"
done
args=()
for shot in "${shots[@]}"; do args+=(--screenshot "${shot#*=}=$work/${shot%%=*}.png"); done
# shellcheck disable=SC2046
"$runner" $(cat "$work/game.options") --input "$work/game.replay" --workdir "$work/run" "${args[@]}" \
  >/dev/null 2>"$work/runner.err" || { cat "$work/runner.err" >&2; exit 1; }

if [ "$write" = --write ]; then
  for shot in "${shots[@]}"; do cp "$work/${shot%%=*}.png" "$here/${shot%%=*}.png"; done
  echo "kept_look.sh: kept ${#shots[@]} frames in $here"
  exit 0
fi
status=0
for shot in "${shots[@]}"; do
  name=${shot%%=*}
  for size in "" 1920x1080; do
    if ! "$diff_tool" ${size:+--fit $size} "$here/$name.png" "$work/$name.png"; then
      echo "FAIL $name${size:+ at $size}: the frame no longer looks as it was kept" >&2
      status=1
    fi
  done
done
exit $status
