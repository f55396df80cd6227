# Shared by the end-to-end scripts: a working folder whose ../Item holds the generated assets,
# the game started in it, and its window found.
# Arguments: GAME ITEM_DIR (the build's generated data) CLOSE_WINDOW BUILD_DIR SOURCE_DIR
set -u
game=$(realpath "$1")
item_dir=$(realpath "$2")
close_window=$(realpath "$3")
build_dir=$(realpath "${4:-$(dirname "$game")}")
source_dir=$(realpath "${5:-$build_dir/..}")
: "${DISPLAY:?an X display (Xvfb) is needed}"

work=$(mktemp -d /tmp/torumerika-e2e.XXXXXX)
mkdir -p "$work/run" "$work/Item"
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

# start_game [FOLDER [GAME [ARGUMENT...]]]: the game started in FOLDER (default $work/run).
start_game() {
  local folder=${1:-$work/run} program=${2:-$game}
  shift $(($# > 2 ? 2 : $#))
  (cd "$folder" && exec "$program" "$@") &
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

# A TrialMode game as a player plays it: Z on the title, the left button held while the mouse
# sweeps the field where targets stand, hands off until five targets have escaped, then NAME typed
# on the result screen and Shift + Ctrl to record it.
play_trial_game() {
  local name=$1
  sleep 11  # splash, then the title's wipe opening
  # Keys and buttons go through XTEST to the focused window, as a player's would.
  xdotool windowfocus --sync "$window"
  # A key is held for a few frames: the game reads key states once a frame.
  xdotool mousemove --window "$window" 300 200 keydown z
  sleep 0.2
  xdotool keyup z
  sleep 2

  # Targets stand at world x 350..600, y 50..170: the marker's goal is (mouse x + 200, 300 - mouse y).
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
  import -window "$window" "$work/play.png" 2>/dev/null || fail "no screenshot of play"

  # Five escapes at level 1 or 2 take at most 5 x 200 frames; then the wipe and the result screen.
  xdotool mousemove --window "$window" 0 0
  sleep 22
  xdotool type "$name"
  sleep 0.5
  xdotool keydown shift keydown ctrl
  sleep 0.3
  xdotool keyup ctrl keyup shift
  sleep 3
}
