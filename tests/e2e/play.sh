#!/usr/bin/env bash
# A TrialMode game through the real window: Z on the title, then the left button held while the
# mouse sweeps the field where targets stand, then hands off until five targets have escaped.
# The result is entered under a name and must reach the ranking file with points above 0; the
# first game from a data folder with no ranking says no "read error".
source "$(dirname "$0")/e2e_common.sh"

# The build folder has no ranking yet: the game makes its empty one at start, so neither the
# result screen nor the ranking says "read error".
[ ! -e "$work/Item/RankData.csv" ] || fail "the test's data folder already holds a ranking"
start_game --trace "$work/play.jsonl"
sleep 1
[ -f "$work/Item/RankData.csv" ] || fail "no empty ranking made at the start"
play_trial_game e2e

ranking="$work/Item/RankData.csv"
[ -s "$ranking" ] || fail "no ranking file after the game"
line=$(head -n 1 "$ranking" | tr -d '\r')
points=$(echo "$line" | cut -d, -f3)
echo "ranking: $line"
[ -n "$points" ] && [ "$points" -gt 0 ] 2>/dev/null || fail "the game scored no points ($line)"

"$close_window" "$window"
wait_for_exit 3
[ "$exit_status" = "0" ] || fail "after the close button the game is '$exit_status' (want exit status 0)"
! grep -q '"text":"read error' "$work/play.jsonl" || fail "the first game said 'read error'"
grep -q '"event":"ranking-write"' "$work/play.jsonl" || fail "the trace holds no ranking write"
echo "PASS: play"
