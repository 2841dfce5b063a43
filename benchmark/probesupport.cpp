// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "probesupport.h"

#include "benchtuning.h"
#include "installsettings.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <stdio.h>
#include <sys/resource.h>
#include <unistd.h>

// Returns the figure after key, which the file gives in kB, as MiB: "20480 kB" becomes 20. The key
// must include its colon, or the number does not convert. Returns -1 when the file does not open
// or no line starts with key.
double ProbeSupport::statusMiB(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    // The file reports no size: read to its end.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

// Adds user and system time over all threads of the process, so it can exceed the elapsed time.
double ProbeSupport::processorSeconds()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &time) { return time.tv_sec + time.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Ends the process through fail when no widget has the name, so callers use the result without a
// null check.
QWidget *ProbeSupport::topLevel(const char *name)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String(name))
            return widget;
    }
    fail(name);
}

void ProbeSupport::fail(const char *what)
{
    printf("failed: %s\n", what);
    // _exit does not flush stdio's buffers, so the message would be lost in a pipe without this.
    fflush(stdout);
    _exit(1);
}

// Follows the native windows, whose names are their widgets' names with "Window" added. A window
// can be exposed repeatedly, so the two flags let each stage start once. Returning false lets
// every event go on to its receiver.
bool ProbeSupport::LoginProbe::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Expose || !watched->isWindowType())
        return false;
    if (!loginSeen && watched->objectName() == QLatin1String("LoginDialogWindow")) {
        loginSeen = true;
        // Queued, so that this expose event is delivered before the login begins.
        QTimer::singleShot(0, this, &LoginProbe::logIn);
    } else if (!mainSeen && watched->objectName() == QLatin1String("MainWindowWindow")) {
        mainSeen = true;
        QTimer::singleShot(settleMs, this, [this] { mainWindowShown(topLevel("MainWindow")); });
    }
    return false;
}

// Prints the peak before filling in the dialog, so that the figure leaves out what the login sets
// off.
void ProbeSupport::LoginProbe::logIn()
{
    printf("start and login dialog: peak %.0f MiB\n", peakResidentMiB());
    fflush(stdout);
    QWidget *dialog = topLevel("LoginDialog");
    dialog->findChild<QLineEdit *>(QStringLiteral("txt_userName"))
        ->setText(QString::fromLatin1(InstallSettings::initialUserName()));
    dialog->findChild<QLineEdit *>(QStringLiteral("txt_password"))
        ->setText(QString::fromLatin1(InstallSettings::initialPassword()));
    dialog->findChild<QPushButton *>(QStringLiteral("login"))->click();
}

// Needs the application object to exist: a filter on it sees the events of the GUI thread's
// objects, the windows included.
void ProbeSupport::install(LoginProbe *probe)
{
    BenchTuning::applyFromEnvironment();
    QCoreApplication::instance()->installEventFilter(probe);
}
