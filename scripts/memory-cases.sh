#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
# SPDX-License-Identifier: MIT
#
# What the operator sees of a large log read while memory runs short: the
# real program (the benchmark's memory build, benchmark/memoryprobe.cpp,
# which logs in by itself) on generated scan logs, its window shown on the
# offscreen platform, under address-space limits (prlimit --as, in MB of
# 1,000,000 bytes), on all cores and held to core 0. For each case it prints
# how the program ended (its steps, or a crash or a hang after its last
# step) and the steps it reached: the rows shown, each message box, a paint,
# a refresh and a paint after it. Nothing is timed. Builds the preset
# "release" first (in build-release/), or uses the build tree given.
#
# Usage: scripts/memory-cases.sh [--lines 1000000,3000000]
#            [--limits 600,1000,1500,2000] [--cores all,1] [--build DIR]
#            [--seconds 300]
set -euo pipefail
. "$(dirname "$0")/common.sh"

lines=1000000,3000000
limits=600,1000,1500,2000
cores=all,1
build=
seconds=300
while [ $# -gt 0 ]; do
    case $1 in
    --lines) lines=$2 ;;
    --limits) limits=$2 ;;
    --cores) cores=$2 ;;
    --build) build=$2 ;;
    --seconds) seconds=$2 ;;
    *) echo "usage: $0 [--lines N,...] [--limits MB,...] [--cores all,1] [--build DIR] [--seconds S]" >&2
       exit 2 ;;
    esac
    shift 2
done

if [ -z "$build" ]; then
    scripts/install-deps.sh --check
    cmake --preset release >/dev/null
    cmake --build --preset release --target tavro-scan-log-bench-memory >/dev/null
    build="build-release"
fi
probe=$build/benchmark/tavro-scan-log-bench-memory
[ -x "$probe" ] || { echo "no $probe: build the target tavro-scan-log-bench-memory" >&2; exit 1; }
output=$(mktemp)
trap 'rm -f "$output"' EXIT
export QT_QPA_PLATFORM=offscreen

echo "Load on the machine:$(uptime | sed 's/.*load average//')"
for count in ${lines//,/ }; do
    # The program reads the log at the scan directory of its build.
    "$probe" --write-log "$count" 2>/dev/null
    for megabytes in ${limits//,/ }; do
        for held in ${cores//,/ }; do
            taskset=()
            [ "$held" = all ] || taskset=(taskset -c 0)
            status=0
            prlimit --as=$((megabytes * 1000000)) "${taskset[@]}" \
                timeout --kill-after=10 "$seconds" "$probe" >"$output" 2>/dev/null || status=$?
            case $status in
            0) ended="ended as asked" ;;
            124 | 137) ended="hung after its last step (killed after $seconds s)" ;;
            *) if [ "$status" -gt 128 ]; then
                   ended="crashed (SIG$(kill -l $((status - 128))))"
               else
                   ended="ended with status $status"
               fi ;;
            esac
            cores_text=$([ "$held" = all ] && echo "all cores" || echo "core 0")
            echo "$count lines, $megabytes MB, $cores_text: $ended"
            sed 's/^/    /' "$output"
        done
    done
done
# The largest log would stay in the build tree.
: >"$build/benchmark/scan/scanAppLog.log"
