#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
# SPDX-License-Identifier: MIT
#
# Runs the package's autopkgtest (debian/tests) with autopkgtest on the
# given binary packages, built for the Debian release SUITE, in a chroot of
# that release that this script makes with mmdebstrap and removes again:
# a testbed with nothing but the release's minimal system, which the test
# may break (it purges the package) and which is thrown away afterwards.
# The chroot comes from the Debian mirror that this machine's apt uses and
# lives under /tmp; the test's own dependencies come from there too.
#
#     scripts/test-autopkgtest.sh [--previous PREVIOUS.deb] SUITE PACKAGE.deb...
#
# --previous: the previous version's package, built for SUITE, from which
# the test "upgrade" upgrades (without it, that test is skipped).
#
# Needs root (mmdebstrap, chroot, mounts). Every mount is made in a mount
# namespace of this script's own, so that none outlives it.
set -euo pipefail

fail() { echo "test-autopkgtest: FAIL: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "run as root: mmdebstrap and chroot need it"
. "$(dirname "$0")/debian-chroot.sh"
own_mount_namespace "$@"
previous=
if [ "${1:-}" = --previous ]; then
    previous=$(readlink -f "${2:-}")
    [ -f "$previous" ] || fail "no previous package ${2:-}"
    shift 2
fi
[ $# -ge 2 ] || fail "usage: $0 [--previous PREVIOUS.deb] SUITE PACKAGE.deb..."
suite=$1
shift
packages=()
for package in "$@"; do
    [ -f "$package" ] || fail "no package $package"
    packages+=("$(readlink -f "$package")")
done
. "$(dirname "$0")/common.sh"
scripts/install-deps.sh --check mmdebstrap autopkgtest

make_chroot_work tavro-autopkgtest

started=$(date +%s)
echo "== making a $suite chroot for the autopkgtest"
make_chroot "$suite" "$root" "$work/mmdebstrap.log" ca-certificates || fail "mmdebstrap"
mount_system "$root"

# The source tree as it would be packed, without the builds in it.
mkdir "$work/source"
git ls-files -z --cached --others --exclude-standard \
    | tar --null --ignore-failed-read -T - -cf - 2>/dev/null | tar -xf - -C "$work/source"

echo "== autopkgtest on $suite: ${packages[*]##*/}"
# mmdebstrap leaves no package lists in the chroot: the testbed fetches
# them first. The chroot keeps no state of its own to go back to, which the
# test's breaks-testbed asks for: it is thrown away instead.
# The previous version's package goes into the testbed, for the upgrade.
previous_options=()
if [ -n "$previous" ]; then
    previous_options=(--copy="$previous:/var/tmp/${previous##*/}"
                      --env="TAVRO_PREVIOUS_PACKAGE=/var/tmp/${previous##*/}")
fi
# What a failed test wrote, shown before the output directory goes: its
# standard error and its standard output, the log of its steps (the tests
# show the logs of the commands that failed there). Without a failed test
# (the testbed could not be set up, say), the end of autopkgtest's log.
show_failures() {
    local name result shown=false
    while read -r name result _; do
        [ "$result" = FAIL ] || continue
        echo "---- $name: its standard error"
        cat "$work/output/$name-stderr" 2>/dev/null || echo "(none)"
        echo "---- $name: its standard output"
        cat "$work/output/$name-stdout" 2>/dev/null || echo "(none)"
        shown=true
    done <"$work/output/summary"
    $shown || tail -n 60 "$work/output/log"
}
status=0
autopkgtest --ignore-restrictions=breaks-testbed --setup-commands="apt-get update -q" \
    --output-dir "$work/output" "${previous_options[@]}" \
    "${packages[@]}" "$work/source/" -- chroot "$root" || status=$?
# Status 2: a test was skipped, as the upgrade is without a previous version.
if [ "$status" -ne 0 ] && { [ "$status" -ne 2 ] || [ -n "$previous" ]; }; then
    mkdir -p "$work/output"
    touch "$work/output/summary" "$work/output/log"
    show_failures
    echo "---- the summary"
    cat "$work/output/summary"
    fail "autopkgtest ended with status $status"
fi
cat "$work/output/summary"
echo "   $(($(date +%s) - started)) s"
