#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
# SPDX-License-Identifier: MIT
#
# Runs the README's test command and the package test on Debian 13
# ("trixie"), in a chroot that this script makes with mmdebstrap and removes
# again: a fresh machine of the current release, with a clone of this
# repository's HEAD; there it also builds the previous version's package
# (scripts/build-previous.sh). Then runs the package's autopkgtest on the
# package built there, with the upgrade from the previous version, in a
# chroot of its own (scripts/test-autopkgtest.sh). The chroots come from the
# Debian mirror that this machine's apt uses and live under /tmp.
#
# With TAVRO_PACKAGE_OUTPUT naming a directory, the upload built there is
# copied into it, and the previous version's package into its previous/,
# for the repository (scripts/test-repository.sh).
#
# Needs root (mmdebstrap, chroot, mounts); a machine without the package,
# since the package test's checks of the file system stay inside the chroot.
# Every mount is made in a mount namespace of this script's own, so that
# none outlives it, however it ends.
set -euo pipefail

fail() { echo "test-debian13: FAIL: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "run as root: mmdebstrap and chroot need it"
. "$(dirname "$0")/debian-chroot.sh"
own_mount_namespace "$@"
. "$(dirname "$0")/common.sh"
scripts/install-deps.sh --check mmdebstrap autopkgtest

suite=trixie
make_chroot_work tavro-debian13

seconds() { echo $(($(date +%s) - $1)); }
started=$(date +%s)
echo "== making a $suite chroot"
# git, because the README's commands start from a clone.
make_chroot "$suite" "$root" "$work/mmdebstrap.log" ca-certificates,git || fail "mmdebstrap"
echo "   $(seconds "$started") s"
mount_system "$root"

git clone -q "$PWD" "$root/src"
in_chroot() {
    chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive \
        TAVRO_WARNINGS_AS_ERRORS="${TAVRO_WARNINGS_AS_ERRORS:-}" \
        CMAKE_BUILD_PARALLEL_LEVEL="$CMAKE_BUILD_PARALLEL_LEVEL" CTEST_PARALLEL_LEVEL="$CTEST_PARALLEL_LEVEL" \
        TAVRO_PACKAGE_OUTPUT=/packages \
        bash -c "cd /src && $1"
}

step_started=$(date +%s)
echo "== on $suite: scripts/test.sh"
in_chroot scripts/test.sh || fail "scripts/test.sh on $suite"
echo "   $(seconds "$step_started") s"

step_started=$(date +%s)
echo "== on $suite: scripts/test-package.sh"
mkdir "$root/packages"
in_chroot scripts/test-package.sh || fail "scripts/test-package.sh on $suite"
echo "   $(seconds "$step_started") s"

step_started=$(date +%s)
echo "== on $suite: the previous version's package"
in_chroot "scripts/build-previous.sh /packages/previous" || fail "scripts/build-previous.sh on $suite"
echo "   $(seconds "$step_started") s"

step_started=$(date +%s)
echo "== on $suite: the autopkgtest of the package built there"
mv "$root/packages" "$work/packages"
remove_chroot "$root"
scripts/test-autopkgtest.sh --previous "$work"/packages/previous/tavro-scan-log_*.deb \
    "$suite" "$work"/packages/tavro-scan-log_*.deb || fail "the autopkgtest on $suite"
echo "   $(seconds "$step_started") s"
if [ -n "${TAVRO_PACKAGE_OUTPUT:-}" ]; then
    mkdir -p "$TAVRO_PACKAGE_OUTPUT"
    cp -r "$work"/packages/. "$TAVRO_PACKAGE_OUTPUT/"
fi

echo "$suite: the test command, the package test and the autopkgtest passed in $(seconds "$started") s"
