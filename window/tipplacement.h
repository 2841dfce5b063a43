// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#ifndef TIPPLACEMENT_H
#define TIPPLACEMENT_H

#include <QPoint>
#include <QSize>

class QRect;
class QString;
class QWidget;

// Where a cell's tool tip goes, and the room it has there.
//
// Under X11 Qt knows where the window and the pointer are on the screen: it
// puts the tip below the pointer, or above it where the room below is too
// small, and the room is the larger of the screen's parts beside the
// pointer.
//
// A Wayland client knows neither. Qt counts the window's top left corner as
// the screen's, and the compositor places the tip, a popup of the window,
// where Qt asks relative to the window; by default it slides a tip that
// would leave the screen back onto it, over the pointer. There the room is
// what is sure to be free beside the pointer wherever the window is: where
// the compositor can be asked to put the tip below the pointer or, when it
// does not fit there, above it (Qt 6.8 lets it be asked), the larger of the
// window's parts above and below the pointer, and at least half the
// screen; elsewhere (Qt 6.4) the window's part below the pointer alone.
class TipPlacement
{
public:
    // The tip for the pointer at pointer in widget (the table's viewport),
    // which Qt gives as globalPointer.
    TipPlacement(QWidget *widget, const QPoint &pointer, const QPoint &globalPointer);

    // The room the tip has, its frame included.
    QSize room() const { return tipRoom; }

    // Shows text as Qt's tool tip, beside the pointer, until the pointer
    // leaves area (in the widget).
    void show(const QString &text, const QRect &area) const;

    // The height of the room of a tip on a Wayland compositor, for a pointer
    // pointerY pixels below the top of a window windowHeight pixels high, on
    // a screen screenHeight pixels high; flips: whether the compositor puts
    // the tip above the pointer when it does not fit below.
    static int heightInWindow(int pointerY, int windowHeight, int screenHeight, bool flips);

private:
    QWidget *widget;
    QPoint globalPointer;
    // Where the compositor is asked to place the tip: the pointer, in the
    // window's coordinates; unused where Qt places it.
    QPoint pointerInWindow;
    bool anchored = false;
    QSize tipRoom;
};

#endif // TIPPLACEMENT_H
