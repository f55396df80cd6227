#!/usr/bin/env bash
# SIGTERM and SIGINT end the real window as its close button would, on the title and in play:
# within a second, dying of that signal (status 128 + its number), both journals closed with
# their 'end' and played by the runner to the same end, and no ranking written.
source "$(dirname "$0")/e2e_common.sh"

ranking="$work/Item/RankData.csv"
last="$XDG_STATE_HOME/torumerika/last-session.replay"
for case in TERM:title:143 INT:play:130; do
  IFS=: read -r signal state want <<<"$case"
  journal="$work/$signal.replay"
  start_game --record "$journal"
  wait_for_menu 50 260 60 || fail "the title menu did not come up"
  if [ "$state" = play ]; then
    xdotool windowfocus --sync "$window"
    xdotool mousemove --window "$window" 300 200
    press z
    sleep 2
    xdotool mousedown 1
    xdotool mousemove --window "$window" 250 180
    sleep 0.5
  fi
  kill -s "$signal" "$pid"
  wait_for_exit 5
  [ "$state" = play ] && xdotool mouseup 1
  [ "$exit_status" = "$want" ] || fail "SIG$signal in $state: the game ended with '$exit_status', not $want"
  for file in "$journal" "$last"; do
    [ "$(tail -n 1 "$file" | awk '{print $2}')" = end ] ||
      fail "SIG$signal in $state: $file ends with '$(tail -n 1 "$file")'"
  done
  "$sim" --input "$journal" --trace "$work/sim.jsonl" --workdir "$work/run" ||
    fail "SIGTERM in $state: the runner refused the journal"
  [ "$(tail -n 1 "$work/sim.jsonl" | grep -o '"event":"[a-z]*"')" = '"event":"quit"' ] ||
    fail "SIGTERM in $state: the replay did not reach the end"
  [ ! -s "$ranking" ] || fail "SIGTERM in $state: a ranking was written"
  echo "SIG$signal in $state: status $exit_status, journal $(wc -l <"$journal") lines"
done
echo "PASS: end_signal"
