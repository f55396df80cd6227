#!/usr/bin/env bash
# Builds the game as a web page into build-web/ (torumerika.html, .js, .wasm, .data):
#   ./scripts/web.sh          install what is missing, build, and say how to serve the page
#   ./scripts/web.sh --test   the same, then play the page in headless Chromium (tests/web/)
# The pictures, music and effects and the CP932 table come from a native build in build/, which
# this script makes when it is missing (with --test, the headless runner and the ranking server
# too: the tests compare the page with the runner and play it against the server). Any step that
# fails says which one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
native="$root/build"
web="$root/build-web"
testing=no
[ "${1:-}" = "--test" ] && testing=yes

step="installing what the page needs"
trap 'status=$?; [ $status -eq 0 ] || echo "web.sh: failed while $step (status $status)" >&2' EXIT

# The native build's packages first (the generator and the runner are built from this tree).
"$root/scripts/install-deps.sh"
packages=(emscripten chromium fonts-vlgothic nodejs node-ws python3 python3-fonttools)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# Debian's emcc finds its JavaScript tools (acorn) through the system's node modules.
export NODE_PATH=/usr/share/nodejs

# A build folder is usable once a configure has finished in it: an interrupted first configure
# leaves a cache without its makefiles ("No rule to make target 'Makefile'"), and is started
# over. The web folder must also have been configured by emscripten, not by the host compiler.
usable_build() {  # FOLDER [WORD THE CACHE MUST HOLD]
  [ -f "$1/CMakeCache.txt" ] && [ -f "$1/Makefile" ] && [ -f "$1/CMakeFiles/Makefile.cmake" ] &&
    { [ -z "${2:-}" ] || grep -q "$2" "$1/CMakeCache.txt"; }
}
configure() {  # FOLDER WORD [CMAKE...]
  local folder=$1 word=$2
  shift 2
  if [ -e "$folder/CMakeCache.txt" ] && ! usable_build "$folder" "$word"; then
    echo "   $folder was left half-configured: configuring it again"
    # The compiler checks and makefiles go; the objects stay, to be reused where they still fit.
    rm -rf "$folder/CMakeCache.txt" "$folder/Makefile" "$folder/CMakeFiles/Makefile.cmake" \
      "$folder/CMakeFiles/Makefile2" "$folder"/CMakeFiles/[0-9]*.*
  fi
  "$@" >"$folder/configure.log" 2>&1 || {
    echo "web.sh: configuring $folder failed; its log ($folder/configure.log) ends:" >&2
    tail -n 20 "$folder/configure.log" >&2
    return 1
  }
}

echo "== native tools (assets, CP932 table$([ $testing = yes ] && echo ", headless runner, ranking server"))"
step="configuring the native build in $native"
native_targets=(assets cp932_table)
[ $testing = yes ] && native_targets+=(torumerika-sim torumerika-server)
mkdir -p "$native"
if ! usable_build "$native"; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  configure "$native" "" cmake -S "$root" -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}"
fi
step="building the native tools (${native_targets[*]}) in $native"
nice -n 10 cmake --build "$native" -j 2 --target "${native_targets[@]}"

# The generator writes into the build folder, or into the source tree's Item/ in older trees.
assets="$native/Item"
[ -f "$assets/title.png" ] || assets="$root/Item"
step="copying the generated pictures and sounds"
[ -f "$assets/title.png" ] || { echo "web.sh: no generated pictures in $native/Item or $root/Item" >&2; exit 1; }

# Only the game's own files go into the page: never a ranking or anything left beside them.
mkdir -p "$web/generated"
rm -rf "$web/page-data"
mkdir -p "$web/page-data/Item/MORVELTIN"
cp "$assets"/*.png "$web/page-data/Item/"
cp "$assets"/MORVELTIN/*.ogg "$web/page-data/Item/MORVELTIN/"
# The icons the installed page shows (the desktop's, from the same generator).
mkdir -p "$web/icons"
cp "$native"/icons/torumerika-*.png "$web/icons/"
"$native/tools/cp932_table/cp932_table" > "$web/generated/cp932_table.inc.new"
if cmp -s "$web/generated/cp932_table.inc.new" "$web/generated/cp932_table.inc"; then
  rm "$web/generated/cp932_table.inc.new"
else
  mv "$web/generated/cp932_table.inc.new" "$web/generated/cp932_table.inc"
fi

echo "== web page"
step="configuring the page's build in $web"
configure "$web" Emscripten emcmake cmake -S "$root" -B "$web" -DCMAKE_BUILD_TYPE=Release \
  -DTORUMERIKA_ASSETS="$web/page-data/Item" \
  -DTORUMERIKA_CP932_TABLE="$web/generated/cp932_table.inc"
step="building the page in $web"
nice -n 10 cmake --build "$web" -j 2 --target torumerika
ls -l "$web"/torumerika.{html,js,wasm,data} | awk '{ printf "  %-40s %9d bytes\n", $NF, $5 }'

if [ $testing = yes ]; then
  echo "== the page in headless Chromium"
  step="testing the page (tests/web/run.sh)"
  "$root/tests/web/run.sh" "$web"
else
  echo "Serve it with:  python3 -m http.server --bind 127.0.0.1 --directory $web 8000"
  echo "then open       http://127.0.0.1:8000/torumerika.html"
fi
