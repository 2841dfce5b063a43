// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#ifndef WAYLANDSESSION_H
#define WAYLANDSESSION_H

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

// The Wayland session of scripts/with-sway.sh as the tests see it: the
// windows as the compositor, sway, tells them (the waits let the test's own
// windows draw meanwhile), keys typed through its virtual keyboard (wtype)
// and pictures of its output (grim).
namespace WaylandSession {

struct Window
{
    QString title;
    // The application id, by which the desktop finds the window's launcher.
    QString appId;
    // "xdg_shell" for a Wayland client, "xwayland" for an X11 one.
    QString shell;
    // The window's inside on the output, in the compositor's (scaled)
    // pixels; its frame and title bar lie around it.
    QRect rect;
    bool focused = false;
};

// Whether the tests run in such a session.
bool isThere();

QList<Window> windows();
std::optional<Window> waitForWindow(const QString &title, int timeoutMs = 15000);
bool waitUntilGone(const QString &title, int timeoutMs = 10000);

// Runs one of sway's commands; false when sway refuses it.
bool command(const QString &command);

// Types into the focused window: wtype's arguments (text, -k KEY, ...).
bool type(const QStringList &keys);

// The output's area in the compositor's pixels, and its scale: how many of
// the output's own pixels a compositor's pixel takes across.
QRect outputArea();
double outputScale();

// A picture of the output in its own pixels, kept as name among the tests'
// pictures.
QImage screenshot(const QString &name);

} // namespace WaylandSession

#endif // WAYLANDSESSION_H
