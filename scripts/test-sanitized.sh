#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
# SPDX-License-Identifier: MIT
#
# Builds the viewer and its unit tests with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs them (the preset "asan", in
# build-asan/); a leak fails its test.
set -euo pipefail
. "$(dirname "$0")/common.sh"

scripts/install-deps.sh --check
cmake --workflow --preset asan
