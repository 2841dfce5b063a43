// SPDX-FileCopyrightText: 2027 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#ifndef SHOWNROWS_H
#define SHOWNROWS_H

#include "data.h"
#include "knownchunks.h"

#include <QList>

// What the window keeps of the rows its table shows, from one load to the
// next, beside the cells: the chunks of the log they were read from, so that
// the next load sets only the rows that changed, and their records while the
// record list is empty (after a load that found no log to read, which leaves
// the rows on screen).
class ShownRows
{
public:
    // Empties records, the records of the rows, keeping them aside.
    void setAside(QList<Data> &records);
    // Puts the records set aside back into the empty records.
    void takeBack(QList<Data> &records);

    KnownChunks chunks;

private:
    QList<Data> aside;
};

#endif // SHOWNROWS_H
