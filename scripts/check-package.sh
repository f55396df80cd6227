#!/usr/bin/env bash
# Installs the game from a build folder into a scratch prefix and builds its Debian package,
# then has the desktop's, AppStream's, man's and Debian's own checkers look at them.
#   check-package.sh BUILD_DIR
set -euo pipefail
build=$(realpath "${1:?usage: check-package.sh BUILD_DIR}")
work=$(mktemp -d /tmp/torumerika-package.XXXXXX)
# A game played from the build leaves its ranking, the ranking's lock and, when a writer was
# killed, its temporary file beside the data; none of them may ship. Those a game has not left
# are put there for this check (and only those are taken away after it).
items="$build/Item"
planted=()
for leftover in RankData.csv .RankData.csv.lock .RankData.csv.torumerika-check00; do
  [ -e "$items/$leftover" ] && continue
  : >"$items/$leftover"
  planted+=("$items/$leftover")
done
trap 'rm -rf "$work"; [ ${#planted[@]} -eq 0 ] || rm -f "${planted[@]}"' EXIT
failed=0
check() {
  local name=$1
  shift
  if "$@" >"$work/out" 2>&1; then
    echo "ok: $name"
  else
    echo "FAIL: $name"
    failed=1
  fi
  sed 's/^/    /' "$work/out"
}

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
# The game's data is the generator's pictures and sounds alone.
only_game_data() {  # LISTING: one installed path a line
  local others
  grep -qE 'share/torumerika/Item/title\.png$' "$1" || { echo "no title.png among the data"; return 1; }
  others=$(grep 'share/torumerika/Item/.' "$1" | grep -vE '/$' |
           grep -vE 'share/torumerika/Item/(MORVELTIN/)?[^./][^/]*\.(png|ogg)$' || true)
  [ -z "$others" ] || { printf 'not the game'"'"'s data:\n%s\n' "$others"; return 1; }
}
(cd "$prefix" && find . -type f) >"$work/installed.txt"
check "install ships only the game's data" only_game_data "$work/installed.txt"
check "desktop-file-validate" desktop-file-validate "$prefix/share/applications/torumerika.desktop"
check "appstreamcli validate" appstreamcli validate --no-net --explain \
  "$prefix"/share/metainfo/*.metainfo.xml
# As lintian reads manual pages: any warning from groff counts.
check "man -l" bash -c "LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
  '$prefix/share/man/man6/torumerika.6.gz' 2>&1 >/dev/null | (! grep .)"
for size in 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/torumerika.png"
  check "icon ${size}x${size}" bash -c "[ \"\$(identify -format '%wx%h' '$icon')\" = '${size}x${size}' ]"
done

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >/dev/null)
deb=$(ls "$work"/deb/torumerika_*_amd64.deb)
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes," \
  "installed size $(dpkg-deb -f "$deb" Installed-Size) KiB"
echo "depends: $(dpkg-deb -f "$deb" Depends)"
check "package section" bash -c "[ \"\$(dpkg-deb -f '$deb' Section)\" = games ]"
check "package holds the English catalogue" bash -c \
  "dpkg-deb -c '$deb' | grep -q ' ./usr/share/locale/en/LC_MESSAGES/torumerika.mo$'"
check "package holds no developer tool" bash -c \
  "! dpkg-deb -c '$deb' | grep -E 'torumerika-sim|assetgen|bench_|RankData'"
# Errors fail; warnings are listed (the note says which remain and why).
dpkg-deb -c "$deb" | awk '{ print $NF }' >"$work/packaged.txt"
check "package ships only the game's data" only_game_data "$work/packaged.txt"
check "lintian" lintian --fail-on error --tag-display-limit 0 --display-info "$deb"
exit $failed
