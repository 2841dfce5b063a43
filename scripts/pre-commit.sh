#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
# SPDX-License-Identifier: MIT
#
# What to run before a commit, in a few minutes: the quick checks (the
# layout of the C++ sources, shellcheck over the shell scripts, every
# file's copyright and licence), then the build in build/ and its fast
# tests, all but those labelled slow (the end-to-end tests in an X server
# and the check of the build settings, which configures the project over
# and over). CI runs these and the rest:
# scripts/check-code.sh (clazy and clang-tidy), the sanitizer builds, the
# fuzzers, scripts/test.sh and the package's tests.
set -euo pipefail
. "$(dirname "$0")/common.sh"

scripts/install-deps.sh --check
scripts/check-format.sh
scripts/check-scripts.sh
scripts/check-reuse.sh
cmake --preset default
cmake --build --preset default
ctest --preset default --label-exclude slow
