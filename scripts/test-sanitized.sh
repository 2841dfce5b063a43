#!/bin/bash
# Builds the viewer and its unit tests with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs them; a leak fails its test.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTAVRO_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# The end-to-end tests drive the plain build.
ctest --test-dir build-asan --output-on-failure -j"$(nproc)" -E '^tst_endtoend$'
