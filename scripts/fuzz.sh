#!/bin/bash
# Builds one of the readers' fuzzers with clang's libFuzzer and runs it for a bounded time.
# Usage: scripts/fuzz.sh ranking|journal|settings [seconds] [build folder]
# Prints libFuzzer's closing figures; the inputs a second are on its "exec/s" line.
set -euo pipefail
target=$1
seconds=${2:-30}
root=$(cd "$(dirname "$0")/.." && pwd)
here="$root/tools/fuzz_$target"
out=${3:-$root/build-fuzz-$target}
[ -d "$here" ] || { echo "no fuzzer named $target" >&2; exit 2; }
mkdir -p "$out/corpus" "$out/generated"
src="$root/src/platform"
case $target in
  ranking)
    sources=("$here/memory_files.cpp" "$root/src/records/ranking_file.cpp")
    libs=() ;;
  journal)
    version=$(sed -n 's/^project(torumerika VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
    echo "#define TORUMERIKA_VERSION_TEXT \"torumerika $version (fuzz)\"" >"$out/generated/game_version.h"
    sources=("$src/session/input_script.cpp" "$src/session/script_player.cpp"
             "$src/session/journal_writer.cpp"
             "$src/input/key_names.cpp" "$src/input/key_map.cpp" "$src/input/pad_mapping.cpp"
             "$src/input/pad_button_names.cpp" "$src/input/text_entry.cpp"
             "$src/text/cp932.cpp" "$src/text/utf8.cpp" "$src/text/quoted_text.cpp"
             "$src/text/player_key_text.cpp" "$src/desktop/cp932_iconv.cpp")
    libs=() ;;
  settings)
    sources=("$src/desktop/settings_file.cpp" "$src/settings/settings_builder.cpp"
             "$src/settings/settings_table.cpp" "$src/settings/key_section.cpp" "$src/settings/key_rows.cpp"
             "$src/input/key_map.cpp" "$src/input/key_names.cpp" "$src/input/pad_mapping.cpp"
             "$src/input/pad_button_names.cpp" "$src/files/bounded_read.cpp" "$src/text/utf8.cpp"
             "$src/text/quoted_text.cpp" "$src/desktop/xdg_folders.cpp")
    libs=($(pkg-config --libs inih)) ;;
  *) echo "no fuzzer named $target" >&2; exit 2 ;;
esac

clang++-14 -std=c++20 -g -O1 -Wall -Wextra \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I "$root/src" -I "$root" -I "$out/generated" \
  "$here/fuzz_$target.cpp" "$here/fuzz_platform.cpp" "${sources[@]}" "${libs[@]}" \
  -o "$out/fuzz_$target"

# New finds go to the build folder; the seeds in the tree stay as they are.
"$out/fuzz_$target" -max_total_time="$seconds" -max_len=4096 -timeout=10 -print_final_stats=1 \
  -artifact_prefix="$out/" "$out/corpus" "$here/corpus"
