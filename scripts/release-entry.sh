#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
# SPDX-License-Identifier: MIT
#
# Makes this tree the build of an upload for the Debian release of this
# machine, as Debian's build daemons make a rebuild: a binary-only entry on
# top of debian/changelog, whose version is the source's with the release's
# suffix (1.1.0~deb12u1 on Debian 12, 1.1.0~deb13u1 on Debian 13) and whose
# distribution is the release (bookworm, trixie). dpkg-buildpackage -b then
# writes that distribution into the .changes, and names the .changes and the
# .buildinfo after that version, so that each release's upload is its own.
# The source's entry, and its debian/NEWS entry if it has one, name
# UNRELEASED, as a build without this entry (a local one) shows them: here
# they take the release's name too, which the upload's changelog and
# NEWS.Debian then show. Run it in the copy of the tree that is built, not
# in a clone that is committed from.
#
#     scripts/release-entry.sh [--rebuild N REASON]
#
# --rebuild N: the Nth rebuild of the same source for this release, for a
# new version of a file the program embeds (the font, Qt's catalogue) or of
# a library it links: version 1.1.0~deb12u1+bN, which sorts above the
# release's build and earlier rebuilds, and below the next release's builds.
# The entry then carries REASON and the time of the rebuild; a release's
# first build takes the date of the source's entry, so that building the
# same tree again gives the same package.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() { echo "release-entry: $*" >&2; exit 1; }
rebuild=
reason=
case "${1:-}" in
    '') ;;
    --rebuild)
        [ $# -eq 3 ] || fail "usage: $0 [--rebuild N REASON]"
        rebuild=$2
        reason=$3
        [[ $rebuild =~ ^[1-9][0-9]*$ ]] || fail "the rebuild's number is a positive integer, not '$rebuild'"
        [ -n "$reason" ] || fail "a rebuild says why it is made"
        ;;
    *) fail "usage: $0 [--rebuild N REASON]" ;;
esac

[ "$(dpkg-parsechangelog -SBinary-Only)" != yes ] \
    || fail "debian/changelog already starts with a binary-only entry: $(dpkg-parsechangelog -SVersion)"
# shellcheck source=/dev/null
release=$(. /etc/os-release && echo "${VERSION_ID%%.*}")
# shellcheck source=/dev/null
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
[[ -n $release && -n $codename ]] || fail "/etc/os-release names no numbered Debian release"

source=$(dpkg-parsechangelog -SSource)
source_version=$(dpkg-parsechangelog -SVersion)
[ "$(dpkg-parsechangelog -SDistribution)" = UNRELEASED ] \
    || fail "the source's entry names $(dpkg-parsechangelog -SDistribution), not UNRELEASED: this script names the release"
version=${source_version}~deb${release}u1${rebuild:++b$rebuild}
if [ -n "$rebuild" ]; then
    change="Rebuild for Debian $release ($codename): $reason"
    date=$(date -R ${SOURCE_DATE_EPOCH:+-d "@$SOURCE_DATE_EPOCH"})
else
    change="Build for Debian $release ($codename)."
    date=$(dpkg-parsechangelog -SDate)
fi
{
    printf '%s (%s) %s; urgency=medium, binary-only=yes\n\n' "$source" "$version" "$codename"
    printf '%s\n' "$change" | fold -s -w 72 | sed -e 's/ *$//' -e '1s/^/  * /' -e '2,$s/^/    /'
    printf '\n -- %s  %s\n\n' "$(dpkg-parsechangelog -SMaintainer)" "$date"
    sed "1s/^\($source ($source_version)\) UNRELEASED;/\1 $codename;/" debian/changelog
} >debian/changelog.new
mv debian/changelog.new debian/changelog
if [ -f debian/NEWS ]; then
    sed -i "1s/^\($source ($source_version)\) UNRELEASED;/\1 $codename;/" debian/NEWS
fi
echo "debian/changelog: $source $version for $codename"
