#!/bin/bash
# The game's folders keep to their doors: they reach the machine through platform/platform.h
# alone (never a platform room's own header, nor SDL, OpenGL, OpenAL, emscripten or POSIX
# headers), and no two of them include each other, directly or round a longer loop.
# The folders are app, audio, frontend, game, program, stage and records. Usage: game_includes.sh SRC_DIR
set -u
src=${1:?usage: game_includes.sh SRC_DIR}
folders=(app audio frontend game program stage records)
failed=0

# The machine's own headers, which only src/platform/ includes.
machine='^(SDL|GL/|GLES|EGL/|KHR/|AL/|emscripten|vorbis/|ogg/|png\.h|fontconfig/|curl/|X11/|iconv\.h|unistd\.h|fcntl\.h|dirent\.h|pthread\.h|dlfcn\.h|sys/)'

declare -A edges  # "from to" -> the first include that makes it
for folder in "${folders[@]}"; do
    while IFS= read -r hit; do
        file=${hit%%:*}
        rest=${hit#*:}
        line=${rest%%:*}
        include=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]*)[>"].*/\1/' <<<"${rest#*:}")
        where="${file#"$src"/}:$line"
        if [[ $include == platform/* && $include != platform/platform.h ]]; then
            echo "$where includes $include: the game calls platform/platform.h alone"
            failed=1
        elif [[ $include =~ $machine ]]; then
            echo "$where includes <$include>: only src/platform/ touches the machine"
            failed=1
        fi
        to=${include%%/*}
        if [[ $include == */* && $to != "$folder" ]]; then
            for other in "${folders[@]}"; do
                [[ $to == "$other" && -z ${edges["$folder $to"]:-} ]] && edges["$folder $to"]=$where
            done
        fi
    done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include' "$src/$folder" --include='*.h' --include='*.cpp')
done

# A loop between folders: depth-first from each folder, a folder met again on the path closes it.
declare -A state  # unset: not seen; 1: on the path; 2: done
path=()
visit() {
    local from=$1 to
    state[$from]=1
    path+=("$from")
    for to in "${folders[@]}"; do
        [[ -n ${edges["$from $to"]:-} ]] || continue
        if [[ ${state[$to]:-} == 1 ]]; then
            local loop="" k start=0
            for k in "${!path[@]}"; do [[ ${path[$k]} == "$to" ]] && start=$k; done
            for ((k = start; k < ${#path[@]}; ++k)); do
                local next=${path[$((k + 1))]:-$to}
                loop+="  ${path[$k]} -> $next (${edges["${path[$k]} $next"]})"$'\n'
            done
            printf 'folders include each other in a loop:\n%s' "$loop"
            failed=1
        elif [[ -z ${state[$to]:-} ]]; then
            visit "$to"
        fi
    done
    unset 'path[${#path[@]}-1]'
    state[$from]=2
}
for folder in "${folders[@]}"; do
    [[ -z ${state[$folder]:-} ]] && visit "$folder"
done

[[ $failed == 0 ]] && echo "the game's folders keep to their doors"
exit $failed
