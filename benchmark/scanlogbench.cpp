// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

// Prints how fast the scan log loads and how much memory its table takes:
//   (a) the floor: each line read with QIODevice::readLine and parsed by
//       Json::Reader (one reader for all lines) on one core, nothing else;
//   (b) MainWindow::load on a hidden window, the debug echo going to a file,
//       with the process held to 1, 2 and all of its cores;
//   (c) a refresh (a second load) of the filled table;
//   (d) peak resident memory after the largest load;
//   (e) start-up of the real program to its login dialog, offscreen, with an
//       empty scan log, and (f) with a scan log of the largest size;
// and the page faults of the last (b). Each row gives the log's size in
// bytes and whether it is read on worker threads (how many) or on the
// calling thread alone. The default sizes straddle the program's
// threaded-from size (262,144 bytes): the log of 1,000 lines (147,697 bytes)
// is read on the calling thread, the others on threads.
// With --shown-window, it prints instead, for each run, (g): the real program
// in the X server of DISPLAY with a scan log of the largest size, first
// measuring the floor of a refresh of its shown window (QTableWidget::clear
// and setItem of items made beforehand on one thread) and the work of a
// refresh on one core, then refreshing its shown window three times on the
// log as it is and four times as the log grows; each refresh's time until
// the window is drawn again against the floor and against the least the work
// allows on the cores given, its processor time against the work, the peak
// resident memory after each step against the peak after the login, and the
// resident memory after a "clear list".
// With --short-then-long, it prints instead (h): the peak resident memory of
// one load of a log of as many empty objects as the table's row guess waits
// for (65,536) and then one record with a file name of 60,000,000 bytes (the
// shape that misleads a guess of the rows from the lines read so far).
// The generated logs draw their user names from six, their computer names
// from five and their results from three texts; with --users N, the user
// names from N (user00000 on), so that a column holds more distinct texts
// than the loading shares (LoadingTuning::recurringTextsCap).
// --threads, --chunk-lines, --threaded-from and --block-size set the
// loading's tuning (ScanLog::setTuning) for every load, the real program's of
// (e), (f) and (g) included; each left out keeps the program's own figure.
// The output starts with the tuning its figures were taken with, and the
// shape of the logs.
// Usage: scanlogbench [--sizes 1000,10000,100000,1000000] [--cores all,2,1] [--runs 3]
//                     [--startup-runs 10] [--shown-window | --short-then-long] [--users N]
//                     [--threads N] [--chunk-lines N] [--threaded-from BYTES]
//                     [--block-size BYTES]
#include "benchlog.h"
#include "benchtuning.h"
#include "mainwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <map>
#include <fcntl.h>
#include <limits>
#include <sched.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

// The distinct user names of the generated logs; 0 for six.
static int distinctUsers = 0;

// Variant 1 is another log of the same size, line for line: every text of
// every record differs from variant 0's (letters in the other case, the
// times a year later).
static void generateLog(const QString &path, int lines, int variant = 0)
{
    BenchLog::write(path, lines, distinctUsers, variant);
}

[[noreturn]] static void exitWithUsage()
{
    const ScanLog::Tuning defaults;
    fprintf(stderr,
            "Usage: scanlogbench [--sizes 1000,10000,100000,1000000] [--cores all,2,1] [--runs 3]\n"
            "                    [--startup-runs 10] [--shown-window | --short-then-long]\n"
            "                    [--users N] [--threads N] [--chunk-lines N]\n"
            "                    [--threaded-from BYTES] [--block-size BYTES]\n"
            "  --users N             the generated logs' user names drawn from N texts\n"
            "                        (default: from six)\n"
            "The loading's tuning, for every load: this process's, and the real program's\n"
            "in its start-up (--startup-runs) and with --shown-window.\n"
            "  --threads N           worker threads of a threaded read (default %d: one a\n"
            "                        core the process is held to, up to %d, none on one)\n"
            "  --chunk-lines N       lines a chunk (default %lld)\n"
            "  --threaded-from BYTES logs of fewer bytes are read on the calling thread\n"
            "                        (default %lld)\n"
            "  --block-size BYTES    bytes read from the file at a time (default %lld)\n",
            defaults.threads, ScanLog::Tuning::threadCap, qlonglong(defaults.chunkLines),
            qlonglong(defaults.threadedFrom), qlonglong(defaults.blockSize));
    exit(2);
}

// The whole number that value spells, from least to most, or the usage.
static qint64 numberOption(const QString &value, qint64 least,
                           qint64 most = std::numeric_limits<int>::max())
{
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    if (!ok || number < least || number > most)
        exitWithUsage();
    return number;
}

static void writeEmptyFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
}

// Sends the debug output (standard error) to a file while it lives.
class DebugOutputToFile
{
public:
    explicit DebugOutputToFile(const QString &path)
    {
        fflush(stderr);
        saved = dup(STDERR_FILENO);
        const int fd =
            open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, STDERR_FILENO);
        close(fd);
    }
    ~DebugOutputToFile()
    {
        fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
    }

private:
    int saved;
};

static double loadSeconds(MainWindow &window, const QString &path, const QString &echoPath)
{
    DebugOutputToFile echo(echoPath);
    QElapsedTimer clock;
    clock.start();
    window.load(path);
    return clock.nsecsElapsed() / 1e9;
}

// Page faults so far: each page of fresh memory costs one, and on a virtual
// machine a fault can cost microseconds.
static long minorPageFaults()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

static double peakResidentMiB()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

static void printTuning(const ScanLog::Tuning &tuning)
{
    const QByteArray threads = tuning.threads > 0 ? QByteArray::number(tuning.threads) + " threads"
                                                  : QByteArray("one thread a core (up to ")
            + QByteArray::number(ScanLog::Tuning::threadCap) + ")";
    printf("tuning: %s, %lld lines a chunk, threaded from %lld bytes, blocks of %lld bytes\n",
           threads.constData(), qlonglong(tuning.chunkLines), qlonglong(tuning.threadedFrom),
           qlonglong(tuning.blockSize));
}

// Holds the process to the first count of the cores it was given (all of
// them for 0); the threads that loading starts inherit it.
static int holdToCores(const cpu_set_t &given, int count)
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    int held = 0;
    for (int core = 0; core < CPU_SETSIZE && (count == 0 || held < count); ++core) {
        if (CPU_ISSET(core, &given)) {
            CPU_SET(core, &cores);
            ++held;
        }
    }
    if (sched_setaffinity(0, sizeof(cores), &cores) != 0)
        qFatal("cannot hold the process to %d cores", count);
    return held;
}

static double startupMilliseconds(const QString &program, int runs, const QString &echoPath)
{
    QList<double> times;
    for (int run = 0; run < runs; ++run) {
        QProcess process;
        process.setStandardErrorFile(echoPath);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        BenchTuning::putInEnvironment(ScanLog::tuning(), environment);
        process.setProcessEnvironment(environment);
        QElapsedTimer clock;
        clock.start();
        process.start(program);
        if (!process.waitForReadyRead(10000))
            qFatal("the program did not show its login dialog");
        times << clock.nsecsElapsed() / 1e6;
        process.waitForFinished(5000);
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

// The output of a build of the program run in the X server of DISPLAY, with
// the benchmark's tuning, its debug output going to echoPath, or turned off
// as the installed launcher turns it off; ends the benchmark when it fails.
static QList<QByteArray> probeOutput(const char *program, const QString &echoPath,
                                     bool debugOff = false)
{
    QProcess process;
    process.setStandardErrorFile(echoPath);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM")); // the program asks for xcb itself
    if (debugOff)
        environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                           QStringLiteral("default.debug=false"));
    BenchTuning::putInEnvironment(ScanLog::tuning(), environment);
    process.setProcessEnvironment(environment);
    process.start(QString::fromLocal8Bit(program));
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        qFatal("%s failed: %s", program, process.readAllStandardOutput().constData());
    QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
    lines.removeAll(QByteArray());
    return lines;
}

// The first figure after label in line, or -1 when line does not start so.
static double figureAfter(const QByteArray &line, const QByteArray &label)
{
    const qsizetype at = line.indexOf(label);
    if (at < 0)
        return -1;
    return line.mid(at + label.size()).trimmed().split(' ').first().toDouble();
}

// The target a refresh of kind is held to, as a text, and whether seconds
// meet it: against the table's floor, the read floor and the least the work
// allows on the cores given.
struct Figures
{
    double floor;
    double readFloor;
    double work;
    int cores;
};

static QByteArray target(const QByteArray &kind, double seconds, double processor,
                         const Figures &figures)
{
    const auto met = [](bool held) { return held ? QByteArray(" met") : QByteArray(" NOT met"); };
    if (kind.startsWith("replaced")) {
        if (figures.cores <= 2) {
            const double least = std::max(figures.floor, figures.work / figures.cores);
            return "<= 1.25x max(floor, work / cores):" + met(seconds <= 1.25 * least);
        }
        return "<= 2.3x the floor:" + met(seconds <= 2.3 * figures.floor);
    }
    if (kind.contains("rewritten"))
        return "<= 0.5x the floor:" + met(seconds <= 0.5 * figures.floor);
    QByteArray held = "<= 0.5x the floor and <= 10x the read floor:"
        + met(seconds <= 0.5 * figures.floor && seconds <= 10 * figures.readFloor);
    if (kind.contains("appended"))
        held += "; processor <= 0.25x the work:" + met(processor <= 0.25 * figures.work);
    return held;
}

// Runs the floor build and then the refresh build of the program on a scan
// log of lines lines, in the X server of DISPLAY, and prints what they
// report (g): each refresh against the floor that the table's own way of
// filling sets (QTableWidget::clear and setItem of items made beforehand, on
// the GUI thread), against the read floor (the log's bytes read on one
// thread), against the least the work allows on the cores given (the work of
// a refresh on one core shared by them, or the floor where that is more),
// and its processor time against that work; the best of each kind of
// refresh against its target; and the peak memory over the refreshes
// against the peak after the login. The refreshes run with the debug output
// off, as the installed launcher starts the program, and then once more with
// it on, to /dev/null, with no target.
static void shownWindowRun(int lines, int runs, const QString &echoPath, const cpu_set_t &given)
{
    const QString logPath = QStringLiteral(BENCH_SCAN_DIR "scanAppLog.log");
    const int cores = CPU_COUNT(&given);
    for (int run = 0; run < runs; ++run) {
        generateLog(logPath, lines);
        Figures figures{ -1, -1, -1, cores };
        for (const QByteArray &line : probeOutput(BENCH_FLOOR_PROGRAM, echoPath)) {
            if (line.startsWith("floor:"))
                figures.floor = figureAfter(line, "floor:");
            else if (line.startsWith("read floor:"))
                figures.readFloor = figureAfter(line, "read floor:");
            else if (line.startsWith("one-core work:"))
                figures.work = figureAfter(line, "one-core work:");
            else if (!line.startsWith("floor run"))
                continue;
            printf("(g) %d lines, run %d, %s\n", lines, run + 1, line.constData());
        }
        if (figures.floor <= 0 || figures.readFloor <= 0 || figures.work <= 0)
            qFatal("the floor build of the program reported no floor");
        const double least = std::max(figures.floor, figures.work / cores);
        // The refresh build replaces the log by one of these.
        generateLog(logPath + QStringLiteral(".variant0"), lines, 0);
        generateLog(logPath + QStringLiteral(".variant1"), lines, 1);
        for (const bool debugOff : { true, false }) {
            const char *const echo = debugOff ? "debug output off" : "debug output to /dev/null";
            // Its "clear list" empties the log, and the refreshes change it.
            generateLog(logPath, lines);
            double peakAfterLogin = -1;
            double peakOfRefreshes = -1;
            std::map<QByteArray, std::pair<double, double>> best;
            QList<QByteArray> kinds;
            const QList<QByteArray> output = probeOutput(
                BENCH_REFRESH_PROGRAM,
                debugOff ? QStringLiteral("/tmp/timing.txt") : QStringLiteral("/dev/null"),
                debugOff);
            for (const QByteArray &line : output) {
                QByteArray ratios;
                const double seconds = figureAfter(line, ":");
                const double processor = figureAfter(line, "processor");
                const double peak = figureAfter(line, "peak");
                if (line.startsWith("window shown")) {
                    peakAfterLogin = peak;
                } else if (line.startsWith("refresh, ")) {
                    peakOfRefreshes = std::max(peakOfRefreshes, peak);
                    const QByteArray kind = line.mid(9, line.indexOf(':') - 9);
                    if (!best.count(kind)) {
                        kinds.append(kind);
                        best[kind] = { seconds, processor };
                    } else if (seconds < best[kind].first) {
                        best[kind] = { seconds, processor };
                    }
                    ratios = ": " + QByteArray::number(seconds / figures.floor, 'f', 2)
                        + "x the floor, " + QByteArray::number(seconds / figures.readFloor, 'f', 1)
                        + "x the read floor, " + QByteArray::number(seconds / least, 'f', 2)
                        + "x max(floor, work / " + QByteArray::number(cores) + " cores), processor "
                        + QByteArray::number(processor / figures.work, 'f', 2) + "x the work";
                } else if (line.startsWith("clear list")) {
                    const double resident = figureAfter(line, "resident");
                    ratios = ": resident "
                        + QByteArray::number(resident / peakAfterLogin * 100, 'f', 0)
                        + "% of the peak after the login";
                }
                printf("(g) %d lines, run %d, %s, %s%s\n", lines, run + 1, echo, line.constData(),
                       ratios.constData());
            }
            printf("(g) %d lines, run %d, %s, peak over the refreshes: %.3fx the peak after the "
                   "login\n",
                   lines, run + 1, echo, peakOfRefreshes / peakAfterLogin);
            if (debugOff) {
                for (const QByteArray &kind : kinds) {
                    const auto [seconds, processor] = best[kind];
                    printf("(g) %d lines, run %d, best of %s: %.3f s, %.2fx the floor, %.1fx the "
                           "read floor, %.2fx max(floor, work / %d cores), processor %.2fx the "
                           "work; target %s\n",
                           lines, run + 1, kind.constData(), seconds, seconds / figures.floor,
                           seconds / figures.readFloor, seconds / least, cores,
                           processor / figures.work,
                           target(kind, seconds, processor, figures).constData());
                }
            }
            fflush(stdout);
        }
        for (const int variant : { 0, 1 })
            QFile::remove(logPath + QStringLiteral(".variant%1").arg(variant));
    }
    QFile::resize(logPath, 0);
}

static void shortThenLongLoad(const QString &dir, const QString &emptyLogPath,
                              const QString &echoPath)
{
    const QString path = dir + QStringLiteral("/short-then-long.log");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write %s", qPrintable(path));
        for (qint64 i = 0; i < LoadingTuning::rowGuessFromLines; ++i)
            file.write("{}\n");
        file.write(R"({"fileName":")" + QByteArray(60000000, 'x') + "\"}\n");
    }
    MainWindow window(emptyLogPath);
    const double seconds = loadSeconds(window, path, echoPath);
    printf(
        "(h) %lld empty objects and one record of 60,000,000 bytes: %lld rows, %.3f s, peak %.0f MiB\n",
        qlonglong(LoadingTuning::rowGuessFromLines), qlonglong(window.loadedRecords().size()),
        seconds, peakResidentMiB());
    QFile::remove(path);
}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QList<int> sizes{ 1000, 10000, 100000, 1000000 };
    QList<int> coreCounts{ 0, 2, 1 };
    int runs = 3;
    int startupRuns = 10;
    bool shownWindow = false;
    bool shortThenLong = false;
    ScanLog::Tuning tuning = ScanLog::tuning();
    const QStringList arguments = app.arguments();
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &option = arguments[i];
        if (option == QLatin1String("--shown-window")) {
            shownWindow = true;
            continue;
        }
        if (option == QLatin1String("--short-then-long")) {
            shortThenLong = true;
            continue;
        }
        if (i + 1 == arguments.size())
            exitWithUsage();
        const QString &value = arguments[++i];
        if (option == QLatin1String("--sizes")) {
            sizes.clear();
            for (const QString &size : value.split(QLatin1Char(',')))
                sizes << int(numberOption(size, 1));
        } else if (option == QLatin1String("--cores")) {
            coreCounts.clear();
            for (const QString &count : value.split(QLatin1Char(',')))
                coreCounts << (count == QLatin1String("all") ? 0 : int(numberOption(count, 1)));
        } else if (option == QLatin1String("--runs")) {
            runs = int(numberOption(value, 1));
        } else if (option == QLatin1String("--startup-runs")) {
            startupRuns = int(numberOption(value, 0));
        } else if (option == QLatin1String("--users")) {
            distinctUsers = int(numberOption(value, 1));
        } else if (option == QLatin1String("--threads")) {
            tuning.threads = int(numberOption(value, 0));
        } else if (option == QLatin1String("--chunk-lines")) {
            tuning.chunkLines = numberOption(value, 1);
        } else if (option == QLatin1String("--threaded-from")) {
            tuning.threadedFrom = numberOption(value, 0, std::numeric_limits<qint64>::max());
        } else if (option == QLatin1String("--block-size")) {
            tuning.blockSize = numberOption(value, 1, std::numeric_limits<qsizetype>::max());
        } else {
            exitWithUsage();
        }
    }
    ScanLog::setTuning(tuning);
    printTuning(tuning);
    printf("logs: user names from %d texts, computer names from 5, results from 3; the texts of "
           "each of these columns shared up to %lld\n",
           distinctUsers > 0 ? distinctUsers : 6, qlonglong(LoadingTuning::recurringTextsCap));

    // The largest log first, on all cores first: memory that earlier loads
    // freed on other threads would not serve its worker threads, and would
    // count in (d).
    std::sort(sizes.begin(), sizes.end(), std::greater<int>());
    QTemporaryDir dir;
    const QString echoPath = dir.filePath(QStringLiteral("debug-echo.txt"));
    // A window reads its own log and then opens it up with chmod, which
    // complains of a path that does not exist: the windows get an empty one.
    const QString emptyLogPath = dir.filePath(QStringLiteral("empty.log"));
    writeEmptyFile(emptyLogPath);
    if (shortThenLong) {
        shortThenLongLoad(dir.path(), emptyLogPath, echoPath);
        return 0;
    }
    cpu_set_t given;
    if (sched_getaffinity(0, sizeof(given), &given) != 0)
        qFatal("cannot read the process's cores");
    if (shownWindow) {
        shownWindowRun(sizes.first(), runs, echoPath, given);
        return 0;
    }
    printf("%10s %11s %8s %6s %10s %8s %8s %8s %8s %8s %10s\n", "lines", "bytes", "MiB", "cores",
           "read on", "(a) s", "(b) s", "(b)/(a)", "(c) s", "(c)/(b)", "(b) faults");
    for (int lines : sizes) {
        const QString path = dir.filePath(QStringLiteral("scan-%1.log").arg(lines));
        generateLog(path, lines);
        const qint64 bytes = QFileInfo(path).size();
        // (a) runs on one core, as the floor it is.
        holdToCores(given, 1);
        double parse = 1e9;
        for (int run = 0; run < runs; ++run)
            parse = std::min(parse, BenchLog::parseOnlySeconds(path));
        for (int count : coreCounts) {
            const int cores = holdToCores(given, count);
            // A shared machine varies from run to run: each figure is the
            // best of the runs, (b) and (c) taken in turn.
            double load = 1e9;
            double refresh = 1e9;
            long loadFaults = 0;
            for (int run = 0; run < runs; ++run) {
                MainWindow window(emptyLogPath);
                const long faultsBefore = minorPageFaults();
                load = std::min(load, loadSeconds(window, path, echoPath));
                loadFaults = minorPageFaults() - faultsBefore;
                if (window.loadedRecords().size() != lines)
                    qFatal("loaded %lld of %d lines", qlonglong(window.loadedRecords().size()),
                           lines);
                refresh = std::min(refresh, loadSeconds(window, path, echoPath));
            }
            const int workers = ScanLog::workerThreads(bytes);
            const QByteArray readOn =
                workers > 0 ? QByteArray::number(workers) + " threads" : "caller";
            printf("%10d %11lld %8.1f %6d %10s %8.3f %8.3f %8.2f %8.3f %8.2f %10ld\n", lines, bytes,
                   bytes / 1048576.0, cores, readOn.constData(), parse, load, load / parse, refresh,
                   refresh / load, loadFaults);
            fflush(stdout);
            if (lines == sizes.first() && count == coreCounts.first())
                printf("(d) peak resident memory after loading %d lines on %d cores: %.0f MiB\n",
                       lines, cores, peakResidentMiB());
        }
        holdToCores(given, 0);
        QFile::remove(path);
    }
    if (startupRuns == 0)
        return 0;

    // The benchmark's build of the program keeps its files in its own scratch
    // directory; the scan log there is empty.
    const QString programLogPath = QStringLiteral(BENCH_SCAN_DIR "scanAppLog.log");
    writeEmptyFile(programLogPath);
    printf("(e) start-up to the login dialog, empty scan log, median of %d: %.0f ms\n", startupRuns,
           startupMilliseconds(QStringLiteral(BENCH_PROGRAM), startupRuns, echoPath));
    fflush(stdout);
    const int largest = sizes.first();
    generateLog(programLogPath, largest);
    const int largeRuns = std::min(startupRuns, 3);
    printf("(f) start-up to the login dialog, scan log of %d lines, median of %d: %.0f ms\n",
           largest, largeRuns,
           startupMilliseconds(QStringLiteral(BENCH_PROGRAM), largeRuns, echoPath));
    writeEmptyFile(programLogPath);
    return 0;
}
