// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "waylandsession.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <algorithm>

namespace WaylandSession {

namespace {

// Returns the program's standard output, or an empty array when it cannot start, crashes, exits
// with another code than 0 or takes over ten seconds. In the last case the destructor of the local
// QProcess kills it, so no child outlives the call.
QByteArray run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

QJsonDocument swaymsg(const QStringList &arguments)
{
    // Output that is empty or no JSON parses to a null document, whose array() and object() are
    // empty: the callers below read on without a check, and isThere() tests for the null itself.
    return QJsonDocument::fromJson(
        run(QStringLiteral("swaymsg"), QStringList{ "--raw" } + arguments));
}

QRect rectOf(const QJsonObject &object)
{
    return QRect(object[QLatin1String("x")].toInt(), object[QLatin1String("y")].toInt(),
                 object[QLatin1String("width")].toInt(), object[QLatin1String("height")].toInt());
}

// The windows among node and the nodes below it, tiled or floating.
void collect(const QJsonObject &node, QList<Window> &found)
{
    // Only a node with a "shell" key is taken for a window; the others are just walked through.
    if (node.contains(QLatin1String("shell"))) {
        Window window;
        window.title = node[QLatin1String("name")].toString();
        window.appId = node[QLatin1String("app_id")].toString();
        window.shell = node[QLatin1String("shell")].toString();
        // The inside lies in the node's rectangle, where window_rect says.
        const QRect outer = rectOf(node[QLatin1String("rect")].toObject());
        const QRect inner = rectOf(node[QLatin1String("window_rect")].toObject());
        // With rect at (100, 50) and window_rect at (2, 26), 800 by 600, the result is 800 by 600
        // at (102, 76).
        window.rect = inner.translated(outer.topLeft());
        window.focused = node[QLatin1String("focused")].toBool();
        found << window;
    }
    for (const char *children : { "nodes", "floating_nodes" }) {
        for (const QJsonValue child : node[QLatin1String(children)].toArray())
            collect(child.toObject(), found);
    }
}

QJsonObject output()
{
    return swaymsg({ "-t", "get_outputs" }).array().first().toObject();
}

} // namespace

bool isThere()
{
    // The variables are looked at first, so that outside a session no swaymsg is started.
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && !qEnvironmentVariableIsEmpty("SWAYSOCK") && !swaymsg({ "-t", "get_version" }).isNull();
}

QList<Window> windows()
{
    QList<Window> found;
    collect(swaymsg({ "-t", "get_tree" }).object(), found);
    return found;
}

std::optional<Window> waitForWindow(const QString &title, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // The body runs before the clock is read, so a timeout of 0 still looks once, which
    // waitUntilGone() needs. Titles must match exactly, and the first match in tree order wins.
    do {
        for (const Window &window : windows()) {
            if (window.title == title)
                return window;
        }
        QTest::qWait(100);
    } while (clock.elapsed() < timeoutMs);
    return std::nullopt;
}

bool waitUntilGone(const QString &title, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (waitForWindow(title, 0)) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QTest::qWait(100);
    }
    return true;
}

bool command(const QString &command)
{
    const QJsonArray results = swaymsg({ command }).array();
    // The answer is a list of results, and each must report success. all_of is true for an empty
    // list, hence the check before it: a failed swaymsg run gives one.
    return !results.isEmpty()
        && std::all_of(results.begin(), results.end(), [](const QJsonValue &result) {
               return result.toObject()[QLatin1String("success")].toBool();
           });
}

bool type(const QStringList &keys)
{
    // Each run of wtype is a keyboard of its own, whose first key the window
    // may miss while it takes the new keyboard's layout: a Shift goes first.
    QProcess wtype;
    wtype.start(QStringLiteral("wtype"),
                QStringList{ "-s", "300", "-k", "Shift_L", "-s", "200", "-d", "30" } + keys);
    return wtype.waitForFinished(20000) && wtype.exitStatus() == QProcess::NormalExit
        && wtype.exitCode() == 0;
}

QRect outputArea()
{
    return rectOf(output()[QLatin1String("rect")].toObject());
}

double outputScale()
{
    return output()[QLatin1String("scale")].toDouble();
}

QImage screenshot(const QString &name)
{
    const QString path = QStringLiteral(SCREENSHOT_DIR "/") + name;
    // Without this, a picture from an earlier run could pass for the new one.
    QFile::remove(path);
    // execute() returns a negative number when grim cannot start or crashes, so that too gives a
    // null image.
    if (QProcess::execute(QStringLiteral("grim"), { path }) != 0)
        return {};
    return QImage(path);
}

} // namespace WaylandSession
