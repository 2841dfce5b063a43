#!/bin/bash
# Renews the README's pictures: the end-to-end tests photograph the login
# dialog and the main window of the real program; this keeps them in docs/.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target tst_endtoend
scripts/with-xvfb.sh ctest --test-dir build -R '^tst_endtoend$' --output-on-failure
cp build/tests/screenshots/login.png docs/login.png
cp build/tests/screenshots/main-wide.png docs/main-window.png
echo "docs/login.png and docs/main-window.png renewed"
