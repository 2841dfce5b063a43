#!/bin/bash
# Builds the Debian package of the build tree given as $1 and checks what it
# holds: the program in the product directory, the launcher, the icon, the
# run-time dependencies and the script that prepares the directory.
set -euo pipefail
build=$1
scan_dir=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >/dev/null
deb=$(ls "$out"/*.deb)

listing=$(dpkg-deb -c "$deb" | awk '{print $1, $NF}')
expect() {
    grep -qxF -- "$1" <<<"$listing" || { echo "missing from the package: $1"; echo "$listing"; exit 1; }
}
expect "-rwxr-xr-x .${scan_dir}tavro-scan-log"
expect "-rw-r--r-- ./usr/share/applications/tavro-scan-log.desktop"
expect "-rw-r--r-- ./usr/share/icons/hicolor/scalable/apps/tavro-scan-log.svg"
# Nothing of the tests or the scratch builds goes into it.
if grep -qE 'tst_|demo|e2e|lockholder' <<<"$listing"; then
    echo "the package holds test files:"; echo "$listing"; exit 1
fi

depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6widgets6 libqt6gui6 libqt6core6 libjsoncpp25 libc6 qt6-qpa-plugins; do
    grep -q "\b$package\b" <<<"$depends" || { echo "Depends lacks $package: $depends"; exit 1; }
done

control=$(mktemp -d -p "$out")
dpkg-deb -e "$deb" "$control"
grep -qF "dir='$scan_dir'" "$control/postinst" || { echo "postinst does not prepare $scan_dir"; exit 1; }
grep -qxF "Exec=${scan_dir}tavro-scan-log" <(dpkg-deb --fsys-tarfile "$deb" \
    | tar -xO ./usr/share/applications/tavro-scan-log.desktop) || { echo "launcher runs something else"; exit 1; }
echo "package ok: $(basename "$deb")"
