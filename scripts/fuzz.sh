#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
# SPDX-License-Identifier: MIT
#
# Builds the libFuzzer targets with clang (the preset "fuzz", in build-fuzz/)
# and runs each for SECONDS (default 60) on a copy of its seed corpus in
# fuzz/corpus/. Extra arguments go to libFuzzer, e.g. scripts/fuzz.sh 1800
# -fork=8.
#
# Every input that makes a target crash, leak, time out or run out of memory
# is kept in build-fuzz/findings/, its path is printed, and the script fails.
# `scripts/fuzz.sh 5 -rss_limit_mb=1` shows this: no target fits in 1 MB.
set -euo pipefail
. "$(dirname "$0")/common.sh"
seconds=${1:-60}
shift || true

scripts/install-deps.sh --check clang libclang-rt-dev
cmake --workflow --preset fuzz

findings=$PWD/build-fuzz/findings
mkdir -p "$findings"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# libFuzzer looks for leaks after each input. The libraries under Qt leave a
# little unfreed at exit, which is no finding; a leak report needs an
# allocation stack of more than the allocator's own frame, and none in
# fontconfig counts (fuzz/lsan.supp).
export ASAN_OPTIONS=detect_leaks=1:leak_check_at_exit=0:malloc_context_size=8
export LSAN_OPTIONS=suppressions=$PWD/fuzz/lsan.supp
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
failed=()
for corpus in scanlog credential flatrecord; do
    mkdir -p "$work/$corpus"
    cp fuzz/corpus/$corpus/* "$work/$corpus/"
    echo "== fuzz_$corpus for ${seconds}s"
    # The fuzzer writes what it finds straight into the findings, so that
    # nothing is lost when it ends the run.
    status=0
    TMPDIR="$work" build-fuzz/fuzz/fuzz_$corpus -max_total_time="$seconds" -timeout=10 \
        -artifact_prefix="$findings/fuzz_$corpus-" "$@" "$work/$corpus" >"$work/fuzz_$corpus.log" 2>&1 \
        || status=$?
    tail -n 3 "$work/fuzz_$corpus.log"
    written=$(sed -n 's/.*Test unit written to //p' "$work/fuzz_$corpus.log")
    if [ "$status" -ne 0 ] || [ -n "$written" ]; then
        grep -m 1 -E '^==[0-9]+==.*(ERROR|WARNING)|^SUMMARY' "$work/fuzz_$corpus.log" >&2 || true
        echo "fuzz_$corpus found a problem (exit status $status), inputs:" >&2
        echo "${written:-  none written; see the output above}" >&2
        failed+=("fuzz_$corpus")
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzzing failed: ${failed[*]}; findings in build-fuzz/findings/" >&2
    exit 1
fi
