#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
# SPDX-License-Identifier: MIT
#
# Fails, showing the difference, when the catalogues are not what the target
# scanviewer_lupdate would make of them: a text of the sources without an
# entry, or an entry for a text no longer used. Works on copies, so the
# catalogues of the source tree stay as they are. Then fails, naming each
# source text, where an entry has no translation: lupdate gives a new text
# an empty entry marked unfinished, which would show the operator English.
#
#   check-catalogues.sh LUPDATE CATALOGUE... -- LUPDATE-ARGUMENT...
#
# The lupdate arguments are the target's options and sources.
set -euo pipefail
lupdate=$1
shift
catalogues=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
    catalogues+=("$1")
    shift
done
shift

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
copies=()
for catalogue in "${catalogues[@]}"; do
    cp "$catalogue" "$work/"
    copies+=("$work/$(basename "$catalogue")")
done
"$lupdate" -silent "$@" -ts "${copies[@]}"

status=0
for catalogue in "${catalogues[@]}"; do
    if ! diff -u --label "$catalogue" --label "$catalogue, in step with the sources" \
            "$catalogue" "$work/$(basename "$catalogue")"; then
        status=1
    fi
done
if [ $status -ne 0 ]; then
    echo "The catalogues are not in step with the sources: run" \
         "cmake --build build --target scanviewer_lupdate and fill in the new translations." >&2
    exit $status
fi

# The entries as lupdate lays them out, which the catalogues now are: a
# context's <name> on a line, a <source> that may run over several lines,
# then its <translation>.
for catalogue in "${catalogues[@]}"; do
    untranslated=$(awk '
        /<name>/ { context = $0; sub(/^[ \t]*<name>/, "", context); sub(/<\/name>.*/, "", context) }
        /<source>/ { source = ""; in_source = 1 }
        in_source {
            source = source (source == "" ? "" : "\n") $0
            if (/<\/source>/) {
                in_source = 0
                sub(/^[ \t]*<source>/, "", source)
                sub(/<\/source>.*$/, "", source)
            }
            next
        }
        /<translation/ && (/type="unfinished"/ || /<translation><\/translation>/ || /<translation\/>/) {
            printf "  %s: \"%s\"\n", context, source
        }' "$catalogue")
    if [ -n "$untranslated" ]; then
        echo "$catalogue has no translation (or an unfinished one) of:" >&2
        printf '%s\n' "$untranslated" >&2
        status=1
    fi
done
if [ $status -ne 0 ]; then
    echo "Fill in each translation (in Qt Linguist, or in an editor: remove type=\"unfinished\")." >&2
fi
exit $status
