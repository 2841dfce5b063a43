#!/bin/bash
# Builds an optimised viewer and prints the loading figures (see docs/performance.md).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build-release -j"$(nproc)" --target scanlogbench
build-release/benchmark/scanlogbench "$@"
