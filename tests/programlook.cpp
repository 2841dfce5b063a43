// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "programlook.h"

#include "appfont.h"

#include <QApplication>
#include <QFont>
#include <QTranslator>

bool takeTheProgramsLook(QTranslator &translator)
{
    QFont font;
    GetAppFont(font);
    QApplication::setFont(font);
    if (!translator.load(QStringLiteral(":/setting/ui.qm")))
        return false;
    QCoreApplication::installTranslator(&translator);
    return true;
}
