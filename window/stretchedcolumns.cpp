// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "stretchedcolumns.h"

#include <QHeaderView>
#include <QResizeEvent>

StretchedColumns::StretchedColumns(QHeaderView *header) : QObject(header), header(header)
{
    header->installEventFilter(this);
}

void StretchedColumns::shrink(QHeaderView &header)
{
    for (int section = 0; section < header.count(); ++section) {
        if (header.sectionResizeMode(section) == QHeaderView::Stretch)
            header.resizeSection(section, header.minimumSectionSize());
    }
}

bool StretchedColumns::eventFilter(QObject *watched, QEvent *event)
{
    // Before the header lays its sections out for its new width. Where that
    // leaves room, the header shares it out itself; shrinking only where it
    // leaves none keeps the sections from flickering through their least
    // width on every resize.
    if (watched == header && event->type() == QEvent::Resize) {
        int othersWidth = 0;
        for (int section = 0; section < header->count(); ++section) {
            if (header->sectionResizeMode(section) != QHeaderView::Stretch
                && !header->isSectionHidden(section))
                othersWidth += header->sectionSize(section);
        }
        if (static_cast<QResizeEvent *>(event)->size().width() <= othersWidth)
            shrink(*header);
    }
    return QObject::eventFilter(watched, event);
}
