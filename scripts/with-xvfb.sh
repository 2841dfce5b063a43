#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
# SPDX-License-Identifier: MIT
#
# Runs the command given as arguments with an X server of its own: an Xvfb
# on a display that the server picks itself (a free one), whatever DISPLAY
# says, or on the display given. The server ends with the command, whose
# exit status this script gives.
#
#   with-xvfb.sh [--window-manager] [--display NUMBER] COMMAND...
#
# --window-manager: the server gets a window manager too, Openbox with its
# stock settings, which places, decorates and focuses the windows as a
# desktop does.
# --display NUMBER, or DISPLAY_NUMBER=NUMBER in the environment: the server
# takes display :NUMBER, and fails, saying so, when another server has it;
# so that checks side by side on one machine each keep to a display of
# their own. The option wins over the variable.
set -euo pipefail

window_manager=false
display_number=${DISPLAY_NUMBER:-}
while [ $# -gt 0 ]; do
    case "$1" in
        --window-manager) window_manager=true; shift ;;
        --display) [ $# -ge 2 ] || { echo "$0: --display needs a number" >&2; exit 2; }
                   display_number=$2; shift 2 ;;
        *) break ;;
    esac
done
if [ -n "$display_number" ] && ! [[ "$display_number" =~ ^[0-9]+$ ]]; then
    echo "$0: the display must be a number (as in :NUMBER), not \"$display_number\"" >&2
    exit 2
fi
if ! command -v Xvfb >/dev/null; then
    echo "$0: needs Xvfb, from the Debian package xvfb; scripts/install-deps.sh installs it" >&2
    exit 1
fi
if $window_manager && ! command -v openbox >/dev/null; then
    echo "$0: needs openbox, from the Debian package openbox; scripts/install-deps.sh installs it" >&2
    exit 1
fi
work=$(mktemp -d)
xvfb=
wm=
# shellcheck disable=SC2317 # run by the trap below
stop() {
    for server in $wm $xvfb; do
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap stop EXIT

# -noreset: the server stays as it is when its last client leaves, between
# two starts of the program under test, say. Without a display given, the
# server picks a free one.
Xvfb ${display_number:+":$display_number"} -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
    3>"$work/display" >"$work/log" 2>&1 &
xvfb=$!
# The server writes its display number once it accepts connections.
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
done
display=$(tr -d '[:space:]' <"$work/display")
if [ -z "$display" ]; then
    echo "$0: no X server: Xvfb did not start (its output follows)" >&2
    cat "$work/log" >&2
    exit 1
fi

if $window_manager; then
    # Its own settings, whatever the user's are, and its cache with the
    # server's files; it says when it manages the screen.
    DISPLAY=":$display" XDG_CACHE_HOME="$work" openbox --sm-disable \
        --config-file /etc/xdg/openbox/rc.xml --startup "touch $work/wm-ready" \
        >"$work/wm-log" 2>&1 &
    wm=$!
    for _ in $(seq 100); do
        [ -e "$work/wm-ready" ] && break
        kill -0 "$wm" 2>/dev/null || break
        sleep 0.1
    done
    if [ ! -e "$work/wm-ready" ]; then
        echo "$0: the window manager did not start (its output follows)" >&2
        cat "$work/wm-log" >&2
        exit 1
    fi
fi

# The command is an X11 client, even when this runs in a Wayland session.
status=0
env -u WAYLAND_DISPLAY DISPLAY=":$display" "$@" || status=$?
exit "$status"
