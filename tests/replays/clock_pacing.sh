#!/usr/bin/env bash
# A replay paced in real time waits as the recorded frames waited. A game's frame reads the
# counter three times (the frame's start, the play timer, the frame's end) and the journal leaves
# out readings that only repeat the one before, so "a b" stands for "a b b": the frame's end read
# b, and the wait after the frame came from b. Both forms must pace the replay alike, sleep for
# sleep; the sleeps the runner asks for are watched with strace.
# Usage: clock_pacing.sh SIM ITEM_DIR
set -euo pipefail
sim=$(realpath "$1")
item_dir=$(realpath "$2")
work=$(mktemp -d /tmp/torumerika-pacing.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/run" "$work/Item"
for f in "$item_dir"/*; do
  [ "$(basename "$f")" = RankData.csv ] || ln -s "$f" "$work/Item/"
done

# A TrialMode game (confirmed at 490, played from 536) whose every frame ends 5 ms after it began.
journal() {
  local repeat=$1
  echo "0 seed 5"
  for ((f = 0; f < 900; f++)); do
    [ $f -eq 490 ] && echo "490 key Z down"
    [ $f -eq 495 ] && echo "495 key Z up"
    local a=$((f * 20)) b=$((f * 20 + 5))
    if [ "$repeat" = yes ]; then echo "$f clock $a $b $b"; else echo "$f clock $a $b"; fi
  done
}

# The sleeps the runner asks for, in nanoseconds, one a line.
sleeps() {
  strace -f -qq -e trace=clock_nanosleep,nanosleep -o "$work/strace.txt" \
    "$sim" --realtime --input "$1" --frames 900 --workdir "$work/run" --trace "$work/trace.jsonl" >"$work/sim.log" 2>&1 ||
    { echo "FAIL: the runner failed: $(head -c 400 "$work/sim.log")" >&2; exit 1; }
  grep -o 'tv_nsec=[0-9]*' "$work/strace.txt" | cut -d= -f2 || true
}

journal no >"$work/short.replay"
journal yes >"$work/whole.replay"
short=$(sleeps "$work/short.replay")
grep -q '"event":"spawn"' "$work/trace.jsonl" || { echo "FAIL: the game never began"; exit 1; }
whole=$(sleeps "$work/whole.replay")
count=$(printf '%s\n' "$whole" | grep -c . || true)
if [ "$count" -lt 40 ]; then
  echo "FAIL: the replay with every reading asked for $count sleeps; it waits once a window of 20 frames"
  exit 1
fi
if [ "$short" != "$whole" ]; then
  echo "FAIL: a frame's left-out last readings pace the replay otherwise:"
  diff <(printf '%s\n' "$whole") <(printf '%s\n' "$short") | head -n 8
  exit 1
fi
echo "PASS: both journals pace the replay with the same $count sleeps"
