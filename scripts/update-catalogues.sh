#!/bin/bash
# Brings the translation sources setting/ui.ts and setting/merivo_ui.ts in
# step with the code and both brands' forms: a text passed to translation
# gets an entry (its translation left empty, for the translator), a text no
# longer used loses its entry, and the locations follow the sources.
# Existing translations stay as they are. Run it after changing a translated
# text, fill in the new translations (Qt Linguist, linguist-qt6, or an
# editor), and commit the .ts files; the build compiles them.
#
# --check changes nothing: it fails, showing the difference, when the
# catalogues lack a text of the sources or hold one they no longer use.
set -euo pipefail
. "$(dirname "$0")/common.sh"

check=false
[ "${1:-}" = --check ] && check=true

# The build's tests name the lupdate of the Qt they build with.
lupdate=${LUPDATE:-$(qtpaths6 --query QT_HOST_BINS 2>/dev/null || echo /usr/lib/qt6/bin)/lupdate}
if [ ! -x "$lupdate" ]; then
    echo "$0: needs lupdate, from the Debian package qt6-l10n-tools; scripts/install-deps.sh installs it" >&2
    exit 1
fi
catalogues=(setting/ui.ts setting/merivo_ui.ts)
sources=(main.cpp appfont.cpp mainwindow.cpp logindialog.cpp
         tavro/mainwindow.ui tavro/logindialog.ui merivo/mainwindow.ui merivo/logindialog.ui)

update() {
    "$lupdate" -silent -no-obsolete -locations absolute "${sources[@]}" -ts "$@"
    # lupdate writes the newest TS format; the catalogues stay at version
    # 2.0, which holds everything they use.
    sed -i 's/^<TS version="[0-9.]*"/<TS version="2.0"/' "$@"
}

if ! $check; then
    update "${catalogues[@]}"
    exit 0
fi

# Updated copies, compared with the originals but for the locations, which
# follow every edit of the sources.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
copies=()
for catalogue in "${catalogues[@]}"; do
    cp "$catalogue" "$work/"
    copies+=("$work/$(basename "$catalogue")")
done
update "${copies[@]}"
status=0
for catalogue in "${catalogues[@]}"; do
    if ! diff -u --label "$catalogue" --label "$catalogue, in step with the sources" \
            <(grep -v '<location ' "$catalogue") \
            <(grep -v '<location ' "$work/$(basename "$catalogue")"); then
        status=1
    fi
done
if [ $status -ne 0 ]; then
    echo "The catalogues are not in step with the sources: run scripts/update-catalogues.sh" \
         "and fill in the new translations." >&2
fi
exit $status
