#!/bin/bash
# Installs the Debian packages that building, running and testing the viewer
# need. Does nothing when they are all there already.
set -euo pipefail

packages=(
    cmake g++ make pkgconf dpkg-dev file
    qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
    libjsoncpp-dev fonts-droid-fallback
    locales
    xvfb xauth x11-utils xdotool imagemagick
    clang libclang-rt-14-dev
    libgl-dev
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
        || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
