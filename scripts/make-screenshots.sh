#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
# SPDX-License-Identifier: MIT
#
# Renews the README's pictures: the end-to-end tests photograph the login
# dialog, its refusal, the main window (at its own size, with a tool tip over
# a cut file name, after a refresh by the mouse, and widened) and the
# confirmation of a clear, of the real program in an X server with a window
# manager; this keeps them in docs/.
set -euo pipefail
. "$(dirname "$0")/common.sh"

scripts/install-deps.sh --check xvfb xauth x11-utils xdotool imagemagick openbox
cmake --preset default >/dev/null
cmake --build --preset default --target tst_endtoend
ctest --preset default -R '^tst_endtoend$'
cp build/tests/screenshots/login.png docs/login.png
cp build/tests/screenshots/main.png docs/main-window.png
cp build/tests/screenshots/main-tooltip.png docs/main-window-tooltip.png
cp build/tests/screenshots/main-refreshed.png docs/main-window-refreshed.png
cp build/tests/screenshots/main-wide.png docs/main-window-wide.png
cp build/tests/screenshots/refusal.png docs/login-refused.png
cp build/tests/screenshots/cleared.png docs/cleared.png
echo "docs/login.png, docs/login-refused.png, docs/main-window.png, docs/main-window-tooltip.png," \
     "docs/main-window-refreshed.png, docs/main-window-wide.png and docs/cleared.png renewed"
