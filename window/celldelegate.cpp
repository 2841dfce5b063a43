// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "celldelegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QTextDocument>
#include <QToolTip>

void CellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    if (!(option.state & QStyle::State_HasFocus))
        return;
    // Darker than the highlight, so that it shows on a selected cell too.
    QPen pen(option.palette.color(QPalette::Active, QPalette::Highlight).darker(140), 2);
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
    if (text.isEmpty() || !textIsCut(*this, *view, option, index)) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    // Qt renders a tool tip that looks like markup as markup: such a text
    // goes as markup of its plain text, so that it shows as written.
    QToolTip::showText(
        event->globalPos(),
        Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap) : text,
        view->viewport(), option.rect);
    return true;
}
