#!/usr/bin/env bash
# Bad journals are refused before the run, by the game and the runner alike: the line and why,
# and exit status 2 (a run would have outlived the timeout).
source "$(dirname "$0")/e2e_common.sh"
header=$("$game" --version | sed 's/^torumerika /torumerika-journal 1 /')
printf '%s\n0 seed 5\n40 key Z down\n' "$header" >"$work/cut.replay"
printf '%s\n0 seed 5\n40 key Z sideways\n90 end\n' "$header" >"$work/damaged.replay"
printf 'torumerika-journal 1 0.0.1\n90 end\n' >"$work/old.replay"
for case in "cut:line 3: the journal is cut short" "damaged:line 3: 'key' needs down or up" \
            "old:line 1: the journal was recorded by torumerika 0.0.1"; do
  file="$work/${case%%:*}.replay"
  want=${case#*:}
  for program in "$game --replay" "$sim --input"; do
    out=$(cd "$work/run" && timeout 20 $program "$file" 2>&1)
    status=$?
    [ "$status" = 2 ] || fail "$program ${case%%:*}: exit status $status (want 2): $out"
    grep -qF "$want" <<<"$out" || fail "$program ${case%%:*} says: $out"
  done
done
echo "PASS: bad_journal"
