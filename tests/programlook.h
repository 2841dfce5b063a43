// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#ifndef PROGRAMLOOK_H
#define PROGRAMLOOK_H

class QTranslator;

// Gives the test's windows the font and the catalogue that the program sets
// at its start, so that they are laid out as the program's own (the column
// titles set the widths of the columns that fit their contents). translator
// must live as long as the windows; false when the catalogue did not load.
bool takeTheProgramsLook(QTranslator &translator);

#endif // PROGRAMLOOK_H
