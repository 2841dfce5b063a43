# SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
# SPDX-License-Identifier: MIT
#
# shellcheck shell=bash
# Sourced by the scripts: they work from the root of the clone, and build
# and run the tests on all cores unless CMAKE_BUILD_PARALLEL_LEVEL or
# CTEST_PARALLEL_LEVEL, which CMake and CTest read, say otherwise. The presets
# leave both to these variables (the Makefiles build one file at a time
# without them).
cd "$(dirname "${BASH_SOURCE[0]}")/.." || exit
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
