// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "tipplacement.h"

#include "tooltiptext.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QScreen>
#include <QToolTip>
#include <QVersionNumber>
#include <QWidget>
#include <QWindow>

namespace {

// Whether the windows' places on the screen are known: not on Wayland.
bool placesKnown()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// Whether Qt's Wayland plugin passes a popup's placement, from its window's
// properties, to the compositor: 6.8 does, 6.4 does not.
bool compositorPlacesTips()
{
    return QLibraryInfo::version() >= QVersionNumber(6, 8);
}

// The bits of the placement's constraint adjustments (xdg_positioner): the
// tip may slide sideways, and go above the pointer when it would leave the
// screen below it.
constexpr uint slideSideways = 1;
constexpr uint flipUpwards = 8;

// Asks the compositor to put tip below the pointer at pointer (in the
// coordinates of the tip's window's parent), clear of the cursor, or above
// it where the tip does not fit below. Qt reads these properties when it
// shows the tip and when it moves a tip that shows.
void anchor(QWidget *tip, const QPoint &pointer)
{
    QWindow *window = tip->windowHandle();
    if (!window)
        return;
    const int clearance = ToolTipText::cursorClearance;
    window->setProperty("_q_waylandPopupAnchorRect",
                        QRect(pointer.x(), pointer.y() - clearance, 1, 2 * clearance));
    window->setProperty("_q_waylandPopupAnchor",
                        QVariant::fromValue(Qt::Edges(Qt::BottomEdge | Qt::LeftEdge)));
    window->setProperty("_q_waylandPopupGravity",
                        QVariant::fromValue(Qt::Edges(Qt::BottomEdge | Qt::RightEdge)));
    window->setProperty("_q_waylandPopupConstraintAdjustment", slideSideways | flipUpwards);
}

// While it lives, anchors each tool tip that Qt shows anew: the show event
// comes just before Qt makes the tip's popup.
class NewTipAnchor : public QObject
{
public:
    explicit NewTipAnchor(const QPoint &pointer) : pointer(pointer)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget->windowType() == Qt::ToolTip)
                anchor(widget, pointer);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const QPoint pointer;
};

} // namespace

TipPlacement::TipPlacement(QWidget *widget, const QPoint &pointer, const QPoint &globalPointer)
    : widget(widget)
    , globalPointer(globalPointer)
{
    QScreen *screen = widget->screen();
    if (placesKnown()) {
        // The tip goes on the screen the pointer is on.
        if (QScreen *underPointer = screen->virtualSiblingAt(globalPointer))
            screen = underPointer;
        tipRoom = ToolTipText::roomBeside(globalPointer, screen->availableGeometry());
        return;
    }
    const QWidget *window = widget->window();
    pointerInWindow = widget->mapTo(window, pointer);
    anchored = compositorPlacesTips();
    const QRect available = screen->availableGeometry();
    tipRoom =
        QSize(available.width(),
              heightInWindow(pointerInWindow.y(), window->height(), available.height(), anchored));
}

void TipPlacement::show(const QString &text, const QRect &area) const
{
    if (!anchored) {
        QToolTip::showText(globalPointer, text, widget, area);
        return;
    }
    // A tip that shows already is moved to the new place.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->windowType() == Qt::ToolTip && window->isVisible())
            anchor(window, pointerInWindow);
    }
    const NewTipAnchor newTip(pointerInWindow);
    QToolTip::showText(globalPointer, text, widget, area);
}

int TipPlacement::heightInWindow(int pointerY, int windowHeight, int screenHeight, bool flips)
{
    // The window is on the screen: at least its own parts beside the pointer
    // are there.
    const int clearance = ToolTipText::cursorClearance;
    const int below = windowHeight - pointerY - clearance;
    if (!flips)
        return qMax(0, below);
    // Of the parts above and below the pointer, one is at least half the
    // screen, less the cursor's clearance.
    const int above = pointerY - clearance;
    return qMax(0, qMax(screenHeight / 2 - clearance, qMax(above, below)));
}
