// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "cellfocusannouncer.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QEvent>

CellFocusAnnouncer::CellFocusAnnouncer(QAbstractItemView *view) : QObject(view), view(view)
{
    view->installEventFilter(this);
}

bool CellFocusAnnouncer::eventFilter(QObject *watched, QEvent *event)
{
    // Qt tells of the view's own focus after its focus-in event: the cell
    // comes after that, so that it is what the screen reader reads last.
    if (event->type() == QEvent::FocusIn && QAccessible::isActive())
        QMetaObject::invokeMethod(this, &CellFocusAnnouncer::announce, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

void CellFocusAnnouncer::announce()
{
    const QModelIndex current = view->currentIndex();
    if (!view->hasFocus() || !current.isValid())
        return;
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(view);
    QAccessibleTableInterface *cells = table ? table->tableInterface() : nullptr;
    QAccessibleInterface *cell = cells ? cells->cellAt(current.row(), current.column()) : nullptr;
    if (!cell)
        return;
    QAccessibleEvent focus(view, QAccessible::Focus);
    focus.setChild(table->indexOfChild(cell));
    QAccessible::updateAccessibility(&focus);
}
