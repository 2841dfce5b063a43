// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

// Linked into the benchmark's refresh build of the program only: logs in,
// lets the main window draw, then clicks "refreash" three times on the log as
// it is, and once each after appending 1, 10 and 1,000 records to it, and once
// while a writer appends a record every 2 ms, as the scanning service does;
// then "clear list". It prints on standard output the peak resident memory of
// the process after each step, the time of each refresh until the window is
// drawn again and the processor time the process spent on it, and the
// resident memory after the clear. Then it ends the process.
#include "installsettings.h"
#include "probesupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray appendedRecord(int number)
{
    return R"({"userName":"operator","computerName":"PRINT-SERVER","fileName":"appended_)"
        + QByteArray::number(number).rightJustified(7, '0')
        + R"(.pdf","scanTime":"2026-12-31 12:00:00","scanResult":"save success"})" + "\n";
}

void appendRecords(int count)
{
    static int appended = 0;
    QFile log(QFile::decodeName(InstallSettings::scanLogPath()));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
        ProbeSupport::fail("cannot append to the scan log");
    for (int i = 0; i < count; ++i)
        log.write(appendedRecord(++appended));
}

// The log writer, a process of its own (a fork of this one would make the
// refresh pay for copying each page it writes to).
pid_t startWriter()
{
    char program[] = BENCH_LOG_WRITER;
    QByteArray path = InstallSettings::scanLogPath();
    char *const arguments[] = { program, path.data(), nullptr };
    pid_t writer = 0;
    if (posix_spawn(&writer, program, nullptr, nullptr, arguments, environ) != 0)
        ProbeSupport::fail("cannot start the log writer");
    return writer;
}

void stopWriter(pid_t writer)
{
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);
}

class RefreshProbe : public ProbeSupport::LoginProbe
{
protected:
    void mainWindowShown(QWidget *window) override
    {
        printf("window shown: peak %.0f MiB\n", ProbeSupport::peakResidentMiB());
        fflush(stdout);
        this->window = window;
        for (int refresh = 1; refresh <= 3; ++refresh)
            steps.append(
                Step{ "refresh " + QByteArray::number(refresh) + " of the log as it is", {} });
        for (int count : { 1, 10, 1000 }) {
            steps.append(Step{ "refresh after appending " + QByteArray::number(count)
                                   + (count == 1 ? " record" : " records"),
                               [count] { appendRecords(count); } });
        }
        steps.append(Step{ "refresh while a writer appends a record every 2 ms", {} });
        QTimer::singleShot(0, this, &RefreshProbe::nextStep);
    }

private:
    struct Step
    {
        QByteArray label;
        std::function<void()> before;
    };

    void nextStep()
    {
        if (steps.isEmpty()) {
            clear();
            return;
        }
        const Step step = steps.takeFirst();
        if (step.before)
            step.before();
        const bool whileWriting = steps.isEmpty();
        const pid_t writer = whileWriting ? startWriter() : 0;
        if (whileWriting)
            usleep(20000);
        QElapsedTimer clock;
        const double processorBefore = ProbeSupport::processorSeconds();
        clock.start();
        window->findChild<QPushButton *>(QStringLiteral("btn_refreash"))->click();
        window->repaint();
        const double seconds = clock.nsecsElapsed() / 1e9;
        const double processor = ProbeSupport::processorSeconds() - processorBefore;
        if (whileWriting)
            stopWriter(writer);
        printf("%s: %.3f s until drawn, processor %.3f s, peak %.0f MiB\n", step.label.constData(),
               seconds, processor, ProbeSupport::peakResidentMiB());
        fflush(stdout);
        QTimer::singleShot(ProbeSupport::settleMs, this, &RefreshProbe::nextStep);
    }

    // Empties the log with "clear list", answers the box that confirms it,
    // and reports what the process keeps once the window has settled.
    void clear()
    {
        QElapsedTimer clock;
        clock.start();
        QTimer::singleShot(0, this, [&clock, this] {
            seconds = clock.nsecsElapsed() / 1e9;
            if (QWidget *box = QApplication::activeModalWidget())
                box->close();
        });
        window->findChild<QPushButton *>(QStringLiteral("btn_clear"))->click();
        QTimer::singleShot(ProbeSupport::settleMs, this, [this] {
            printf("clear list: %.3f s until its box, then resident %.0f MiB, peak %.0f MiB\n",
                   seconds, ProbeSupport::residentMiB(), ProbeSupport::peakResidentMiB());
            fflush(stdout);
            _exit(0);
        });
    }

    QWidget *window = nullptr;
    QList<Step> steps;
    double seconds = 0;
};

void installProbe()
{
    ProbeSupport::install(new RefreshProbe);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
