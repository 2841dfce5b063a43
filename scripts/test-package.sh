#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
# SPDX-License-Identifier: MIT
#
# Builds the Debian package as Debian builds it, as an ordinary user that it
# creates for this: the upload of this machine's Debian release (a binary
# build on a binary-only changelog entry, scripts/release-entry.sh), the
# same again elsewhere, with another umask and time zone, and the source
# package with a local binary build for another product directory. Then
# checks them: the version and the upload name the release, the first two
# builds give the same files, the local build has a version and a .changes
# of its own (UNRELEASED), so that no two packages of different bytes share
# a name and a version, and debian/rules refuses the builds that would
# (an upload for another directory, a source entry that names a release),
# lintian finds nothing without an override in the source or the binary
# packages, the program is hardened, and the build for another directory
# holds no file that names the default one. Then installs
# the package on this machine and checks that the set-up follows no link
# planted in the product directory and reports what it refuses, and what a
# purge leaves behind; at the end the machine is as it was. What an operator
# meets of the installed package is the autopkgtest's (debian/tests, run by
# scripts/test-autopkgtest.sh).
#
# With TAVRO_PACKAGE_OUTPUT naming a directory, the upload (its .changes
# with the files it names) is copied there, for the autopkgtest and the
# repository, and the local build into its local/, which the repository
# must refuse.
#
# Needs root (it installs and purges the package) and a machine where the
# package is not installed and the product directory does not exist: that
# directory is touched by nothing but this test's install and purge.
set -euo pipefail
. "$(dirname "$0")/common.sh"

fail() { echo "test-package: FAIL: $*" >&2; exit 1; }
passed=0
step() { echo "== $*"; passed=$((passed + 1)); }

[ "$(id -u)" -eq 0 ] || fail "run as root: the test installs and purges the package"
scripts/install-deps.sh --check lintian devscripts appstream desktop-file-utils passwd

package=tavro-scan-log
version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg --print-architecture)
# The binary package's version: the source's, for this Debian release,
# and for a build without the release's entry the local one's.
release=$(. /etc/os-release && echo "$VERSION_ID")
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
binary_version=${version}~deb${release}u1
local_version=${version}~deb${release}~local
deb=${package}_${binary_version}_${arch}.deb
upload=${package}_${binary_version}_${arch}.changes
local_changes=${package}_${version}_${arch}.changes
# Another product directory, at another depth below /opt than the default.
other_scan_dir=/opt/tavro-pkgtest/scan/
group=tavro-scan
builder=tavro-pkgtest-build

installed() {
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed'
}
installed && fail "$package is installed on this machine; the test would replace it"

work=$(mktemp -d /tmp/tavro-package.XXXXXX)
chmod 0755 "$work"
group_existed=false
getent group "$group" >/dev/null && group_existed=true
# The topmost directory that the package's installation creates: removed at
# the end, whatever happened. Known once the package is built.
created_top=
cleanup() {
    set +e
    installed && apt-get -o DPkg::Lock::Timeout=600 purge -y -q "$package" >/dev/null
    [ -n "$created_top" ] && rm -rf "$created_top"
    getent passwd "$builder" >/dev/null && userdel "$builder"
    $group_existed || { getent group "$group" >/dev/null && groupdel "$group"; }
    rm -rf "$work"
}
trap cleanup EXIT

# The user of the builds, made before anything is compared with the file
# system as it was. The name is this test's own: a user of that name is one
# that an interrupted run left, taken as it is and removed at the end.
getent passwd "$builder" >/dev/null || useradd --no-create-home --shell /bin/sh "$builder"
install -d -o "$builder" -m 0700 "$work/home-$builder" "$work/tmp-$builder"

# The packages are built as an ordinary user, as Debian's build machines
# and most people build them. dpkg-buildpackage writes its results beside
# the source tree: each build runs in a copy of the tree (which that user
# may not be able to reach where it is), at different paths. With
# release_entry=yes, the copy is the build of the upload for this release;
# build_umask and build_tz give the build's umask and time zone.
copy_tree() { # DIRECTORY
    local dir=$1/$package-$version
    install -d -o "$builder" -m 0755 "$1" "$dir"
    git ls-files -z --cached --others --exclude-standard \
        | tar --null --ignore-failed-read -T - -cf - 2>/dev/null \
        | runuser -u "$builder" -- sh -c "umask ${build_umask:-0022} && tar -xf - -C '$dir'"
    if [ "${release_entry:-}" = yes ]; then
        (cd "$dir" && runuser -u "$builder" -- scripts/release-entry.sh >/dev/null)
    fi
}
dpkg_buildpackage() { # DIRECTORY [dpkg-buildpackage options]: its output in DIRECTORY/build.log
    # shellcheck disable=SC2016 # the inner shell expands its own arguments
    (cd "$1/$package-$version" && runuser -u "$builder" -- env HOME="$work/home-$builder" \
        TMPDIR="$work/tmp-$builder" TZ="${build_tz:-UTC}" \
        sh -c 'umask "$0" && exec "$@"' "${build_umask:-0022}" \
        dpkg-buildpackage "${@:2}" -us -uc -j"$CMAKE_BUILD_PARALLEL_LEVEL" >"$1/build.log" 2>&1)
}
build() { # DIRECTORY [dpkg-buildpackage options]
    copy_tree "$1"
    dpkg_buildpackage "$@" || { tail -n 60 "$1/build.log"; fail "dpkg-buildpackage failed in $1"; }
}
# A build that debian/rules refuses before it builds anything, with a
# message that says what to run instead; EDIT is run in the copy of the
# tree first.
refused() { # DIRECTORY MESSAGE EDIT
    copy_tree "$1"
    (cd "$1/$package-$version" && runuser -u "$builder" -- sh -c "$3")
    if dpkg_buildpackage "$1" -b; then
        fail "dpkg-buildpackage built in $1 what it must refuse: $(ls "$1")"
    fi
    grep -qF "$2" "$1/build.log" || { cat "$1/build.log"; fail "the refusal in $1 does not say: $2"; }
    ! compgen -G "$1/*.deb" >/dev/null || fail "the refused build in $1 left $(ls "$1")"
}

step "building the upload for $codename as $builder (with the unit tests)"
release_entry=yes build "$work/first" -b
grep -E 'tests passed' "$work/first/build.log" || true
[ -f "$work/first/$deb" ] || fail "the build gave no $deb: $(ls "$work/first")"
# Stack clash protection once per compile, whether dpkg's hardening has it
# or debian/rules adds it.
compile=$(grep -m 1 -E -- ' -c [^ ]*/main\.cpp' "$work/first/build.log" || true)
[ "$(grep -o -- -fstack-clash-protection <<<"$compile" | wc -l)" -eq 1 ] \
    || fail "not one -fstack-clash-protection in the compile of main.cpp: $compile"
dpkg --compare-versions "$binary_version" gt "$(dpkg-parsechangelog -o1 -c1 -S Version)" \
    || fail "$binary_version is no upgrade of the previous release in debian/changelog"
# The upload names this release, and its files are this release's own.
[ -f "$work/first/$upload" ] || fail "the build gave no $upload: $(ls "$work/first")"
for field in "Distribution: $codename" "Version: $binary_version" "Source: $package ($version)"; do
    grep -qx "$field" "$work/first/$upload" || fail "$upload does not say '$field': $(cat "$work/first/$upload")"
done
[ -f "$work/first/${package}_${binary_version}_${arch}.buildinfo" ] || fail "the build gave no .buildinfo of $binary_version"
step "building the upload again elsewhere, with umask 0002 and another time zone (DEB_BUILD_OPTIONS=nocheck)"
release_entry=yes build_umask=0002 build_tz=UTC-14 DEB_BUILD_OPTIONS=nocheck build "$work/second-build" -b
for file in "$deb" "${package}-dbgsym_${binary_version}_${arch}.deb"; do
    cmp -s "$work/first/$file" "$work/second-build/$file" || {
        diff <(dpkg-deb -c "$work/first/$file") <(dpkg-deb -c "$work/second-build/$file") || true
        fail "two builds of the same tree give different $file"
    }
done
echo "both builds give the same packages"

# The product directory, as the package's set-up declares it.
scan_dir=$(dpkg-deb --fsys-tarfile "$work/first/$deb" \
    | tar -xOf - ./usr/lib/tmpfiles.d/$package.conf | sed -n 's/^d  *\([^ ]*\) .*/\1/p')
[ -n "$scan_dir" ] || fail "the package's tmpfiles.d file declares no directory"
program=$scan_dir/tavro-scan-log
[ -e "$scan_dir" ] && fail "$scan_dir exists; the test installs into it and removes it again"
# The topmost directory of the product directory (/opt) is the system's: the
# package does not ship it, makes it only where it is missing, and leaves
# it. The package makes the directories below it.
top=${scan_dir#/}
top=/${top%%/*}
if dpkg-deb --contents "$work/first/$deb" | grep -q " \.$top/\$"; then
    fail "the package ships $top, which a purge would then remove"
fi
created_top=$scan_dir
while [ ! -e "$(dirname "$created_top")" ] && [ "$(dirname "$created_top")" != "$top" ]; do
    created_top=$(dirname "$created_top")
done
# What the package made, to compare with what is left after a purge.
created=$(d=$scan_dir; while [ "$d" != "$(dirname "$created_top")" ]; do echo "$d"; d=$(dirname "$d"); done | LC_ALL=C sort)

step "building the source package, and a local binary package for the product directory $other_scan_dir"
TAVRO_SCAN_DIR=$other_scan_dir DEB_BUILD_OPTIONS=nocheck build "$work/other-dir"
local_deb=${package}_${local_version}_${arch}.deb
[ -f "$work/other-dir/$local_deb" ] || fail "the build without the release's entry gave no $local_deb: $(ls "$work/other-dir")"
# Every file of the package, the maintainer scripts and the compressed
# texts among them, names the product directory it was built for and never
# the default one.
mkdir "$work/other-dir/unpacked"
dpkg-deb -R "$work/other-dir/$local_deb" "$work/other-dir/unpacked"
find "$work/other-dir/unpacked" -name '*.gz' -exec gunzip {} +
default_names=$(grep -rlF "${scan_dir#/}" "$work/other-dir/unpacked" || true)
[ -z "$default_names" ] || fail "built for $other_scan_dir, these files name $scan_dir: $default_names"
for file in DEBIAN/postinst DEBIAN/postrm usr/share/doc/$package/README.Debian \
            usr/share/lintian/overrides/$package usr/share/man/man1/$package.1; do
    grep -qF "${other_scan_dir#/}" "$work/other-dir/unpacked/$file" \
        || fail "built for $other_scan_dir, $file does not name it"
done

step "no two packages of different bytes share a name and a version, and a .changes names only its release"
# Of all the builds, the packages of the same file name are the same bytes.
declare -A built
for file in "$work"/*/*.deb; do
    name=${file##*/}
    if [ -n "${built[$name]:-}" ]; then
        cmp -s "${built[$name]}" "$file" || fail "${built[$name]} and $file share a name, with different bytes"
    fi
    built[$name]=$file
done
[ "$(sed -n 's/^Distribution: //p' "$work/other-dir/$local_changes")" = UNRELEASED ] \
    || fail "the local build's $local_changes names a release: $(grep '^Distribution:' "$work/other-dir/$local_changes")"
# The builds that would break this, refused with what to run instead.
release_entry=yes TAVRO_SCAN_DIR=$other_scan_dir \
    refused "$work/upload-elsewhere" "an upload is built for the default product directory" :
refused "$work/named-release" "the source's entry names UNRELEASED, and the release's upload gets its own entry from scripts/release-entry.sh" \
    "sed -i '1s/) UNRELEASED;/) $codename;/' debian/changelog"
echo "the upload, $binary_version, and the local build, $local_version, for UNRELEASED"

# lintian of Debian 12 knows policy up to 4.6.2; the package follows 4.7.2,
# Debian 13's.
lintian_suppressed=()
[ "$release" != 12 ] || lintian_suppressed=(--suppress-tags newer-standards-version)
# The .changes with the files it names. (Debian 12's lintian passes over
# the packages of a binary-only upload's .changes: they are named too.)
lintian_clean() { # CHANGES
    local lintian_out lintian_failed=false tags
    lintian_out=$(TMPDIR=$work lintian --pedantic --display-info --display-experimental --tag-display-limit 0 \
        --fail-on error,warning,info,pedantic,experimental "${lintian_suppressed[@]}" \
        "$1" "$(dirname "$1")"/*.deb 2>&1) \
        || lintian_failed=true
    tags=$(grep -E '^[EWIPX]: ' <<<"$lintian_out" || true)
    if [ -n "$tags" ] || $lintian_failed; then
        echo "$lintian_out"
        fail "lintian reports tags without an override for $1"
    fi
}
step "lintian --pedantic, of the source package and both builds' binary packages"
lintian_clean "$work/first/$upload"
lintian_clean "$work/other-dir/$local_changes"
echo "no tag without an override"

# Installs, reinstalls or purges the package, keeping apt's output in a log
# of the same name, shown when it fails.
apt_logged() {
    local log=$work/$1.log
    shift
    apt-get -o DPkg::Lock::Timeout=600 -y -q "$@" >"$log" 2>&1 || { cat "$log"; return 1; }
}
install_package() { apt_logged install install "$work/first/$deb"; }
reinstall() { apt_logged reinstall install --reinstall "$work/first/$deb"; }
purge() { apt_logged purge purge "$package"; }
# The paths of the file system that a package may add to, without the
# package system's own records.
snapshot() {
    local top
    for top in /etc /opt /usr /var/lib; do
        [ ! -d "$top" ] || find "$top" -xdev \( -path /var/lib/dpkg -o -path /var/lib/apt \) -prune -o -print
    done | LC_ALL=C sort
}

snapshot >"$work/before-install"
step "installing the package"
install_package || fail "installing the package failed"
dpkg -L "$package" >"$work/package-files"

step "the installed program: hardened, stripped, no run path"
# Control-flow protection cannot be had here: the C library's start files
# of Debian 12 and 13 carry no CET marking, so the linker drops it from every
# program. The branch protection that newer hardening-check looks for is
# AArch64's, which it expects of amd64 programs as well.
hardening_skips=(--nocfprotection)
hardening_help=$(hardening-check --help 2>&1 || true)
if grep -q -- --nobranchprotection <<<"$hardening_help"; then
    hardening_skips+=(--nobranchprotection)
fi
hardening-check "${hardening_skips[@]}" "$program" || fail "hardening-check"
if readelf -S "$program" | grep -qE '\.(symtab|debug_info)'; then
    fail "the program is not stripped"
fi
if readelf -d "$program" | grep -qE '\((RPATH|RUNPATH)\)'; then
    fail "the program has a run path: $(readelf -d "$program" | grep -E 'R(UN)?PATH')"
fi

step "the launcher and the AppStream metadata are valid"
desktop-file-validate /usr/share/applications/$package.desktop || fail "desktop-file-validate"
metainfo=$(dpkg -L "$package" | grep '^/usr/share/metainfo/.*\.metainfo\.xml$')
id=$(sed -n 's|.*<id>\(.*\)</id>.*|\1|p' "$metainfo")
[ "$metainfo" = "/usr/share/metainfo/$id.metainfo.xml" ] || fail "the metainfo file $metainfo is not named after its id $id"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
[ "$(readlink -f /usr/bin/$package)" = "$program" ] || fail "/usr/bin/$package does not lead to $program"

expect_file() { # path type owner:group mode
    { [ -e "$1" ] && [ ! -L "$1" ]; } || fail "$1 is missing or a link"
    local got
    got=$(stat -c '%F %U:%G %a' "$1")
    [ "$got" = "$2 $3 $4" ] || fail "$1 is '$got', expected '$2 $3 $4'"
}

step "the icon at each size the build draws, beside the SVG"
[ -f /usr/share/icons/hicolor/scalable/apps/$package.svg ] || fail "no SVG icon"
icon_sizes=$(sed -n 's/^set(icon_sizes \(.*\))$/\1/p' CMakeLists.txt)
[ -n "$icon_sizes" ] || fail "CMakeLists.txt sets no icon_sizes"
for size in $icon_sizes; do
    icon=/usr/share/icons/hicolor/${size}x${size}/apps/$package.png
    [ -f "$icon" ] || fail "no $icon"
    # The width and height of a PNG, in its header.
    [ "$(od -An -tx1 -j16 -N8 "$icon" | tr -d ' \n')" = "$(printf '%08x%08x' "$size" "$size")" ] \
        || fail "$icon is not $size by $size: $(od -An -tu1 -j16 -N8 "$icon")"
done
shipped=$(dpkg -L "$package" | grep -c "^/usr/share/icons/hicolor/[0-9]*x[0-9]*/apps/$package\.png\$" || true)
[ "$shipped" -eq "$(wc -w <<<"$icon_sizes")" ] || fail "the package ships $shipped PNG icons, the build draws $icon_sizes"

step "the version: dpkg's, the AppStream metadata's newest release, and each release described"
[ "$(dpkg-query -W -f='${Version}' "$package")" = "$binary_version" ] \
    || fail "dpkg reports $(dpkg-query -W -f='${Version}' "$package"), not $binary_version"
newest_release=$(sed -n 's|.*<release version="\([^"]*\)".*|\1|p' "$metainfo" | head -n 1)
[ "$newest_release" = "$version" ] || fail "the metainfo's newest release is $newest_release, not $version"
# Each release has its description.
if grep -n '<release [^>]*/>' "$metainfo"; then
    fail "the metainfo has releases without a description"
fi

step "the set-up follows no link planted in the product directory, and names each"
victims=()
for name in tavroLogDaemon.pid auth scanAppLog.log; do
    victim="$work/victim-$name"
    # A single byte: the credential file's target would be replaced if the
    # set-up followed the link.
    echo >"$victim"
    chmod 0600 "$victim"
    victims+=("$victim")
    rm -f "$scan_dir/$name"
    ln -s "$victim" "$scan_dir/$name"
done
before=$(stat -c '%n %U:%G %a %s %Y' "${victims[@]}"; cat "${victims[@]}")
reinstall || fail "reinstalling with links in place failed"
after=$(stat -c '%n %U:%G %a %s %Y' "${victims[@]}"; cat "${victims[@]}")
[ "$before" = "$after" ] || fail "the set-up changed a link's target: $before / $after"
for name in tavroLogDaemon.pid auth scanAppLog.log; do
    [ -L "$scan_dir/$name" ] || fail "the set-up replaced the link $name"
    grep -qF "$scan_dir/$name is a symbolic link" "$work/reinstall.log" \
        || fail "the set-up did not say that it left the link $name: $(cat "$work/reinstall.log")"
done

step "directories in place of the files: the set-up names each, a purge leaves them with a warning"
for name in tavroLogDaemon.pid auth scanAppLog.log; do
    rm -f "$scan_dir/$name"
    mkdir "$scan_dir/$name"
done
reinstall || fail "reinstalling with directories in place failed"
for name in tavroLogDaemon.pid auth scanAppLog.log; do
    grep -qF "$scan_dir/$name is a directory" "$work/reinstall.log" \
        || fail "the set-up did not say that $name is a directory: $(cat "$work/reinstall.log")"
done
purge || fail "purging with directories in place failed"
for name in tavroLogDaemon.pid auth scanAppLog.log; do
    grep -qF "$scan_dir/$name is not a file or a link: left in place" "$work/purge.log" \
        || fail "the purge did not warn of the directory at $name: $(cat "$work/purge.log")"
    [ -d "$scan_dir/$name" ] || fail "the purge removed the directory $name"
    rmdir "$scan_dir/$name"
done

step "installing again: the set-up puts back missing files and replaces a credential file of one byte"
install_package || fail "installing again failed"
rm -f "$scan_dir/tavroLogDaemon.pid" "$scan_dir/auth" "$scan_dir/scanAppLog.log"
echo >"$scan_dir/auth"
reinstall || fail "reinstalling failed"
expect_file "$scan_dir/tavroLogDaemon.pid" "regular empty file" root:$group 664
expect_file "$scan_dir/auth" "regular file" root:$group 640
expect_file "$scan_dir/scanAppLog.log" "regular empty file" root:$group 660
cmp -s "$scan_dir/auth" "/usr/share/$package/auth" || fail "auth is not the initial credential file"

# What is there that was not before the first installation and is the
# package's: a path it ships, or one in or above the product directory. Other
# new paths are shown: systemd's trigger for a new tmpfiles.d file sets up
# the system's own as well (/etc/binfmt.d on a Debian 13 that never booted).
new_paths() {
    local new
    new=$(LC_ALL=C comm -13 "$work/before-install" <(snapshot))
    [ -n "$new" ] || return 0
    grep -v -Fx -f "$work/package-files" <<<"$new" | grep -v "^$created_top\(/\|\$\)" \
        | sed 's/^/   new, not the package'"'"'s: /' >&2 || true
    # A directory that the package shipped may belong to a package that the
    # installation brought in (systemd's /usr/lib/sysusers.d on a Debian 13
    # without it): that one keeps it.
    { grep -Fx -f "$work/package-files" <<<"$new" || true; grep "^$created_top\(/\|\$\)" <<<"$new" || true; } \
        | LC_ALL=C sort -u | while read -r path; do
            if dpkg-query -S "$path" >/dev/null 2>&1; then
                echo "   new, another package's: $path" >&2
            else
                echo "$path"
            fi
        done
}
purged() {
    local status
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    case "$status" in
        '' | *' not-installed') ;;
        *) fail "after the purge dpkg reports $package as '$status'" ;;
    esac
    getent group "$group" >/dev/null || fail "the purge removed the group $group"
}

step "apt-get purge leaves only a scan log that holds records, and its directories, and says so"
record='{"userName":"u","computerName":"c","fileName":"f","scanTime":"t","scanResult":"r"}'
echo "$record" >"$scan_dir/scanAppLog.log"
purge || fail "purging failed"
purged
[ "$(grep -c "^tavro-scan-log: kept $scan_dir/scanAppLog.log, " "$work/purge.log")" -eq 1 ] \
    || fail "the purge did not say in one line that it kept the log: $(cat "$work/purge.log")"
left=$(new_paths)
expected=$(printf '%s\n' "$created" "$scan_dir/scanAppLog.log" | LC_ALL=C sort)
[ "$left" = "$expected" ] || fail "the purge left: $left"
[ "$(cat "$scan_dir/scanAppLog.log")" = "$record" ] || fail "the purge changed the scan log"
rm "$scan_dir/scanAppLog.log"

step "apt-get purge after a new installation leaves nothing behind"
install_package || fail "installing once more failed"
purge || fail "purging failed"
purged
left=$(new_paths)
[ -z "$left" ] || fail "the purge left: $left"

# A .changes with the files it names.
copy_changes() { # CHANGES DIRECTORY
    mkdir -p "$2"
    cp "$1" "$2/"
    sed -n '/^Files:/,$s/^ [0-9a-f]\{32\} [0-9]* [^ ]* [^ ]* //p' "$1" \
        | while read -r file; do cp "$(dirname "$1")/$file" "$2/"; done
}
if [ -n "${TAVRO_PACKAGE_OUTPUT:-}" ]; then
    copy_changes "$work/first/$upload" "$TAVRO_PACKAGE_OUTPUT"
    copy_changes "$work/other-dir/$local_changes" "$TAVRO_PACKAGE_OUTPUT/local"
fi

echo "package: $passed passed, 0 failed"
