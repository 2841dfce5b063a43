// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#ifndef COLUMNLAYOUT_H
#define COLUMNLAYOUT_H

#include "datacolumns.h"

#include <QHeaderView>

// How the table sizes the column of dataColumns at column: only the file
// name stretches, to take the width the others leave; every other column
// keeps the width of its contents.
constexpr QHeaderView::ResizeMode columnResizeMode(int column)
{
    return dataColumns[column].field == &Data::fileName ? QHeaderView::Stretch
                                                        : QHeaderView::ResizeToContents;
}

#endif // COLUMNLAYOUT_H
