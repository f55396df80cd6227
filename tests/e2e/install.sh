#!/usr/bin/env bash
# The installed game as a player meets it: installed into a fresh prefix, started from an
# unrelated folder with its own XDG data folder, a TrialMode game played to its result, and the
# new line found in the player's ranking, with nothing written into the prefix.
source "$(dirname "$0")/e2e_common.sh"

prefix="$work/prefix"
cmake --install "$build_dir" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
[ -x "$prefix/bin/torumerika" ] || fail "no $prefix/bin/torumerika"
[ -f "$prefix/share/torumerika/Item/Sf_title.png" ] || fail "no data under share/torumerika/Item"
for tool in torumerika-sim assetgen bench_game; do
  [ -z "$(find "$prefix" -name "$tool")" ] || fail "developer tool $tool was installed"
done
[ ! -e "$prefix/share/torumerika/Item/RankData.csv" ] || fail "a ranking was installed"
[ -f "$prefix/share/locale/en/LC_MESSAGES/torumerika.mo" ] || fail "no English catalogue under share/locale"
before=$(cd "$prefix" && find . -printf '%p %s %T@\n' | sort)

export XDG_DATA_HOME="$work/xdg-data"
elsewhere="$work/somewhere/else"
mkdir -p "$elsewhere"
folder=$elsewhere program=$prefix/bin/torumerika start_game
ranking="$XDG_DATA_HOME/torumerika/RankData.csv"
# The player's ranking exists from the first start: the ranking screen reads it, no "read error".
wait_for_event '"event":"scene","id":0}' 120 || fail "the game never reached the title"
[ -f "$ranking" ] || fail "no player ranking made at the first start"
play_trial_game installed

[ -f "$ranking" ] || fail "no ranking file after the game"
line=$(head -n 1 "$ranking" | tr -d '\r')
echo "ranking: $line"
case "$line" in installed,*) ;; *) fail "the player's ranking holds '$line', not the new result" ;; esac
"$close_window" "$window"
wait_for_exit 3
[ "$exit_status" = "0" ] || fail "the installed game ended with '$exit_status'"

# An English player's installed game speaks English.
LANG=en_US.UTF-8 LC_ALL= LC_MESSAGES= folder=$elsewhere program=$prefix/bin/torumerika start_game
name=$(xdotool getwindowname "$window")
"$close_window" "$window"
wait_for_exit 3
[ "$name" = "Torumerika" ] || fail "the installed game under an English locale is titled '$name'"

after=$(cd "$prefix" && find . -printf '%p %s %T@\n' | sort)
[ "$before" = "$after" ] || fail "the game wrote into the install prefix: $(diff <(echo "$before") <(echo "$after"))"
[ -z "$(ls -A "$elsewhere")" ] || fail "the game wrote into its working folder: $(ls -A "$elsewhere")"
echo "PASS: install"
