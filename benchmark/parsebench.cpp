// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

// Prints the figures of the parse of the scan log, each run of a figure
// taken in turn with the run of what it is set against, over --runs runs
// (default 5), then their range and median:
//   (i) the parse and decode of the service's records on one core, held in
//       memory (--lines, default 1,000,000): RecordParser::parse, which reads
//       them directly, against RecordParser::parseWithJsonReader, nanoseconds
//       a line, and the lines left to Json::Reader;
//   with --first-load, instead (j): MainWindow::load of a log of --lines
//       lines (default 100,000) as the first load of a fresh process (this
//       program started again), on a hidden window with its echo going to a
//       file, against the floor (a): the same log read with readLine and
//       parsed by Json::Reader on one core;
//   with --against-lnav, instead (k): the real program's start to its login
//       dialog (the benchmark's build of it, offscreen) on a log of --lines
//       lines (default 1,000,000), against lnav's index of the same file
//       (lnav -n -c ':goto 100%' FILE), with the scan log's format
//       (benchmark/scanlog-lnav.json) installed in a scratch home folder.
// Each runs on the cores the process is given (taskset), (i) and the floor
// of (j) on the first of them.
// Usage: parsebench [--first-load | --against-lnav] [--lines N] [--runs N]
#include "benchlog.h"
#include "datacolumns.h"
#include "flatrecord.h"
#include "mainwindow.h"
#include "recordparser.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <sched.h>
#include <stdio.h>
#include <stdlib.h>

namespace {

struct Figures
{
    QList<double> values;

    void add(double value) { values << value; }
    QByteArray summary(int decimals) const
    {
        QList<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        return QByteArray::number(sorted.first(), 'f', decimals) + " to "
            + QByteArray::number(sorted.last(), 'f', decimals) + ", median "
            + QByteArray::number(sorted.at(sorted.size() / 2), 'f', decimals);
    }
};

// Holds the process to the first of the cores it is given while it lives.
class OnOneCore
{
public:
    OnOneCore()
    {
        sched_getaffinity(0, sizeof(given), &given);
        cpu_set_t first;
        CPU_ZERO(&first);
        for (int core = 0; core < CPU_SETSIZE; ++core) {
            if (CPU_ISSET(core, &given)) {
                CPU_SET(core, &first);
                break;
            }
        }
        sched_setaffinity(0, sizeof(first), &first);
    }
    ~OnOneCore() { sched_setaffinity(0, sizeof(given), &given); }

private:
    cpu_set_t given;
};

using Parse = bool (RecordParser::*)(const char *, qsizetype, Data &);

// The seconds that parse takes over the lines of log, each ending at its
// entry of lineEnds, with a parser of its own.
double parseSeconds(Parse parse, const QByteArray &log, const QList<qsizetype> &lineEnds)
{
    RecordParser parser;
    Data record;
    qsizetype begin = 0;
    QElapsedTimer clock;
    clock.start();
    for (const qsizetype end : lineEnds) {
        if (!(parser.*parse)(log.constData() + begin, end - begin, record))
            qFatal("a line of the service's records did not parse");
        begin = end;
    }
    return clock.nsecsElapsed() / 1e9;
}

void parseFigures(int lines, int runs)
{
    QByteArray log;
    QList<qsizetype> lineEnds;
    QRandomGenerator random(20261218);
    for (int i = 0; i < lines; ++i) {
        log += BenchLog::line(random, i, 0);
        lineEnds << log.size();
    }
    int leftToReader = 0;
    qsizetype begin = 0;
    for (const qsizetype end : lineEnds) {
        FlatRecord::Values values;
        leftToReader += !FlatRecord::read(log.constData() + begin, end - begin, values);
        begin = end;
    }
    const OnOneCore oneCore;
    Figures direct, reader, ratio;
    for (int run = 0; run < runs; ++run) {
        const double readerSeconds =
            parseSeconds(&RecordParser::parseWithJsonReader, log, lineEnds);
        const double seconds = parseSeconds(&RecordParser::parse, log, lineEnds);
        reader.add(readerSeconds / lines * 1e9);
        direct.add(seconds / lines * 1e9);
        ratio.add(seconds / readerSeconds);
        printf(
            "(i) run %d: Json::Reader %.0f ns a line, RecordParser::parse %.0f ns a line: %.3fx\n",
            run + 1, reader.values.last(), direct.values.last(), ratio.values.last());
        fflush(stdout);
    }
    printf("(i) %d lines of the service's records, %d left to Json::Reader, one core, %d runs: "
           "Json::Reader %s ns a line; RecordParser::parse %s ns a line; %sx\n",
           lines, leftToReader, runs, reader.summary(0).constData(), direct.summary(0).constData(),
           ratio.summary(3).constData());
}

// Runs this program with arguments, its standard error going to echoPath;
// the first figure it prints.
double figureOf(const QStringList &arguments, const QString &echoPath)
{
    QProcess process;
    process.setStandardErrorFile(echoPath);
    process.start(QCoreApplication::applicationFilePath(), arguments);
    if (!process.waitForFinished(300000) || process.exitCode() != 0)
        qFatal("parsebench %s failed", qPrintable(arguments.join(QLatin1Char(' '))));
    return process.readAllStandardOutput().trimmed().toDouble();
}

void firstLoadFigures(int lines, int runs, const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("scanAppLog.log"));
    const QString echoPath = dir.filePath(QStringLiteral("echo.txt"));
    BenchLog::write(path, lines, 0);
    Figures load, floor, ratio;
    for (int run = 0; run < runs; ++run) {
        load.add(figureOf({ QStringLiteral("--load-once"), path }, echoPath));
        {
            const OnOneCore oneCore;
            floor.add(BenchLog::parseOnlySeconds(path));
        }
        ratio.add(load.values.last() / floor.values.last());
        printf("(j) run %d: first load %.3f s, floor (a) %.3f s: %.3fx\n", run + 1,
               load.values.last(), floor.values.last(), ratio.values.last());
        fflush(stdout);
    }
    printf("(j) %d lines, the first load of a fresh process, %d runs: %s s; the floor (a) on one "
           "core: %s s; %sx\n",
           lines, runs, load.summary(3).constData(), floor.summary(3).constData(),
           ratio.summary(3).constData());
}

// The seconds until program, started with arguments and environment, ends
// or (with untilOutput) first writes to its standard output.
double runSeconds(const QString &program, const QStringList &arguments,
                  const QProcessEnvironment &environment, const QString &echoPath, bool untilOutput)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardErrorFile(echoPath);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    const bool done = untilOutput ? process.waitForReadyRead(60000)
                                  : process.waitForFinished(60000) && process.exitCode() == 0;
    const double seconds = clock.nsecsElapsed() / 1e9;
    if (!done)
        qFatal("%s did not run to its end", qPrintable(program));
    process.waitForFinished(5000);
    return seconds;
}

void againstLnavFigures(int lines, int runs, const QTemporaryDir &dir)
{
    const QString logPath = QStringLiteral(BENCH_SCAN_DIR "scanAppLog.log");
    const QString echoPath = dir.filePath(QStringLiteral("echo.txt"));
    BenchLog::write(logPath, lines, 0);
    QProcessEnvironment lnavEnvironment = QProcessEnvironment::systemEnvironment();
    lnavEnvironment.insert(QStringLiteral("HOME"), dir.path());
    lnavEnvironment.remove(QStringLiteral("XDG_CONFIG_HOME"));
    const QString lnav = QStringLiteral("lnav");
    runSeconds(lnav, { QStringLiteral("-i"), QStringLiteral(BENCH_LNAV_FORMAT) }, lnavEnvironment,
               echoPath, false);
    QProcessEnvironment programEnvironment = QProcessEnvironment::systemEnvironment();
    programEnvironment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    cpu_set_t given;
    sched_getaffinity(0, sizeof(given), &given);
    Figures start, index, ratio;
    for (int run = 0; run < runs; ++run) {
        start.add(
            runSeconds(QStringLiteral(BENCH_PROGRAM), {}, programEnvironment, echoPath, true));
        index.add(runSeconds(
            lnav,
            { QStringLiteral("-n"), QStringLiteral("-c"), QStringLiteral(":goto 100%"), logPath },
            lnavEnvironment, echoPath, false));
        ratio.add(start.values.last() / index.values.last());
        printf("(k) run %d: start to the login dialog %.3f s, lnav's index %.3f s: %.3fx\n",
               run + 1, start.values.last(), index.values.last(), ratio.values.last());
        fflush(stdout);
    }
    printf("(k) %d lines, %d cores, %d runs: start to the login dialog %s s; lnav's index %s s; "
           "%sx\n",
           lines, CPU_COUNT(&given), runs, start.summary(3).constData(),
           index.summary(3).constData(), ratio.summary(3).constData());
    QFile::resize(logPath, 0);
}

[[noreturn]] void exitWithUsage()
{
    fputs("Usage: parsebench [--first-load | --against-lnav] [--lines N] [--runs N]\n", stderr);
    exit(2);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    // The first load of a fresh process, started by --first-load: its
    // seconds on standard output.
    if (arguments.size() == 3 && arguments[1] == QLatin1String("--load-once")) {
        QTemporaryDir dir;
        const QString emptyLog = dir.filePath(QStringLiteral("empty.log"));
        QFile(emptyLog).open(QIODevice::WriteOnly);
        MainWindow window(emptyLog);
        QElapsedTimer clock;
        clock.start();
        window.load(arguments[2]);
        printf("%.6f\n", clock.nsecsElapsed() / 1e9);
        return 0;
    }
    enum { Parse, FirstLoad, AgainstLnav } figure = Parse;
    int lines = 0;
    int runs = 5;
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--first-load")) {
            figure = FirstLoad;
        } else if (arguments[i] == QLatin1String("--against-lnav")) {
            figure = AgainstLnav;
        } else if (i + 1 < arguments.size()
                   && (arguments[i] == QLatin1String("--lines")
                       || arguments[i] == QLatin1String("--runs"))) {
            bool ok = false;
            const int value = arguments[i + 1].toInt(&ok);
            if (!ok || value < 1)
                exitWithUsage();
            (arguments[i] == QLatin1String("--lines") ? lines : runs) = value;
            ++i;
        } else {
            exitWithUsage();
        }
    }
    QTemporaryDir dir;
    if (figure == FirstLoad)
        firstLoadFigures(lines > 0 ? lines : 100000, runs, dir);
    else if (figure == AgainstLnav)
        againstLnavFigures(lines > 0 ? lines : 1000000, runs, dir);
    else
        parseFigures(lines > 0 ? lines : 1000000, runs);
    return 0;
}
