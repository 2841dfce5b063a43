#!/bin/bash
# Builds the Debian package as Debian builds it, twice, and checks it:
# the two builds give the same files, lintian finds nothing without an
# override, the program is hardened. Then installs it on this machine and
# checks the set-up, a start by an operator and by someone else, that the
# set-up follows no link planted in the product directory, and what a purge
# leaves behind; at the end the machine is as it was.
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
scripts/install-deps.sh --check lintian devscripts appstream desktop-file-utils xvfb xauth xdotool

package=tavro-scan-log
version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg --print-architecture)
deb=${package}_${version}_${arch}.deb
scan_dir=/opt/tavro/tavro-printer-t57/scan
program=$scan_dir/tavro-scan-log
group=tavro-scan
member=tavro-pkgtest-op
outsider=tavro-pkgtest-out

dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' \
    && fail "$package is installed on this machine; the test would replace it"
[ -e /opt/tavro ] && fail "/opt/tavro exists; the test installs into it and removes it again"

work=$(mktemp -d /tmp/tavro-package.XXXXXX)
chmod 0755 "$work"
group_existed=false
getent group "$group" >/dev/null && group_existed=true
cleanup() {
    set +e
    if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed'; then
        apt-get -o DPkg::Lock::Timeout=600 purge -y -q "$package" >/dev/null
    fi
    rm -rf /opt/tavro
    for user in "$member" "$outsider"; do
        getent passwd "$user" >/dev/null && userdel "$user"
    done
    $group_existed || { getent group "$group" >/dev/null && groupdel "$group"; }
    rm -rf "$work"
}
trap cleanup EXIT

# dpkg-buildpackage writes its results beside the source tree: each build
# runs in a copy of the tree, at two different paths.
build() {
    local dir=$1/$package-$version
    mkdir -p "$dir"
    git ls-files -z --cached --others --exclude-standard \
        | tar --null --ignore-failed-read -T - -cf - 2>/dev/null | tar -xf - -C "$dir"
    (cd "$dir" && dpkg-buildpackage -b -us -uc -j"$CMAKE_BUILD_PARALLEL_LEVEL" >"$1/build.log" 2>&1) \
        || { tail -n 60 "$1/build.log"; fail "dpkg-buildpackage failed in $1"; }
}

step "building the package (with the unit tests)"
build "$work/first"
step "building it again elsewhere (DEB_BUILD_OPTIONS=nocheck)"
DEB_BUILD_OPTIONS=nocheck build "$work/second-build"
for file in "$deb" "${package}-dbgsym_${version}_${arch}.deb"; do
    cmp -s "$work/first/$file" "$work/second-build/$file" || {
        diff <(dpkg-deb -c "$work/first/$file") <(dpkg-deb -c "$work/second-build/$file") || true
        fail "two builds of the same tree give different $file"
    }
done
echo "both builds give the same packages"

step "lintian --pedantic"
lintian_out=$(lintian --pedantic --display-info --display-experimental --tag-display-limit 0 \
    --fail-on error,warning,info,pedantic,experimental \
    "$work/first/${package}_${version}_${arch}.changes" 2>&1) || lintian_failed=true
tags=$(grep -E '^[EWIPX]: ' <<<"$lintian_out" || true)
if [ -n "$tags" ] || [ "${lintian_failed:-false}" = true ]; then
    echo "$lintian_out"
    fail "lintian reports tags without an override"
fi
echo "no tag without an override"

step "installing the package"
apt-get -o DPkg::Lock::Timeout=600 install -y -q "$work/first/$deb" >"$work/install.log" 2>&1 \
    || { cat "$work/install.log"; fail "installing the package failed"; }

step "the installed program: hardened, stripped, no run path"
# Control-flow protection cannot be had here: Debian 12's C library start
# files carry no CET marking, so the linker drops it from every program.
hardening-check --nocfprotection "$program" || fail "hardening-check"
if readelf -S "$program" | grep -qE '\.(symtab|debug_info)'; then
    fail "the program is not stripped"
fi
if readelf -d "$program" | grep -qE '\((RPATH|RUNPATH)\)'; then
    fail "the program has a run path: $(readelf -d "$program" | grep -E 'R(UN)?PATH')"
fi

step "the launcher and the AppStream metadata are valid"
desktop-file-validate /usr/share/applications/$package.desktop || fail "desktop-file-validate"
appstreamcli validate --no-net /usr/share/metainfo/$package.metainfo.xml || fail "appstreamcli validate"

expect_file() { # path type owner:group mode
    [ -e "$1" ] && [ ! -L "$1" ] || fail "$1 is missing or a link"
    local got
    got=$(stat -c '%F %U:%G %a' "$1")
    [ "$got" = "$2 $3 $4" ] || fail "$1 is '$got', expected '$2 $3 $4'"
}

step "the set-up: group, directory and files"
gid=$(getent group "$group" | cut -d: -f3) || fail "no group $group"
[ "$gid" -lt 1000 ] || fail "$group is not a system group (gid $gid)"
expect_file "$scan_dir" directory root:$group 755
expect_file "$scan_dir/tavroLogDaemon.pid" "regular empty file" root:$group 664
expect_file "$scan_dir/auth" "regular file" root:$group 640
expect_file "$scan_dir/scanAppLog.log" "regular empty file" root:$group 660
cmp -s "$scan_dir/auth" "/usr/share/$package/auth" || fail "auth is not the initial credential file"

useradd --no-create-home --shell /bin/sh --groups "$group" "$member"
useradd --no-create-home --shell /bin/sh "$outsider"
for user in "$member" "$outsider"; do
    install -d -o "$user" -m 0700 "$work/home-$user"
done

step "an operator's start under Xvfb reaches the login dialog and writes its pid"
cat >"$work/operator-start.sh" <<EOF
#!/bin/bash
set -u
"$program" >"$work/home-$member/program.log" 2>&1 &
pid=\$!
# The pid file holds the pid's digits and one NUL byte once the lock is held.
window=\$(timeout 30 xdotool search --sync --onlyvisible --name '^登录\$' | head -n 1)
[ -n "\$window" ] || { echo "no login dialog"; cat "$work/home-$member/program.log"; exit 1; }
printf '%s\0' "\$pid" | cmp -s - "$scan_dir/tavroLogDaemon.pid" \\
    || { echo "pid file: \$(od -c "$scan_dir/tavroLogDaemon.pid")"; exit 1; }
kill "\$pid"
wait "\$pid"
exit 0
EOF
chmod 0755 "$work/operator-start.sh"
runuser -u "$member" -- env HOME="$work/home-$member" \
    xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$work/operator-start.sh" \
    || fail "the operator's start"

step "a start by a user outside the group ends with status 1"
status=0
runuser -u "$outsider" -- env HOME="$work/home-$outsider" "$program" >/dev/null 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "a user outside $group: status $status, expected 1"
for name in auth scanAppLog.log; do
    if runuser -u "$outsider" -- cat "$scan_dir/$name" >/dev/null 2>&1; then
        fail "a user outside $group reads $name"
    fi
done

step "the set-up follows no link planted in the product directory"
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
apt-get -o DPkg::Lock::Timeout=600 install -y -q --reinstall "$work/first/$deb" >"$work/reinstall.log" 2>&1 \
    || { cat "$work/reinstall.log"; fail "reinstalling with links in place failed"; }
after=$(stat -c '%n %U:%G %a %s %Y' "${victims[@]}"; cat "${victims[@]}")
[ "$before" = "$after" ] || fail "the set-up changed a link's target: $before / $after"
for name in tavroLogDaemon.pid auth scanAppLog.log; do
    [ -L "$scan_dir/$name" ] || fail "the set-up replaced the link $name"
done

step "the set-up puts back missing files and replaces a credential file of one byte"
rm -f "$scan_dir/tavroLogDaemon.pid" "$scan_dir/auth" "$scan_dir/scanAppLog.log"
echo >"$scan_dir/auth"
apt-get -o DPkg::Lock::Timeout=600 install -y -q --reinstall "$work/first/$deb" >"$work/reinstall.log" 2>&1 \
    || { cat "$work/reinstall.log"; fail "reinstalling failed"; }
expect_file "$scan_dir/tavroLogDaemon.pid" "regular empty file" root:$group 664
expect_file "$scan_dir/auth" "regular file" root:$group 640
expect_file "$scan_dir/scanAppLog.log" "regular empty file" root:$group 660
cmp -s "$scan_dir/auth" "/usr/share/$package/auth" || fail "auth is not the initial credential file"

step "apt-get purge leaves only the scan log behind"
record='{"userName":"u","computerName":"c","fileName":"f","scanTime":"t","scanResult":"r"}'
echo "$record" >"$scan_dir/scanAppLog.log"
apt-get -o DPkg::Lock::Timeout=600 purge -y -q "$package" >"$work/purge.log" 2>&1 \
    || { cat "$work/purge.log"; fail "purging failed"; }
status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
case "$status" in
    '' | *' not-installed') ;;
    *) fail "after the purge dpkg reports $package as '$status'" ;;
esac
left=$(find /opt/tavro | sort)
expected=$(printf '%s\n' /opt/tavro /opt/tavro/tavro-printer-t57 "$scan_dir" "$scan_dir/scanAppLog.log")
[ "$left" = "$expected" ] || fail "the purge left: $left"
[ "$(cat "$scan_dir/scanAppLog.log")" = "$record" ] || fail "the purge changed the scan log"
for path in "/usr/share/$package" "/usr/lib/tmpfiles.d/$package.conf" "/usr/lib/sysusers.d/$package.conf"; do
    [ ! -e "$path" ] || fail "the purge left $path"
done
getent group "$group" >/dev/null || fail "the purge removed the group $group"

echo "package: $passed passed, 0 failed"
