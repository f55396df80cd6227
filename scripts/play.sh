#!/usr/bin/env bash
# Installs what is missing, builds the game, its assets and the ranking server that comes with it,
# and starts the game. The game finds the pictures, music and ranking file the build made in
# build/Item from wherever it is started.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$root/build" --target torumerika assets torumerika-server -j "$(nproc)"
exec "$root/build/torumerika" "$@"
