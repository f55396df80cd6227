#!/usr/bin/env bash
# Installs what the game needs to build, run and be tested on Debian 12 (needs root or sudo).
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libfontconfig-dev fonts-vlgothic fonts-dejavu-core
  libopenal-dev libvorbis-dev libinih-dev libegl-dev libgl-dev libopengl-dev libgl1-mesa-dri libegl-mesa0 libpng-dev
  libfreetype-dev libx11-dev
  libgtest-dev googletest
  xvfb xdotool imagemagick x11-utils sox python3
  desktop-file-utils appstream man-db lintian dpkg-dev fakeroot file
  clang-14 libclang-rt-14-dev clang-format-14
  libboost1.74-dev zlib1g-dev libcpp-httplib-dev nlohmann-json3-dev libsqlite3-dev libpqxx-dev libssl-dev postgresql-15
  libfaketime strace iproute2
  libcurl4-openssl-dev curl
  gettext
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
