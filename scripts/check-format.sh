#!/usr/bin/env bash
# The C++ code follows .clang-format (Debian's clang-format 14): names each file that does not,
# with the first lines clang-format would change. ./scripts/check-format.sh --fix formats them.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root" || exit 2
format=clang-format-14
command -v "$format" >/dev/null || { echo "check-format.sh: $format is not installed (./scripts/install-deps.sh installs it)"; exit 2; }
# The project's own sources: git's list in a checkout; elsewhere (a tarball) the source folders.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.c')
else
  mapfile -t files < <(find src tests tools -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) | sort)
fi
if [ "${1:-}" = --fix ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -r -P "$(nproc)" -n 16 "$format" -i
  exit
fi
mapfile -t bad < <(printf '%s\0' "${files[@]}" | xargs -0 -r -P "$(nproc)" -I{} \
  sh -c '"$0" --dry-run --Werror "$1" >/dev/null 2>&1 || echo "$1"' "$format" {} | sort)
for file in "${bad[@]}"; do
  echo "not formatted: $file"
  "$format" "$file" | diff "$file" - | head -n 6 | sed 's/^/    /'
done
[ ${#bad[@]} = 0 ] || { echo "${#bad[@]} of ${#files[@]} C++ files do not follow .clang-format: ./scripts/check-format.sh --fix"; exit 1; }
echo "every C++ file follows .clang-format (${#files[@]} files)"
