#!/usr/bin/env bash
# Builds the server's Debian package from a build folder and checks it: its files, its
# dependency on the game, a manual page without warnings, and that the server installed beside
# the game's files starts and finds the runner and data there (not in the build).
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
server_pid=""
trap '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "server package: $*" >&2; exit 1; }

(cd "$build" && rm -f torumerika-server_*.deb && cpack --config CPackServerConfig.cmake >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(ls "$build"/torumerika-server_*_*.deb)
contents=$(dpkg-deb -c "$deb")
for file in ./usr/bin/torumerika-server ./usr/libexec/torumerika-server/torumerika-sim \
            ./usr/lib/systemd/system/torumerika-server.service ./usr/share/man/man8/torumerika-server.8.gz \
            ./usr/share/doc/torumerika-server/copyright; do
  grep -q " $file\$" <<<"$contents" || fail "$file is missing"
done
grep -q 'torumerika/Item' <<<"$contents" && fail "the game's data belongs to the game's package"
dpkg-deb -f "$deb" Depends | grep -q '^torumerika (= ' || fail "it does not depend on the game"
dpkg-deb -f "$deb" Depends | grep -q 'libpqxx' || fail "its library dependencies were not worked out"
warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l <(dpkg-deb --fsys-tarfile "$deb" |
             tar -xO ./usr/share/man/man8/torumerika-server.8.gz | gzip -d) 2>&1 >/dev/null || true)
[ -z "$warnings" ] || fail "the manual page warns: $warnings"

# The game's files and the server's, as the two packages lay them out.
root="$work/root"
dpkg-deb -x "$deb" "$root"
cmake --install "$build" --prefix "$root/usr" --component Unspecified >/dev/null
"$root/usr/bin/torumerika-server" --data "$work/board" --port 0 2>"$work/server.log" &
server_pid=$!
for _ in $(seq 100); do grep -q serving "$work/server.log" && break; sleep 0.1; done
grep -q "runner $root/usr/libexec/torumerika-server/torumerika-sim, data $root/usr/share/torumerika/Item)" \
  "$work/server.log" || { cat "$work/server.log"; fail "the installed server does not use the installed runner and data"; }
kill "$server_pid"
wait "$server_pid" || fail "the server did not stop cleanly"
server_pid=""
echo "server package: ok ($(basename "$deb"))"
