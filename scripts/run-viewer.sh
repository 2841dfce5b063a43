#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
# SPDX-License-Identifier: MIT
#
# Builds the viewer and starts it on a copy of the sample scan log, in a
# scratch directory of the build tree (build/, the preset "default") instead
# of the product directory. Installs the packages the build needs first.
set -euo pipefail
. "$(dirname "$0")/common.sh"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display to show the viewer on; start it under Xvfb instead (package xvfb): xvfb-run -a $0" >&2
    exit 1
fi

scan_dir=build/demo/scan
# A second viewer on the same directory ends at once without a word, as
# the program does; the copy of the sample would have replaced the first
# one's log under it.
pid=$(tr -d '\0' <"$scan_dir/tavroLogDaemon.pid" 2>/dev/null || true)
if [[ $pid =~ ^[0-9]+$ ]] && tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q tavro-scan-log-demo; then
    echo "A demo viewer runs already (process $pid) on $scan_dir; close it first, or start build/tavro-scan-log-demo itself to keep its log." >&2
    exit 1
fi

scripts/install-deps.sh --build
cmake --preset default >/dev/null
cmake --build --preset default --target tavro-scan-log-demo

mkdir -p "$scan_dir"
cp sample/scanAppLog.log "$scan_dir/scanAppLog.log"
exec build/tavro-scan-log-demo
