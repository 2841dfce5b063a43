// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

// Linked into the benchmark's memory build of the program only, which
// scripts/memory-cases.sh runs under address-space limits (prlimit --as):
// logs in, and prints on standard output, step by step, what the operator
// sees of the log read while memory ran short: the rows of the table, each
// message box (closed once shown), whether the window paints, and whether it
// answers a refresh and paints after it. A step that never prints is where
// the program crashed or hung. Then it ends the process with status 0.
//
// With the argument --write-log N it writes a log of N generated records to
// the scan log's path instead, and ends.
#include "benchlog.h"
#include "installsettings.h"
#include "probesupport.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <stdio.h>
#include <unistd.h>

namespace {

void say(const QByteArray &step)
{
    printf("%s (peak %.0f MiB)\n", step.constData(), ProbeSupport::peakResidentMiB());
    fflush(stdout);
}

QByteArray rowsOf(QWidget *window)
{
    return QByteArray::number(
        window->findChild<QTableWidget *>(QStringLiteral("showTable"))->rowCount());
}

class MemoryProbe : public ProbeSupport::LoginProbe
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = qobject_cast<QMessageBox *>(watched);
        if (box && event->type() == QEvent::Show) {
            QByteArray rows;
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (widget->objectName() == QLatin1String("MainWindow"))
                    rows = ", over " + rowsOf(widget) + " rows";
            }
            say("message box: " + box->text().toUtf8() + rows);
            QTimer::singleShot(ProbeSupport::settleMs, box, [box] { box->done(0); });
        }
        return LoginProbe::eventFilter(watched, event);
    }

protected:
    void mainWindowShown(QWidget *window) override
    {
        say("window shown: " + rowsOf(window) + " rows");
        window->repaint();
        say("painted");
        window->findChild<QPushButton *>(QStringLiteral("btn_refreash"))->click();
        say("refreshed: " + rowsOf(window) + " rows");
        window->repaint();
        say("painted");
        QTimer::singleShot(ProbeSupport::settleMs, [] {
            say("answering");
            _exit(0);
        });
    }
};

void installProbe()
{
    const QStringList arguments = QCoreApplication::arguments();
    const qsizetype writeLog = arguments.indexOf(QStringLiteral("--write-log"));
    if (writeLog >= 0 && writeLog + 1 < arguments.size()) {
        BenchLog::write(QFile::decodeName(InstallSettings::scanLogPath()),
                        arguments.at(writeLog + 1).toInt(), 0);
        _exit(0);
    }
    ProbeSupport::install(new MemoryProbe);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
