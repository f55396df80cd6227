# Shared by the end-to-end scripts: a working folder whose ../Item holds the generated assets,
# the game started in it, and its window found.
set -u
game=$(realpath "$1")
source_dir=$(realpath "$2")
close_window=$(realpath "$3")
: "${DISPLAY:?an X display (Xvfb) is needed}"

work=$(mktemp -d /tmp/torumerika-e2e.XXXXXX)
mkdir -p "$work/run" "$work/Item" "$work/state"
# The last session's journal goes here, not into the home folder of whoever runs the tests.
export XDG_STATE_HOME="$work/state"
for f in "$source_dir"/Item/*; do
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

# Starts the game (or $program when set) with the given arguments in the working folder.
start_game() {
  (cd "$work/run" && exec "${program:-$game}" "$@") &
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
