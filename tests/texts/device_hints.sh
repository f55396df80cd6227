#!/usr/bin/env bash
# The help and the result's hint name the controls of the device used last, in either language:
# the title shot after a keyboard, after the pad's stick, and after the stick and then the mouse;
# the result screen after a game started with the keyboard and after one started with pad A;
# the title with the cursor on TrialMode and on EndlessMode.
#   device_hints.sh RUNNER ITEM_DIR [KEEP_DIR]
# The help's controls (its last three lines) change with the pad and come back with the mouse;
# its rules (the first three) stay; the hint changes with the pad.
set -euo pipefail
runner=$1
items=$2
work=$(mktemp -d)
keep=${3:-$work}
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/Item" "$work/run"
for f in "$items"/*; do
  [ "$(basename "$f")" = RankData.csv ] || ln -s "$f" "$work/Item/"
done
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
# Mean difference of two shots within WxH+X+Y, 0 (alike) to 1.
differ() { { compare -metric MAE -crop "$3" "$keep/$1.png" "$keep/$2.png" null: 2>&1 || true; } | sed -E 's/.*\((.*)\)/\1/'; }
apart() { awk -v d="$1" 'BEGIN { exit !(d > 0.01) }'; }

shoot() {  # NAME FRAME LANG SCRIPT-LINES...
  local name=$1 frame=$2 lang=$3
  shift 3
  printf '%s\n' "$@" > "$work/$name.script"
  : > "$work/Item/RankData.csv"
  (cd "$work/run" && "$runner" --lang "$lang" --frames $((frame + 1)) --input "$work/$name.script" \
     --screenshot "$frame=$keep/$name.png" >/dev/null 2>&1) || fail "$name: the runner failed"
}

for lang in ja en; do
  # The mouse (keyboard) at (100, 100); the stick pushed right for ten frames; the stick, then
  # the mouse again.
  shoot "$lang-keyboard" 520 "$lang" "450 mouse 100 100"
  shoot "$lang-pad" 520 "$lang" "450 stick 30000 0" "460 stick 0 0"
  shoot "$lang-pad-mouse" 520 "$lang" "450 stick 30000 0" "460 stick 0 0" "470 mouse 100 100"
  controls=$(differ "$lang-keyboard" "$lang-pad" 415x60+225+310)
  rules=$(differ "$lang-keyboard" "$lang-pad" 415x60+225+250)
  back=$(differ "$lang-keyboard" "$lang-pad-mouse" 415x60+225+310)
  apart "$controls" || fail "$lang: the pad's controls are the keyboard's ($controls)"
  apart "$rules" && fail "$lang: the rules changed with the pad ($rules)"
  apart "$back" && fail "$lang: the keyboard's controls did not come back with the mouse ($back)"

  # On EndlessMode (Down in 500) the rules promise no game over; the controls stay.
  shoot "$lang-trial" 540 "$lang" "450 mouse 100 100"
  shoot "$lang-endless" 540 "$lang" "450 mouse 100 100" "500 key DOWN down" "501 key DOWN up"
  over=$(differ "$lang-trial" "$lang-endless" 415x20+225+290)
  apart "$over" || fail "$lang: EndlessMode's help still promises a game over ($over)"
  apart "$(differ "$lang-trial" "$lang-endless" 415x40+225+250)" && fail "$lang: EndlessMode changed the first rules"

  # A game started with Z or with pad A, left alone until the result screen (from frame 1581).
  shoot "$lang-result-keyboard" 1700 "$lang" "500 key Z down" "501 key Z up"
  shoot "$lang-result-pad" 1700 "$lang" "500 pad a down" "501 pad a up"
  hint=$(differ "$lang-result-keyboard" "$lang-result-pad" 300x30+150+195)
  apart "$hint" || fail "$lang: the result's hint is the keyboard's after the pad ($hint)"
done
[ $status -eq 0 ] && echo "the help and the hint follow the device, in Japanese and English"
exit $status
