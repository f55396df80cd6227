# Shared by the end-to-end scripts: a working folder whose ../Item holds the generated assets,
# the game started in it, and its window found.
# Arguments: GAME ITEM_DIR (the build's generated data) CLOSE_WINDOW BUILD_DIR SOURCE_DIR SIM
# PAD_DRIVER
set -u
game=$(realpath "$1")
item_dir=$(realpath "$2")
close_window=$(realpath "$3")
build_dir=$(realpath "${4:-$(dirname "$game")}")
source_dir=$(realpath "${5:-$build_dir/..}")
sim=$(realpath "${6:-$build_dir/tools/sim/torumerika-sim}")
pad_driver=$(realpath "${7:-$build_dir/tests/pad_driver}")
: "${DISPLAY:?an X display (Xvfb) is needed}"

work=$(mktemp -d /tmp/torumerika-e2e.XXXXXX)
mkdir -p "$work/run" "$work/Item" "$work/state" "$work/config"
# The last session's journal goes here, not into the home folder of whoever runs the tests, and
# the player's own settings are neither read nor changed.
export XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config"
for f in "$item_dir"/*; do
  [ "$(basename "$f")" = RankData.csv ] || ln -s "$f" "$work/Item/"
done
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Plays a journal in the runner, in a fresh folder of its own beside the game's data (no ranking
# file yet, as in the window); the trace goes to $2.
replay_in_runner() {
  mkdir -p "$work/sim/run" "$work/sim/Item"
  for f in "$work"/Item/*; do
    [ "$(basename "$f")" = RankData.csv ] || ln -sf "$(readlink -f "$f")" "$work/sim/Item/"
  done
  "$sim" --input "$1" --trace "$2" --workdir "$work/sim/run"
}

# start_game [ARGUMENT...]: the game ($program when set) started with ARGUMENTS in $folder
# (default $work/run).
start_game() {
  (cd "${folder:-$work/run}" && exec "${program:-$game}" "$@") &
  pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1)
  [ -n "$window" ] || fail "the game opened no window"
}

# Waits up to $1 seconds for the game to end; sets exit_status to its status, or "running".
# (Not to be called in $(...): only this shell can wait for its own child.)
wait_for_exit() {
  local limit=$1
  exit_status=running
  for _ in $(seq 1 $((limit * 10))); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      exit_status=$?
      pid=""
      return 0
    fi
    sleep 0.1
  done
}

shot="$work/shot.png"
photograph() { timeout 10 import -window "$window" "$shot" 2>/dev/null; }

# Whether the menu selector stands at (x, y): its red square there, with no red around it (a
# red panel of the corridor would fill the surroundings too).
red_at() {
  photograph || return 1
  local square around
  square=$(convert "$shot" -crop "6x6+$(($1 - 3))+$(($2 - 3))" -format "%[fx:mean.r] %[fx:mean.g] %[fx:mean.b]" info:)
  around=$(convert "$shot" -crop "30x30+$(($1 - 15))+$(($2 - 15))" -format "%[fx:mean.r]" info:)
  awk -v m="$square" -v a="$around" 'BEGIN {
    split(m, c, " "); exit !(c[1] > 0.8 && c[2] < 0.2 && c[3] < 0.2 && a < 0.5) }'
}

# Waits up to $3 seconds for the selector of the menu whose square stands at ($1, $2).
wait_for_menu() {
  for _ in $(seq 1 $(($3 * 2))); do
    red_at "$1" "$2" && return 0
    sleep 0.5
  done
  [ -n "${E2E_KEEP:-}" ] && cp "$shot" "$E2E_KEEP/missed.png"
  return 1
}

# Holds keys for a few frames: the game reads key states once a frame, so a press and release
# in one pass would go unseen; under ten frames, or the menus' auto-repeat moves twice.
press() {
  xdotool keydown "$@"
  sleep 0.08
  xdotool keyup "$@"
  sleep 0.2
}

# The left button held while the mouse sweeps the field four times. Targets stand at world x
# 350..600, y 50..170: the marker's goal is (mouse x + 200, 300 - mouse y).
sweep_fire() {
  xdotool mousedown 1
  for _ in 1 2 3 4; do
    for y in 140 180 220 250; do
      for x in 150 200 250 300 350 400; do
        xdotool mousemove --window "$window" "$x" "$y"
        sleep 0.12
      done
    done
  done
  xdotool mouseup 1
}

# A TrialMode game as a player plays it: Z on the title, the left button held while the mouse
# sweeps the field where targets stand, hands off until five targets have escaped, then NAME typed
# on the result screen and Shift + Ctrl to record it (after the keys given after NAME, e.g. Down
# Down for Exit). Screens are waited for by their pictures: a busy machine runs the splash slower
# than 60 frames a second.
play_trial_game() {
  local name=$1
  shift
  wait_for_menu 50 260 60 || fail "the title menu did not come up"
  # Keys and buttons go through XTEST to the focused window, as a player's would.
  xdotool windowfocus --sync "$window"
  # A key is held for a few frames: the game reads key states once a frame.
  xdotool mousemove --window "$window" 300 200 keydown z
  sleep 0.2
  xdotool keyup z
  sleep 2

  sweep_fire
  import -window "$window" "$work/play.png" 2>/dev/null || fail "no screenshot of play"

  # Five escapes at level 1 or 2 take at most 5 x 200 frames; then the wipe and the result screen.
  xdotool mousemove --window "$window" 0 0
  wait_for_menu 180 260 120 || fail "the result screen did not come up after the game"
  xdotool type "$name"
  sleep 0.5
  local k
  for k in "$@"; do press "$k"; done
  xdotool keydown shift keydown ctrl
  sleep 0.3
  xdotool keyup ctrl keyup shift
  sleep 3
}
