#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
# SPDX-License-Identifier: MIT
#
# Checks the launcher that the build writes ($1): a valid desktop entry
# (where desktop-file-validate, from desktop-file-utils, is installed) that
# asks the desktop for startup notification, since the program reads the
# whole log before its first window shows.
set -uo pipefail
launcher=$1
failed=0
if ! grep -qx 'StartupNotify=true' "$launcher"; then
    echo "$launcher: no StartupNotify=true"
    failed=1
fi
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$launcher" || failed=1
else
    echo "desktop-file-validate (desktop-file-utils) is not installed: the entry's syntax goes unchecked"
fi
exit $failed
