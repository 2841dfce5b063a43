// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "celldelegate.h"

#include "tipplacement.h"
#include "tooltiptext.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

QColor CellDelegate::frameColour(const QPalette &palette, QPalette::ColorGroup group)
{
    // Away from the base, so that the frame shows on a selected cell (the
    // highlight) and an unselected one alike: darker on a light base,
    // lighter on a dark one.
    const QColor highlight = palette.color(group, QPalette::Highlight);
    return palette.color(group, QPalette::Base).lightness() < 128 ? highlight.lighter(150)
                                                                  : highlight.darker(140);
}

void CellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    if (!view || index != view->currentIndex())
        return;
    // The current cell shows wherever the focus is: in the inactive colours
    // while it is elsewhere (on a button after a click, in a message box).
    const QPalette::ColorGroup group =
        option.state & QStyle::State_HasFocus ? QPalette::Active : QPalette::Inactive;
    QPen pen(frameColour(option.palette, group), 2);
    pen.setJoinStyle(Qt::MiterJoin);
    painter->save();
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
    painter->restore();
}

// Whether the text of the cell at index, drawn in option.rect, is cut by the
// cell or by the edge of the view's viewport.
static bool textIsCut(const QStyledItemDelegate &delegate, const QAbstractItemView &view,
                      const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // The size the text asks for, wrapped at the cell's width where the
    // view wraps, against the part of the cell that is on screen.
    const QSize wanted = delegate.sizeHint(option, index);
    const QRect shown = option.rect & view.viewport()->rect();
    return wanted.width() > shown.width() || wanted.height() > shown.height();
}

bool CellDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                             const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString text = index.data(Qt::DisplayRole).toString();
    // The tip goes beside the pointer, and cuts a text that would outgrow
    // the room there.
    const TipPlacement placement(view->viewport(), event->pos(), event->globalPos());
    QString tip;
    if (!text.isEmpty() && textIsCut(*this, *view, option, index))
        tip = ToolTipText::fitted(text, QToolTip::font(), placement.room());
    if (tip.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    placement.show(tip, option.rect);
    return true;
}
