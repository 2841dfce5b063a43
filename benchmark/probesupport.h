// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#ifndef PROBESUPPORT_H
#define PROBESUPPORT_H

#include <QObject>

class QWidget;

// What the benchmark's builds of the real program share: they log in with
// the initial credential once the login dialog is shown, let the main window
// draw, then measure, printing on standard output, and end the process.
namespace ProbeSupport {

// A figure of /proc/self/status in MiB: the peak resident memory so far
// (VmHWM:), or the resident memory now (VmRSS:).
double statusMiB(const char *key);
inline double peakResidentMiB()
{
    return statusMiB("VmHWM:");
}
inline double residentMiB()
{
    return statusMiB("VmRSS:");
}

// The processor time of the whole process so far, all its threads, those
// ended included, in seconds.
double processorSeconds();

// The top-level widget of that object name; ends the process when there is
// none.
QWidget *topLevel(const char *name);

// Prints what and ends the process with status 1.
[[noreturn]] void fail(const char *what);

// How long the window is left to draw and the event loop to run between
// steps.
inline constexpr int settleMs = 1000;

// Logs in once the login dialog is exposed and calls mainWindowShown a
// while after the main window is first exposed. The loading takes the
// benchmark's tuning.
class LoginProbe : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    virtual void mainWindowShown(QWidget *window) = 0;

private:
    void logIn();

    bool loginSeen = false;
    bool mainSeen = false;
};

// Installs probe (made on the heap, kept for the life of the process) as the
// application's event filter, after applying the benchmark's tuning; for a
// Q_COREAPP_STARTUP_FUNCTION, before the main window reads its log.
void install(LoginProbe *probe);

} // namespace ProbeSupport

#endif // PROBESUPPORT_H
