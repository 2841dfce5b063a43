// Linked into the benchmark's refresh build of the program only: logs in with
// the initial credential once the login dialog is shown, lets the main window
// draw, then clicks "refreash" twice, printing on standard output the peak
// resident memory of the process after each step and the time of each
// refresh. Then it ends the process. The loading takes the benchmark's
// tuning.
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

// The process's peak resident memory so far (VmHWM), in MiB.
double peakResidentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    // The file reports no size: read to its end.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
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
            printf("refresh %d: %.3f s, peak %.0f MiB\n", refreshes, seconds, peakResidentMiB());
        fflush(stdout);
        if (refreshes == 2)
            _exit(0);
        QWidget *window = topLevel("MainWindow");
        if (!window)
            fail("no main window");
        QElapsedTimer clock;
        clock.start();
        window->findChild<QPushButton *>(QStringLiteral("btn_refreash"))->click();
        seconds = clock.nsecsElapsed() / 1e9;
        ++refreshes;
        QTimer::singleShot(settleMs, this, &RefreshProbe::refresh);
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
