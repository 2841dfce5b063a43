// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "tableviewstate.h"

#include "stretchedcolumns.h"

#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTableView>

namespace {

// Some of the last row shows in the viewport.
bool showsLastRow(const QTableView &table)
{
    const int rows = table.model()->rowCount();
    if (rows == 0)
        return false;
    const int top = table.rowViewportPosition(rows - 1);
    return top < table.viewport()->height() && top + table.rowHeight(rows - 1) > 0;
}

} // namespace

TableViewState::TableViewState(const QTableView &table)
    : currentRow(table.currentIndex().row())
    , currentColumn(table.currentIndex().column())
    , horizontalScroll(table.horizontalScrollBar()->value())
    , verticalScroll(table.verticalScrollBar()->value())
    , lastRowInView(showsLastRow(table))
    , currentInLastRow(currentRow >= 0 && currentRow == table.model()->rowCount() - 1)
{
}

void TableViewState::restore(QTableView &table) const
{
    // Where the other columns leave no room, a stretched column would keep
    // the width it had in the table emptied in the middle of the read, laid
    // out against whatever width the view had then: at construction, that
    // of a window never shown.
    StretchedColumns::shrink(*table.horizontalHeader());
    // The scroll bars' ranges, and the columns, for the new rows now.
    table.doItemsLayout();

    QAbstractItemModel *model = table.model();
    const int rows = model->rowCount();
    if (rows == 0 || model->columnCount() == 0)
        return;
    const bool hadCurrent = currentRow >= 0 && currentColumn >= 0;
    const int row = currentInLastRow && lastRowInView ? rows - 1 : qMin(currentRow, rows - 1);
    const QModelIndex current = hadCurrent
        ? model->index(row, qMin(currentColumn, model->columnCount() - 1))
        : model->index(0, 0);
    table.selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    // After the current cell, which scrolls itself into view.
    table.horizontalScrollBar()->setValue(horizontalScroll);
    if (lastRowInView)
        table.scrollToBottom();
    else
        table.verticalScrollBar()->setValue(verticalScroll);
}
