#!/usr/bin/env bash
# The Japanese game draws exactly what it always drew: frames of the title, a game, the pause,
# the result screen (a name typed, its place, the hint) and the ranking, shot by the runner with
# no language asked for, with --lang ja, and with an English locale in the environment (which
# the runner never reads), must all give the pictures listed in japanese_frames.sha256. Those
# were shot by the game before it spoke English; a change that means to alter one of these
# pictures writes the list again:  japanese_frames.sh RUNNER ITEM_DIR LIST --update
# The English run must give other pictures of the title and the result (the texts differ).
set -euo pipefail
runner=$1
items=$2
list=$3
update=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A folder of its own whose ../Item holds the generated data and an empty ranking.
mkdir -p "$work/Item" "$work/run"
for f in "$items"/*; do
  [ "$(basename "$f")" = RankData.csv ] || ln -s "$f" "$work/Item/"
done

tap() { echo "$1 key $2 down"; echo "$(($1 + 1)) key $2 up"; }
# Result: TrialMode confirmed in 500, five misses end it (the result screen from 1581), a name.
{ tap 500 Z; echo "1650 text テスト"; } > "$work/result.script"
# Pause: Esc in the game.
{ tap 500 Z; tap 900 ESCAPE; } > "$work/pause.script"
# Ranking: the third entry.
{ tap 500 DOWN; tap 510 DOWN; tap 520 Z; } > "$work/ranking.script"

shoot() {  # NAME SCRIPT FRAMES SHOTS... [-- RUNNER OPTIONS]
  local name=$1 script=$2 frames=$3
  shift 3
  local shots=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    shots+=(--screenshot "$1=$work/$name-$1.png")
    shift
  done
  [ $# -gt 0 ] && shift
  : > "$work/Item/RankData.csv"
  (cd "$work/run" && env ${locale:-} "$runner" --frames "$frames" --input "$work/$script" "${shots[@]}" "$@" \
     >/dev/null 2>"$work/$name.err") || { cat "$work/$name.err" >&2; exit 1; }
}
shots() {  # PREFIX [RUNNER OPTIONS]
  local prefix=$1
  shift
  shoot "$prefix-result" result.script 1701 520 700 1700 -- "$@"
  shoot "$prefix-pause" pause.script 991 990 -- "$@"
  shoot "$prefix-ranking" ranking.script 621 620 -- "$@"
}
digests() { (cd "$work" && sha256sum "$1"-*.png | sed "s/ $1-/ /"); }

shots plain
if [ "$update" = --update ]; then
  digests plain > "$list"
  echo "wrote $list"
  exit 0
fi
status=0
if ! diff <(digests plain) "$list"; then
  echo "FAIL: the Japanese frames differ from those the game has always drawn" >&2
  status=1
fi
shots ja --lang ja
diff -q <(digests ja) "$list" >/dev/null || { echo "FAIL: --lang ja draws other frames" >&2; status=1; }
locale="LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8" shots locale
diff -q <(digests locale) "$list" >/dev/null ||
  { echo "FAIL: the runner followed the environment's locale" >&2; status=1; }
shots en --lang en
for frame in result-520.png result-1700.png; do
  if [ "$(grep " $frame\$" <(digests en))" = "$(grep " $frame\$" "$list")" ]; then
    echo "FAIL: the English $frame is the Japanese one" >&2
    status=1
  fi
done
[ $status -eq 0 ] && echo "the Japanese frames are the ones the game has always drawn"
exit $status
