#!/bin/bash
# Builds an optimised viewer (the preset "release", in build-release/) and
# prints the loading figures (see docs/performance.md). The arguments go to
# the benchmark, e.g. --sizes 10000 --runs 1 --startup-runs 1; the loading's
# tuning among them (--threads, --chunk-lines, --threaded-from, --block-size)
# to every run that follows as well. At the end, the real program's peak
# memory over its start and two refreshes of its shown window, in an X server
# of its own (Xvfb), on all cores and on two.
set -euo pipefail
. "$(dirname "$0")/common.sh"

tuning=()
arguments=("$@")
for ((i = 0; i < ${#arguments[@]}; ++i)); do
    case ${arguments[i]} in
    --threads | --chunk-lines | --threaded-from | --block-size)
        tuning+=("${arguments[i]}" "${arguments[i + 1]:-}")
        i=$((i + 1))
        ;;
    esac
done

scripts/install-deps.sh --check xvfb
cmake --workflow --preset release
echo "Load on the machine:$(uptime | sed 's/.*load average//')"
build-release/benchmark/scanlogbench "$@"
if command -v taskset >/dev/null && [ "$(nproc)" -gt 2 ]; then
    echo "The whole process held to cores 0 and 1 (taskset -c 0,1), 1,000,000 lines:"
    taskset -c 0,1 build-release/benchmark/scanlogbench --sizes 1000000 --cores all --startup-runs 0 "${tuning[@]}"
fi
build-release/benchmark/scanlogbench --short-then-long "${tuning[@]}"
echo "Under a 1 GB address-space limit (ulimit -v 1000000), 200,000 lines on all cores:"
(ulimit -v 1000000 && build-release/benchmark/scanlogbench --sizes 200000 --cores all --runs 1 --startup-runs 0 "${tuning[@]}")
echo "The real program in an X server, 1,000,000 lines, start, login and two refreshes of the shown window:"
scripts/with-xvfb.sh build-release/benchmark/scanlogbench --shown-window --sizes 1000000 --runs 2 "${tuning[@]}"
if command -v taskset >/dev/null && [ "$(nproc)" -gt 2 ]; then
    echo "The same, held to cores 0 and 1 (taskset -c 0,1):"
    taskset -c 0,1 scripts/with-xvfb.sh build-release/benchmark/scanlogbench --shown-window --sizes 1000000 --runs 2 "${tuning[@]}"
fi
