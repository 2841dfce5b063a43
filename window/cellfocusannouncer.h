// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#ifndef CELLFOCUSANNOUNCER_H
#define CELLFOCUSANNOUNCER_H

#include <QObject>

class QAbstractItemView;

// Tells assistive technologies, a screen reader among them, which cell of
// the view is current whenever the view gets the keyboard focus. Qt tells
// them of the view alone then, and of a cell only when the current cell
// moves: the first cell, current when the window opens, and the cell that
// Shift+Tab comes back to would go unannounced until an arrow key moves.
class CellFocusAnnouncer : public QObject
{
public:
    // The announcer of view, which owns it.
    explicit CellFocusAnnouncer(QAbstractItemView *view);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void announce();

    QAbstractItemView *const view;
};

#endif // CELLFOCUSANNOUNCER_H
