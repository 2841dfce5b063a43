// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "jsonallocations.h"
#include "mainwindow.h"
#include "testsupport.h"

#include <QPushButton>
#include <QTest>

// The main window where an allocation of the JSON library, or of the
// decoding of the lines read directly, fails while it reads the log (see
// jsonallocations.h): what the operator is told.
class TestWindowShortRead : public JsonAllocationTest
{
    Q_OBJECT

private slots:
    void failedAllocationIsNoParseFailure_data();
    void failedAllocationIsNoParseFailure();
};

void TestWindowShortRead::failedAllocationIsNoParseFailure_data()
{
    // clang-format off
    QTest::addColumn<qsizetype>("chunkLines");
    QTest::addColumn<bool>("inConstructor");
    QTest::addColumn<JsonAllocation::Kind>("kind");

    for (const auto kind : { JsonAllocation::Kind::JsonLibrary, JsonAllocation::Kind::Decoding }) {
        const char *of = kind == JsonAllocation::Kind::JsonLibrary ? "JSON library"
                                                                   : "direct reading's decoding";
        QTest::addRow("%s, refresh, no threads", of) << qsizetype(0) << false << kind;
        QTest::addRow("%s, refresh, threads", of) << qsizetype(64) << false << kind;
        QTest::addRow("%s, first read, no threads", of) << qsizetype(0) << true << kind;
        QTest::addRow("%s, first read, threads", of) << qsizetype(64) << true << kind;
    }
    // clang-format on
}

// Where a worker's allocation fails, the calling thread parses its chunk
// and the table is whole. Where the calling thread's own fails, the table
// holds the records read before, and a warning says that the log goes on:
// at once in the shown window, and only once it is shown after the first
// read. Never a short table with "parse fail", and the log stays as it was.
void TestWindowShortRead::failedAllocationIsNoParseFailure()
{
    QFETCH(qsizetype, chunkLines);
    QFETCH(bool, inConstructor);
    QFETCH(JsonAllocation::Kind, kind);
    ON_PATH(chunkLines);

    const QString path = logPath();
    const QList<QStringList> rows = JsonAllocation::writeLog(path, kind);
    QVERIFY(!rows.isEmpty());
    const QByteArray log = readFile(path);

    const LoadingPath loading(chunkLines);
    int allocationsOfARead;
    {
        const DebugCapture quiet;
        const JsonAllocation::Counted counted(0, kind);
        MainWindow window(path);
        allocationsOfARead = counted.made();
        QCOMPARE(tableRows(window), rows);
    }
    // The JSON library's allocations for each line, or one decoding of each
    // line's file name.
    QVERIFY(allocationsOfARead >= JsonAllocation::logLines);
    // Half-way through the log: past the first chunk of the calling thread.
    const int failing = allocationsOfARead / 2;

    MessageBoxCloser closer(QMessageBox::Ok);
    DebugCapture capture;
    std::unique_ptr<MainWindow> window;
    if (inConstructor) {
        const JsonAllocation::Counted failingOne(failing, kind);
        window = std::make_unique<MainWindow>(path);
        QCOMPARE(failingOne.failed(), 1);
        QCOMPARE(closer.boxes.size(), 0);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    } else {
        // A refresh reads again only the lines that changed: the window
        // starts on an empty log, which then gets the records.
        QVERIFY(writeFile(path, QByteArray()));
        window = std::make_unique<MainWindow>(path);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QVERIFY(writeFile(path, log));
        const JsonAllocation::Counted failingOne(failing, kind);
        window->findChild<QPushButton *>(QStringLiteral("btn_refreash"))->click();
        QCOMPARE(failingOne.failed(), 1);
    }

    QVERIFY(!capture.messages().contains(QStringLiteral("parse fail")));
    QCOMPARE(readFile(path), log);
    QCOMPARE(tableRows(*window), rowsOf(window->loadedRecords()));
    if (chunkLines > 0) {
        QTest::qWait(50);
        QCOMPARE(closer.boxes.size(), 0);
        QCOMPARE(tableRows(*window), rows);
        return;
    }
    QTRY_COMPARE(closer.boxes.size(), 1);
    QCOMPARE(closer.boxes[0].title, QStringLiteral("warrning"));
    QCOMPARE(closer.boxes[0].text,
             QStringLiteral("Not enough memory: the scan log was not read in full."));
    QCOMPARE(closer.boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(closer.boxes[0].icon, QMessageBox::Warning);
    QVERIFY(!closer.boxes[0].pressed.isEmpty());
    const QList<QStringList> shown = tableRows(*window);
    QVERIFY(!shown.isEmpty());
    QVERIFY(shown.size() < JsonAllocation::logLines);
    QCOMPARE(shown, rows.first(shown.size()));
    // Told once: a later read that ends well tells nothing.
    window->findChild<QPushButton *>(QStringLiteral("btn_refreash"))->click();
    QTest::qWait(50);
    QCOMPARE(closer.boxes.size(), 1);
    QCOMPARE(tableRows(*window), rows);
}

QTEST_MAIN(TestWindowShortRead)
#include "tst_windowshortread.moc"
