#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
# SPDX-License-Identifier: MIT
#
# Checks that every tracked C++ source is laid out as .clang-format says, and
# fails naming those that are not; --fix formats them in place instead.
# clang-format's output changes between its versions: CI checks with
# Debian 12's clang-format 14, and another version may find differences that
# 14 does not.
set -euo pipefail
. "$(dirname "$0")/common.sh"

scripts/install-deps.sh --check clang-format
clang_format=$(command -v clang-format-14 || command -v clang-format)
version=$("$clang_format" --version | sed -n 's/.*version \([0-9]*\)\..*/\1/p')
[ "$version" = 14 ] || echo "Note: clang-format $version, not 14 as in CI: its layout may differ." >&2

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = --fix ]; then
    "$clang_format" -i "${sources[@]}"
    exit 0
fi
unformatted=()
for source in "${sources[@]}"; do
    "$clang_format" "$source" | cmp -s - "$source" || unformatted+=("$source")
done
if [ ${#unformatted[@]} -gt 0 ]; then
    echo "Not formatted as .clang-format says (scripts/check-format.sh --fix formats them):" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    exit 1
fi
echo "All ${#sources[@]} C++ sources are formatted."
