#!/usr/bin/env bash
# Where the game finds its data: started from the repository's root it takes the build's data
# (found from the executable, not the working folder) and shows the splash; with its data
# nowhere it names every folder it tried and ends with status 1, opening no window.
source "$(dirname "$0")/e2e_common.sh"

# A build tree whose executable sits beside its Item/, as build/ does, started from the root.
folder=$source_dir start_game --ranking "$work/rank.csv"
# The splash fades in (more slowly on a busy machine).
wait_for_brightness 0.15 60 ||
  fail "the splash is dark ($(convert "$shot" -colorspace Gray -format "%[fx:mean]" info:)): no pictures found"
"$close_window" "$window"
wait_for_exit 3
[ "$exit_status" = "0" ] || fail "the game ended with '$exit_status'"

# The same executable alone in a folder with no data around it.
lonely="$work/lonely/bin"
mkdir -p "$lonely" "$work/lonely/run"
cp "$game" "$lonely/torumerika"
status=0
message=$(cd "$work/lonely/run" && timeout 10 "$lonely/torumerika" 2>&1 >/dev/null) || status=$?
[ "$status" = "1" ] || fail "without data the game ended with status $status (want 1)"
for folder in "$work/lonely/Item" "$lonely/Item" "$work/lonely/share/torumerika/Item"; do
  case "$message" in *"$folder"*) ;; *) fail "the message does not name $folder: $message" ;; esac
done
[ "$(echo "$message" | wc -l)" = "1" ] || fail "more than one line: $message"
status=0
message=$(timeout 10 "$lonely/torumerika" --data "$work/nothing" 2>&1 >/dev/null) || status=$?
[ "$status" = "1" ] || fail "with --data naming no data the game ended with status $status"
case "$message" in *"$work/nothing"*) ;; *) fail "the message does not name the --data folder: $message" ;; esac
echo "PASS: data search"
