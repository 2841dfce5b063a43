#include "scanlog.h"
#include "testsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <unistd.h>

// The loading engine on its own: a file that changes under the reading.
class TestScanLog : public QObject
{
    Q_OBJECT

private slots:
    void logCutShortOrRemovedWhileRead_data();
    void logCutShortOrRemovedWhileRead();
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
    return QStringLiteral(R"({"userName":"writer","fileName":"扫描_%1.pdf","scanTime":"2026-12-18 10:00:00","scanResult":"save success"})"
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

void TestScanLog::logCutShortOrRemovedWhileRead_data()
{
    QTest::addColumn<int>("chunkLines");
    QTest::addColumn<bool>("removed");

    QTest::newRow("cut short, no threads") << 0 << false;
    QTest::newRow("cut short, threads") << 100 << false;
    QTest::newRow("removed, no threads") << 0 << true;
    QTest::newRow("removed, threads") << 100 << true;
}

void TestScanLog::logCutShortOrRemovedWhileRead()
{
    QFETCH(int, chunkLines);
    QFETCH(bool, removed);

    // Several of the blocks the log is read in.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scanAppLog.log"));
    const int lines = 30000;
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

void TestScanLog::noThreadsToBeHad()
{
    // Where the process may start no more threads (a task limit), the log
    // is read all the same, on the calling thread.
    const SharedTempDir dir;
    const QString path = dir.filePath(QStringLiteral("scanAppLog.log"));
    const int lines = 3000;
    QVERIFY(writeFile(path, logOf(lines)));

    const UnprivilegedRun run = runUnprivileged({ QStringLiteral("nothreads"), path });
    QCOMPARE(run.exitStatus, 0);
    QCOMPARE(run.standardOutput, "records: " + QByteArray::number(lines) + '\n');
}

QTEST_MAIN(TestScanLog)
#include "tst_scanlog.moc"
