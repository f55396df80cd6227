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
work=$(mktemp -d /tmp/torumerika-e2e.XXXXXX)
mkdir -p "$work/run" "$work/Item" "$work/state" "$work/config"
# The last session's journal goes here, not into the home folder of whoever runs the tests, and
# the player's own settings are neither read nor changed.
export XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config"
# No locale asks for English: the game speaks Japanese, as it always has, whoever runs the tests
# (language.sh asks for English itself).
unset LC_ALL LC_MESSAGES LANGUAGE
export LANG=C.UTF-8
for f in "$item_dir"/*; do
  [ "$(basename "$f")" = RankData.csv ] || ln -s "$f" "$work/Item/"
done
pid=""
xvfb_pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# start_display [WIDTHxHEIGHT]: an Xvfb of this script's own (take_display), in place of the one
# it had.
source "$(dirname "${BASH_SOURCE[0]}")/../support/x_display.sh"
start_display() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  take_display "${1:-1024x768}" "$work" || fail "no free X display in ${TORUMERIKA_DISPLAYS:-71-199}"
}
start_display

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
# (default $work/run). Its trace, $trace_file, is the one named by --trace, or one of its own:
# the scripts follow the game by its events, never by the clock.
games=0
start_game() {
  local args=("$@") i
  trace_file=""
  for ((i = 0; i + 1 < ${#args[@]}; i++)); do
    [ "${args[i]}" = --trace ] && trace_file=${args[i + 1]}
  done
  if [ -z "$trace_file" ]; then
    games=$((games + 1))
    trace_file="$work/game-$games.jsonl"
    args+=(--trace "$trace_file")
  fi
  (cd "${folder:-$work/run}" && exec "${program:-$game}" "${args[@]}") &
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

# Waits up to $2 seconds for the window's mean brightness to pass $1; $shot then holds it.
wait_for_brightness() {
  local b
  for _ in $(seq 1 $(($2 * 2))); do
    if photograph; then
      b=$(convert "$shot" -colorspace Gray -format "%[fx:mean]" info:)
      awk -v b="$b" -v m="$1" 'BEGIN { exit !(b > m) }' && return 0
    fi
    sleep 0.5
  done
  return 1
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

# How many lines of the trace hold $1.
events_so_far() {
  local n
  n=$(grep -c -- "$1" "$trace_file" 2>/dev/null)
  echo "${n:-0}"
}

# Waits up to $2 seconds for the game's trace to hold $1 (a fragment of an event's line) more
# than $3 times (default 0).
wait_for_event() {
  local limit=$2 seen=${3:-0}
  for _ in $(seq 1 $((limit * 20))); do
    [ "$(events_so_far "$1")" -gt "$seen" ] && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  [ "$(events_so_far "$1")" -gt "$seen" ]
}

# Holds keys until the game has seen them: the game reads key states once a frame, so a press
# and release in one pass would go unseen. A menu says so with a sound (an "se" event) in the
# frame it takes the key, and the keys go up at once, long before the menus' auto-repeat (ten
# frames). Keys no menu answers are held a quarter of a second.
press() {
  local before
  before=$(events_so_far '"event":"se"')
  xdotool keydown "$@"
  wait_for_event '"event":"se"' 1 "$before" || sleep 0.25
  xdotool keyup "$@"
  sleep 0.1
}

# The left button held while the marker is aimed at each target as the trace tells its spawn,
# until $1 shots have hit and, when $3 is given, an event holding $3 has come (or $2 seconds
# passed); then the mouse leaves the field. The marker's
# goal is (mouse x + 200, 300 - mouse y) in the world, so a target at (x, y) is aimed at from
# (x - 200, 300 - y).
aim_at_targets() {
  local want=$1 limit=$2 stop_at=${3:-} hits=0 seen=0 line x y follower
  [ -z "$stop_at" ] && seen=1
  mkfifo "$work/follow"
  timeout "$limit" tail -n +1 -F --pid="$pid" "$trace_file" >"$work/follow" 2>/dev/null &
  follower=$!
  xdotool mousedown 1
  while IFS= read -r line; do
    case $line in
      *'"event":"spawn"'*)
        x=$(sed -n 's/.*"x":\([0-9-]*\).*/\1/p' <<<"$line")
        y=$(sed -n 's/.*"y":\([0-9-]*\).*/\1/p' <<<"$line")
        xdotool mousemove --window "$window" $((x - 200)) $((300 - y))
        ;;
      *'"event":"hit"'*) hits=$((hits + 1)) ;;
    esac
    [ -n "$stop_at" ] && [[ $line == *"$stop_at"* ]] && seen=1
    [ "$hits" -ge "$want" ] && [ "$seen" = 1 ] && break
  done <"$work/follow"
  kill "$follower" 2>/dev/null
  wait "$follower" 2>/dev/null
  rm -f "$work/follow"
  xdotool mouseup 1
  xdotool mousemove --window "$window" 0 0
  [ "$hits" -ge "$want" ] && [ "$seen" = 1 ]
}

# From the title into TrialMode: Z, and the game's scene 10 in the trace.
start_trial() {
  wait_for_event '"event":"scene","id":0}' 120 || fail "the game never reached the title"
  wait_for_menu 50 260 60 || fail "the title menu did not come up"
  # Keys and buttons go through XTEST to the focused window, as a player's would.
  xdotool windowfocus --sync "$window"
  xdotool mousemove --window "$window" 0 0
  press z
  wait_for_event '"event":"scene","id":10}' 60 || fail "Z on the title did not start TrialMode"
}

# Hands off until five targets have escaped: the result screen (scene 20), and its selector.
wait_for_result() {
  wait_for_event '"event":"scene","id":20}' 300 || fail "the game did not end in the result screen"
  wait_for_menu 180 260 60 || fail "the result screen's menu did not come up"
}

# A TrialMode game as a player plays it: Z on the title, aimed shots until two have hit, hands
# off until five targets have escaped, then NAME typed on the result screen and Shift + Ctrl to
# record it (after the keys given after NAME, e.g. Down Down for Exit).
play_trial_game() {
  local name=$1 k
  shift
  start_trial
  aim_at_targets 2 240 || fail "two aimed shots did not hit in four minutes"
  import -window "$window" "$work/play.png" 2>/dev/null || fail "no screenshot of play"
  wait_for_result
  xdotool type --delay 150 "$name"
  sleep 0.5
  for k in "$@"; do press "$k"; done
  press shift ctrl
  wait_for_event '"event":"ranking-write"' 60 || fail "Shift + Ctrl on the result screen recorded nothing"
}
