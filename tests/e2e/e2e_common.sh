# Shared by the end-to-end scripts: a working folder whose ../Item holds the generated assets,
# the game started in it, and its window found.
set -u
game=$(realpath "$1")
source_dir=$(realpath "$2")
close_window=$(realpath "$3")
: "${DISPLAY:?an X display (Xvfb) is needed}"

work=$(mktemp -d /tmp/torumerika-e2e.XXXXXX)
mkdir -p "$work/run" "$work/Item" "$work/config"
# The player's own settings are neither read nor changed.
export XDG_CONFIG_HOME="$work/config"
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

start_game() {
  (cd "$work/run" && exec "$game" "$@") &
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
