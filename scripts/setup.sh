#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail
# What the build needs (zlib1g-dev too: the workbook library links zlib without
# bringing it), then what the tests start or read: the virtual display, a second
# metafile reader and the fonts it draws with (with no recommended packages it
# finds none), the fonts of the offscreen windows and of the manual, unzip for
# the workbook cells and poppler-utils to read the manual back; clang builds
# the fuzz targets (its libFuzzer and sanitizer runtimes come with it); the
# smoke test drives the program with xdotool under openbox, reads the
# clipboard with xclip and the screen with imagemagick; the install test
# checks the menu entry and the file type and builds the Debian package.
packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-serialport-dev qt6-svg-dev libqcustomplot-dev libxlsxwriter-dev zlib1g-dev
  libgl-dev libgtest-dev libgmock-dev libbenchmark-dev libzstd-dev libxxhash-dev libboost-dev
  xvfb xauth libwmf-bin fonts-urw-base35 fonts-dejavu-core unzip poppler-utils
  clang
  xdotool openbox xclip imagemagick
  desktop-file-utils shared-mime-info dpkg-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
