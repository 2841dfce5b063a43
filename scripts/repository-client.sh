#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
# SPDX-License-Identifier: MIT
#
# Runs inside a minimal chroot of a Debian release
# (scripts/test-repository.sh puts it there) and uses the vendor repository
# as an administrator does: README.Debian's commands as they stand, which
# install what they need, add the key (whose fingerprint gpg shows) and the
# source, and install the package, with the signature checked; apt's
# refusal of the repository under another key; a purge with an empty log,
# which leaves /opt; the previous version installed from its own package,
# a changed credential and records in the scan log, then an upgrade by apt
# from the repository that keeps both and gives the log a new
# installation's owner, group and mode. With NEXT, the system is then
# upgraded to that release through the repository, as Debian's release
# notes say, and keeps them too.
#
#     repository-client.sh COMMANDS FINGERPRINT REPOSITORY KEY OTHER_KEY VERSION PREVIOUS.deb [NEXT NEXT_VERSION]
#
# COMMANDS is the file of README.Debian's commands, for the repository at
# REPOSITORY (as apt names it: file:/srv/tavro-apt), FINGERPRINT that of
# its key, KEY the
# public key and OTHER_KEY another one, VERSION the version of the package
# that the repository has for this release, PREVIOUS.deb the previous
# version's package for this release.
set -euo pipefail

package=tavro-scan-log
group=tavro-scan
fail() { echo "repository-client: FAIL: $*" >&2; exit 1; }
passed=0
step() { echo "== $*"; passed=$((passed + 1)); }
[ $# -eq 7 ] || [ $# -eq 9 ] \
    || fail "usage: $0 COMMANDS FINGERPRINT REPOSITORY KEY OTHER_KEY VERSION PREVIOUS.deb [NEXT NEXT_VERSION]"
commands=$1
fingerprint=$2
repository=$3
key=$4
other_key=$5
version=$6
previous=$7
next=${8:-}
next_version=${9:-}

export DEBIAN_FRONTEND=noninteractive
# shellcheck source=/dev/null
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
logs=$(mktemp -d)
apt_logged() { # NAME apt-get arguments: fails showing apt's output
    local log=$logs/$1.log
    shift
    apt-get -q -y -o Dpkg::Options::=--force-confold "$@" >"$log" 2>&1 \
        || { tail -n 40 "$log"; fail "apt-get $* (on $codename)"; }
}
installed_version() { dpkg-query -W -f='${Version}' "$package" 2>/dev/null || true; }
keyring=/etc/apt/keyrings/tavro-archive-keyring.asc

step "README.Debian's commands, on a minimal $codename, install $version from the repository"
for tool in sudo wget curl gpg; do
    if command -v "$tool" >/dev/null; then fail "$tool is installed: this $codename is no minimal system"; fi
done
# The administrator answers apt's question before it installs; here apt's
# configuration does.
echo 'APT::Get::Assume-Yes "true";' >/etc/apt/apt.conf.d/90assume-yes
sh -e "$commands" >"$logs/readme.log" 2>&1 || { cat "$logs/readme.log"; fail "README.Debian's commands (on $codename)"; }
rm /etc/apt/apt.conf.d/90assume-yes
grep -qx " *$fingerprint" "$logs/readme.log" \
    || { cat "$logs/readme.log"; fail "gpg did not show the key's fingerprint $fingerprint"; }
[ "$(installed_version)" = "$version" ] || fail "installed $(installed_version), not $version"
apt-cache policy "$package" | grep -qF "$repository $codename/main" \
    || fail "the package does not come from the repository: $(apt-cache policy "$package")"
if grep -E '^(W|E): ' "$logs/readme.log"; then
    fail "apt warns of the repository"
fi
scan_dir=$(sed -n 's/^d  *\([^ ]*\) .*/\1/p' /usr/lib/tmpfiles.d/$package.conf)
[ -n "$scan_dir" ] || fail "the package's tmpfiles.d file declares no directory"
# The topmost directory of the product directory (/opt), and the package's
# directory in it.
top=${scan_dir#/}
top=/${top%%/*}
below_top=${scan_dir#"$top"/}
below_top=${below_top%%/*}

step "apt refuses the repository signed with another key than its source names"
# Without the repository's lists, which apt would go on using otherwise.
rm -f /var/lib/apt/lists/"$(tr / _ <<<"${repository#file:}")"_*
install -m 0644 "$other_key" "$keyring"
if apt-get -q update >"$logs/update-other-key.log" 2>&1 \
    || ! grep -qF "E: The repository '$repository $codename InRelease' is not signed." "$logs/update-other-key.log"; then
    cat "$logs/update-other-key.log"
    fail "apt did not refuse the repository under another key"
fi
install -m 0644 "$key" "$keyring"
apt_logged update update
if grep -E '^(W|E): ' "$logs/update.log"; then
    fail "apt warns of the repository"
fi

step "dpkg --purge with an empty log leaves $top, and nothing in it"
[ "$(ls -A "$top")" = "$below_top" ] || fail "$top holds more than the package's $below_top: $(ls -A "$top")"
: >"$scan_dir/scanAppLog.log"
dpkg --purge "$package" >"$logs/purge.log" 2>&1 || { cat "$logs/purge.log"; fail "dpkg --purge"; }
[ -d "$top" ] || fail "the purge removed $top"
[ -z "$(ls -A "$top")" ] || fail "the purge left in $top: $(find "$top" -mindepth 1)"

step "the previous version, from its package, with a changed credential and records in the log"
apt_logged previous install "$previous"
previous_version=$(installed_version)
dpkg --compare-versions "$previous_version" lt "$version" || fail "$previous holds $previous_version"
printf '{"userName":"operator","password":"%s"}\n' "$(printf %s 's3cret' | base64)" >"$scan_dir/auth"
printf '%s\n' '{"userName":"u1","computerName":"c","fileName":"a.pdf","scanTime":"t1","scanResult":"r"}' \
    '{"userName":"u2","computerName":"c","fileName":"b.pdf","scanTime":"t2","scanResult":"r"}' \
    >"$scan_dir/scanAppLog.log"
kept() { # what upgrades keep: the contents, and the credential's owner and mode
    (cd "$scan_dir" && sha256sum auth scanAppLog.log && stat -c '%n %U:%G %a' auth)
}
# The scan log's owner and mode after an upgrade: a new installation's
# (1.0.0 let every user read the log).
log_as_new() {
    local got
    got=$(stat -c '%U:%G %a' "$scan_dir/scanAppLog.log")
    [ "$got" = "root:$group 660" ] || fail "after the $1 the scan log is $got, not root:$group 660"
}
before=$(kept)
[ "$(stat -c %G "$scan_dir/auth")" = "$group" ] || fail "the previous version's auth: $(stat -c '%U:%G %a' "$scan_dir/auth")"

step "apt-get upgrade from $previous_version to $version, from the repository, keeps them"
apt_logged upgrade upgrade
[ "$(installed_version)" = "$version" ] || fail "the upgrade installed $(installed_version), not $version"
[ "$(kept)" = "$before" ] || fail "the upgrade changed them: before: $before; after: $(kept)"
log_as_new upgrade

if [ -n "$next" ]; then
    step "the upgrade of the system from $codename to $next through the repository keeps them"
    # Debian's sources and the repository's, for the next release.
    sed -i "s/\\b$codename\\b/$next/g" /etc/apt/sources.list /etc/apt/sources.list.d/tavro.sources
    apt_logged next-update update
    apt_logged minimal-upgrade upgrade --without-new-pkgs
    apt_logged full-upgrade full-upgrade
    # shellcheck source=/dev/null
    [ "$(. /etc/os-release && echo "$VERSION_CODENAME")" = "$next" ] || fail "the system is not $next: $(cat /etc/os-release)"
    [ "$(installed_version)" = "$next_version" ] || fail "the system upgrade left $(installed_version), not $next_version"
    [ "$(kept)" = "$before" ] || fail "the system upgrade changed them: before: $before; after: $(kept)"
    log_as_new "system upgrade"
    missing=$(ldd "$scan_dir/$package" | grep 'not found' || true)
    [ -z "$missing" ] || fail "the upgraded program misses libraries: $missing"
fi

rm -rf "$logs"
echo "repository on $codename: $passed passed, 0 failed"
