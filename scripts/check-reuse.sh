#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
# SPDX-License-Identifier: MIT
#
# Checks that every file of the clone says its copyright and licence, as
# REUSE asks (reuse lint): an SPDX header in a file that can
# hold a comment, a FILE.license beside one that cannot, and each licence's
# text in LICENSES/. A new file fails it until it has one or the other.
set -euo pipefail
. "$(dirname "$0")/common.sh"

scripts/install-deps.sh --check reuse
reuse lint
