# Sourced by the page's test scripts that need a server and a browser of their own: a work
# folder removed at the end, and every process started here stopped by its pid (the script's
# status stays its own).
work=$(mktemp -d)
server_pid=""
chromium_pid=""
stop_page_processes() {
  local status=$?
  set +e
  [ -n "$chromium_pid" ] && kill "$chromium_pid" 2>/dev/null && wait "$chromium_pid" 2>/dev/null
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
  exit "$status"
}
trap stop_page_processes EXIT

# start_ranking_server SERVER WEB_DIR [OPTION...]: torumerika-server on a free port of 127.0.0.1
# with an empty SQLite board, serving the page under /play/, with the server's OPTIONS after;
# sets $port. Says why and fails otherwise.
start_ranking_server() {
  "$1" --data "$work/board" --play "$2" --port 0 --workers 1 --rate 0 "${@:3}" >"$work/server.log" 2>&1 &
  server_pid=$!
  port=""
  for _ in $(seq 200); do
    # The log is made by the server's own shell, which may not have run yet.
    [ -f "$work/server.log" ] && port=$(sed -n 's|.*serving http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$work/server.log")
    [ -n "$port" ] && return 0
    sleep 0.05
  done
  echo "FAIL ${case_name:-page}: the server did not start: $(head -c 400 "$work/server.log" 2>/dev/null)"
  return 1
}

# stop_ranking_server: stops it (SIGTERM: it answers what it has received and ends).
stop_ranking_server() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  server_pid=""
}

# start_headless_chromium: a fresh profile, sound allowed; sets $devtools to its DevTools port.
start_headless_chromium() {
  chromium --headless=new --no-sandbox --use-angle=swiftshader --enable-unsafe-swiftshader \
    --disable-background-networking --disable-component-update --disable-sync --disable-quic \
    --no-first-run --window-size=800,700 --hide-scrollbars --autoplay-policy=no-user-gesture-required \
    --user-data-dir="$work/profile" --remote-debugging-port=0 about:blank >"$work/chromium.log" 2>&1 &
  chromium_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/profile/DevToolsActivePort" ] && break
    sleep 0.1
  done
  [ -s "$work/profile/DevToolsActivePort" ] ||
    { echo "FAIL ${case_name:-page}: Chromium did not start: $(head -c 400 "$work/chromium.log")"; return 1; }
  devtools=$(head -n 1 "$work/profile/DevToolsActivePort")
}
