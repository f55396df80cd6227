#!/usr/bin/env bash
# Installs what is missing, builds the game and its assets, and starts it. The game finds its
# pictures, music and ranking file in ../Item from its working folder, so it runs from build/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$root/build" --target torumerika assets -j "$(nproc)"
cd "$root/build"
exec ./torumerika
