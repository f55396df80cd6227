#!/usr/bin/env bash
# Installs what is missing, builds everything, and runs every test: unit, scene and picture
# tests, the end-to-end runs of the real window (each under an Xvfb of its own), the packages,
# then the same unit and scene tests under AddressSanitizer + UBSan, a short fuzzing run of each
# file reader, and the web page played in headless Chromium.
#
# Three lanes run side by side, as most of their time is spent waiting (on a game's frames, a
# page, a timer) rather than computing:
#   the sanitizer build and its tests, then the generator's bytes compared (from the start, beside
#   the first build, which it does not need);
#   after the first build, its tests, the code's format and the fuzzers;
#   after the first build, the web page, built and played.
# The sanitizer build and the fuzzers run at a lower priority, so the first build comes first and
# the games and pages under test keep their frames. Each lane's output is shown whole once it has
# ended; the stages' times close the run.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
run_start=$(date +%s)
jobs=$(nproc)
"$root/scripts/install-deps.sh" || exit 1
# Picture tests skip themselves without offscreen GL; here that is a failure, so a broken Mesa or
# EGL cannot pass for a green run. (TORUMERIKA_REQUIRE_GL=0 runs the rest on a machine without GL.)
export TORUMERIKA_REQUIRE_GL="${TORUMERIKA_REQUIRE_GL:-1}"
# Each end-to-end script starts an Xvfb of its own on the first free number of this range.
export TORUMERIKA_DISPLAYS="${TORUMERIKA_DISPLAYS:-71-199}"

logs=$(mktemp -d /tmp/torumerika-test.XXXXXX)
lanes=()
stop_lanes() {
  local lane
  for lane in "${lanes[@]}"; do kill -- -"$lane" 2>/dev/null; done
}
trap 'stop_lanes; rm -rf "$logs"' EXIT
trap 'exit 130' INT TERM

# stage NAME COMMAND...: runs COMMAND, its output to the console and to NAME's log; its time
# and outcome go to the table that closes the run.
stage() {
  local name=$1 start status cpu_before cpu_after
  shift
  start=$(date +%s)
  children_cpu cpu_before
  echo "== $name"
  "$@" 2>&1 | tee -a "$logs/$name.log"
  status=${PIPESTATUS[0]}
  children_cpu cpu_after
  printf '%s\t%s\t%s\t%s\n' "$name" "$(($(date +%s) - start))" "$status" \
    "$((cpu_after - cpu_before))" >>"$logs/stages"
  return "$status"
}

# Sets the variable named $1 to the processor seconds (user + system) this shell's finished
# children have used: on a machine with fewer cores than lanes, their sum, not the lanes' times,
# is what a run costs.
children_cpu() {
  local file="$logs/times.$BASHPID"
  times >"$file"
  printf -v "$1" '%s' "$(awk 'NR == 2 {
    for (i = 1; i <= 2; i++) { split($i, p, "m"); s += p[1] * 60 + p[2] }
    printf "%d", s }' "$file")"
}

# A case that counts in the closing line: NAME passed or failed.
check() { if "${@:2}"; then echo "check passed: $1"; else echo "check failed: $1"; return 1; fi; }

# lane NAME FUNCTION: FUNCTION in the background, its output kept for the end; with job control
# on, each lane is a process group of its own, so that an interrupted run stops all it started.
lane() {
  set -m
  ("$2" >"$logs/$1.out" 2>&1) &
  lanes+=($!)
  set +m
}

same_data() {
  # The first build's data is compared once that build has ended.
  while [ ! -f "$logs/built" ]; do sleep 1; done
  diff -r --exclude='RankData.csv*' "$root/build/Item" "$root/build-sanitize/Item" &&
    diff -r "$root/build/icons" "$root/build-sanitize/icons" && echo "identical"
}

sanitizer_lane() {
  local status=0
  stage "sanitizer build" nice -n 10 bash -c "cmake -S '$root' -B '$root/build-sanitize' \
    -DCMAKE_BUILD_TYPE=Debug -DTORUMERIKA_SANITIZE=ON -DTORUMERIKA_WERROR=ON \
    -DTORUMERIKA_BENCHMARKS=OFF -DTORUMERIKA_SYSTEM_TESTS=OFF >/dev/null &&
    cmake --build '$root/build-sanitize' -j $jobs" || status=1
  ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    stage "tests under AddressSanitizer + UBSan" \
    ctest --test-dir "$root/build-sanitize" --output-on-failure -j $((jobs * 2)) || status=1
  stage "the generator wrote the same bytes in both builds" \
    check "the same generated data in both builds" same_data || status=1
  return $status
}
lane sanitizer sanitizer_lane

stage build bash -c "cmake -S '$root' -B '$root/build' -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTORUMERIKA_WERROR=ON >/dev/null && cmake --build '$root/build' -j $jobs"
built=$?
touch "$logs/built"

# The window and page tests wait on frames more than they compute; more of them run at once
# than there are cores.
tests_lane() {
  local status=0
  stage tests ctest --test-dir "$root/build" --output-on-failure -j $((jobs * 3)) || status=1
  stage "the code follows .clang-format" \
    check "the code follows .clang-format" "$root/scripts/check-format.sh" || status=1
  # Each reader's fuzzer for half a minute: the ranking, the journal and input scripts, settings.ini.
  for target in ranking journal settings; do
    stage "fuzzing the $target reader" \
      check "fuzzing the $target reader" nice -n 10 "$root/scripts/fuzz.sh" "$target" 30 || status=1
  done
  return $status
}

web_lane() {
  stage "web page" "$root/scripts/web.sh" --test
}

# After a failed build the lanes still run: ctest counts what it cannot start as failed (a
# program that was not built, its cases unknown), and so does the closing line.
[ $built = 0 ] || echo "the build failed: what it did not build counts as failed"
lane tests tests_lane
lane web web_lane
echo "== running side by side: ${#lanes[@]} lanes (each one's output follows when all have ended)"
side_start=$(date +%s)
wait "${lanes[@]}"
side_time=$(($(date +%s) - side_start))
lanes=()
set +m
for name in tests sanitizer web; do
  [ -f "$logs/$name.out" ] && cat "$logs/$name.out"
done
status=0
awk -F'\t' '$3 != 0 { bad = 1 } END { exit bad }' "$logs/stages" || status=1
[ $built = 0 ] || status=1

# One closing line for every case that was to run: a suite that did not start or did not finish
# counts as failed, with its planned count where it said one (web tests: N planned).
summary="$logs/summary"
cat "$logs"/*.log >"$summary" 2>/dev/null
grep -q 'tests passed, .* tests failed out of' "$logs/tests.log" 2>/dev/null ||
  echo "0% tests passed, 1 tests failed out of 1 (the build's tests did not run)" >>"$summary"
grep -q 'tests passed, .* tests failed out of' "$logs/tests under AddressSanitizer + UBSan.log" 2>/dev/null ||
  echo "0% tests passed, 1 tests failed out of 1 (the sanitizer tests did not run)" >>"$summary"
grep -q '^web tests: ' "$summary" ||
  echo "web tests: 0 passed, 1 failed (the page was not built or its test did not start)" | tee -a "$summary"

# The failed cases by name, last, where a reader of the run's tail sees them.
failed_cases() {
  local log
  for log in "$logs/tests.log" "$logs/tests under AddressSanitizer + UBSan.log"; do
    [ -f "$log" ] && sed -n "/The following tests FAILED:/,/^[^[:space:]]/{s|^[[:space:]]*[0-9]* - |  $(basename "$log" .log): |p}" "$log"
  done
  grep -h -E '^(FAIL |check failed: )' "$summary" | sed 's/^/  /'
}
if [ -n "$(failed_cases)" ]; then
  echo
  echo "== failed"
  failed_cases
fi

echo
echo "== stage times"
{
  cat "$logs/stages"
  printf '%s\t%s\t0\t%s\n' "all lanes side by side (after the build)" "$side_time" "" \
    "the whole run" "$(($(date +%s) - run_start))" "$(awk -F'\t' '{ s += $4 } END { print s }' "$logs/stages")"
} | awk -F'\t' 'BEGIN { printf "  %-52s %6s %10s\n", "", "time", "processor" }
  { printf "  %-52s %3d:%02d %s%s\n", $1, $2 / 60, $2 % 60,
      $4 == "" ? "          " : sprintf("%7d:%02d", $4 / 60, $4 % 60), $3 == 0 ? "" : "  (failed)" }'
awk '/tests passed, .* tests failed out of/ { failed += $4; total += $NF }
     /^web tests: / { failed += $5; total += $3 + $5 }
     /^check (passed|failed): / { total += 1; failed += ($2 == "failed:") }
     END { printf "tests: %d passed, %d failed\n", total - failed, failed }' "$summary"
exit "$status"
