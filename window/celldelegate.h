// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#ifndef CELLDELEGATE_H
#define CELLDELEGATE_H

#include <QColor>
#include <QPalette>
#include <QStyledItemDelegate>

// Draws the table's cells as the style does, with two additions for the
// operator: the current cell is framed in the palette's highlight colour,
// whether or not the table has the focus (the styles' own focus marks are
// faint, wait for a key press and go with the focus), and hovering a cell
// whose text is cut shows the whole text as a tool tip, as much of it as
// fits the screen.
class CellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The colour of the current cell's frame in palette's colour group: the
    // active one while the table has the focus, the inactive one otherwise.
    static QColor frameColour(const QPalette &palette, QPalette::ColorGroup group);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;
};

#endif // CELLDELEGATE_H
