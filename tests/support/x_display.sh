# take_display WIDTHxHEIGHT FOLDER: an Xvfb of the caller's own on the first free number of
# TORUMERIKA_DISPLAYS (FIRST-LAST, default 71-199), so that scripts run side by side never share
# a pointer or a focus. Xvfb itself refuses a number another server holds, and writes the number
# to -displayfd (FOLDER/display) once it accepts clients. Sets xvfb_pid and exports DISPLAY;
# returns 1 when no number is free.
take_display() {
  local size=$1 folder=$2 range=${TORUMERIKA_DISPLAYS:-71-199} n
  xvfb_pid=""
  for ((n = ${range%-*}; n <= ${range#*-}; n++)); do
    [ -e "/tmp/.X$n-lock" ] && continue
    : >"$folder/display"
    Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp -displayfd 3 3>"$folder/display" >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 200); do
      [ -s "$folder/display" ] && break
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.05
    done
    if [ -s "$folder/display" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
      export DISPLAY=":$n"
      return 0
    fi
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
  done
  return 1
}
