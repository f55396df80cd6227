#!/bin/bash
# Builds the ranking-reader fuzzer with clang's libFuzzer and runs it for a bounded time.
# Usage: tools/fuzz_ranking/run.sh [seconds] [build folder]
set -euo pipefail
seconds=${1:-30}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${2:-$root/build-fuzz-ranking}
mkdir -p "$out/corpus"
# Every run rewrites the file and syncs it to disk: memory-backed scratch keeps that quick.
scratch=$(mktemp -d "$( [ -d /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")/fuzz-ranking.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

clang++-14 -std=c++20 -g -O1 -Wall -Wextra \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I "$root/src" \
  "$here/fuzz_ranking.cpp" "$here/fuzz_platform.cpp" \
  "$root/src/records/ranking_file.cpp" "$root/src/platform/files/files.cpp" \
  "$root/src/platform/files/file_replace.cpp" \
  -o "$out/fuzz_ranking"

# New finds go to the build folder; the seeds in the tree stay as they are.
FUZZ_RANKING_DIR="$scratch" "$out/fuzz_ranking" \
  -max_total_time="$seconds" -max_len=4096 -timeout=10 -print_final_stats=1 \
  -artifact_prefix="$out/" "$out/corpus" "$here/corpus"
