#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
# SPDX-License-Identifier: MIT
#
# Installs the Debian packages the viewer needs. The build dependencies are
# those of debian/control; --build installs only them and what the viewer
# needs at run time besides (enough to build and run the viewer), and
# without it the tools of the tests, the fuzzing, the format and code
# checks and the package checks come too; --ci adds what CI
# alone uses (mmdebstrap and autopkgtest, for the chroots of the package's
# tests on both Debian releases, and reprepro and gnupg, for its signed apt
# repository); --benchmark installs the build dependencies and what the
# benchmark uses (Xvfb for the shown window, lnav to set the start-up
# against). Does nothing when everything is there already. No package is
# named by a version where the unversioned one serves: the same names hold on
# Debian 12 and 13.
#
# --check PACKAGE... installs nothing: it fails, naming what is missing, unless
# the build dependencies, the run-time packages and the PACKAGEs are all
# installed.
set -euo pipefail
cd "$(dirname "$0")/.."

test_tools=(
    xvfb xauth x11-utils xdotool imagemagick openbox
    clang libclang-rt-dev clang-format clazy clang-tidy
    lintian devscripts appstream desktop-file-utils passwd shellcheck reuse
    sway grim wtype
    dbus-daemon at-spi2-core python3-pyatspi
)
# What the viewer needs at run time besides: Qt's Wayland platform, its
# platform on a Wayland session (the package depends on it).
run_time=(qt6-wayland)
tools=()
check=false
case "${1:-}" in
    --build) ;;
    --ci) tools=("${test_tools[@]}" mmdebstrap autopkgtest reprepro gnupg) ;;
    --benchmark) tools=(xvfb lnav) ;;
    --check) check=true; shift; tools=("$@") ;;
    *) tools=("${test_tools[@]}") ;;
esac

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}
missing=()
for package in dpkg-dev "${run_time[@]}" "${tools[@]}"; do
    installed "$package" || missing+=("$package")
done
# The build dependencies that are not installed, or all of them while
# dpkg-dev, which tells, is missing itself.
unmet="the build dependencies of debian/control"
if installed dpkg-dev; then
    # It fails when something is unmet: that is the answer, not an error.
    # Debian 13's dpkg writes "unmet", Debian 12's "Unmet".
    unmet=$(dpkg-checkbuilddeps debian/control 2>&1 | sed -n 's/.*[Uu]nmet build dependencies: //p' || true)
fi
[ ${#missing[@]} -eq 0 ] && [ -z "$unmet" ] && exit 0
wanted=$(printf '%s\n' "$unmet" "${missing[@]}" | sed '/^$/d' | paste -sd ' ')

if $check; then
    echo "Missing Debian packages: $wanted; scripts/install-deps.sh installs them." >&2
    exit 1
fi

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -y -q
     --no-install-recommends)
echo "Installing the Debian packages: $wanted"
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -q
[ -z "$unmet" ] || "${apt[@]}" build-dep ./
[ ${#missing[@]} -eq 0 ] || "${apt[@]}" install "${missing[@]}"
