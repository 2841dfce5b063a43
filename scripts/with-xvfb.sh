#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
# SPDX-License-Identifier: MIT
#
# Runs the command given as arguments with an X server of its own: an Xvfb
# on a display that the server picks itself, whatever DISPLAY says. The
# server ends with the command, whose exit status this script gives.
set -euo pipefail

if ! command -v Xvfb >/dev/null; then
    echo "$0: needs Xvfb, from the Debian package xvfb; scripts/install-deps.sh installs it" >&2
    exit 1
fi
work=$(mktemp -d)
xvfb=
# shellcheck disable=SC2317 # run by the trap below
stop() {
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap stop EXIT

# -noreset: the server stays as it is when its last client leaves, between
# two starts of the program under test, say.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" >"$work/log" 2>&1 &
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

status=0
DISPLAY=":$display" "$@" || status=$?
exit "$status"
