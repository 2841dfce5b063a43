#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
# SPDX-License-Identifier: MIT
#
# Configures the project given as $2 with cmake $1 and initial credentials
# and product directories that cannot work, and checks that each is refused
# with a message that names the setting.
set -uo pipefail
cmake=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tab=$(printf '\t')
failed=0
configure() {
    rm -rf "$work/build"
    "$cmake" -S "$source" -B "$work/build" -DBUILD_TESTING=OFF "$@" >"$work/out" 2>&1
}
refused() {
    local setting=$1 value=$2 message="must be one or more printable ASCII"
    [ "$setting" = TAVRO_SCAN_DIR ] && message="must be an absolute path that ends with a slash"
    if configure "-D$setting=$value"; then
        echo "accepted: $setting=[$value]"
        failed=1
    elif ! tr -s ' \n' ' ' <"$work/out" | grep -qF "$setting $message"; then
        echo "refused without the message: $setting=[$value]"
        cat "$work/out"
        failed=1
    fi
}

refused TAVRO_INITIAL_USER_NAME 'josé'
refused TAVRO_INITIAL_USER_NAME "o'neil"
refused TAVRO_INITIAL_USER_NAME 'back\slash'
refused TAVRO_INITIAL_USER_NAME ''
refused TAVRO_INITIAL_PASSWORD 'say "x"'
refused TAVRO_INITIAL_PASSWORD "tab${tab}in"
refused TAVRO_INITIAL_PASSWORD 'no#comment'
# shellcheck disable=SC2016 # a $ of the value itself
refused TAVRO_INITIAL_PASSWORD 'a$(b)'
refused TAVRO_INITIAL_PASSWORD 'a;b'

refused TAVRO_SCAN_DIR 'srv/scan/'
refused TAVRO_SCAN_DIR '/srv/scan'
refused TAVRO_SCAN_DIR '/'
refused TAVRO_SCAN_DIR '/srv//'
refused TAVRO_SCAN_DIR '/srv/../'
refused TAVRO_SCAN_DIR '/srv/./scan/'
refused TAVRO_SCAN_DIR '/srv/my scan/'
refused TAVRO_SCAN_DIR "/srv/tab${tab}in/"
refused TAVRO_SCAN_DIR '/srv/扫描/'
refused TAVRO_SCAN_DIR '/srv/"scan"/'
refused TAVRO_SCAN_DIR '/srv/back\slash/'
refused TAVRO_SCAN_DIR '/srv/%h/'
# shellcheck disable=SC2016 # a $ of the value itself
refused TAVRO_SCAN_DIR '/srv/$(id)/'
refused TAVRO_SCAN_DIR '/srv/a;b/'
refused TAVRO_SCAN_DIR '/srv/~scan/'
refused TAVRO_SCAN_DIR '/srv/a&b/'

# Every other printable character is let through. The font setting that
# follows stops the configuration at once, past the check.
allowed=' !%&()*+,-./09:<=>?@AZ[]^_`az{|}~'
allowed_dir='/srv/!+,-.09:=@AZ[]^_az{}/..a/.b/'
configure "-DTAVRO_INITIAL_USER_NAME=$allowed" "-DTAVRO_INITIAL_PASSWORD=$allowed" \
    "-DTAVRO_SCAN_DIR=$allowed_dir" -DTAVRO_CJK_FONT_FILE="$work/no-such-font.ttf"
if ! grep -q 'no-such-font.ttf' "$work/out"; then
    echo "refused: [$allowed] or [$allowed_dir]"
    cat "$work/out"
    failed=1
fi
# A template that names a variable the build does not have is refused, not
# configured with an empty text in its place.
mkdir "$work/source"
tar -C "$source" --exclude='./build*' --exclude=./.git --exclude=./debian/build -cf - . | tar -C "$work/source" -xf -
sed -i 's/@TAVRO_SCAN_DIR@/@TAVRO_SCAN_DIRECTORY@/' "$work/source/packaging/tavro-scan-log.desktop.in"
rm -rf "$work/build"
if "$cmake" -S "$work/source" -B "$work/build" -DBUILD_TESTING=OFF >"$work/out" 2>&1; then
    echo "accepted: a template with @TAVRO_SCAN_DIRECTORY@"
    failed=1
elif ! tr -s ' \n' ' ' <"$work/out" | grep -qF "uses @TAVRO_SCAN_DIRECTORY@, which is no variable of the build"; then
    echo "refused without the message: a template with @TAVRO_SCAN_DIRECTORY@"
    cat "$work/out"
    failed=1
fi
exit $failed
