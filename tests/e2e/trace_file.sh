#!/usr/bin/env bash
# A --trace the window cannot write ends the game with status 1 and says so, as the runner does;
# the game itself still plays (here a short journal, to its end).
source "$(dirname "$0")/e2e_common.sh"
header=$("$game" --version | sed 's/^torumerika /torumerika-journal 1 /')
printf '%s\n0 seed 5\n120 end\n' "$header" >"$work/short.replay"
for trace in /dev/full "$work/no-such-folder/trace.jsonl"; do
  out=$(cd "$work/run" && timeout 60 "$game" --replay "$work/short.replay" --trace "$trace" 2>&1)
  status=$?
  [ "$status" = 1 ] || fail "--trace $trace: exit status $status (want 1): $out"
  grep -qF "cannot write the trace $trace" <<<"$out" || fail "--trace $trace says: $out"
  [ "$(grep -c 'cannot write the trace' <<<"$out")" = 1 ] || fail "--trace $trace: said more than once: $out"
done
echo "PASS: trace_file"
