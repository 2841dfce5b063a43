// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#ifndef TABLEVIEWSTATE_H
#define TABLEVIEWSTATE_H

class QTableView;

// Where the operator is in a table whose rows a read replaces: taken before
// the old rows go, put back once the new rows are in, so that a refresh of
// the same log shows the same table, columns, current cell and scroll
// position alike. A table whose last row was in view follows the end of the
// log, as a terminal does: it shows the new last row.
class TableViewState
{
public:
    explicit TableViewState(const QTableView &table);

    // Sizes the stretched columns by the new rows alone and puts the current
    // cell and the scroll position back where the rows allow: the current
    // row as far as the last row, the first cell of a table that had none.
    // The current cell is not selected. Where the last row was in view, the
    // table scrolls to its new last row, and a current cell in the last row
    // moves to the new one.
    void restore(QTableView &table) const;

private:
    int currentRow;
    int currentColumn;
    int horizontalScroll;
    int verticalScroll;
    bool lastRowInView;
    bool currentInLastRow;
};

#endif // TABLEVIEWSTATE_H
