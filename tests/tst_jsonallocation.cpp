// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "enginetestsupport.h"
#include "jsonallocations.h"

#include <QFile>
#include <QTest>

// A failed allocation of the JSON library, or of the decoding of the lines
// read directly, while the engine reads a log (see jsonallocations.h).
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
    QTest::addColumn<JsonAllocation::Kind>("kind");

    QTest::newRow("JSON library, no threads") << qsizetype(0) << JsonAllocation::Kind::JsonLibrary;
    QTest::newRow("JSON library, threads") << qsizetype(64) << JsonAllocation::Kind::JsonLibrary;
    QTest::newRow("direct reading's decoding, no threads")
        << qsizetype(0) << JsonAllocation::Kind::Decoding;
    QTest::newRow("direct reading's decoding, threads")
        << qsizetype(64) << JsonAllocation::Kind::Decoding;
    // clang-format on
}

// The reading itself: a worker's failed allocation leaves its chunk to the
// calling thread, and one on the calling thread leaves the read as a
// std::bad_alloc, after the chunks handed over before.
void TestJsonAllocation::workerHandsOverCallingThreadThrows()
{
    QFETCH(qsizetype, chunkLines);
    QFETCH(JsonAllocation::Kind, kind);
    ON_PATH(chunkLines);

    const QList<QStringList> rows = JsonAllocation::writeLog(logPath(), kind);
    QVERIFY(!rows.isEmpty());
    const LoadingPath loading(chunkLines);
    const DebugCapture quiet;
    const auto read = [this](Records &consumer) {
        QFile file(logPath());
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        ScanLog::read(file, consumer);
    };
    int allocationsOfARead;
    {
        const JsonAllocation::Counted library;
        Records consumer;
        read(consumer);
        // The lines for the JSON library reach it, those for the decoding
        // are read directly, their file names decoded one by one.
        if (kind == JsonAllocation::Kind::JsonLibrary)
            QVERIFY(library.made() > JsonAllocation::logLines);
        else
            QCOMPARE(library.made(), 0);
    }
    {
        const JsonAllocation::Counted counted(0, kind);
        Records consumer;
        read(consumer);
        allocationsOfARead = counted.made();
        QCOMPARE(rowsOf(consumer.records), rows);
        if (kind == JsonAllocation::Kind::Decoding)
            QCOMPARE(allocationsOfARead, JsonAllocation::logLines);
    }

    const JsonAllocation::Counted failingOne(allocationsOfARead / 2, kind);
    Records consumer;
    if (chunkLines > 0) {
        read(consumer);
        QCOMPARE(rowsOf(consumer.records), rows);
    } else {
        QVERIFY_THROWS_EXCEPTION(std::bad_alloc, read(consumer));
        QVERIFY(!consumer.records.isEmpty());
        QVERIFY(consumer.records.size() < JsonAllocation::logLines);
        QCOMPARE(rowsOf(consumer.records), rows.first(consumer.records.size()));
    }
    QCOMPARE(failingOne.failed(), 1);
    QVERIFY(!quiet.messages().contains(QStringLiteral("parse fail")));
}

QTEST_GUILESS_MAIN(TestJsonAllocation)
#include "tst_jsonallocation.moc"
