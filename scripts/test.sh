#!/bin/bash
# Builds the viewer and runs its tests. The end-to-end tests drive the
# program with real X input, so they get an X server of their own and never
# type into the desktop that DISPLAY names.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
scripts/with-xvfb.sh ctest --test-dir build --output-on-failure -j"$(nproc)"
