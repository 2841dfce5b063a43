# SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
# SPDX-License-Identifier: MIT
#
# shellcheck shell=bash
# Sourced by the scripts that test in a chroot of a Debian release: makes
# the chroot with mmdebstrap, from the Debian mirror that this machine's apt
# uses, mounts what the tests need of a running system and takes it all
# down again. Needs root, and a mount namespace of the script's own (see
# own_mount_namespace), so that no mount outlives the script.

# Runs the calling script again in a mount namespace of its own, unless it
# already runs in one.
own_mount_namespace() {
    if [ -z "${TAVRO_OWN_MOUNTS:-}" ]; then
        exec env TAVRO_OWN_MOUNTS=1 unshare --mount --propagation private -- "$(readlink -f "$0")" "$@"
    fi
}

# The address of the Debian archive from which this machine's apt takes its
# release's packages, whichever sources file names it.
debian_mirror() {
    local codename mirror
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    mirror=$(apt-cache policy | awk -v release="o=Debian,.*n=$codename,l=Debian,c=main," '
        $1 ~ /^[0-9]+$/ && $2 ~ /^[a-z]+:/ { uri = $2; next }
        $1 == "release" && $2 ~ release { print uri; exit }')
    if [ -z "$mirror" ]; then
        echo "apt-cache policy names no Debian archive of $codename: run apt-get update, or add one to apt's sources" >&2
        return 1
    fi
    echo "$mirror"
}

# Makes a chroot of the release SUITE in ROOT, with the further packages of
# the list INCLUDE (comma-separated; with an empty one, the release's
# minimal system: its essential packages and apt); its output goes to LOG.
# dpkg in the chroot, which is thrown away after its tests, writes without
# syncing every file (force-unsafe-io), and apt fetches no translations. With
# TAVRO_CHROOT_TARBALLS naming a directory (CI makes one for its run), the
# chroot of each release and list is made once, as a tarball there, and
# unpacked for every script that asks for it.
make_chroot() { # SUITE ROOT LOG INCLUDE
    local mirror tarball target=$2
    tarball=${TAVRO_CHROOT_TARBALLS:+$TAVRO_CHROOT_TARBALLS/$1${4:+-${4//,/-}}.tar}
    if [ -n "$tarball" ] && [ -f "$tarball" ]; then
        mkdir -p "$2"
        tar --numeric-owner --xattrs --xattrs-include='*' -xpf "$tarball" -C "$2"
        return
    fi
    [ -z "$tarball" ] || target=$tarball.partial
    mirror=$(debian_mirror) || return 1
    mmdebstrap --mode=root --variant=apt ${4:+--include="$4"} \
        --dpkgopt=force-unsafe-io --aptopt='Acquire::Languages "none"' \
        ${tarball:+--format=tar} "$1" "$target" \
        "deb $mirror $1 main" "deb $mirror $1-updates main" >"$3" 2>&1 \
        || { tail -n 40 "$3" >&2; return 1; }
    if [ -n "$tarball" ]; then
        mv "$tarball.partial" "$tarball"
        make_chroot "$@"
    fi
}

# What the tests need of a running system in the chroot ROOT: processes,
# pseudo-terminals, shared memory. Its /tmp is a folder of its own.
mount_system() { # ROOT
    mount -t proc proc "$1/proc"
    mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts "$1/dev/pts"
    mount --bind "$1/dev/pts/ptmx" "$1/dev/ptmx"
    mount -t tmpfs -o mode=1777,nosuid,nodev shm "$1/dev/shm"
}

# Removes the chroot ROOT with everything mounted below it: the mounts
# first, so that removing the tree cannot reach into one.
remove_chroot() { # ROOT
    grep -F " $1/" /proc/self/mounts | cut -d' ' -f2 | sort -r | while read -r mount; do
        umount -l "$mount"
    done
    rm -rf --one-file-system "$1"
}

# The folder of a script that tests in one chroot: makes it under /tmp,
# named after NAME, into the variable work, with the chroot's place in it in
# root, and removes both, the chroot's mounts first, when the script ends,
# however it ends.
make_chroot_work() { # NAME
    work=$(mktemp -d -t "$1.XXXXXX")
    root=$work/root
    trap remove_chroot_work EXIT
}

# shellcheck disable=SC2317 # run by the trap of make_chroot_work
remove_chroot_work() {
    set +e
    remove_chroot "$root"
    rm -rf --one-file-system "$work"
}
