#!/usr/bin/env bash
# Every game the tests play, replayed by the runner, must trace byte for byte as it did when the
# traces were kept (kept_traces.sha256): a faster replay may not change what a replay says.
# A live game on an issued seed (--issued-seed) is built as such games are now, its scenery on a
# source of its own: its trace was kept anew then; every journal keeps the trace it had.
# The games a server would verify (a journal and a frame count) are played a second time through
# the runner's service (--serve), one child each, and must trace the same.
# Usage: kept_traces.sh SIM ITEM_DIR [--write]   (--write keeps this runner's traces instead)
set -euo pipefail
sim=$(realpath "$1")
item_dir=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
games="$here/kept_games.txt"
kept="$here/kept_traces.sha256"
work=$(mktemp -d /tmp/torumerika-kept.XXXXXX)
trap 'rm -rf "$work"' EXIT

# kept_games.txt: each game opens with "### NAME RUNNER-OPTIONS", its journal follows.
mkdir -p "$work/games"
awk -v dir="$work/games" '
  /^### / { name = $2; $1 = ""; $2 = ""; sub(/^ +/, ""); print > (dir "/" name ".options"); close(dir "/" name ".options");
            out = dir "/" name ".replay"; printf "" > out; next }
  { print >> out }' "$games"

# Each game in a fresh folder beside the game's data, with no ranking yet.
play() {
  local name=$1 at="$work/play/$1"
  mkdir -p "$at/run" "$at/Item"
  for f in "$item_dir"/*; do
    [ "$(basename "$f")" = RankData.csv ] || ln -s "$f" "$at/Item/"
  done
  local input=()
  [ -s "$work/games/$name.replay" ] && input=(--input "$work/games/$name.replay")
  # shellcheck disable=SC2046
  "$sim" $(cat "$work/games/$name.options") "${input[@]}" --workdir "$at/run" \
    --trace "$work/$name.trace" >/dev/null 2>&1 || true
  (cd "$work" && sha256sum "$name.trace")
  rm -rf "$at"
}

export -f play
export sim item_dir work
ls "$work/games" | sed -n 's/\.options$//p' | sort | xargs -P 4 -I{} bash -c 'play {}' > "$work/now.sha256"
sort -k2 -o "$work/now.sha256" "$work/now.sha256"
if [ "${3:-}" = --write ]; then
  cp "$work/now.sha256" "$kept"
  echo "kept the traces of $(wc -l < "$kept") games"
  exit 0
fi
count=$(wc -l < "$kept")
[ "$(wc -l < "$work/now.sha256")" = "$count" ] || { echo "FAIL: $(wc -l < "$work/now.sha256") games played, $count kept" >&2; exit 1; }
if ! diff -u "$kept" "$work/now.sha256" > "$work/diff"; then
  echo "FAIL: these games trace differently now:" >&2
  grep '^+[0-9a-f]' "$work/diff" | awk '{print $2}' | sed 's/\.trace$//' >&2
  exit 1
fi

# The service: every game run only on a journal and a frame count, one after another.
coproc SERVICE { "$sim" --serve; }
served=0
for options in "$work"/games/*.options; do
  name=$(basename "$options" .options)
  read -r -a words < "$options"
  [ "${#words[@]}" = 4 ] && [ "${words[0]}" = --frames ] && [ "${words[2]} ${words[3]}" = "--seed 20061" ] || continue
  [ -s "$work/games/$name.replay" ] || continue
  at="$work/serve/$name"
  mkdir -p "$at/run" "$at/Item"
  for f in "$item_dir"/*; do
    [ "$(basename "$f")" = RankData.csv ] || ln -s "$f" "$at/Item/"
  done
  cp "$work/games/$name.replay" "$at/journal.replay"
  echo "replay $name ${words[1]} 120 0 $at" >&"${SERVICE[1]}"
  read -r said id _ <&"${SERVICE[0]}"
  [ "$said $id" = "started $name" ] || { echo "FAIL: the service answered '$said $id' to $name" >&2; exit 1; }
  read -r said id _ <&"${SERVICE[0]}"
  [ "$said $id" = "ended $name" ] || { echo "FAIL: the service answered '$said $id' to $name" >&2; exit 1; }
  mv "$at/trace.jsonl" "$work/$name.trace"
  (cd "$work" && sha256sum "$name.trace") | cmp -s - <(grep " $name.trace\$" "$kept") ||
    { echo "FAIL: $name traces differently through the service" >&2; exit 1; }
  rm -rf "$at"
  served=$((served + 1))
done
exec {SERVICE[1]}>&-
wait "$SERVICE_PID"
[ "$served" -gt 100 ] || { echo "FAIL: only $served games could go through the service" >&2; exit 1; }
echo "all $count kept games trace as they did, $served of them through the service too"
