#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
# SPDX-License-Identifier: MIT
#
# Builds the product's code (the library scanviewer, the viewer and the tool
# that writes the initial credential file; not the tests, fuzz targets or
# benchmark) with clazy, KDE's analyser of Qt code, as the compiler (the
# preset "clazy", in build-clazy/), and fails on any warning of its level 0
# and 1 checks or of the compiler's. CMakeLists.txt names the checks. Then
# clang-tidy goes through the same sources, and the project's headers they
# include, on that build's compile commands (generated headers and Qt's
# left out), and fails on any warning of the checks .clang-tidy names. A
# newer clazy or clang-tidy than Debian 12's (clazy 1.11, clang-tidy 14),
# which CI uses, may bring checks of its own.
set -euo pipefail
. "$(dirname "$0")/common.sh"

scripts/install-deps.sh --check clazy clang-tidy
cmake --workflow --preset clazy

# The sources and headers of the clone, at its root or one folder down,
# named as the project names them: the build's own files (ui_*.h,
# mocs_compilation.cpp, qrc_*.cpp) lie deeper or carry an underscore.
root=$(pwd)
run-clang-tidy -p build-clazy -quiet -j "$CMAKE_BUILD_PARALLEL_LEVEL" \
    -header-filter="^$root/([a-z]+/)?[a-z]+\.h\$" "^$root/([a-z]+/)?[a-z]+\.cpp\$"
