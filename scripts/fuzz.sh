#!/bin/bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default
# 60) on a copy of its seed corpus in fuzz/corpus/. Extra arguments go to
# libFuzzer, e.g. scripts/fuzz.sh 1800 -fork=8.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true

scripts/install-deps.sh
CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRO_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target fuzz_scanlog fuzz_credential

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Qt itself leaks a little at exit; the fuzzers look for crashes, hangs and
# memory errors (the unit tests under ASan check for leaks).
export ASAN_OPTIONS=detect_leaks=0:malloc_context_size=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
for corpus in scanlog credential; do
    mkdir -p "$work/$corpus" "$work/artifacts-$corpus"
    cp fuzz/corpus/$corpus/* "$work/$corpus/"
    echo "== fuzz_$corpus for ${seconds}s"
    TMPDIR="$work" build-fuzz/fuzz/fuzz_$corpus -max_total_time="$seconds" -timeout=10 \
        -artifact_prefix="$work/artifacts-$corpus/" "$@" "$work/$corpus" 2>&1 | tail -n 3
    if [ -n "$(ls -A "$work/artifacts-$corpus")" ]; then
        mkdir -p build-fuzz/findings
        cp "$work/artifacts-$corpus"/* build-fuzz/findings/
        echo "fuzz_$corpus found a problem: inputs in build-fuzz/findings/" >&2
        exit 1
    fi
done
