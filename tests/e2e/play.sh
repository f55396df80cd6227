#!/usr/bin/env bash
# A TrialMode game through the real window: Z on the title, then the left button held while the
# mouse sweeps the field where targets stand, then hands off until five targets have escaped.
# The result is entered under a name and must reach the ranking file with points above 0.
source "$(dirname "$0")/e2e_common.sh"

start_game
play_trial_game e2e

ranking="$work/Item/RankData.csv"
[ -f "$ranking" ] || fail "no ranking file after the game"
line=$(head -n 1 "$ranking" | tr -d '\r')
points=$(echo "$line" | cut -d, -f3)
echo "ranking: $line"
[ -n "$points" ] && [ "$points" -gt 0 ] 2>/dev/null || fail "the game scored no points ($line)"

"$close_window" "$window"
wait_for_exit 3
[ "$exit_status" = "0" ] || fail "after the close button the game is '$exit_status' (want exit status 0)"
echo "PASS: play"
