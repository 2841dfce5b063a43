// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#ifndef APPICON_H
#define APPICON_H

#include <QIcon>

// The program's icon for its windows, read from the resource bundle, where
// the build draws it from packaging/tavro-scan-log.svg: no SVG plugin is
// needed at run time. Needs a QGuiApplication.

// The program's icon, at every size compiled in (those desktops ask for).
QIcon applicationIcon();

#endif // APPICON_H
