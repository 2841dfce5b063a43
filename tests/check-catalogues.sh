#!/bin/bash
# Fails, showing the difference, when the catalogues are not what the target
# scanviewer_lupdate would make of them: a text of the sources without an
# entry, or an entry for a text no longer used. Works on copies, so the
# catalogues of the source tree stay as they are.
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
fi
exit $status
