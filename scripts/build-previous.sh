#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
# SPDX-License-Identifier: MIT
#
# Builds the binary package of the previous version, the one before the
# newest entry of debian/changelog, from the commit that released it (the
# one that added its changelog entry), as it was built then, on this
# machine's Debian release: the package whose upgrade the autopkgtest and
# the repository test check. Its tests are not run (nocheck): they are that
# version's, not this one's.
#
#     scripts/build-previous.sh DIRECTORY
#
# writes the package into DIRECTORY. Needs the
# history of the clone, and the build dependencies of the previous version
# (the current ones hold them).
set -euo pipefail
. "$(dirname "$0")/common.sh"

fail() { echo "build-previous: FAIL: $*" >&2; exit 1; }
[ $# -eq 1 ] || fail "usage: $0 DIRECTORY"
output=$(readlink -f "$1")

package=$(dpkg-parsechangelog -SSource)
version=$(dpkg-parsechangelog -o1 -c1 -SVersion)
[ -n "$version" ] || fail "debian/changelog has no previous entry"
# The oldest commit that holds the entry's first line is the one that added it.
commit=$(git log --format=%H -S"$package ($version)" -- debian/changelog | tail -n 1)
[ -n "$commit" ] || fail "no commit adds the changelog entry of $version (is the clone's history there?)"
[ "$(git show "$commit:debian/changelog" | dpkg-parsechangelog -l- -SVersion)" = "$version" ] \
    || fail "commit $commit does not release $version"

work=$(mktemp -d -t tavro-previous.XXXXXX)
trap 'rm -rf "$work"' EXIT
tree=$work/$package-$version
mkdir "$tree"
git archive "$commit" | tar -xf - -C "$tree"
echo "== building $package $version from commit $commit"
started=$(date +%s)
(cd "$tree" && DEB_BUILD_OPTIONS="nocheck parallel=$CMAKE_BUILD_PARALLEL_LEVEL" \
    dpkg-buildpackage -b -us -uc >"$work/build.log" 2>&1) \
    || { tail -n 60 "$work/build.log"; fail "dpkg-buildpackage of $version failed"; }
mkdir -p "$output"
cp "$work/${package}_"*.deb "$output/"
echo "   $(cd "$work" && echo "${package}_"*.deb) in $(($(date +%s) - started)) s"
