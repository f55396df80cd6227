#!/usr/bin/env bash
# A journal replayed in the window while its watcher pauses it and changes its speed, with the
# keys and then with a (virtual) gamepad: the mark in the picture's top-right corner tells the replay and its state (▶, ▶▶, ▶▶▶▶,
# ❚❚), a paused replay's picture stands still, and the trace the window writes is the runner's
# trace of the same journal, byte for byte, each time.
source "$(dirname "$0")/e2e_common.sh"

journal="$work/watched.replay"
release=$("$game" --version | head -n 1)
{
  echo "torumerika-journal 1 ${release#torumerika }"
  echo "0 seed 12345"
  echo "0 mouse 300 200"
  # Z skips the splash, then starts a TrialMode game on the title.
  echo "400 key Z down"
  echo "410 key Z up"
  echo "520 key Z down"
  echo "530 key Z up"
  f=650
  echo "$f button left down"
  for _ in 1 2 3 4; do
    for y in 140 180 220 250; do
      for x in 150 200 250 300 350 400; do
        f=$((f + 7))
        echo "$f mouse $x $y"
      done
    done
  done
  echo "$f button left up"
  echo "2200 end"
} >"$journal"

# Whether window pixel ($1, $2) of the last photograph is white (a glyph of the mark).
white_at() {
  convert "$shot" -crop "2x2+$1+$2" -format "%[fx:mean.r > 0.85 && mean.g > 0.85 && mean.b > 0.85]" info:
}
# The mark's state in the photograph, read from where its glyphs stand: the first triangle
# covers (563, 21), the second (578, 21), the fourth (614, 21); a pause has its second bar at
# (567, 14), where no triangle reaches, and a gap at (563, 21).
mark_state() {
  photograph || { echo "no picture"; return; }
  local a b c d
  a=$(white_at 563 21) b=$(white_at 578 21) c=$(white_at 614 21) d=$(white_at 567 14)
  case "$a$b$c$d" in
    1000) echo x1 ;;
    1100) echo x2 ;;
    1110) echo x4 ;;
    0001) echo paused ;;
    *) echo "unknown ($a$b$c$d)" ;;
  esac
}
expect_mark() {
  local state=""
  for _ in $(seq 1 20); do
    state=$(mark_state)
    [ "$state" = "$1" ] && return 0
    sleep 0.25
  done
  [ -n "${E2E_KEEP:-}" ] && cp "$shot" "$E2E_KEEP/mark.png"
  fail "the mark shows '$state', not '$1' ($2)"
}

start_game --replay "$journal" --trace "$work/window.jsonl"
xdotool windowfocus --sync "$window"
expect_mark x1 "a replay starts at its own speed"
press 4
expect_mark x4 "after 4"
press space
expect_mark paused "after Space"
photograph && cp "$shot" "$work/paused1.png"
sleep 1.5
photograph && cp "$shot" "$work/paused2.png"
cmp -s "$work/paused1.png" "$work/paused2.png" || fail "the paused replay's picture moved"
press 2
expect_mark paused "a speed chosen while paused keeps the pause"
press p
expect_mark x2 "after P the replay goes on at the speed chosen"
press Right
expect_mark x4 "after Right"
press Left
press Left
expect_mark x1 "after Left twice"
press space
expect_mark paused "after a second pause"
sleep 0.5
press space
press 4
expect_mark x4 "going on at x4"
wait_for_exit 120
[ "$exit_status" = "0" ] || fail "the replay did not end by itself ($exit_status)"

replay_in_runner "$journal" "$work/sim.jsonl" || fail "the runner refused the journal"
grep -q '"event":"hit"' "$work/sim.jsonl" || fail "the journal's game hit nothing"
cmp "$work/window.jsonl" "$work/sim.jsonl" ||
  fail "the window's trace differs: $(diff "$work/window.jsonl" "$work/sim.jsonl" | head -n 8)"
echo "trace: $(wc -l <"$work/sim.jsonl") lines, the same"

# The pad: the shoulders step the speed, Start pauses and goes on.
step=0
pad_press() {
  step=$((step + 1))
  touch "$PAD_GO.$step"
  for _ in $(seq 1 100); do
    [ "$(grep -c pressed "$work/driver.txt")" -ge "$step" ] && return 0
    sleep 0.1
  done
  fail "the pad's press $step never came: $(cat "$work/driver.txt")"
}
export PAD_GO="$work/go" PAD_BUTTONS="rightshoulder rightshoulder start leftshoulder start"
program="$build_dir/tests/replay_pad_driver" start_game --replay "$journal" --trace "$work/pad.jsonl" >"$work/driver.txt"
expect_mark x1 "a replay with a pad starts at its own speed"
pad_press
expect_mark x2 "after the right shoulder"
pad_press
expect_mark x4 "after the right shoulder twice"
pad_press
expect_mark paused "after Start"
photograph && cp "$shot" "$work/paused1.png"
sleep 1.5
photograph && cp "$shot" "$work/paused2.png"
cmp -s "$work/paused1.png" "$work/paused2.png" || fail "the replay paused by the pad moved"
pad_press
pad_press
expect_mark x2 "after the left shoulder and Start"
wait_for_exit 120
[ "$exit_status" = "0" ] || fail "the replay with a pad did not end by itself ($exit_status)"
cat "$work/driver.txt"
cmp "$work/pad.jsonl" "$work/sim.jsonl" ||
  fail "the trace with the pad differs: $(diff "$work/pad.jsonl" "$work/sim.jsonl" | head -n 8)"
echo "PASS: replay_controls"
