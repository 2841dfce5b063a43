#!/bin/bash
# Builds the product's code (the library scanviewer, the viewer and the tool
# that writes the initial credential file; not the tests, fuzz targets or
# benchmark) with clazy, KDE's analyser of Qt code, as the compiler (the
# preset "clazy", in build-clazy/), and fails on any warning of its level 0
# and 1 checks or of the compiler's. CMakeLists.txt names the checks. A newer
# clazy than Debian 12's 1.11, which CI uses, may bring checks of its own.
set -euo pipefail
. "$(dirname "$0")/common.sh"

scripts/install-deps.sh --check clazy
cmake --workflow --preset clazy
