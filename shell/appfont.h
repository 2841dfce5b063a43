// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#ifndef APPFONT_H
#define APPFONT_H

#include <QFont>
#include <QStringList>

// The interface font: the Chinese font compiled into the program, or else a
// Chinese font of the system. Needs a QGuiApplication; the embedded font must
// be the first application font the process adds.

// Replaces font with the compiled-in Chinese font or, failing that, the first
// of the known Chinese system families that is installed; tells the user when
// there is none and leaves font as it was.
void GetAppFont(QFont &font);

// The choice made by GetAppFont, given the system's families (taken before
// the font file is added) and the font file.
void chooseAppFont(QFont &font, const QStringList &systemFamilies, const QString &fontFile);

#endif // APPFONT_H
