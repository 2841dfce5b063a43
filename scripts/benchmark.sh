#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
# SPDX-License-Identifier: MIT
#
# Builds an optimised viewer (the preset "release", in build-release/) and
# prints the loading figures (see docs/performance.md). The arguments go to
# the benchmark, e.g. --sizes 10000 --runs 1 --startup-runs 1; the loading's
# tuning among them (--threads, --chunk-lines, --threaded-from, --block-size)
# to every run that follows as well. Then 1,000,000 lines whose user names
# are drawn from 10,000 texts, more than the loading shares (the default
# logs have at most seven distinct texts a column), 200,000 lines under
# address-space limits, and at the end the real program in an X server of
# its own (Xvfb),
# on all cores and on two: each of three refreshes of its shown window until
# drawn again, against the floor of the same log, the peak memory after each,
# and the memory after "clear list". A refresh no longer trims the heap, so
# no share of it is left to report. Between the two, the parse's own figures
# (build-release/benchmark/parsebench): its parse and decode of the
# service's records on one core against Json::Reader's, the first load of
# 100,000 lines in a fresh process against the floor, and the start-up to
# the login dialog on 1,000,000 lines against lnav's index of the same log,
# on all cores and on two. Last, what the shown window leaves on screen of
# logs of 1,000,000 and 3,000,000 lines read under address-space limits
# (scripts/memory-cases.sh, not timed).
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

scripts/install-deps.sh --benchmark
cmake --workflow --preset release
echo "Load on the machine:$(uptime | sed 's/.*load average//')"
build-release/benchmark/scanlogbench "$@"
if command -v taskset >/dev/null && [ "$(nproc)" -gt 2 ]; then
    echo "The whole process held to cores 0 and 1 (taskset -c 0,1), 1,000,000 lines:"
    taskset -c 0,1 build-release/benchmark/scanlogbench --sizes 1000000 --cores all --startup-runs 0 "${tuning[@]}"
fi
echo "The parse on one core, the first load of a fresh process and the start-up against lnav, all cores:"
build-release/benchmark/parsebench
build-release/benchmark/parsebench --first-load
build-release/benchmark/parsebench --against-lnav
if command -v taskset >/dev/null && [ "$(nproc)" -gt 2 ]; then
    echo "The first load and the start-up against lnav, held to cores 0 and 1 (taskset -c 0,1):"
    taskset -c 0,1 build-release/benchmark/parsebench --first-load
    taskset -c 0,1 build-release/benchmark/parsebench --against-lnav
fi
echo "10,000 user names, more than the loading shares the texts of a column, 1,000,000 lines on all cores:"
build-release/benchmark/scanlogbench --users 10000 --sizes 1000000 --cores all --startup-runs 0 "${tuning[@]}"
build-release/benchmark/scanlogbench --short-then-long "${tuning[@]}"
for megabytes in 600 800 1000 1200; do
    echo "Under an address-space limit of $megabytes MB (ulimit -v), 200,000 lines on all cores:"
    (ulimit -v $((megabytes * 1000)) && build-release/benchmark/scanlogbench --sizes 200000 --cores all --runs 1 --startup-runs 0 "${tuning[@]}")
done
echo "The real program in an X server, 1,000,000 lines, start, login, three refreshes of the shown window and clear list:"
scripts/with-xvfb.sh build-release/benchmark/scanlogbench --shown-window --sizes 1000000 --runs 2 "${tuning[@]}"
if command -v taskset >/dev/null && [ "$(nproc)" -gt 2 ]; then
    echo "The same, held to cores 0 and 1 (taskset -c 0,1):"
    taskset -c 0,1 scripts/with-xvfb.sh build-release/benchmark/scanlogbench --shown-window --sizes 1000000 --runs 2 "${tuning[@]}"
fi
echo "What the shown window leaves on screen of a large log read under address-space limits:"
scripts/memory-cases.sh --build build-release
