#!/bin/bash
# Renews the README's pictures: the end-to-end tests photograph the login
# dialog and the main window of the real program in an X server, at their
# own sizes and the main window widened; this keeps them in docs/.
set -euo pipefail
. "$(dirname "$0")/common.sh"

scripts/install-deps.sh --check xvfb xauth xdotool imagemagick
cmake --preset default >/dev/null
cmake --build --preset default --target tst_endtoend
ctest --preset default -R '^tst_endtoend$'
cp build/tests/screenshots/login.png docs/login.png
cp build/tests/screenshots/main.png docs/main-window.png
cp build/tests/screenshots/main-wide.png docs/main-window-wide.png
echo "docs/login.png, docs/main-window.png and docs/main-window-wide.png renewed"
