#!/usr/bin/env bash
# Builds the game as a web page into build-web/ (torumerika.html, .js, .wasm, .data):
#   ./scripts/web.sh          install what is missing, build, and say how to serve the page
#   ./scripts/web.sh --test   the same, then play the page in headless Chromium (tests/web/)
# The pictures, music and effects and the CP932 table come from a native build in build/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
native="$root/build"
web="$root/build-web"

packages=(emscripten chromium fonts-vlgothic nodejs python3)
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

echo "== native tools (assets, CP932 table)"
[ -f "$native/CMakeCache.txt" ] ||
  cmake -S "$root" -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$native" -j 2 --target assets cp932_table

# The generator writes into the build folder, or into the source tree's Item/ in older trees.
assets="$native/Item"
[ -f "$assets/title.png" ] || assets="$root/Item"
[ -f "$assets/title.png" ] || { echo "web.sh: no generated pictures in $native/Item or $root/Item" >&2; exit 1; }

# Only the game's own files go into the page: never a ranking or anything left beside them.
mkdir -p "$web/generated"
rm -rf "$web/page-data"
mkdir -p "$web/page-data/Item/MORVELTIN"
cp "$assets"/*.png "$web/page-data/Item/"
cp "$assets"/MORVELTIN/*.ogg "$web/page-data/Item/MORVELTIN/"
"$native/tools/cp932_table/cp932_table" > "$web/generated/cp932_table.inc.new"
if cmp -s "$web/generated/cp932_table.inc.new" "$web/generated/cp932_table.inc"; then
  rm "$web/generated/cp932_table.inc.new"
else
  mv "$web/generated/cp932_table.inc.new" "$web/generated/cp932_table.inc"
fi

echo "== web page"
emcmake cmake -S "$root" -B "$web" -DCMAKE_BUILD_TYPE=Release \
  -DTORUMERIKA_ASSETS="$web/page-data/Item" \
  -DTORUMERIKA_CP932_TABLE="$web/generated/cp932_table.inc" >/dev/null
cmake --build "$web" -j 2 --target torumerika
ls -l "$web"/torumerika.{html,js,wasm,data} | awk '{ printf "  %-40s %9d bytes\n", $NF, $5 }'

if [ "${1:-}" = "--test" ]; then
  echo "== the page in headless Chromium"
  "$root/tests/web/run.sh" "$web"
else
  echo "Serve it with:  python3 -m http.server --bind 127.0.0.1 --directory $web 8000"
  echo "then open       http://127.0.0.1:8000/torumerika.html"
fi
