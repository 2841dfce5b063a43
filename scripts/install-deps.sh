#!/bin/bash
# Installs the Debian packages the viewer needs. The build dependencies are
# those of debian/control; --build installs only them (enough to build and
# run the viewer), and without it the tools of the tests, the fuzzing and the
# package checks come too. Does nothing when everything is there already.
set -euo pipefail
cd "$(dirname "$0")/.."

test_tools=(
    xvfb xauth x11-utils xdotool imagemagick
    clang libclang-rt-14-dev
    lintian devscripts appstream desktop-file-utils
)
tools=()
[ "${1:-}" = --build ] || tools=("${test_tools[@]}")

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}
missing=()
for package in dpkg-dev "${tools[@]}"; do
    installed "$package" || missing+=("$package")
done
build_deps_met=false
if installed dpkg-dev && dpkg-checkbuilddeps debian/control 2>/dev/null; then
    build_deps_met=true
fi
[ ${#missing[@]} -eq 0 ] && $build_deps_met && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -y -q
     --no-install-recommends)
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -q
echo "Installing the build dependencies of debian/control${missing:+ and: ${missing[*]}}"
"${apt[@]}" build-dep ./
[ ${#missing[@]} -eq 0 ] || "${apt[@]}" install "${missing[@]}"
