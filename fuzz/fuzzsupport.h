// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#ifndef FUZZSUPPORT_H
#define FUZZSUPPORT_H

#include <QString>

// Sets up what a fuzz target needs before its first input: the Qt
// application (offscreen, its debug output silenced) and a scratch folder,
// removed at exit. Returns the path of fileName in that folder.
QString startFuzzing(char *programName, const char *fileName);

#endif // FUZZSUPPORT_H
