#!/usr/bin/env bash
# Enter on the title starts the chosen mode as Z does, for the player in the window; the journal
# records the Z it stood for, so the runner replays the session to the same scenes. A script (or
# a journal of before) that holds Return on the title gets no such help: nothing starts, as
# always.
source "$(dirname "$0")/e2e_common.sh"

journal="$work/enter.replay"
start_game --record "$journal" --trace "$work/window.jsonl"
wait_for_menu 50 260 60 || fail "the title menu did not come up"
xdotool windowfocus --sync "$window"
press Return
# The wipe closes and the game is built 45 frames after the confirm.
for _ in $(seq 1 50); do
  grep -q '"event":"scene","id":10' "$work/window.jsonl" && break
  sleep 0.1
done
"$close_window" "$window"
wait_for_exit 5
grep -q '"event":"scene","id":10' "$work/window.jsonl" || fail "Enter on the title did not start TrialMode"
grep -q ' key Z down$' "$journal" || fail "the journal holds no Z for the Enter"

replay_in_runner "$journal" "$work/replayed.jsonl" >/dev/null 2>&1 || fail "the runner refused the journal"
scenes() { grep '"event":"scene"' "$1"; }
[ "$(scenes "$work/window.jsonl")" = "$(scenes "$work/replayed.jsonl")" ] ||
  fail "the runner's scenes differ: $(scenes "$work/replayed.jsonl" | tr '\n' ' ')"

# Return held on the title in a script: no confirm, no game.
printf '%s\n' "500 key RETURN down" "520 key RETURN up" > "$work/held.script"
mkdir -p "$work/held/run" "$work/held/Item"
for f in "$work"/Item/*; do ln -sf "$(readlink -f "$f")" "$work/held/Item/"; done
"$sim" --input "$work/held.script" --frames 700 --trace "$work/held.jsonl" --workdir "$work/held/run" \
  >/dev/null 2>&1 || fail "the runner failed on the held Return"
grep -q '"event":"scene","id":10' "$work/held.jsonl" && fail "a script's Return started a game"
echo "PASS: enter on the title"
