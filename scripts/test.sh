#!/bin/bash
# Builds the viewer and runs its tests (the preset "default", in build/),
# installing the packages they need first. The end-to-end tests drive the
# program with real X input, so they get an X server of their own and never
# type into the desktop that DISPLAY names.
set -euo pipefail
. "$(dirname "$0")/common.sh"

scripts/install-deps.sh
scripts/with-xvfb.sh cmake --workflow --preset default
