#!/bin/bash
# Builds an optimised viewer (the preset "release", in build-release/) and
# prints the loading figures (see docs/performance.md). The arguments go to
# the benchmark, e.g. --sizes 10000 --runs 1 --startup-runs 1.
set -euo pipefail
. "$(dirname "$0")/common.sh"

scripts/install-deps.sh --check
cmake --workflow --preset release
echo "Load on the machine:$(uptime | sed 's/.*load average//')"
build-release/benchmark/scanlogbench "$@"
if command -v taskset >/dev/null && [ "$(nproc)" -gt 2 ]; then
    echo "The whole process held to cores 0 and 1 (taskset -c 0,1), 1,000,000 lines:"
    taskset -c 0,1 build-release/benchmark/scanlogbench --sizes 1000000 --cores all --startup-runs 0
fi
