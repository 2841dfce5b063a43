// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

// Linked into the benchmark's refresh build of the program only: logs in,
// lets the main window draw, then clicks "refreash" three times each: on the
// log as it is; after appending 1, 10 and 1,000 records to it; after
// rewriting a record in the middle of it, its length kept; while a writer
// appends a record every 2 ms, as the scanning service does; and after
// replacing it by other records of the same size (the benchmark's other
// log, and back). Then "clear list". It prints on standard output, for each
// refresh, its kind, its time until the window is drawn again, the
// processor time the process spent on it and the peak resident memory after
// it, and the resident memory after the clear. Then it ends the process.
#include "installsettings.h"
#include "probesupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QString logPath()
{
    return QFile::decodeName(InstallSettings::scanLogPath());
}

QByteArray appendedRecord(int number)
{
    return R"({"userName":"operator","computerName":"PRINT-SERVER","fileName":"appended_)"
        + QByteArray::number(number).rightJustified(7, '0')
        + R"(.pdf","scanTime":"2026-12-31 12:00:00","scanResult":"save success"})" + "\n";
}

void appendRecords(int count)
{
    static int appended = 0;
    QFile log(logPath());
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
        ProbeSupport::fail("cannot append to the scan log");
    for (int i = 0; i < count; ++i)
        log.write(appendedRecord(++appended));
}

// Changes the case of the first letter of the file name of the record in
// the middle of the log, in place: the same length, another text.
void rewriteMiddleRecord()
{
    const int log = open(InstallSettings::scanLogPath(), O_RDWR | O_CLOEXEC);
    if (log < 0)
        ProbeSupport::fail("cannot rewrite the scan log");
    const off_t middle = lseek(log, 0, SEEK_END) / 2;
    char bytes[4096];
    const ssize_t got = pread(log, bytes, sizeof bytes, middle);
    const QByteArray around(bytes, int(qMax<ssize_t>(got, 0)));
    const QByteArray member = "\"fileName\":\"";
    const qsizetype at = around.indexOf(member, around.indexOf('\n') + 1);
    if (at < 0)
        ProbeSupport::fail("no record in the middle of the scan log");
    char letter = around.at(at + member.size());
    letter = char(letter ^ 0x20);
    if (pwrite(log, &letter, 1, middle + at + member.size()) != 1)
        ProbeSupport::fail("cannot rewrite the scan log");
    close(log);
}

// Puts the benchmark's log of variant (0 or 1) in place of the scan log.
void replaceLog(int variant)
{
    const QString path = logPath();
    QFile::remove(path);
    if (!QFile::copy(path + QStringLiteral(".variant%1").arg(variant), path))
        ProbeSupport::fail("cannot replace the scan log");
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
        const auto threeOf = [this](const QByteArray &kind, std::function<void(int)> before,
                                    bool whileWriting = false) {
            for (int run = 0; run < 3; ++run)
                steps.append(Step{ kind,
                                   [before, run] {
                                       if (before)
                                           before(run);
                                   },
                                   whileWriting });
        };
        threeOf("nothing changed", {});
        for (int count : { 1, 10, 1000 }) {
            threeOf(QByteArray::number(count) + (count == 1 ? " record" : " records") + " appended",
                    [count](int) { appendRecords(count); });
        }
        threeOf("a record rewritten in the middle", [](int) { rewriteMiddleRecord(); });
        threeOf("while a writer appends every 2 ms", {}, true);
        threeOf("replaced by other records", [](int run) { replaceLog(run % 2 == 0 ? 1 : 0); });
        QTimer::singleShot(0, this, &RefreshProbe::nextStep);
    }

private:
    struct Step
    {
        QByteArray kind;
        std::function<void()> before;
        bool whileWriting;
    };

    void nextStep()
    {
        if (steps.isEmpty()) {
            clear();
            return;
        }
        const Step step = steps.takeFirst();
        step.before();
        const pid_t writer = step.whileWriting ? startWriter() : 0;
        if (step.whileWriting)
            usleep(20000);
        QElapsedTimer clock;
        const double processorBefore = ProbeSupport::processorSeconds();
        clock.start();
        window->findChild<QPushButton *>(QStringLiteral("btn_refreash"))->click();
        window->repaint();
        const double seconds = clock.nsecsElapsed() / 1e9;
        const double processor = ProbeSupport::processorSeconds() - processorBefore;
        if (step.whileWriting)
            stopWriter(writer);
        printf("refresh, %s: %.3f s until drawn, processor %.3f s, peak %.0f MiB\n",
               step.kind.constData(), seconds, processor, ProbeSupport::peakResidentMiB());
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
