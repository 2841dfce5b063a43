// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

// Runs the part of a test case that needs the file permissions of an
// ordinary user: when started as root it becomes nobody before anything
// else, then does what its first argument names and writes what it saw on
// standard output. The tests start it through runUnprivileged(); the
// engine's own case, which needs no widgets, is unprivilegedread's.
//
//   login PATH      the login dialog on the credential file at PATH: the
//                   debug messages of its construction, then "user: NAME"
//   reload PATH     the same, with the messages of a second load only
//   clear PATH      the main window on the scan log at PATH, its clear
//                   button clicked: "box: TEXT" for each message box, then
//                   "rows: N"
//   lock PATH SOCKET
//                   the single-instance lock on the pid file at PATH, taken
//                   and let go: "locked", or nothing when another holds it;
//                   what it logs goes to the socket (see syslogstandin.h)
//
// Exit status: 0 when the case ran, 2 for a wrong command line, 125 when the
// rights could not be dropped; a case may end the process itself.
#include "logindialog.h"
#include "mainwindow.h"
#include "singleinstance.h"
#include "syslogstandin.h"
#include "testsupport.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>

#include <stdio.h>

static void print(const QString &text)
{
    fputs(text.toUtf8().constData(), stdout);
}

static void login(const QString &path, bool reload)
{
    std::unique_ptr<DebugCapture> capture;
    if (!reload)
        capture = std::make_unique<DebugCapture>();
    LoginDialog dialog(path);
    if (reload) {
        capture = std::make_unique<DebugCapture>();
        dialog.load(path);
    }
    for (const QString &message : capture->messages())
        print(message);
    print(QStringLiteral("user: %1\n").arg(dialog.currentUserName()));
}

static void clear(const QString &path)
{
    MainWindow window(path);
    MessageBoxCloser closer;
    window.findChild<QPushButton *>(QStringLiteral("btn_clear"))->click();
    for (const MessageBoxCloser::Box &box : std::as_const(closer.boxes))
        print(QStringLiteral("box: %1\n").arg(box.text));
    print(QStringLiteral("rows: %1\n")
              .arg(window.findChild<QTableWidget *>(QStringLiteral("showTable"))->rowCount()));
}

int main(int argc, char *argv[])
{
    if (!dropRootRights())
        return 125;
    // Its windows are for the case alone, whoever starts it and whatever
    // display there is.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() != (arguments.value(0) == QLatin1String("lock") ? 3 : 2))
        return 2;
    const QString &command = arguments.at(0);
    const QString &path = arguments.at(1);
    if (command == QLatin1String("login") || command == QLatin1String("reload")) {
        login(path, command == QLatin1String("reload"));
    } else if (command == QLatin1String("clear")) {
        clear(path);
    } else if (command == QLatin1String("lock")) {
        const QByteArray socket = QFile::encodeName(arguments.at(2));
        sendSyslogTo(socket.constData());
        if (!already_running(QFile::encodeName(path).constData()))
            print(QStringLiteral("locked\n"));
    } else {
        return 2;
    }
    fflush(stdout);
    return 0;
}
