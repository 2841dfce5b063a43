// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "appfont.h"

#include <QFontDatabase>
#include <QMessageBox>

void GetAppFont(QFont &font)
{
    chooseAppFont(font, QFontDatabase::families(), QStringLiteral(":/setting/SIMHEI.TTF"));
}

void chooseAppFont(QFont &font, const QStringList &systemFamilies, const QString &fontFile)
{
    // The font file is the first application font of the process: id 0 when it loads.
    const int id = QFontDatabase::addApplicationFont(fontFile);
    if (id == 0) {
        const QStringList families = QFontDatabase::applicationFontFamilies(0);
        if (!families.isEmpty())
            font = QFont(families.first(), -1, -1, false);
        return;
    }
    for (const char *family :
         { "Wenquanyi Bitmap Song", "Song Ti", "Ar Pl Uming Cn", "Ar Pl Ukai Cn" }) {
        if (systemFamilies.contains(QLatin1String(family), Qt::CaseSensitive)) {
            font = QFont(QLatin1String(family), -1, -1, false);
            return;
        }
    }
    // Shown before the catalogue is installed, so it stays in English.
    QMessageBox box;
    box.setText(QStringLiteral("Error occured when showing Fonts!"));
    box.exec();
}
