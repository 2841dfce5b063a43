/*
 * Tests the scan-log window: how a log with one JSON value per line becomes records, table rows
 * and debug messages, and what the refresh, clear and close buttons do. Constructing the window
 * already loads the log, so a test writes the file first unless it wants it missing. A line that
 * does not parse ends the read and the rows before it stay. Several tests repeat a load on
 * different loading paths, chosen by a LoadingPath object while it lives, and expect the same
 * outcome. The echo on standard error is compared with what Qt's own handler writes.
 */
#include "mainwindow.h"
#include "testsupport.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QStatusBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTest>
#include <QTranslator>

#include <sys/stat.h>

// Makes the list type known to Qt's meta-type system, through which QTest::addColumn and QFETCH
// pass the values of the rows column.
Q_DECLARE_METATYPE(QList<QStringList>)

// Gives the column-title text of the window its own translation.
class HeaderTranslator : public QTranslator
{
public:
    // Takes the whole comma-separated text, not single titles, because the window translates the
    // five titles as one string.
    explicit HeaderTranslator(const QString &header) : header(header) {}

    QString translate(const char *context, const char *sourceText, const char *,
                      int) const override
    {
        if (qstrcmp(context, "MainWindow") == 0
            && qstrcmp(sourceText, "UserName,Computer,FileName,ScanTime,ScanResult") == 0)
            return header;
        // A null string tells Qt that this translator has nothing for the text, so the other texts
        // of the window keep their usual form.
        return QString();
    }
    // The base class calls itself empty as long as no catalogue has been loaded into it, and
    // installTranslator() then returns false without announcing a change of language. This
    // translator has its text without a catalogue.
    bool isEmpty() const override { return false; }

private:
    QString header;
};

// The rows of a test come from the slot of the same name with _data appended. The static helpers
// below look at the window from outside, through its records and its table, so one list of
// expected rows can be held against both.
class TestMainWindow : public TestWithCaseDir
{
    Q_OBJECT

private slots:

    void load_data();
    void load();
    void loadReplacesEarlierRows();
    void echoOnStandardError();
    void echoAsQtsOwnHandler_data();
    void echoAsQtsOwnHandler();
    void carriageReturnsAsReadLine_data();
    void carriageReturnsAsReadLine();
    void largeLogThreadedAsPlain_data();
    void largeLogThreadedAsPlain();
    void itemsOfRecurringTextsStandAlone();
    void shortFirstLinesKeepTheTableSmall_data();
    void shortFirstLinesKeepTheTableSmall();
    void missingOrUnreadableLogKeepsTheTable();

    void fifoAtTheLogPath();

    void form();
    void alwaysFiveColumns_data();
    void alwaysFiveColumns();
    void constructionOpensUpTheLog();

    void clearEmptiesTheLog();
    void clearWithoutLog_data();
    void clearWithoutLog();
    void clearRefusedLeavesEverything();
    void clearRefusedForUnwritableLog();
    void refreshShowsAppendedRecords();
    void closeHidesTheWindow();

    void keyboardFocus();
    void waitCursorWhileShownWindowLoads_data();
    void waitCursorWhileShownWindowLoads();

private:
    static QList<QStringList> recordRows(const MainWindow &window);
    static bool cellsHoldTheRecords(const MainWindow &window);
    QByteArray echoOfConstruction(qsizetype chunkLines, qsizetype *records) const;
    QString logPath() const { return casePath(QStringLiteral("scanAppLog.log")); }

};

// Turns the records into rows of five texts in the order of the table's columns, which lets load()
// compare them with the same expected list as the cells.
QList<QStringList> TestMainWindow::recordRows(const MainWindow &window)
{
    QList<QStringList> rows;
    for (const Data &record : window.loadedRecords())
        rows << QStringList{ record.userName, record.computerName, record.fileName,
                             record.scanTime, record.scanResult };
    return rows;
}

// Each cell holds its record's text; no text is null, an empty one included,
// as decoding the log's (empty) value gives it.
bool TestMainWindow::cellsHoldTheRecords(const MainWindow &window)
{
    QTableWidget *table = tableOf(window);
    const QList<Data> &records = window.loadedRecords();
    // Checked first, because the loop below takes records by the table's row number and would run
    // past the end of a shorter list.
    if (table->rowCount() != records.size())
        return false;
    for (int row = 0; row < table->rowCount(); ++row) {
        const Data &record = records.at(row);
        const QString fields[] = { record.userName, record.computerName, record.fileName,
                                   record.scanTime, record.scanResult };
        for (int column = 0; column < 5; ++column) {
            const QString text = table->item(row, column)->text();
            // The null tests are separate because QString treats a null and an empty string as
            // equal, so the comparison alone would not notice a null text.
            if (text != fields[column] || text.isNull() || fields[column].isNull())
                return false;
        }
    }
    return true;
}

// What a window built on the log writes to standard error through Qt's
// default handler, its log read on the path chunkLines names.
QByteArray TestMainWindow::echoOfConstruction(qsizetype chunkLines, qsizetype *records) const
{
    // The same file is used for every loading path of a test, so the caller must be done with one
    // echo before it asks for the next.
    const QString outputPath = casePath(QStringLiteral("stderr.txt"));
    // Set before the window is built, because the constructor is what loads the log.
    const LoadingPath path(chunkLines);
    {
        // The inner block fixes the order of clean-up: the window goes first, then standard error
        // is restored, then the message handler. The file is read after that, when the echo is
        // complete.
        const DefaultMessageHandler handler;
        const StandardErrorToFile output(outputPath);
        const MainWindow window(logPath());
        *records = window.loadedRecords().size();
    }
    return readFile(outputPath);
}

void TestMainWindow::load_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QStringList>("messages");

    const QByteArray alice = R"({"userName":"alice","computerName":"PC-1","fileName":"a.pdf","scanTime":"2026-12-01 09:00:00","scanResult":"save success"})";
    const QByteArray bob = R"({"scanResult":"save faile","fileName":"b.pdf","scanTime":"2026-12-01 09:05:00","computerName":"PC-2","userName":"bob"})";
    const QStringList aliceRow{ "alice", "PC-1", "a.pdf", "2026-12-01 09:00:00", "save success" };
    const QStringList bobRow{ "bob", "PC-2", "b.pdf", "2026-12-01 09:05:00", "save faile" };
    const QStringList emptyRow{ "", "", "", "", "" };
    // The two records are plain ASCII, so a Latin-1 conversion gives the exact text that the debug
    // messages are expected to carry.
    const QString a = QString::fromLatin1(alice);
    const QString b = QString::fromLatin1(bob);

    QTest::newRow("empty file") << QByteArray() << QList<QStringList>() << noMessages;
    QTest::newRow("good lines")
        << alice + "\n" + bob + "\n" << QList<QStringList>{ aliceRow, bobRow }
        << QStringList{ a + "\n", b + "\n" };
    // The echo repeats a line together with its own line end, so the message for an unterminated
    // last line has none. The record counts like the others.
    QTest::newRow("last line without line end")
        << alice + "\n" + bob << QList<QStringList>{ aliceRow, bobRow }
        << QStringList{ a + "\n", b };
    // The carriage return is gone from the echo, as when a file is read in text mode.
    QTest::newRow("CR LF") << alice + "\r\n" + bob + "\r\n"
                           << QList<QStringList>{ aliceRow, bobRow }
                           << QStringList{ a + "\n", b + "\n" };
    QTest::newRow("same record twice") << alice + "\n" + alice + "\n"
                                       << QList<QStringList>{ aliceRow, aliceRow }
                                       << QStringList{ a + "\n", a + "\n" };
    // An empty line is no JSON value. It is echoed, then reported, and ends the read even when
    // good lines follow, as the next row shows.
    QTest::newRow("ends with an empty line")
        << alice + "\n\n" << QList<QStringList>{ aliceRow }
        << QStringList{ a + "\n", "\n", "parse fail" };
    QTest::newRow("empty line between good ones")
        << alice + "\n\n" + bob + "\n" << QList<QStringList>{ aliceRow }
        << QStringList{ a + "\n", "\n", "parse fail" };
    QTest::newRow("bad line between good ones")
        << alice + "\n{\"userName\":\n" + bob + "\n" << QList<QStringList>{ aliceRow }
        << QStringList{ a + "\n", "{\"userName\":\n", "parse fail" };
    QTest::newRow("bad first line") << "oops\n" + alice + "\n" << QList<QStringList>()
                                    << QStringList{ "oops\n", "parse fail" };
    // An empty object or a null gives a record with five empty texts, not a parse failure, and the
    // read goes on after it.
    QTest::newRow("empty object and null")
        << QByteArray("{}\nnull\n") << QList<QStringList>{ emptyRow, emptyRow }
        << QStringList{ "{}\n", "null\n" };
    // Values that are not strings are turned into text: 3 becomes "3", 1.5 becomes "1.5" and true
    // becomes "true". The missing computerName reads as empty, and the unknown member pages is
    // ignored.
    QTest::newRow("missing, extra, numeric and boolean members")
        << QByteArray(R"({"userName":"carol","fileName":3,"scanTime":1.5,"scanResult":true,"pages":4})")
        << QList<QStringList>{ { "carol", "", "3", "1.5", "true" } }
        << QStringList{ R"({"userName":"carol","fileName":3,"scanTime":1.5,"scanResult":true,"pages":4})" };
    QTest::newRow("escaped NUL ends the text")
        << QByteArray(R"({"fileName":"ab\u0000cd"})")
        << QList<QStringList>{ { "", "", "ab", "", "" } }
        << QStringList{ R"({"fileName":"ab\u0000cd"})" };
    QTest::newRow("comments are allowed")
        << QByteArray("{\"userName\":\"dan\"} // from the service\n")
        << QList<QStringList>{ { "dan", "", "", "", "" } }
        << QStringList{ "{\"userName\":\"dan\"} // from the service\n" };
    // The escapes in the last member are decoded for the cell but stay escapes in the echo, which
    // repeats the line and not the parsed value.
    QTest::newRow("Chinese text")
        << QByteArray("{\"userName\":\"张三\",\"fileName\":\"扫描文件.pdf\",\"scanResult\":\"\\u4fdd\\u5b58\"}\n")
        << QList<QStringList>{ { "张三", "", "扫描文件.pdf", "", "保存" } }
        << QStringList{ "{\"userName\":\"张三\",\"fileName\":\"扫描文件.pdf\",\"scanResult\":\"\\u4fdd\\u5b58\"}\n" };
    // A record must fit on one line. The opening brace alone does not parse, so this log ends at
    // its first line without a row.
    QTest::newRow("pretty-printed record")
        << QByteArray("{\n   \"userName\" : \"erin\"\n}\n") << QList<QStringList>()
        << QStringList{ "{\n", "parse fail" };

    // The reader throws on these; they end the read like a line that does not parse.
    const QByteArray deep = QByteArray(1001, '[') + QByteArray(1001, ']');
    QTest::newRow("nesting past the reader's limit")
        << alice + "\n" + deep + "\n" + bob + "\n" << QList<QStringList>{ aliceRow }
        << QStringList{ a + "\n", QString::fromLatin1(deep) + "\n", "parse fail" };
    // Valid JSON, but with a root that is neither an object nor null. The read stops there, so
    // bob's line is neither echoed nor shown.
    for (const char *root : { "[1,2]", "42", "\"text\"", "true" })
        QTest::addRow("root %s", root)
            << alice + "\n" + root + "\n" + bob + "\n" << QList<QStringList>{ aliceRow }
            << QStringList{ a + "\n", QString::fromLatin1(root) + "\n", "parse fail" };
    // Here an array or object in place of a text is read as empty and the record is kept. The
    // login dialog treats the same mistake in its credential file as a parse failure.
    QTest::newRow("array and object members read as empty")
        << QByteArray(R"({"userName":["x"],"computerName":{"a":1},"fileName":"f.pdf"})")
        << QList<QStringList>{ { "", "", "f.pdf", "", "" } }
        << QStringList{ R"({"userName":["x"],"computerName":{"a":1},"fileName":"f.pdf"})" };
    // Null and empty texts in the same column: each cell keeps its record's.
    QTest::newRow("empty and missing texts")
        << QByteArray("{\"userName\":\"\"}\n{}\n{\"userName\":null,\"computerName\":\"\"}\n{\"userName\":\"\"}\n")
        << QList<QStringList>{ emptyRow, emptyRow, emptyRow, emptyRow }
        << QStringList{ "{\"userName\":\"\"}\n", "{}\n", "{\"userName\":null,\"computerName\":\"\"}\n",
                        "{\"userName\":\"\"}\n" };
    // The mark belongs neither to the first record nor to its echo: the messages expected are the
    // same as for a log without it.
    QTest::newRow("byte-order mark at the start")
        << "\xEF\xBB\xBF" + alice + "\n" + bob + "\n"
        << QList<QStringList>{ aliceRow, bobRow } << QStringList{ a + "\n", b + "\n" };
}

void TestMainWindow::load()
{
    QFETCH(QByteArray, log);
    QFETCH(QList<QStringList>, rows);
    QFETCH(QStringList, messages);

    QVERIFY(writeFile(logPath(), log));
    for (qsizetype chunkLines : loadingPaths) {
        ON_PATH(chunkLines);
        // Must be in place before the window is constructed, since that is when the log is read.
        const LoadingPath path(chunkLines);
        DebugCapture capture;
        MainWindow window(logPath());

        QCOMPARE(capture.messages(), messages);
        // The records and the table are checked separately, because a wrong table could hide
        // behind right records. cellsHoldTheRecords() adds the check for null texts, which these
        // comparisons cannot make.
        QCOMPARE(recordRows(window), rows);
        QCOMPARE(tableRows(window), rows);
        QVERIFY(cellsHoldTheRecords(window));
        QCOMPARE(headerTexts(window),
                 QStringList({ "UserName", "Computer", "FileName", "ScanTime", "ScanResult" }));
    }
}

void TestMainWindow::loadReplacesEarlierRows()
{
    QVERIFY(writeFile(logPath(), "{\"userName\":\"a\"}\n{\"userName\":\"b\"}\n"));
    MainWindow window(logPath());
    // Loading the same log again must give two rows and not four.
    window.load(logPath());
    QCOMPARE(tableRows(window).size(), 2);
    QCOMPARE(window.loadedRecords().size(), 2);

    QVERIFY(writeFile(logPath(), "{\"userName\":\"c\"}\n"));
    window.load(logPath());
    // A shorter log must also take away the rows that were there before, while the five column
    // titles stay.
    QCOMPARE(tableRows(window), QList<QStringList>{ QStringList({ "c", "", "", "", "" }) });
    QCOMPARE(headerTexts(window).size(), 5);
}

void TestMainWindow::echoOnStandardError()
{
    // Enough lines for the echo to take several blocks.
    QByteArray log;
    // The line feed is a literal of its own after the raw one, since \n inside a raw string would
    // be two characters.
    for (int i = 0; i < 3000; ++i)
        log += R"({"userName":"张三","fileName":"扫描)" + QByteArray::number(i) + R"(.pdf"})" "\n";
    // A line that breaks off, then a good one. The good one must appear neither in the echo nor
    // among the 3000 records.
    log += "{\"userName\":\n{}\n";
    QVERIFY(writeFile(logPath(), log));
    // Each line keeps its own line end, and the message gets one more.
    QByteArray expected = log.left(log.lastIndexOf("{}"));
    expected.replace("\n", "\n\n");
    expected += "parse fail\n";
    for (qsizetype chunkLines : loadingPaths) {
        ON_PATH(chunkLines);
        qsizetype records = 0;
        QCOMPARE(echoOfConstruction(chunkLines, &records), expected);
        QCOMPARE(records, 3000);
    }
}

// What Qt's own handler writes for the lines of the log at path that the
// viewer reads: each line as QIODevice::readLine gives it, sent with
// qDebug("%s"), up to and with the first that does not parse (there are
// goodLines before it, -1 when all parse), then "parse fail".
static QByteArray echoOfQtsHandler(const QString &path, const QString &outputPath, int goodLines)
{
    {
        // Handler and redirection live in this block, so both are undone and the output is
        // complete before the file is read below. The same arrangement is used around the window.
        const DefaultMessageHandler handler;
        const StandardErrorToFile output(outputPath);
        // Text mode turns CR LF into a line feed, as the window's own echo is expected to do.
        QFile file(path);
        // An empty result does not match the echo of a window that did read its log, so a failure
        // here shows in the caller's comparison.
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return QByteArray();
        for (int line = 0; !file.atEnd(); ++line) {
            // The %s format stops at the first NUL, so a line that contains one is echoed up to
            // there, without its line end.
            qDebug("%s", file.readLine().constData());
            // Tested after the line has been written, because the bad line itself is part of the
            // echo. The lines are counted from 0, so goodLines is also the index of the bad one,
            // and -1 is never reached.
            if (line == goodLines) {
                qDebug("parse fail");
                break;
            }
        }
    }
    return readFile(outputPath);
}

void TestMainWindow::echoAsQtsOwnHandler_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<int>("goodLines");

    // Bytes that are no UTF-8, a NUL inside a line, a line that starts with
    // one (its echo is an empty message), Chinese text.
    const QByteArray lines = "{\"userName\":\"\xff\xfe\x80\"}\n"
                             "{\"fileName\":\"扫描.pdf\"}\n"
                             "{\"fileName\":\"\xe6\x89\"}\n";
    // The pattern decides what surrounds a message. The one with the thread number asks for more:
    // the expected text is written on the test's own thread, so a load that uses other threads
    // must still show this thread's number. The fixed text gives the same output whatever the
    // message says.
    const QMap<QString, QString> patterns{
        { "default pattern", "%{if-category}%{category}: %{endif}%{message}" },
        { "pattern with the message alone", "%{message}%{if-warning} (warning)%{endif}" },
        { "pattern with the type and thread", "%{type} %{threadid}: %{message}" },
        { "pattern of fixed text", "probe" },
    };
    for (auto pattern = patterns.cbegin(); pattern != patterns.cend(); ++pattern) {
        // The length is given because the text would otherwise end at the NUL. It counts 2 braces,
        // the NUL, 4 letters, a line feed and "{}" with its line feed: 11 bytes. With the three
        // lines before them that makes five lines, and they all parse.
        QTest::addRow("%s, NUL inside a line", qPrintable(pattern.key()))
            << pattern.value() << lines + QByteArray("{}\0tail\n{}\n", 11) << -1;
        // Three good lines come before the one that starts with a NUL, hence the 3. That line is
        // echoed as an empty message and then reported.
        QTest::addRow("%s, NUL first in the bad line", qPrintable(pattern.key()))
            << pattern.value() << lines + QByteArray("\0{}\n{}\n", 8) << 3;
    }
}

void TestMainWindow::echoAsQtsOwnHandler()
{
    QFETCH(QString, pattern);
    QFETCH(QByteArray, log);
    QFETCH(int, goodLines);

    QVERIFY(writeFile(logPath(), log));
    // Set before the expected echo is made, so that Qt's handler and the window write with the
    // same pattern.
    qSetMessagePattern(pattern);
    // The pattern holds for the whole process. The guard puts the default back even when a
    // QCOMPARE below fails, which returns from the function at once.
    const auto defaultPattern = qScopeGuard([] {
        qSetMessagePattern(QStringLiteral("%{if-category}%{category}: %{endif}%{message}"));
    });
    const QByteArray expected = echoOfQtsHandler(logPath(), casePath(QStringLiteral("qt.txt")), goodLines);
    for (qsizetype chunkLines : loadingPaths) {
        ON_PATH(chunkLines);
        qsizetype records = 0;
        QCOMPARE(echoOfConstruction(chunkLines, &records), expected);
        // With no bad line, the log has as many records as line feeds.
        QCOMPARE(records, goodLines < 0 ? log.count('\n') : goodLines);
    }
}

void TestMainWindow::carriageReturnsAsReadLine_data()
{
    QTest::addColumn<QByteArray>("log");

    // A record padded to length bytes with its line end.
    const auto record = [](int length, const QByteArray &end) {
        const QByteArray frame = "{\"fileName\":\"\"}";
        return "{\"fileName\":\"" + QByteArray(length - frame.size() - end.size(), 'x') + "\"}" + end;
    };
    // Where readLine's own buffers and the old line reader's pieces end.
    for (int middle : { 4096, 8192, 16384 }) {
        for (int length = middle - 2; length <= middle + 2; ++length)
            QTest::addRow("CR LF line of %d bytes", length)
                << record(length, "\r\n") + "{\"userName\":\"b\"}\r\n";
    }
    // The first line of 5000 bytes shifts the following ones, so that they do not begin at a
    // multiple of a buffer size.
    QTest::newRow("CR LF lines after LF lines")
        << record(5000, "\n") + record(4096, "\r\n") + record(16384, "\r\n") + "{}\r\n";
    // readLine drops a carriage return that is not followed by a line feed
    // when its line starts where readLine refills its buffer.
    QTest::newRow("lone CR first in a line at 16384")
        << record(16384, "\n") + "\r{\"userName\":\"b\"}\n{}\n";
    // One byte earlier than in the row above: the carriage return is now the last byte of the
    // first 16384. The pair pins down where the handling of a lone CR changes.
    QTest::newRow("lone CR first in a line at 16383")
        << record(16383, "\n") + "\r{\"userName\":\"b\"}\n{}\n";
    QTest::newRow("lone CR inside a line") << QByteArray("{}\n{\"userName\":\r\"b\"}\n{}\n");
    // Lines longer than the blocks the log is read in, with and without CR.
    QTest::newRow("LF line of 3 MiB") << "{}\n" + record(3 * 1024 * 1024 + 5, "\n") + "{}\n";
    QTest::newRow("CR LF line of 3 MiB") << "{}\n" + record(3 * 1024 * 1024 + 5, "\r\n") + "{}\n";
}

void TestMainWindow::carriageReturnsAsReadLine()
{
    QFETCH(QByteArray, log);

    QVERIFY(writeFile(logPath(), log));
    // The expected echo comes from QIODevice::readLine itself and not from a fixed text, so the
    // cases need no rule of their own about which carriage returns are dropped.
    const QByteArray expected = echoOfQtsHandler(logPath(), casePath(QStringLiteral("qt.txt")), -1);
    const QString outputPath = casePath(QStringLiteral("stderr.txt"));
    for (qsizetype chunkLines : loadingPaths) {
        ON_PATH(chunkLines);
        const LoadingPath path(chunkLines);
        {
            const DefaultMessageHandler handler;
            const StandardErrorToFile output(outputPath);
            MainWindow window(logPath());
            // A stray CR between JSON tokens is white space, so the lines parse whether it was
            // dropped or kept. It is the echo below that tells the two apart.
            QCOMPARE(window.loadedRecords().size(), log.count('\n'));
        }
        QCOMPARE(readFile(outputPath), expected);
    }
}

void TestMainWindow::largeLogThreadedAsPlain_data()
{
    QTest::addColumn<int>("badLine");
    QTest::addColumn<QByteArray>("lineEnd");

    // Chunks of 1000 lines: the bad line falls just before, at and after
    // the start of chunk 95, and on the last line.
    QTest::newRow("no bad line") << -1 << QByteArray("\n");
    QTest::newRow("bad line before a chunk edge") << 94999 << QByteArray("\n");
    QTest::newRow("bad line at a chunk edge") << 95000 << QByteArray("\n");
    QTest::newRow("bad line after a chunk edge") << 95001 << QByteArray("\n");
    QTest::newRow("bad last line") << 99999 << QByteArray("\n");
    QTest::newRow("CR LF, bad line at a chunk edge") << 95000 << QByteArray("\r\n");
}

void TestMainWindow::largeLogThreadedAsPlain()
{
    QFETCH(int, badLine);
    QFETCH(QByteArray, lineEnd);

    // Unique and recurring texts, null and empty ones, numbers, Chinese.
    QByteArray log;
    for (int i = 0; i < 100000; ++i) {
        if (i == badLine) {
            log += "{\"userName\":" + lineEnd;
            // The bad line has its line end already, so the shared one at the foot of the loop is
            // skipped.
            continue;
        }
        const QByteArray n = QByteArray::number(i);
        // The five kinds take turns, so a chunk of 1000 lines holds 200 of each, apart from the
        // bad line. Unique texts stand next to recurring ones, and missing, null and empty members
        // next to numbers and booleans.
        switch (i % 5) {
        case 0:
            log += R"({"userName":"user)" + n + R"(","computerName":"PC-1","fileName":"扫描)" + n
                + R"(.pdf","scanTime":"2026-12-18","scanResult":"save success"})";
            break;
        case 1:
            log += R"({"userName":"","computerName":"PC-2","fileName":)" + n + R"(,"scanResult":"save faile"})";
            break;
        case 2:
            log += R"({"computerName":null,"scanResult":""})";
            break;
        case 3:
            log += R"({"userName":"张三","scanTime":true,"scanResult":"scan faile"})";
            break;
        default:
            log += "{}";
        }
        log += lineEnd;
    }
    QVERIFY(writeFile(logPath(), log));

    // Carries what a load produced out of the block in which its window lives, so that two loads
    // can be compared after both windows are gone.
    struct Result
    {
        QList<Data> records;
        QList<QStringList> rows;
        QByteArray echo;
    };
    const QString outputPath = casePath(QStringLiteral("stderr.txt"));
    const auto loadOn = [&](qsizetype chunkLines) {
        // The path is the sole difference between the two loads, which read the same file: 0 is
        // the plain one, 1000 the threaded one in chunks of that many lines.
        const LoadingPath path(chunkLines, 4);
        Result result;
        {
            const DefaultMessageHandler handler;
            const StandardErrorToFile output(outputPath);
            MainWindow window(logPath());
            result.records = window.loadedRecords();
            result.rows = tableRows(window);
            // QVERIFY returns without a value and so cannot stand in a function that returns a
            // result. An emptied list of rows marks the failure instead: it no longer has as many
            // rows as there are records.
            if (!cellsHoldTheRecords(window))
                result.rows.clear();
        }
        result.echo = readFile(outputPath);
        return result;
    };
    const Result plain = loadOn(0);
    const Result threaded = loadOn(1000);
    // The index of the bad line equals the number of good lines before it: with 95000 as the bad
    // line there are 95000 records.
    QCOMPARE(plain.records.size(), badLine < 0 ? 100000 : badLine);
    QCOMPARE(plain.rows.size(), plain.records.size());
    // Lines after the bad one may lie in its chunk or in later ones. On the threaded path they
    // must leave no row, no record and no echo either, in the same order as on the plain path.
    QCOMPARE(threaded.rows, plain.rows);
    QCOMPARE(threaded.echo, plain.echo);
    QCOMPARE(threaded.records.size(), plain.records.size());
    for (qsizetype i = 0; i < plain.records.size(); ++i) {
        const Data &a = plain.records.at(i);
        const Data &b = threaded.records.at(i);
        for (const auto field : { &Data::userName, &Data::computerName, &Data::fileName, &Data::scanTime,
                                  &Data::scanResult }) {
            // The rows compared above cannot tell a null text from an empty one, so the records
            // are gone through field by field with that difference included.
            if (a.*field != b.*field || (a.*field).isNull() != (b.*field).isNull())
                QFAIL(qPrintable(QStringLiteral("record %1 differs").arg(i)));
        }
    }
}

void TestMainWindow::itemsOfRecurringTextsStandAlone()
{
    // More distinct user names than are kept as templates.
    QByteArray log;
    for (int i = 0; i < 5000; ++i)
        log += R"({"userName":"user)" + QByteArray::number(i) + R"(","computerName":"PC-1","scanResult":"save success"})" "\n";
    QVERIFY(writeFile(logPath(), log));
    MainWindow window(logPath());
    QTableWidget *table = tableOf(window);
    QCOMPARE(table->rowCount(), 5000);
    // An item made directly, as the measure for those in the table: whatever way a cell's item
    // came about, it must have the same type and flags.
    const QTableWidgetItem plain(QStringLiteral("PC-1"));
    for (int row : { 0, 1, 4095, 4096, 4999 }) {
        QCOMPARE(table->item(row, 0)->text(), QStringLiteral("user%1").arg(row));
        for (int column : { 0, 1, 4 }) {
            const QTableWidgetItem *item = table->item(row, column);
            QCOMPARE(item->type(), int(QTableWidgetItem::Type));
            QCOMPARE(item->flags(), plain.flags());
            QVERIFY(!item->data(Qt::ToolTipRole).isValid());
            QCOMPARE(item->tableWidget(), table);
        }
    }
    // Both cells show PC-1, but each must own its item. Sharing one would let a change in the
    // first row show up in the second.
    QVERIFY(table->item(0, 1) != table->item(1, 1));
    table->item(0, 1)->setText(QStringLiteral("changed"));
    // The same independence for other item data: the tooltip set in row 1 must not appear in row
    // 0, which shows the same text.
    table->item(1, 4)->setData(Qt::ToolTipRole, QStringLiteral("tip"));
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("changed"));
    QCOMPARE(table->item(1, 1)->text(), QStringLiteral("PC-1"));
    QCOMPARE(table->item(2, 1)->text(), QStringLiteral("PC-1"));
    QVERIFY(!table->item(0, 4)->data(Qt::ToolTipRole).isValid());
    QCOMPARE(table->item(1, 4)->data(Qt::ToolTipRole).toString(), QStringLiteral("tip"));
}

void TestMainWindow::shortFirstLinesKeepTheTableSmall_data()
{
    QTest::addColumn<int>("emptyObjects");

    // Before the table grows ahead of its rows, and once it does.
    QTest::newRow("2,000 empty objects") << 2000;
    QTest::newRow("65,536 empty objects") << 65536;
}

void TestMainWindow::shortFirstLinesKeepTheTableSmall()
{
    QFETCH(int, emptyObjects);

    // The table grows ahead of the rows it is given, by the size of the
    // lines read so far; empty objects first and one long record after them
    // must not make it take millions of rows on the way.
    QByteArray log;
    for (int i = 0; i < emptyObjects; ++i)
        log += "{}\n";
    // An empty object takes 3 bytes with its line end. Judged by such lines alone, the 8,388,608
    // bytes of this record would look like about 2.8 million rows.
    log += R"({"fileName":")" + QByteArray(8 * 1024 * 1024, 'x') + "\"}\n";
    QVERIFY(writeFile(logPath(), log));
    const int rows = emptyObjects + 1;
    for (qsizetype chunkLines : { qsizetype(0), qsizetype(1024) }) {
        ON_PATH(chunkLines);
        const LoadingPath path(chunkLines);
        DebugCapture capture;
        MainWindow window(logPath());
        QTableWidget *table = tableOf(window);
        int mostRows = 0;
        // The table's size is noted after each insertion, since the count at the end of the load
        // does not show how far it grew on the way.
        connect(table->model(), &QAbstractItemModel::rowsInserted, &window,
                [&] { mostRows = qMax(mostRows, table->rowCount()); });
        // The constructor's load is over before the signal can be connected, so the growth is
        // watched during a second one.
        window.load(logPath()); // as a refresh does
        QCOMPARE(table->rowCount(), rows);
        // Leaves room for growing in large steps but not for an estimate from the file size: with
        // 2001 rows the bound is 8004.
        QVERIFY2(mostRows <= 4 * rows, qPrintable(QString::number(mostRows)));
    }
}

void TestMainWindow::missingOrUnreadableLogKeepsTheTable()
{
    QVERIFY(writeFile(logPath(), "{\"userName\":\"a\"}\n"));
    MainWindow window(logPath());
    const QList<QStringList> shown = tableRows(window);
    QCOMPARE(shown.size(), 1);

    QVERIFY(QFile::remove(logPath()));
    {
        DebugCapture capture;
        window.load(logPath());
        // A missing log is no error and gives no message, unlike the directory below.
        QCOMPARE(capture.messages(), noMessages);
    }
    // After a failed load the records and the table differ: the records are empty, while the rows
    // on screen are still those of the last log that could be read.
    QVERIFY(window.loadedRecords().isEmpty());
    QCOMPARE(tableRows(window), shown);

    // A directory where the log should be exists but cannot be read.
    QVERIFY(QDir().mkdir(logPath()));
    DebugCapture capture;
    window.load(logPath());
    QCOMPARE(capture.messages(), QStringList{ "Can't open the file! \n" });
    QVERIFY(window.loadedRecords().isEmpty());
    QCOMPARE(tableRows(window), shown);
}

void TestMainWindow::fifoAtTheLogPath()
{
    // Opening a FIFO would wait for a writer (or, for clearing, a reader)
    // for ever; it is refused like any log that cannot be opened.
    QVERIFY(mkfifo(QFile::encodeName(logPath()).constData(), 0644) == 0);
    DebugCapture capture;
    MainWindow window(logPath());
    QCOMPARE(capture.messages(), QStringList{ "Can't open the file! \n" });

    MessageBoxCloser closer;
    window.findChild<QPushButton *>(QStringLiteral("btn_clear"))->click();
    QCOMPARE(closer.boxes.size(), 1);
    QCOMPARE(closer.boxes[0].text, QStringLiteral("open file false"));
}

void TestMainWindow::form()
{
    // No log has been written at this point, so the table checked below has no rows and the form
    // is seen as built.
    MainWindow window(logPath());
    QCOMPARE(window.objectName(), QStringLiteral("MainWindow"));
    QCOMPARE(window.windowTitle(), QStringLiteral("MainWindow"));
    QCOMPARE(window.size(), QSize(505, 337));

    const QList<std::pair<const char *, const char *>> buttons{
        { "btn_clear", "clear list" }, { "btn_refreash", "refreash" }, { "btn_close", "close" } };
    for (const auto &[name, text] : buttons) {
        auto *button = window.findChild<QPushButton *>(QLatin1String(name));
        QVERIFY2(button, name);
        QCOMPARE(button->text(), QLatin1String(text));
        QCOMPARE(button->maximumSize(), QSize(90, 28));
    }
    for (const char *name : { "centralWidget", "verticalWidget", "widget_2", "widget" })
        QVERIFY2(window.findChild<QWidget *>(QLatin1String(name)), name);
    QVERIFY(window.findChild<QStatusBar *>(QStringLiteral("statusBar")));

    QTableWidget *table = tableOf(window);
    QVERIFY(table);
    QCOMPARE(table->columnCount(), 5);
    QCOMPARE(table->rowCount(), 0);
    QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(!table->dragEnabled());
    QCOMPARE(table->horizontalScrollMode(), QAbstractItemView::ScrollPerItem);
    QVERIFY(table->showGrid());
    // Asked as isHidden() because the window has not been shown yet. Until then isVisible() is
    // false for its children in any case and would prove nothing.
    QVERIFY(table->verticalHeader()->isHidden());
    QVERIFY(!table->isSortingEnabled());
    QHeaderView *header = table->horizontalHeader();
    for (int column = 0; column < 5; ++column)
        QCOMPARE(header->sectionResizeMode(column),
                 column == 2 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);

    // Only the file-name column takes the extra width of a wider window.
    QVERIFY(writeFile(logPath(), "{\"userName\":\"alice\",\"fileName\":\"a.pdf\",\"scanResult\":\"ok\"}\n"));
    // The window was built before this file existed, so the load has to be called here.
    window.load(logPath());
    window.resize(600, 337);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QList<int> widths;
    for (int column = 0; column < 5; ++column)
        widths << header->sectionSize(column);
    window.resize(900, 337);
    // The header may take on its new widths some time after the resize, so this waits. The other
    // columns are compared after that and must not have moved at all.
    QTRY_VERIFY(header->sectionSize(2) > widths[2]);
    for (int column : { 0, 1, 3, 4 })
        QCOMPARE(header->sectionSize(column), widths[column]);

    // No trigger edits a cell.
    QTableWidgetItem *cell = table->item(0, 0);
    table->setCurrentItem(cell);
    // The double click goes to the viewport, in whose coordinates visualItemRect() gives the cell.
    // Typing and F2 follow as two further ways in which a table can start editing.
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(cell).center());
    QTest::keyClicks(table, QStringLiteral("x"));
    QTest::keyClick(table, Qt::Key_F2);
    QVERIFY(!table->isPersistentEditorOpen(cell));
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("alice"));
    // The usual editor for a text cell is a line edit inside the table, so finding none shows that
    // no temporary editor was opened either.
    QVERIFY(!table->findChild<QLineEdit *>());
}

void TestMainWindow::alwaysFiveColumns_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QStringList>("titles");

    // The parts are not trimmed: the blank after the comma is still in the third title.
    QTest::newRow("catalogue text, blank after the second comma")
        << QStringLiteral("用户名,计算机名, 文件名,扫描日期,扫描结果")
        << QStringList{ "用户名", "计算机名", " 文件名", "扫描日期", "扫描结果" };
    // Titles that are missing do not shrink the table; those columns keep Qt's own numbers. An
    // excess is cut off after the fifth, and an empty part, as in the next row, remains an empty
    // title.
    QTest::newRow("fewer parts") << QStringLiteral("A,B") << QStringList{ "A", "B", "3", "4", "5" };
    QTest::newRow("more parts") << QStringLiteral("A,,C,D,E,F,G")
                                << QStringList{ "A", "", "C", "D", "E" };
}

void TestMainWindow::alwaysFiveColumns()
{
    QFETCH(QString, header);
    QFETCH(QStringList, titles);

    HeaderTranslator translator(header);
    // The titles are translated while the window is being built, so the translator is installed
    // just for that and taken out before the checks.
    QCoreApplication::installTranslator(&translator);
    QVERIFY(writeFile(logPath(), "{}\n"));
    MainWindow window(logPath());
    QCoreApplication::removeTranslator(&translator);

    QTableWidget *table = tableOf(window);
    QCOMPARE(table->columnCount(), 5);
    QStringList shown;
    for (int column = 0; column < 5; ++column) {
        QTableWidgetItem *item = table->horizontalHeaderItem(column);
        // Where a column has no header item, Qt displays its number counted from 1. The same
        // number is used here, so "A,B" gives A, B, 3, 4, 5.
        shown << (item ? item->text() : QString::number(column + 1));
    }
    QCOMPARE(shown, titles);
}

void TestMainWindow::constructionOpensUpTheLog()
{
    QVERIFY(writeFile(logPath(), "{}\n"));
    QVERIFY(QFile::setPermissions(logPath(), QFile::ReadOwner | QFile::WriteOwner));
    MainWindow window(logPath());
    // The file had mode 0600. Building the window opens it to everyone, which lets other users'
    // programs write to the same log.
    QCOMPARE(fileMode(logPath()), 0777);
}

void TestMainWindow::clearEmptiesTheLog()
{
    QVERIFY(writeFile(logPath(), "{\"userName\":\"a\"}\n{\"userName\":\"b\"}\n"));
    MainWindow window(logPath());
    // Changed after the window was built, because construction sets 0777. That the mode is still
    // 0640 after the clear shows that clearing neither replaces the file nor sets its mode again.
    QVERIFY(QFile::setPermissions(logPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    QCOMPARE(fileMode(logPath()), 0640);
    QCOMPARE(tableOf(window)->rowCount(), 2);

    MessageBoxCloser closer;
    // Starts at -1, so that 0 can come just from the callback. It shows that the table was already
    // empty when the box came up, not merely after it was closed.
    int rowsWhenShown = -1;
    closer.onShown([&] { rowsWhenShown = tableOf(window)->rowCount(); });
    window.findChild<QPushButton *>(QStringLiteral("btn_clear"))->click();

    QCOMPARE(closer.boxes.size(), 1);
    QCOMPARE(closer.boxes[0].title, QStringLiteral("tip"));
    QCOMPARE(closer.boxes[0].text, QStringLiteral("clean up"));
    QCOMPARE(closer.boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(closer.boxes[0].icon, QMessageBox::Information);
    QCOMPARE(rowsWhenShown, 0);
    QCOMPARE(QFileInfo(logPath()).size(), qint64(0));
    QCOMPARE(fileMode(logPath()), 0640);
    QCOMPARE(tableOf(window)->rowCount(), 0);
    QCOMPARE(headerTexts(window).size(), 5);

    // An already empty log stays empty and is confirmed all the same.
    window.findChild<QPushButton *>(QStringLiteral("btn_clear"))->click();
    QCOMPARE(closer.boxes.size(), 2);
    QCOMPARE(closer.boxes[1].text, QStringLiteral("clean up"));
    QCOMPARE(QFileInfo(logPath()).size(), qint64(0));
}

void TestMainWindow::clearWithoutLog_data()
{
    QTest::addColumn<bool>("danglingLink");

    QTest::newRow("no file") << false;
    // A link to a missing file is a missing log too; clearing must not
    // create the file it points to.
    QTest::newRow("dangling link") << true;
}

void TestMainWindow::clearWithoutLog()
{
    QFETCH(bool, danglingLink);
    const QString target = casePath(QStringLiteral("gone.log"));
    if (danglingLink)
        QVERIFY(QFile::link(target, logPath()));

    DebugCapture capture;
    MainWindow window(logPath());
    MessageBoxCloser closer;
    window.findChild<QPushButton *>(QStringLiteral("btn_refreash"))->click();
    window.findChild<QPushButton *>(QStringLiteral("btn_clear"))->click();
    // One box for two clicks: refreshing a missing log says nothing, and clearing it is confirmed
    // like any other clear.
    QCOMPARE(closer.boxes.size(), 1);
    QCOMPARE(closer.boxes[0].text, QStringLiteral("clean up"));
    QCOMPARE(capture.messages(), noMessages);
    // QFile::exists follows a link, so this holds for the dangling link too. The last check is the
    // one that tells whether the link itself is still there.
    QVERIFY(!QFile::exists(logPath()));
    QVERIFY(!QFile::exists(target));
    QCOMPARE(QFileInfo(logPath()).isSymLink(), danglingLink);
}

void TestMainWindow::clearRefusedLeavesEverything()
{
    QVERIFY(writeFile(logPath(), "{\"userName\":\"a\"}\n"));
    MainWindow window(logPath());
    // The log is swapped for a directory after it was loaded, so there is a row that the refused
    // clear could lose.
    QVERIFY(QFile::remove(logPath()));
    QVERIFY(QDir().mkdir(logPath()));

    MessageBoxCloser closer;
    DebugCapture capture;
    window.findChild<QPushButton *>(QStringLiteral("btn_clear"))->click();
    QCOMPARE(closer.boxes.size(), 1);
    QCOMPARE(closer.boxes[0].title, QStringLiteral("warrning"));
    QCOMPARE(closer.boxes[0].text, QStringLiteral("open file false"));
    QCOMPARE(closer.boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(closer.boxes[0].icon, QMessageBox::Warning);
    QCOMPARE(tableOf(window)->rowCount(), 1);
    // A reload would have met the directory and reported it, so silence shows that the clear
    // stopped at the refusal.
    QCOMPARE(capture.messages(), noMessages); // no reload
}

void TestMainWindow::clearRefusedForUnwritableLog()
{
    // Another user's log that the operator may read but not write.
    SKIP_WITHOUT_SECOND_USER();
    SharedTempDir shared;
    const QString path = shared.filePath(QStringLiteral("scanAppLog.log"));
    const QByteArray log = "{\"userName\":\"a\"}\n{\"userName\":\"b\"}\n";
    QVERIFY(writeFile(path, log));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));

    const UnprivilegedRun run = runUnprivileged({ QStringLiteral("clear"), path });
    QCOMPARE(run.exitStatus, 0);
    // The helper prints the text of the box and then the number of rows: the two records were
    // read, and they stay in the table after the refusal.
    QCOMPARE(run.standardOutput, QByteArray("box: open file false\nrows: 2\n"));
    QCOMPARE(readFile(path), log);
}

void TestMainWindow::refreshShowsAppendedRecords()
{
    QVERIFY(writeFile(logPath(), "{\"userName\":\"a\"}\n"));
    MainWindow window(logPath());
    QFile log(logPath());
    QVERIFY(log.open(QIODevice::Append));
    log.write("{\"userName\":\"b\"}\n");
    // Closing flushes QFile's own buffer. Without it the window might not find the appended line
    // in the file.
    log.close();

    MessageBoxCloser closer;
    window.findChild<QPushButton *>(QStringLiteral("btn_refreash"))->click();
    QCOMPARE(tableRows(window),
             (QList<QStringList>{ { "a", "", "", "", "" }, { "b", "", "", "", "" } }));
    QVERIFY(closer.boxes.isEmpty());
}

void TestMainWindow::closeHidesTheWindow()
{
    MainWindow window(logPath());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.findChild<QPushButton *>(QStringLiteral("btn_close"))->click();
    QVERIFY(!window.isVisible());
}

// Falls back to a fixed text when no widget has the focus, so a comparison fails with a readable
// name and no null pointer is followed.
static QString focusName()
{
    QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QStringLiteral("(none)");
}

void TestMainWindow::keyboardFocus()
{
    QVERIFY(writeFile(logPath(), "{\"userName\":\"a\"}\n{\"userName\":\"b\"}\n"));
    MainWindow window(logPath());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Not on "clear list", the first in the focus order.
    QCOMPARE(focusName(), QStringLiteral("showTable"));

    // Tab and Shift+Tab leave the table and go round the buttons in the form's order.
    const QStringList forward{ "btn_refreash", "btn_close", "btn_clear", "showTable" };
    for (const QString &next : forward) {
        // The key goes to whatever has the focus at that moment, so each step starts from the
        // widget checked in the step before.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focusName(), next);
    }
    const QStringList backward{ "btn_clear", "btn_close", "btn_refreash", "showTable" };
    for (const QString &next : backward) {
        // Qt reports Shift+Tab as a key of its own, Key_Backtab, with the Shift modifier set.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(focusName(), next);
    }

    // The arrow keys still move between the cells.
    QTableWidget *table = tableOf(window);
    // From row 0, column 0, Right leads to column 1 and Down to row 1, which gives the position
    // checked below.
    table->setCurrentCell(0, 0);
    QTest::keyClick(table, Qt::Key_Right);
    QTest::keyClick(table, Qt::Key_Down);
    QCOMPARE(table->currentRow(), 1);
    QCOMPARE(table->currentColumn(), 1);
}

// The shape of the cursor that the program sets over all its windows, or -1
// when it sets none.
static int overrideShape()
{
    const QCursor *cursor = QGuiApplication::overrideCursor();
    return cursor ? int(cursor->shape()) : -1;
}

// A message handler is a plain function and cannot capture anything, so the shapes are collected
// in a variable of the file. The test must empty it before each use.
static QList<int> shapesAtMessages;

// Notes the cursor at each debug message, which load writes while it runs.
static void noteCursor(QtMsgType type, const QMessageLogContext &, const QString &)
{
    if (type == QtDebugMsg)
        shapesAtMessages << overrideShape();
}

void TestMainWindow::waitCursorWhileShownWindowLoads_data()
{
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("log");
    QTest::addColumn<int>("cursorWhileLoading");

    // Each way out of load: the whole log read, a bad line, no log, a log
    // that cannot be opened.
    const int wait = int(Qt::WaitCursor);
    QTest::newRow("shown, log read") << true << "good" << wait;
    QTest::newRow("shown, bad line") << true << "bad" << wait;
    // A missing log causes no message, so there is no moment at which the cursor could be noted.
    // This row checks that no cursor is left over after the load and at the box.
    QTest::newRow("shown, no log") << true << "missing" << -1;
    QTest::newRow("shown, log unreadable") << true << "directory" << wait;
    QTest::newRow("hidden, log read") << false << "good" << -1;
}

void TestMainWindow::waitCursorWhileShownWindowLoads()
{
    QFETCH(bool, shown);
    QFETCH(QString, log);
    QFETCH(int, cursorWhileLoading);

    // The window is built on a good log, which is then replaced, so the load under test is the one
    // that the refresh button starts.
    QVERIFY(writeFile(logPath(), "{}\n"));
    MainWindow window(logPath());
    if (shown) {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    QVERIFY(QFile::remove(logPath()));
    if (log == QLatin1String("good"))
        QVERIFY(writeFile(logPath(), "{}\n{}\n"));
    else if (log == QLatin1String("bad"))
        QVERIFY(writeFile(logPath(), "{}\noops\n{}\n"));
    else if (log == QLatin1String("directory"))
        QVERIFY(QDir().mkdir(logPath()));

    const LoadingPath path(0); // the messages come from this thread
    shapesAtMessages.clear();
    // Installed after construction, so the cursor is noted during the refresh alone, and removed
    // before the first check, since a failing check returns at once.
    const QtMessageHandler previous = qInstallMessageHandler(noteCursor);
    window.findChild<QPushButton *>(QStringLiteral("btn_refreash"))->click();
    qInstallMessageHandler(previous);

    // Holds for each way out of load: a wait cursor set at its start must be taken back when it
    // ends early as well.
    QCOMPARE(overrideShape(), -1);
    if (log != QLatin1String("missing")) {
        QVERIFY(!shapesAtMessages.isEmpty());
        for (int shape : std::as_const(shapesAtMessages))
            QCOMPARE(shape, cursorWhileLoading);
    }

    // The box that follows a clear's load has the ordinary cursor.
    MessageBoxCloser closer;
    // Starts at 0, which is a cursor shape and not -1, so the check below fails if the box was
    // never seen.
    int shapeAtBox = 0;
    closer.onShown([&] { shapeAtBox = overrideShape(); });
    DebugCapture quiet;
    window.findChild<QPushButton *>(QStringLiteral("btn_clear"))->click();
    QCOMPARE(closer.boxes.size(), 1);
    QCOMPARE(shapeAtBox, -1);
}

// Supplies main() with a QApplication for the window, the focus and the cursor tests. As the test
// class is defined in this source file, its moc output is included below.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
