// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#ifndef TOOLTIPTEXT_H
#define TOOLTIPTEXT_H

#include <QCoreApplication>
#include <QString>

class QFont;
class QPoint;
class QRect;
class QSize;

// The text of a tool tip that must not outgrow the screen. A tip that is
// taller than the screen is placed partly off it, and one that covers the
// pointer goes again at once: a long text is cut to the room the tip has,
// and the tip says that it goes on and how long it is.
class ToolTipText
{
    Q_DECLARE_TR_FUNCTIONS(ToolTipText)

public:
    // Qt puts a tip a cursor's height below the pointer, or above it with its
    // lower edge 24 pixels higher than that: this far from the pointer, either
    // keeps clear of it for a cursor up to 24 pixels high.
    static constexpr int cursorClearance = 24;

    // The room a tip for the pointer at pointer has on the screen part
    // available: the width of that part, and the height of the larger of
    // its parts above and below the pointer, where Qt puts a tip, less the
    // height of the cursor that the tip keeps clear of.
    static QSize roomBeside(const QPoint &pointer, const QRect &available);

    // What a tip, in font, shows of text within room (the tip's own frame
    // and margins included): the text as it is where that fits; otherwise
    // the text wrapped, to a width that reads well or, where that is too
    // tall, to the room's width; and where even that is too tall, the lines
    // that fit, then a note that the text goes on, with its length. An
    // empty text, or a room too small for that note, gives an empty text:
    // no tip.
    static QString fitted(const QString &text, const QFont &font, const QSize &room);
};

#endif // TOOLTIPTEXT_H
