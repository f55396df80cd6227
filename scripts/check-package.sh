#!/usr/bin/env bash
# Installs the game from a build folder into a scratch prefix and builds its Debian package,
# then has the desktop's, AppStream's, man's and Debian's own checkers look at them.
#   check-package.sh BUILD_DIR
set -euo pipefail
build=$(realpath "${1:?usage: check-package.sh BUILD_DIR}")
work=$(mktemp -d /tmp/torumerika-package.XXXXXX)
trap 'rm -rf "$work"' EXIT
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
check "lintian" lintian --fail-on error --tag-display-limit 0 --display-info "$deb"
exit $failed
