#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
# SPDX-License-Identifier: MIT
#
# Publishes the uploads of both Debian releases into one apt repository,
# made with reprepro and signed with a key made for this run, as a vendor
# publishes them (with the conf/distributions of README.Debian), which must
# refuse an upload for another release and a local build; then uses it in
# a minimal chroot of each release, with apt checking the signature
# (scripts/repository-client.sh): README.Debian's commands as they stand,
# which install the tools they need, add the key and the source and
# install the package from the repository (README.md gives the same
# commands), a purge with an empty log that leaves /opt, and an upgrade by
# apt from the previous version that keeps the scan log and a changed
# credential; on Debian 12 then the upgrade of the whole system to Debian
# 13 through the repository, which keeps them too.
#
#     scripts/test-repository.sh BOOKWORM_DIR TRIXIE_DIR
#
# Each directory holds its release's upload, the .changes of a binary build
# with the files it names (scripts/release-entry.sh, then dpkg-buildpackage
# -b), in previous/ the package of the previous version built on that
# release, and in local/ the .changes of a local build, with its files
# (scripts/test-package.sh with TAVRO_PACKAGE_OUTPUT keeps both). The
# chroots come from the Debian mirror that this machine's apt uses and live
# under /tmp.
#
# Needs root (mmdebstrap, chroot, mounts). Every mount is made in a mount
# namespace of this script's own, so that none outlives it.
set -euo pipefail

fail() { echo "test-repository: FAIL: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "run as root: mmdebstrap and chroot need it"
[ $# -eq 2 ] || fail "usage: $0 BOOKWORM_DIR TRIXIE_DIR"
. "$(dirname "$0")/debian-chroot.sh"
own_mount_namespace "$@"
uploads=()
for dir in "$@"; do
    uploads+=("$(readlink -f "$dir")")
done
. "$(dirname "$0")/common.sh"
scripts/install-deps.sh --check mmdebstrap reprepro gnupg

package=tavro-scan-log
suites=(bookworm trixie)
work=$(mktemp -d -t tavro-repository.XXXXXX)
chmod 0755 "$work"
export GNUPGHOME=$work/gnupg
cleanup() {
    set +e
    gpgconf --kill all 2>/dev/null
    gpgconf --remove-socketdir 2>/dev/null
    for suite in "${suites[@]}"; do
        remove_chroot "$work/$suite"
    done
    rm -rf --one-file-system "$work"
}
trap cleanup EXIT
seconds() { echo $(($(date +%s) - $1)); }
started=$(date +%s)

# The upload of each release: its .changes, which must name that release,
# and the version of the package in it.
declare -A changes versions previous local_builds
for i in "${!suites[@]}"; do
    suite=${suites[$i]}
    dir=${uploads[$i]}
    files=("$dir"/"${package}"_*.changes)
    [[ ${#files[@]} -eq 1 && -f ${files[0]} ]] || fail "not one .changes of $package in $dir"
    changes[$suite]=${files[0]}
    distribution=$(sed -n 's/^Distribution: //p' "${changes[$suite]}")
    [ "$distribution" = "$suite" ] || fail "${changes[$suite]##*/} is for '$distribution', not $suite"
    versions[$suite]=$(sed -n 's/^Version: //p' "${changes[$suite]}")
    files=("$dir"/previous/"${package}"_*.deb)
    [[ ${#files[@]} -eq 1 && -f ${files[0]} ]] || fail "not one previous package of $package in $dir/previous"
    previous[$suite]=${files[0]}
    files=("$dir"/local/"${package}"_*.changes)
    [[ ${#files[@]} -eq 1 && -f ${files[0]} ]] || fail "not one .changes of a local build of $package in $dir/local"
    local_builds[$suite]=${files[0]}
done
[ "${changes[bookworm]##*/}" != "${changes[trixie]##*/}" ] || fail "both releases' uploads are ${changes[bookworm]##*/}"

echo "== a signing key for this run, and a repository of both releases that accepts each upload"
install -d -m 0700 "$GNUPGHOME"
# The archive's key, and another that apt must not take in its place.
new_key() { # USER-ID: prints the new key's fingerprint
    gpg --batch --pinentry-mode loopback --passphrase '' --quick-generate-key "$1" ed25519 sign 1d \
        >>"$work/gpg.log" 2>&1 || { cat "$work/gpg.log"; fail "gpg made no key"; }
    gpg --batch --with-colons --list-secret-keys "$1" | sed -n 's/^fpr:*\([0-9A-F]*\):$/\1/p' | head -n 1
}
fingerprint=$(new_key 'Tavro scan log test archive <scan-log@tavro.example>')
other_fingerprint=$(new_key 'Another archive <another@tavro.example>')
[[ -n $fingerprint && -n $other_fingerprint ]] || fail "gpg made no key"
repository=$work/repository
install -d "$repository/conf"
# README.Debian's conf/distributions, a paragraph for each release, with
# this run's key.
sed -n '/^    Origin: /,/^    SignWith: /{s/^    //;s/^SignWith: FINGERPRINT$/SignWith: '"$fingerprint"'/;/^SignWith: /G;p}' \
    debian/README.Debian >"$repository/conf/distributions"
[ "$(sed -n 's/^Codename: //p' "$repository/conf/distributions" | paste -sd ' ')" = "${suites[*]}" ] \
    || fail "README.Debian's conf/distributions is not for ${suites[*]}: $(cat "$repository/conf/distributions")"
[ "$(grep -c "^SignWith: $fingerprint\$" "$repository/conf/distributions")" -eq "${#suites[@]}" ] \
    || fail "README.Debian's conf/distributions signs not every release with SignWith: FINGERPRINT"
# An upload for another release, and a local build (for UNRELEASED), are
# refused for the distribution their .changes names.
refused() { # SUITE CHANGES
    if reprepro -b "$repository" include "$1" "$2" >"$work/refused.log" 2>&1; then
        fail "reprepro put ${2##*/} into $1"
    fi
    grep -qF ".changes put in a distribution not listed within it!" "$work/refused.log" \
        || { cat "$work/refused.log"; fail "reprepro refused ${2##*/} for $1 for another reason"; }
}
refused trixie "${changes[bookworm]}"
for suite in "${suites[@]}"; do
    for build in "${local_builds[@]}"; do
        refused "$suite" "$build"
    done
done
for suite in "${suites[@]}"; do
    reprepro -b "$repository" include "$suite" "${changes[$suite]}" >"$work/include-$suite.log" 2>&1 \
        || { cat "$work/include-$suite.log"; fail "reprepro refused the $suite upload ${changes[$suite]##*/}"; }
    # shellcheck disable=SC2016 # reprepro's format, not the shell's
    listed=$(reprepro -b "$repository" --list-format '${version}\n' list "$suite" "$package")
    [ "$listed" = "${versions[$suite]}" ] || fail "the repository has $package '$listed' for $suite, not ${versions[$suite]}"
done
gpg --batch --armor --export "$fingerprint" >"$repository/tavro-archive-keyring.asc"
gpg --batch --armor --export "$other_fingerprint" >"$work/other-keyring.asc"
chmod -R a+rX "$repository"
echo "   $(seconds "$started") s"

# The administrator's commands: README.Debian's, in its section on the
# vendor's repository, as they stand, but for the repository's address,
# which is a path of the chroot here. README.md gives the same commands.
address=https://tavro.example/debian
commands() { # FILE: the commands of README.Debian, or of README.md's block
    local fence='```'
    case "$1" in
        *README.Debian) sed -n "/^The vendor's apt repository\$/,/^Making and publishing the repository\$/s/^    //p" "$1" ;;
        *README.md) sed -n "/^### From the vendor's apt repository\$/,/^#/p" "$1" \
            | sed -n "/^${fence}sh\$/,/^${fence}\$/p" | sed '1d;$d' ;;
    esac | sed 's/  *# .*$//'
}
readme_commands=$(commands debian/README.Debian)
[ "$(grep -cF "$address" <<<"$readme_commands")" -eq 2 ] \
    || fail "README.Debian's commands do not name $address twice: $readme_commands"
[ "$(commands README.md)" = "$readme_commands" ] \
    || fail "README.md's commands are not README.Debian's: $(diff <(commands README.md) <(echo "$readme_commands"))"

# Each release in a chroot of its own, of the release's minimal system: the
# repository is at a path of the chroot, the previous version's package
# beside it.
for suite in "${suites[@]}"; do
    step_started=$(date +%s)
    next=()
    [ "$suite" != bookworm ] || next=(trixie "${versions[trixie]}")
    echo "== the repository on $suite${next:+, then the upgrade to ${next[0]}}"
    root=$work/$suite
    make_chroot "$suite" "$root" "$work/mmdebstrap-$suite.log" "" || fail "mmdebstrap $suite"
    mount_system "$root"
    install -d "$root/srv/tavro-apt" "$root/srv/previous"
    cp -a "$repository/dists" "$repository/pool" "$repository/tavro-archive-keyring.asc" "$root/srv/tavro-apt/"
    cp "${previous[$suite]}" "$root/srv/previous/"
    cp "$work/other-keyring.asc" "$root/srv/"
    install -m 0755 scripts/repository-client.sh "$root/srv/repository-client.sh"
    printf '%s\n' "${readme_commands//"$address"/file:///srv/tavro-apt}" >"$root/srv/readme-commands.sh"
    chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        HOME=/root LANG=C.UTF-8 \
        /srv/repository-client.sh /srv/readme-commands.sh "$fingerprint" file:/srv/tavro-apt \
        /srv/tavro-apt/tavro-archive-keyring.asc /srv/other-keyring.asc \
        "${versions[$suite]}" "/srv/previous/${previous[$suite]##*/}" "${next[@]}" \
        || fail "the repository on $suite"
    remove_chroot "$root"
    echo "   $(seconds "$step_started") s"
done

echo "repository: both releases' uploads published, installed and upgraded in $(seconds "$started") s"
