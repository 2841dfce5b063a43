#!/bin/bash
# Builds the viewer with ThreadSanitizer and runs the tests that load scan
# logs (on worker threads among others) and the concurrency tests under it;
# any report fails its test.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRO_TSAN=ON >/dev/null
tests=(tst_mainwindow tst_scanlog tst_debugoutputbuffer tst_concurrency)
cmake --build build-tsan -j"$(nproc)" --target "${tests[@]}" lockholder
# After QProcess has started a child (the chmod command), ThreadSanitizer
# takes the test for a forked child, which may not start threads; it is none.
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 die_after_fork=0 suppressions=$PWD/tests/tsan.supp"
regex="^($(IFS='|'; echo "${tests[*]}"))\$"
ctest --test-dir build-tsan --output-on-failure -j"$(nproc)" -R "$regex"
