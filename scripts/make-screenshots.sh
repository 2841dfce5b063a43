#!/bin/bash
# Renews the README's pictures: the end-to-end tests photograph the login
# dialog and the main window of the real program in an X server, at their
# own sizes and the main window widened; this keeps them in docs/.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j8 --target tst_endtoend
scripts/with-xvfb.sh ctest --test-dir build -R '^tst_endtoend$' --output-on-failure
cp build/tests/screenshots/login.png docs/login.png
cp build/tests/screenshots/main.png docs/main-window.png
cp build/tests/screenshots/main-wide.png docs/main-window-wide.png
echo "docs/login.png, docs/main-window.png and docs/main-window-wide.png renewed"
