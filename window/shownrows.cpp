// SPDX-FileCopyrightText: 2027 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "shownrows.h"

void ShownRows::setAside(QList<Data> &records)
{
    // A second load that finds no log keeps what the first set aside.
    if (!records.isEmpty())
        aside = std::move(records);
    records = QList<Data>();
}

void ShownRows::takeBack(QList<Data> &records)
{
    if (aside.isEmpty())
        return;
    Q_ASSERT(records.isEmpty());
    records = std::move(aside);
    aside = QList<Data>();
}
