#!/bin/bash
# Runs the README's test command and the package test on Debian 13
# ("trixie"), in a chroot that this script makes with mmdebstrap and removes
# again: a fresh machine of the current release, with a clone of this
# repository's HEAD. The chroot comes from Debian's mirror (the environment
# variable DEBIAN_MIRROR names another) and lives under /var/tmp.
#
# Needs root (mmdebstrap, chroot, mounts); a machine without the package,
# since the package test's checks of the file system stay inside the chroot.
# Every mount is made in a mount namespace of this script's own, so that
# none outlives it, however it ends.
set -euo pipefail

fail() { echo "test-debian13: FAIL: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "run as root: mmdebstrap and chroot need it"
if [ -z "${TAVRO_OWN_MOUNTS:-}" ]; then
    exec env TAVRO_OWN_MOUNTS=1 unshare --mount --propagation private -- "$(readlink -f "$0")" "$@"
fi
. "$(dirname "$0")/common.sh"
scripts/install-deps.sh --check mmdebstrap

suite=trixie
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
work=$(mktemp -d /var/tmp/tavro-debian13.XXXXXX)
root=$work/root
cleanup() {
    set +e
    # Mounts first, so that removing the tree cannot reach into one.
    grep -F " $root/" /proc/self/mounts | cut -d' ' -f2 | sort -r | while read -r mount; do
        umount -l "$mount"
    done
    rm -rf --one-file-system "$work"
}
trap cleanup EXIT

seconds() { echo $(($(date +%s) - $1)); }
started=$(date +%s)
echo "== making a $suite chroot"
# git, because the README's commands start from a clone.
mmdebstrap --mode=root --variant=apt --include=ca-certificates,git "$suite" "$root" \
    "deb $mirror $suite main" "deb $mirror $suite-updates main" >"$work/mmdebstrap.log" 2>&1 \
    || { tail -n 40 "$work/mmdebstrap.log"; fail "mmdebstrap"; }
echo "   $(seconds "$started") s"

# What the tests need of a running system: processes, pseudo-terminals,
# shared memory. The chroot's /tmp is a folder of its own.
mount -t proc proc "$root/proc"
mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts "$root/dev/pts"
mount --bind "$root/dev/pts/ptmx" "$root/dev/ptmx"
mount -t tmpfs -o mode=1777,nosuid,nodev shm "$root/dev/shm"

git clone -q "$PWD" "$root/src"
in_chroot() {
    chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive \
        TAVRO_WARNINGS_AS_ERRORS="${TAVRO_WARNINGS_AS_ERRORS:-}" \
        CMAKE_BUILD_PARALLEL_LEVEL="$CMAKE_BUILD_PARALLEL_LEVEL" CTEST_PARALLEL_LEVEL="$CTEST_PARALLEL_LEVEL" \
        bash -c "cd /src && $1"
}

step_started=$(date +%s)
echo "== on $suite: scripts/test.sh"
in_chroot scripts/test.sh || fail "scripts/test.sh on $suite"
echo "   $(seconds "$step_started") s"

step_started=$(date +%s)
echo "== on $suite: scripts/test-package.sh"
in_chroot scripts/test-package.sh || fail "scripts/test-package.sh on $suite"
echo "   $(seconds "$step_started") s"

echo "$suite: the test command and the package test passed in $(seconds "$started") s"
