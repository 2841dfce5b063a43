#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
# SPDX-License-Identifier: MIT
#
# Builds the viewer with ThreadSanitizer and runs the tests that load scan
# logs (on worker threads among others) and the concurrency tests under it
# (the preset "tsan", in build-tsan/); any report fails its test.
set -euo pipefail
. "$(dirname "$0")/common.sh"

scripts/install-deps.sh --check
cmake --workflow --preset tsan
