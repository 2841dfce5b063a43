// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "scanlog.h"
#include "tablerows.h"
#include "testsupport.h"

#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

// The table that a load of the scan log fills, on the calling thread and on
// worker threads: ThreadSanitizer watches these cases.
class TestTableRows : public QObject
{
    Q_OBJECT

private slots:
    void tableFilledOnThreadsAsWithout();
    void secondReadIntoTheFilledTable();
    void logThatGrewReadIntoTheSameList();
};

// Record i of the logs these cases read, whose users, computers and
// results recur.
static TestRecord record(int i)
{
    return { { &Data::userName, QStringLiteral("user%1").arg(i % 7) },
             { &Data::computerName, QStringLiteral("PC-%1").arg(i % 3) },
             { &Data::fileName, QStringLiteral("扫描_%1.pdf").arg(i) },
             { &Data::scanTime, QString::number(i) },
             { &Data::scanResult,
               i % 5 ? QStringLiteral("save success") : QStringLiteral("save faile") } };
}

// A log of lines records.
static QByteArray logOf(int lines)
{
    QByteArray log;
    for (int i = 0; i < lines; ++i)
        log += record(i).line() + '\n';
    return log;
}

// Reads the log at path into table and records as the main window's load
// does, with shown what the load before left of the rows.
static void loadInto(QTableWidget &table, QList<Data> &records, ShownRows &shown,
                     const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const DebugCapture capture;
    TableRows rows(&table, {}, records, shown, file.size(), QStringLiteral("save success"),
                   QStringLiteral("save faile"));
    ScanLog::read(file, rows, shown.chunks);
    rows.finish();
}

// The table and records that the log at path gives, read on the path that
// chunkLines names, as the main window fills them.
static QList<QStringList> tableFrom(const QString &path, qsizetype chunkLines, QList<Data> &records)
{
    const LoadingPath loading(chunkLines);
    QTableWidget table(0, dataColumnCount);
    ShownRows shown;
    loadInto(table, records, shown, path);
    return tableRows(table);
}

void TestTableRows::tableFilledOnThreadsAsWithout()
{
    // The rows made on the worker threads, a few lines a chunk so that many
    // chunks are under way at once.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scanAppLog.log"));
    QVERIFY(writeFile(path, logOf(2000)));

    QList<Data> plainRecords;
    const QList<QStringList> plain = tableFrom(path, 0, plainRecords);
    QCOMPARE(plain.size(), 2000);
    QCOMPARE(plain.at(1999), record(1999).row());
    for (qsizetype chunkLines : { 1, 7 }) {
        QList<Data> records;
        QCOMPARE(tableFrom(path, chunkLines, records), plain);
        QCOMPARE(records.size(), plainRecords.size());
        for (int i = 0; i < records.size(); ++i)
            QCOMPARE(records.at(i).fileName, plainRecords.at(i).fileName);
    }
}

void TestTableRows::secondReadIntoTheFilledTable()
{
    // A refresh: the same log again into the filled table, on threads, with
    // whatever the first read left for the next; then a log that shrank to
    // nothing ("clear list"), which gives the memory back, and a read after
    // that.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scanAppLog.log"));
    const int lines = 2000;
    QVERIFY(writeFile(path, logOf(lines)));
    QList<Data> plainRecords;
    const QList<QStringList> plain = tableFrom(path, 0, plainRecords);
    QCOMPARE(plain.size(), lines);

    const LoadingPath loading(7);
    QTableWidget table(0, dataColumnCount);
    QList<Data> records;
    ShownRows shown;
    for (int read = 0; read < 2; ++read) {
        loadInto(table, records, shown, path);
        QCOMPARE(tableRows(table), plain);
        QCOMPARE(records.size(), lines);
    }
    QVERIFY(writeFile(path, QByteArray()));
    loadInto(table, records, shown, path);
    QCOMPARE(table.rowCount(), 0);
    QVERIFY(records.isEmpty());
    QVERIFY(writeFile(path, logOf(lines)));
    loadInto(table, records, shown, path);
    QCOMPARE(tableRows(table), plain);
}

void TestTableRows::logThatGrewReadIntoTheSameList()
{
    // The scanning service appends between refreshes: a log read once and
    // grown by a few records since reads into the record list it filled,
    // which a growth would copy whole (and hold twice for a while). The
    // lines are all as long, so that the rows the first read guesses are
    // the rows it reads.
    const auto recordsOf = [](int first, int count) {
        QByteArray log;
        for (int i = first; i < first + count; ++i)
            log += R"({"userName":"u","fileName":")" + QByteArray::number(i).rightJustified(7, '0')
                + "\"}\n";
        return log;
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scanAppLog.log"));
    const int lines = int(LoadingTuning::rowGuessFromLines) * 2;
    QVERIFY(writeFile(path, recordsOf(0, lines)));

    const LoadingPath loading(LoadingTuning().chunkLines);
    QTableWidget table(0, dataColumnCount);
    QList<Data> records;
    ShownRows shown;
    loadInto(table, records, shown, path);
    QCOMPARE(records.size(), lines);
    const Data *const storage = records.constData();
    const int appended = lines / 20;
    QFile log(path);
    QVERIFY(log.open(QIODevice::Append));
    QVERIFY(log.write(recordsOf(lines, appended)) > 0);
    log.close();
    loadInto(table, records, shown, path);
    QCOMPARE(records.size(), lines + appended);
    QCOMPARE(records.constData(), storage);
    QCOMPARE(records.last().fileName,
             QString::number(lines + appended - 1).rightJustified(7, u'0'));
    QCOMPARE(table.rowCount(), lines + appended);
}

QTEST_MAIN(TestTableRows)
#include "tst_tablerows.moc"
