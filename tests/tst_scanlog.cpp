// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "enginetestsupport.h"
#include "scanlog.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <json/json.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <new>
#include <thread>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

// The loading engine on its own: a file that changes under the reading.
class TestScanLog : public QObject
{
    Q_OBJECT

private slots:
    void sampleLogCarriesEveryColumn_data();
    void sampleLogCarriesEveryColumn();
    void unworkableTuningNamed_data();
    void unworkableTuningNamed();
    void largeLogReadOnWorkers();
    void consumerCalledInItsOrder_data();
    void consumerCalledInItsOrder();
    void logCutShortOrRemovedWhileRead_data();
    void logCutShortOrRemovedWhileRead();
    void workerFailureTakenOver_data();
    void workerFailureTakenOver();
    void readingThreadFailureEndsTheWorkers_data();
    void readingThreadFailureEndsTheWorkers();
    void workersFitTheAddressSpace();
    // Starts a child process: last, so that ThreadSanitizer watches the
    // threaded reads before it (it loses track of the calling thread after
    // a child started the way QProcess starts one).
    void noThreadsToBeHad();
};

// Keeps the records it is handed and runs an action when it takes the first
// chunk, with reading under way.
class Collector : public ScanLogConsumer
{
public:
    explicit Collector(std::function<void()> action) : action(std::move(action)) {}

    std::unique_ptr<ScanLogRows> prepare(QList<Data> &) override { return nullptr; }
    void take(ScanLogChunk &chunk) override
    {
        if (action) {
            action();
            action = nullptr;
        }
        records.append(chunk.records);
    }

    QList<Data> records;

private:
    std::function<void()> action;
};

static QByteArray record(int sequence)
{
    return QStringLiteral(
               R"({"userName":"writer","fileName":"扫描_%1.pdf","scanTime":"2026-12-18 10:00:00","scanResult":"save success"})"
               "\n")
        .arg(sequence)
        .toUtf8();
}

// A log of records 0 to lines - 1.
static QByteArray logOf(int lines)
{
    QByteArray log;
    for (int i = 0; i < lines; ++i)
        log += record(i);
    return log;
}

void TestScanLog::sampleLogCarriesEveryColumn_data()
{
    QTest::addColumn<QByteArray>("member");
    QTest::addColumn<QByteArray>("header");
    for (const DataColumn &column : dataColumns)
        QTest::newRow(column.jsonMember)
            << QByteArray(column.jsonMember) << QByteArray(column.header);
}

// The sample log is the scanning service's own format: a column whose JSON
// member no line of it has is misspelt, and would show nothing but empty
// cells.
void TestScanLog::sampleLogCarriesEveryColumn()
{
    QFETCH(QByteArray, member);
    QFETCH(QByteArray, header);

    QFile sample(QStringLiteral(SAMPLE_LOG));
    QVERIFY2(sample.open(QIODevice::ReadOnly | QIODevice::Text), SAMPLE_LOG);
    Json::Reader reader;
    int records = 0;
    bool found = false;
    while (!sample.atEnd()) {
        const QByteArray line = sample.readLine();
        Json::Value root;
        QVERIFY2(reader.parse(line.constData(), line.constData() + line.size(), root),
                 line.constData());
        ++records;
        found = found || root.isMember(member.constData());
    }
    QVERIFY(records > 0);
    QVERIFY2(
        found,
        qPrintable(QStringLiteral("no record of sample/scanAppLog.log has the member \"%1\" that "
                                  "the column %2 reads: is its JSON member misspelt?")
                       .arg(QLatin1String(member), QLatin1String(header))));
}

void TestScanLog::unworkableTuningNamed_data()
{
    // clang-format off
    QTest::addColumn<int>("threads");
    QTest::addColumn<qsizetype>("chunkLines");
    QTest::addColumn<qsizetype>("blockSize");
    QTest::addColumn<QByteArray>("figure");

    const LoadingTuning defaults;
    QTest::newRow("defaults") << defaults.threads << defaults.chunkLines << defaults.blockSize << QByteArray();
    QTest::newRow("one line, one byte, one thread") << 1 << qsizetype(1) << qsizetype(1) << QByteArray();
    QTest::newRow("threads -1") << -1 << defaults.chunkLines << defaults.blockSize << QByteArray("threads below 0");
    QTest::newRow("chunkLines 0") << defaults.threads << qsizetype(0) << defaults.blockSize << QByteArray("chunkLines below 1");
    QTest::newRow("chunkLines -1") << defaults.threads << qsizetype(-1) << defaults.blockSize << QByteArray("chunkLines below 1");
    QTest::newRow("blockSize 0") << defaults.threads << defaults.chunkLines << qsizetype(0) << QByteArray("blockSize below 1");
    // clang-format on
}

// ScanLog::setTuning ends the program on a tuning with a figure that cannot
// work, naming the figure that this finds.
void TestScanLog::unworkableTuningNamed()
{
    QFETCH(int, threads);
    QFETCH(qsizetype, chunkLines);
    QFETCH(qsizetype, blockSize);
    QFETCH(QByteArray, figure);

    LoadingTuning tuning;
    tuning.threads = threads;
    tuning.chunkLines = chunkLines;
    tuning.blockSize = blockSize;
    QCOMPARE(QByteArray(tuning.unworkableFigure()), figure);
}

// Counts the chunks prepared away from the thread that reads.
class WorkerChunks : public ScanLogConsumer
{
public:
    std::unique_ptr<ScanLogRows> prepare(QList<Data> &) override
    {
        if (std::this_thread::get_id() != reader)
            ++onWorkers;
        return nullptr;
    }
    void take(ScanLogChunk &) override {}

    std::atomic<int> onWorkers{ 0 };

private:
    const std::thread::id reader = std::this_thread::get_id();
};

void TestScanLog::largeLogReadOnWorkers()
{
    // With the program's own tuning, a log from the threaded-from size on
    // is parsed by more than one worker, wherever there are the cores.
    cpu_set_t cores;
    QCOMPARE(sched_getaffinity(0, sizeof(cores), &cores), 0);
    if (CPU_COUNT(&cores) < 2)
        QSKIP("one core: the calling thread reads every log alone");
    const LoadingTuning tuning;
    QCOMPARE(ScanLog::workerThreads(tuning.threadedFrom - 1), 0);
    const int workers = ScanLog::workerThreads(tuning.threadedFrom);
    QVERIFY2(workers > 1,
             qPrintable(QStringLiteral("a log of LoadingTuning's threadedFrom bytes is read by %1 "
                                       "worker threads on %2 cores; more than one was expected")
                            .arg(workers)
                            .arg(CPU_COUNT(&cores))));

    // The read itself: its chunks are parsed away from the calling thread.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scanAppLog.log"));
    QByteArray log;
    for (int i = 0; log.size() < tuning.threadedFrom; ++i)
        log += record(i);
    QVERIFY(writeFile(path, log));
    WorkerChunks chunks;
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const DebugCapture capture;
    ScanLog::read(file, chunks);
    QVERIFY2(chunks.onWorkers > 0, "every chunk was parsed on the calling thread");
}

// Keeps what it is called with: no rows before begin() has returned, which
// waits a while so that the workers have chunks parsed meanwhile; each chunk
// arranged and then taken, in file order, arranged off the calling thread
// when there are other threads.
class OrderedConsumer : public ScanLogConsumer
{
public:
    void begin() override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        begun = true;
    }
    std::unique_ptr<ScanLogRows> prepare(QList<Data> &records) override
    {
        if (!begun)
            ++preparedEarly;
        return std::make_unique<FirstRecord>(records.isEmpty() ? QString()
                                                               : records.first().fileName);
    }
    void arrange(ScanLogChunk &chunk) override
    {
        auto &rows = static_cast<FirstRecord &>(*chunk.rows);
        arranged << rows.fileName;
        rows.arrangedAs = arranged.size();
        if (std::this_thread::get_id() == caller)
            ++arrangedOnCaller;
    }
    void take(ScanLogChunk &chunk) override
    {
        const auto &rows = static_cast<FirstRecord &>(*chunk.rows);
        taken << rows.fileName;
        // Arranged before it is taken, as the same one in file order. The
        // list of those arranged is not read here: the next chunk may be
        // arranged meanwhile.
        if (rows.arrangedAs != taken.size())
            ++takenEarly;
        records.append(chunk.records);
    }

    std::atomic<bool> begun{ false };
    std::atomic<int> preparedEarly{ 0 };
    int arrangedOnCaller = 0;
    int takenEarly = 0;
    QStringList arranged;
    QStringList taken;
    QList<Data> records;

private:
    struct FirstRecord : ScanLogRows
    {
        explicit FirstRecord(QString fileName) : fileName(std::move(fileName)) {}
        const QString fileName;
        qsizetype arrangedAs = 0;
    };
    const std::thread::id caller = std::this_thread::get_id();
};

void TestScanLog::consumerCalledInItsOrder_data()
{
    QTest::addColumn<qsizetype>("chunkLines");
    for (qsizetype chunkLines : loadingPaths)
        QTest::newRow(loadingPathText(chunkLines).constData()) << chunkLines;
}

void TestScanLog::consumerCalledInItsOrder()
{
    QFETCH(qsizetype, chunkLines);
    ON_PATH(chunkLines);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scanAppLog.log"));
    const int lines = 3000;
    QVERIFY(writeFile(path, logOf(lines) + "not json\n" + record(lines)));

    const LoadingPath loading(chunkLines);
    OrderedConsumer consumer;
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    {
        const DebugCapture capture;
        ScanLog::read(file, consumer);
    }
    QCOMPARE(consumer.preparedEarly.load(), 0);
    QCOMPARE(consumer.takenEarly, 0);
    QCOMPARE(consumer.taken, consumer.arranged);
    QCOMPARE(consumer.arrangedOnCaller, chunkLines > 0 ? 0 : consumer.arranged.size());
    QCOMPARE(consumer.records.size(), lines);
    for (int i = 0; i < lines; ++i)
        QCOMPARE(consumer.records.at(i).fileName, QStringLiteral("扫描_%1.pdf").arg(i));
    // The chunks in file order, up to the one with the bad line.
    const qsizetype chunkSize = chunkLines > 0 ? chunkLines : LoadingTuning().chunkLines;
    QCOMPARE(consumer.taken.size(), lines / chunkSize + 1);
    for (qsizetype i = 0; i < consumer.taken.size(); ++i) {
        const qsizetype first = i * chunkSize;
        QCOMPARE(consumer.taken.at(i),
                 first < lines ? QStringLiteral("扫描_%1.pdf").arg(first) : QString());
    }
}

void TestScanLog::logCutShortOrRemovedWhileRead_data()
{
    // clang-format off
    QTest::addColumn<int>("chunkLines");
    QTest::addColumn<bool>("removed");

    QTest::newRow("cut short, no threads") << 0 << false;
    QTest::newRow("cut short, threads") << 100 << false;
    QTest::newRow("removed, no threads") << 0 << true;
    QTest::newRow("removed, threads") << 100 << true;
    // clang-format on
}

void TestScanLog::logCutShortOrRemovedWhileRead()
{
    QFETCH(int, chunkLines);
    QFETCH(bool, removed);

    // Several of the blocks the log is read in.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scanAppLog.log"));
    const int lines = int(4 * LoadingTuning().blockSize / record(0).size());
    const QByteArray log = logOf(lines);
    QVERIFY(writeFile(path, log));

    const LoadingPath loading(chunkLines);
    const qint64 cut = log.size() / 2 + 7; // inside a line
    Collector collector([&] {
        if (removed)
            QVERIFY(QFile::remove(path));
        else
            QVERIFY(truncate(QFile::encodeName(path).constData(), cut) == 0);
    });
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    {
        DebugCapture capture;
        ScanLog::read(file, collector);
    }

    // Only complete records, in order; a removed file is read to its end.
    QVERIFY(collector.records.size() <= lines);
    if (removed)
        QCOMPARE(collector.records.size(), lines);
    else
        QVERIFY(collector.records.size() < lines);
    for (int i = 0; i < collector.records.size(); ++i)
        QCOMPARE(collector.records.at(i).fileName, QStringLiteral("扫描_%1.pdf").arg(i));
}

// Makes rows for every chunk, except that the worker that prepares the
// failing-th chunk of the workers fails, as an allocation that finds no
// memory does.
class FailingRows : public ScanLogConsumer
{
public:
    explicit FailingRows(int failing) : failing(failing) {}

    std::unique_ptr<ScanLogRows> prepare(QList<Data> &) override
    {
        if (std::this_thread::get_id() != reader && preparedOnWorkers++ == failing)
            throw std::bad_alloc();
        return std::make_unique<ScanLogRows>();
    }
    void take(ScanLogChunk &chunk) override
    {
        if (!chunk.rows)
            ++withoutRows;
        records.append(chunk.records);
    }

    QList<Data> records;
    int withoutRows = 0;

private:
    const int failing;
    const std::thread::id reader = std::this_thread::get_id();
    std::atomic<int> preparedOnWorkers{ 0 };
};

void TestScanLog::workerFailureTakenOver_data()
{
    // clang-format off
    QTest::addColumn<int>("failing");
    QTest::addColumn<bool>("badLine");

    QTest::newRow("first chunk") << 0 << false;
    QTest::newRow("a later chunk") << 7 << false;
    QTest::newRow("a later chunk, a bad line after it") << 7 << true;
    // clang-format on
}

void TestScanLog::workerFailureTakenOver()
{
    QFETCH(int, failing);
    QFETCH(bool, badLine);

    // The calling thread parses the chunk that failed on a worker and reads
    // the rest alone: every line is echoed and read, in order.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scanAppLog.log"));
    const int lines = 3000;
    QByteArray log = logOf(lines);
    if (badLine)
        log += "not json\n" + record(lines);
    QVERIFY(writeFile(path, log));

    const LoadingPath loading(10);
    FailingRows rows(failing);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    DebugCapture capture;
    ScanLog::read(file, rows);

    QCOMPARE(rows.records.size(), lines);
    for (int i = 0; i < lines; ++i)
        QCOMPARE(rows.records.at(i).fileName, QStringLiteral("扫描_%1.pdf").arg(i));
    QCOMPARE(rows.withoutRows, 0);
    QStringList echo;
    for (int i = 0; i < lines; ++i)
        echo << QString::fromUtf8(record(i));
    if (badLine)
        echo << QStringLiteral("not json\n") << QStringLiteral("parse fail");
    QCOMPARE(capture.messages(), echo);
}

// Keeps the records it is handed, except that taking the failing-th chunk
// fails, as an allocation that finds no memory does, failures times in a row
// (then it takes it); it counts the chunks prepared on other threads after
// the first failure.
class FailingTake : public ScanLogConsumer
{
public:
    FailingTake(int failing, int failures) : failing(failing), failures(failures) {}

    std::unique_ptr<ScanLogRows> prepare(QList<Data> &) override
    {
        if (failed && std::this_thread::get_id() != reader)
            ++preparedOnWorkersSinceFailure;
        return nullptr;
    }
    void take(ScanLogChunk &chunk) override
    {
        if (taken == failing && failures > 0) {
            --failures;
            failed = true;
            throw std::bad_alloc();
        }
        ++taken;
        records.append(chunk.records);
    }

    QList<Data> records;
    std::atomic<int> preparedOnWorkersSinceFailure{ 0 };

private:
    const int failing;
    int failures;
    int taken = 0;
    std::atomic<bool> failed{ false };
    const std::thread::id reader = std::this_thread::get_id();
};

void TestScanLog::readingThreadFailureEndsTheWorkers_data()
{
    // clang-format off
    QTest::addColumn<int>("failing");
    QTest::addColumn<int>("failures");

    QTest::newRow("first chunk") << 0 << 1;
    QTest::newRow("a later chunk") << 40 << 1;
    // Alone, the reading thread has nothing left to give back.
    QTest::newRow("a later chunk, and again alone") << 40 << 2;
    // clang-format on
}

void TestScanLog::readingThreadFailureEndsTheWorkers()
{
    QFETCH(int, failing);
    QFETCH(int, failures);

    // Memory that runs short on the reading thread while the workers run:
    // they end, and the reading thread takes the same chunk again and reads
    // the rest alone, every line read and echoed once, in order.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scanAppLog.log"));
    const int lines = 3000;
    QVERIFY(writeFile(path, logOf(lines)));

    const LoadingPath loading(10, 4);
    FailingTake consumer(failing, failures);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    DebugCapture capture;
    if (failures > 1) {
        QVERIFY_THROWS_EXCEPTION(std::bad_alloc, ScanLog::read(file, consumer));
        QCOMPARE(consumer.records.size(), failing * 10);
        return;
    }
    ScanLog::read(file, consumer);

    // The workers end: at most the chunks already under way when it failed
    // are parsed by them after it, not the rest of the log.
    QCOMPARE_LE(consumer.preparedOnWorkersSinceFailure.load(), LoadingTuning::chunksInFlight(4));
    QCOMPARE(consumer.records.size(), lines);
    for (int i = 0; i < lines; ++i)
        QCOMPARE(consumer.records.at(i).fileName, QStringLiteral("扫描_%1.pdf").arg(i));
    QStringList echo;
    for (int i = 0; i < lines; ++i)
        echo << QString::fromUtf8(record(i));
    QCOMPARE(capture.messages(), echo);
}

void TestScanLog::workersFitTheAddressSpace()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    QSKIP("the sanitizers map terabytes of shadow memory and need an unlimited address space");
#else
    // Under an address-space limit that leaves the read on one thread room
    // but not 16 workers their stacks, fewer start, and the log loads.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scanAppLog.log"));
    const int lines = 20000;
    QVERIFY(writeFile(path, logOf(lines)));
    const qint64 size = QFileInfo(path).size();
    const LoadingPath loading(1024, 16);
    QCOMPARE(ScanLog::workerThreads(size), 16);

    QFile statm(QStringLiteral("/proc/self/statm"));
    QVERIFY(statm.open(QIODevice::ReadOnly));
    const qint64 mapped = statm.readAll().split(' ').first().toLongLong() * sysconf(_SC_PAGESIZE);
    rlimit saved;
    QCOMPARE(getrlimit(RLIMIT_AS, &saved), 0);
    rlimit limited = saved;
    limited.rlim_cur = rlim_t(mapped + 8 * size + 64 * 1024 * 1024);
    QCOMPARE(setrlimit(RLIMIT_AS, &limited), 0);
    const auto restore = qScopeGuard([&] { setrlimit(RLIMIT_AS, &saved); });

    const int workers = ScanLog::workerThreads(size);
    Collector collector(nullptr);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    {
        const DebugCapture capture;
        ScanLog::read(file, collector);
    }
    QCOMPARE_LT(workers, 16);
    QCOMPARE(collector.records.size(), lines);
#endif
}

void TestScanLog::noThreadsToBeHad()
{
    // Where the process may start no more threads (a task limit), the log
    // is read all the same, on the calling thread.
    const SharedTempDir dir;
    const QString path = dir.filePath(QStringLiteral("scanAppLog.log"));
    const int lines = 3000;
    QVERIFY(writeFile(path, logOf(lines)));

    const UnprivilegedRun run = runUnprivileged(QStringLiteral(UNPRIVILEGED_READ_PATH),
                                                { QStringLiteral("nothreads"), path });
    QCOMPARE(run.exitStatus, 0);
    QCOMPARE(run.standardOutput, "records: " + QByteArray::number(lines) + '\n');
}

QTEST_MAIN(TestScanLog)
#include "tst_scanlog.moc"
