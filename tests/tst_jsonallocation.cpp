// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "enginetestsupport.h"
#include "jsonallocations.h"

#include <QFile>
#include <QTest>

// A failed allocation of the JSON library while the engine reads a log (see
// jsonallocations.h).
class TestJsonAllocation : public JsonAllocationTest
{
    Q_OBJECT

private slots:
    void workerHandsOverCallingThreadThrows_data();
    void workerHandsOverCallingThreadThrows();
};

void TestJsonAllocation::workerHandsOverCallingThreadThrows_data()
{
    // clang-format off
    QTest::addColumn<qsizetype>("chunkLines");

    QTest::newRow("no threads") << qsizetype(0);
    QTest::newRow("threads") << qsizetype(64);
    // clang-format on
}

// The reading itself: a worker's failed allocation leaves its chunk to the
// calling thread, and one on the calling thread leaves the read as a
// std::bad_alloc, after the chunks handed over before.
void TestJsonAllocation::workerHandsOverCallingThreadThrows()
{
    QFETCH(qsizetype, chunkLines);
    ON_PATH(chunkLines);

    const QList<QStringList> rows = JsonAllocation::writeLog(logPath());
    QVERIFY(!rows.isEmpty());
    const LoadingPath loading(chunkLines);
    const DebugCapture quiet;
    int allocationsOfARead;
    {
        const JsonAllocation::Counted counted;
        Records consumer;
        QFile file(logPath());
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        ScanLog::read(file, consumer);
        allocationsOfARead = counted.made();
        QCOMPARE(rowsOf(consumer.records), rows);
    }

    const JsonAllocation::Counted failingOne(allocationsOfARead / 2);
    Records consumer;
    QFile file(logPath());
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    if (chunkLines > 0) {
        ScanLog::read(file, consumer);
        QCOMPARE(rowsOf(consumer.records), rows);
    } else {
        QVERIFY_THROWS_EXCEPTION(std::bad_alloc, ScanLog::read(file, consumer));
        QVERIFY(!consumer.records.isEmpty());
        QVERIFY(consumer.records.size() < JsonAllocation::logLines);
        QCOMPARE(rowsOf(consumer.records), rows.first(consumer.records.size()));
    }
    QCOMPARE(failingOne.failed(), 1);
    QVERIFY(!quiet.messages().contains(QStringLiteral("parse fail")));
}

QTEST_GUILESS_MAIN(TestJsonAllocation)
#include "tst_jsonallocation.moc"
