#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
# SPDX-License-Identifier: MIT
#
# Runs the command given as arguments in a Wayland session of its own: a
# headless sway (WLR_BACKENDS=headless, drawn in software) with one output
# of 1280 by 1024 pixels and no X server, neither XWayland nor DISPLAY. The
# compositor ends with the command, whose exit status this script gives.
# The command finds the session in WAYLAND_DISPLAY (a path) and SWAYSOCK,
# for swaymsg; wtype types into it and grim photographs it.
#
# Started as root, the compositor runs as the user nobody, as a desktop
# session never runs as root; the command stays root, with a runtime
# directory of its own.
#
# --scale S (before the command): the output's scale, as a desktop sets it
# for a screen of a high resolution (1.5, 2).
set -euo pipefail

scale=1
if [ "${1:-}" = --scale ]; then
    scale=$2
    shift 2
fi
for tool in sway swaymsg wtype grim; do
    if ! command -v "$tool" >/dev/null; then
        echo "$0: needs $tool (the Debian packages sway, wtype and grim); scripts/install-deps.sh installs them" >&2
        exit 1
    fi
done

work=$(mktemp -d)
chmod 0755 "$work"
session=$work/session
mkdir -m 0700 "$session"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    chown nobody:nogroup "$session"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
sway=
# shellcheck disable=SC2317 # run by the trap below
stop() {
    if [ -n "$sway" ]; then
        kill "$sway" 2>/dev/null || true
        wait "$sway" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap stop EXIT

# Nothing of the user's settings: one output, no bar, no X server.
cat >"$work/config" <<EOF
output HEADLESS-1 resolution 1280x1024 scale $scale
xwayland disable
EOF
"${as_user[@]}" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$session" XDG_RUNTIME_DIR="$session" \
    WLR_BACKENDS=headless WLR_RENDERER=pixman \
    sway --config "$work/config" >"$work/log" 2>&1 &
sway=$!

# The compositor answers on its socket once it runs.
ready=false
for _ in $(seq 100); do
    display=$(find "$session" -maxdepth 1 -type s -name 'wayland-*' | head -n 1)
    ipc=$(find "$session" -maxdepth 1 -type s -name 'sway-ipc.*' | head -n 1)
    if [ -n "$display" ] && [ -n "$ipc" ] && SWAYSOCK=$ipc swaymsg -t get_version >/dev/null 2>&1; then
        ready=true
        break
    fi
    kill -0 "$sway" 2>/dev/null || break
    sleep 0.1
done
if ! $ready; then
    echo "$0: no Wayland session: sway did not start (its output follows)" >&2
    cat "$work/log" >&2
    exit 1
fi

runtime=$session
if [ "$(id -u)" -eq 0 ]; then
    runtime=$work/runtime
    mkdir -m 0700 "$runtime"
fi
status=0
env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$display" SWAYSOCK="$ipc" "$@" || status=$?
exit "$status"
