// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

// Linked into the benchmark's build of the program only: reports on standard
// output when the login dialog is first exposed, then ends the process, so
// that the benchmark can time the start-up of the real program. The loading
// takes the benchmark's tuning.
#include "benchtuning.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <stdio.h>
#include <unistd.h>

namespace {

class LoginShownProbe : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && watched->isWindowType()
            && watched->objectName() == QLatin1String("LoginDialogWindow")) {
            fputs("login shown\n", stdout);
            fflush(stdout);
            _exit(0);
        }
        return false;
    }
};

void installProbe()
{
    // Before the main window reads its log.
    BenchTuning::applyFromEnvironment();
    QCoreApplication::instance()->installEventFilter(new LoginShownProbe);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
