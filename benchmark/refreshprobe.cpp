// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

// Linked into the benchmark's refresh build of the program only: logs in with
// the initial credential once the login dialog is shown, lets the main window
// draw, then clicks "refreash" three times and "clear list" once, printing on
// standard output the peak resident memory of the process after each step,
// the time of each refresh until the window is drawn again, and the resident
// memory after the clear. Then it ends the process. The loading takes the
// benchmark's tuning.
#include "benchtuning.h"
#include "installsettings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <stdio.h>
#include <unistd.h>

namespace {

// A figure of /proc/self/status in MiB: the peak resident memory so far
// (VmHWM:), or the resident memory now (VmRSS:).
double statusMiB(const char *key)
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

double peakResidentMiB()
{
    return statusMiB("VmHWM:");
}

QWidget *topLevel(const char *name)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String(name))
            return widget;
    }
    return nullptr;
}

// How long the window is left to draw and the event loop to run between steps.
const int settleMs = 1000;

class RefreshProbe : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Expose || !watched->isWindowType())
            return false;
        if (!loginSeen && watched->objectName() == QLatin1String("LoginDialogWindow")) {
            loginSeen = true;
            QTimer::singleShot(0, this, &RefreshProbe::logIn);
        } else if (!mainSeen && watched->objectName() == QLatin1String("MainWindowWindow")) {
            mainSeen = true;
            QTimer::singleShot(settleMs, this, &RefreshProbe::refresh);
        }
        return false;
    }

private:
    void logIn()
    {
        printf("start and login dialog: peak %.0f MiB\n", peakResidentMiB());
        QWidget *dialog = topLevel("LoginDialog");
        if (!dialog)
            fail("no login dialog");
        dialog->findChild<QLineEdit *>(QStringLiteral("txt_userName"))
            ->setText(QString::fromLatin1(InstallSettings::initialUserName()));
        dialog->findChild<QLineEdit *>(QStringLiteral("txt_password"))
            ->setText(QString::fromLatin1(InstallSettings::initialPassword()));
        dialog->findChild<QPushButton *>(QStringLiteral("login"))->click();
    }

    void refresh()
    {
        if (refreshes == 0)
            printf("window shown: peak %.0f MiB\n", peakResidentMiB());
        else
            printf("refresh %d: %.3f s until drawn, peak %.0f MiB\n", refreshes, seconds,
                   peakResidentMiB());
        fflush(stdout);
        QWidget *window = topLevel("MainWindow");
        if (!window)
            fail("no main window");
        if (refreshes == 3) {
            clear(window);
            return;
        }
        QElapsedTimer clock;
        clock.start();
        window->findChild<QPushButton *>(QStringLiteral("btn_refreash"))->click();
        window->repaint();
        seconds = clock.nsecsElapsed() / 1e9;
        ++refreshes;
        QTimer::singleShot(settleMs, this, &RefreshProbe::refresh);
    }

    // Empties the log with "clear list", answers the box that confirms it,
    // and reports what the process keeps once the window has settled.
    void clear(QWidget *window)
    {
        QElapsedTimer clock;
        clock.start();
        QTimer::singleShot(0, this, [&clock, this] {
            seconds = clock.nsecsElapsed() / 1e9;
            if (QWidget *box = QApplication::activeModalWidget())
                box->close();
        });
        window->findChild<QPushButton *>(QStringLiteral("btn_clear"))->click();
        QTimer::singleShot(settleMs, this, [this] {
            printf("clear list: %.3f s until its box, then resident %.0f MiB, peak %.0f MiB\n",
                   seconds, statusMiB("VmRSS:"), peakResidentMiB());
            fflush(stdout);
            _exit(0);
        });
    }

    [[noreturn]] static void fail(const char *what)
    {
        printf("%s\n", what);
        fflush(stdout);
        _exit(1);
    }

    bool loginSeen = false;
    bool mainSeen = false;
    int refreshes = 0;
    double seconds = 0;
};

void installProbe()
{
    // Before the main window reads its log.
    BenchTuning::applyFromEnvironment();
    QCoreApplication::instance()->installEventFilter(new RefreshProbe);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
