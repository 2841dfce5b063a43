#!/bin/bash
# Brings the translation sources setting/ui.ts and setting/merivo_ui.ts in
# step with the code and both brands' forms: a text passed to translation
# gets an entry (its translation left empty, for the translator), a text no
# longer used loses its entry, and the locations follow the sources.
# Existing translations stay as they are. Run it after changing a translated
# text, fill in the new translations (Qt Linguist, linguist-qt6, or an
# editor), and commit the .ts files; the build compiles them.
set -euo pipefail
. "$(dirname "$0")/common.sh"

scripts/install-deps.sh --check qt6-l10n-tools
lupdate="$(qtpaths6 --query QT_HOST_BINS)/lupdate"
"$lupdate" -no-obsolete -locations absolute \
    main.cpp appshell.cpp mainwindow.cpp logindialog.cpp \
    tavro/mainwindow.ui tavro/logindialog.ui merivo/mainwindow.ui merivo/logindialog.ui \
    -ts setting/ui.ts setting/merivo_ui.ts
# lupdate writes the newest TS format; the catalogues stay at version 2.0,
# which holds everything they use.
sed -i 's/^<TS version="[0-9.]*"/<TS version="2.0"/' setting/ui.ts setting/merivo_ui.ts
