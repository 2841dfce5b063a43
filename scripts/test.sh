#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
# SPDX-License-Identifier: MIT
#
# Builds the viewer and runs its tests (the preset "default", in build/),
# installing the packages they need first. The end-to-end tests start an X
# server of their own. The checks of the sources (format, shellcheck,
# licences) are scripts/pre-commit.sh's and CI's, not this script's.
set -euo pipefail
. "$(dirname "$0")/common.sh"

scripts/install-deps.sh
cmake --workflow --preset default
