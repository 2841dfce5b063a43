#!/bin/bash
# Builds an optimised viewer and prints the loading figures (see docs/performance.md).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build-release -j"$(nproc)" --target scanlogbench
echo "Load on the machine:$(uptime | sed 's/.*load average//')"
build-release/benchmark/scanlogbench "$@"
if command -v taskset >/dev/null && [ "$(nproc)" -gt 2 ]; then
    echo "The whole process held to cores 0 and 1 (taskset -c 0,1), 1,000,000 lines:"
    taskset -c 0,1 build-release/benchmark/scanlogbench --sizes 1000000 --cores all --startup-runs 0
fi
