#!/usr/bin/env bash
# Installs what is missing, builds everything, and runs every test: unit, scene and picture
# tests, the end-to-end runs of the real window (under Xvfb when no display is there), then the
# same tests again under AddressSanitizer + UBSan, a short fuzzing run of each file reader, and
# the web page played in headless Chromium.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$root/scripts/install-deps.sh"
# Picture tests skip themselves without offscreen GL; here that is a failure, so a broken Mesa or
# EGL cannot pass for a green run. (TORUMERIKA_REQUIRE_GL=0 runs the rest on a machine without GL.)
export TORUMERIKA_REQUIRE_GL="${TORUMERIKA_REQUIRE_GL:-1}"

xvfb_pid=""
if [ -z "${DISPLAY:-}" ]; then
  # The first display number nobody holds (a stale lock file would make Xvfb refuse).
  n=71
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  export DISPLAY=:$n
  Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  sleep 1
fi
summary=$(mktemp)
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -f "$summary"' EXIT

echo "== build"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j "$jobs"
echo "== tests"
# A failing step does not end the run: the closing line counts every case, then the run fails.
status=0
ctest --test-dir "$root/build" --output-on-failure -j "$jobs" | tee -a "$summary" || status=1

echo "== sanitizer build"
cmake -S "$root" -B "$root/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DTORUMERIKA_SANITIZE=ON >/dev/null
cmake --build "$root/build-sanitize" -j "$jobs"
echo "== tests under AddressSanitizer + UBSan"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$root/build-sanitize" --output-on-failure -j "$jobs" -E '^(e2e|dist)_' |
  tee -a "$summary" || status=1

echo "== the generator wrote the same bytes in both builds"
same_data=0
diff -r --exclude='RankData.csv*' "$root/build/Item" "$root/build-sanitize/Item" || same_data=1
diff -r "$root/build/icons" "$root/build-sanitize/icons" || same_data=1
[ $same_data = 0 ] && echo "identical"
[ $same_data = 0 ] || status=1

# Each reader's fuzzer for half a minute: the ranking, the journal and input scripts, settings.ini.
for target in ranking journal settings; do
  echo "== fuzzing the $target reader"
  "$root/scripts/fuzz.sh" "$target" 30 || status=1
done
echo "== the web page in headless Chromium"
"$root/scripts/web.sh" --test | tee -a "$summary" || status=1
grep -q '^web tests: ' "$summary" ||
  echo "web tests: 0 passed, 1 failed (the page was not built or its test did not start)" | tee -a "$summary"

# One closing line for every test run, the web page's cases included.
awk '/tests passed, .* tests failed out of/ { failed += $4; total += $NF }
     /^web tests: / { failed += $5; total += $3 + $5 }
     END { printf "tests: %d passed, %d failed\n", total - failed, failed }' "$summary"
exit "$status"
