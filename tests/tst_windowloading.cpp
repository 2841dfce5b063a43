// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "mainwindow.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <sys/stat.h>

// Lets load_data() hand whole tables of expected cells to load(): QTest stores the values of a
// data column by their meta type.
Q_DECLARE_METATYPE(QList<QStringList>)

// The log as the window shows it: records and table rows on every loading
// path, the table's items and growth, and logs that are missing or cannot
// be opened.
class TestWindowLoading : public TestWithCaseDir
{
    Q_OBJECT

private slots:

    void load_data();
    void load();
    void loadReplacesEarlierRows();
    void largeLogThreadedAsPlain_data();
    void largeLogThreadedAsPlain();
    void itemsOfRecurringTextsStandAlone();
    void shortFirstLinesKeepTheTableSmall_data();
    void shortFirstLinesKeepTheTableSmall();
    void missingOrUnreadableLogKeepsTheTable();

    void fifoAtTheLogPath();

    void tableReaderNamesAMissingCell();

private:
    static bool cellsHoldTheRecords(const MainWindow &window);
    QString logPath() const { return casePath(QStringLiteral("scanAppLog.log")); }
};

// Each cell holds its record's text; no text is null, an empty one included,
// as decoding the log's (empty) value gives it.
bool TestWindowLoading::cellsHoldTheRecords(const MainWindow &window)
{
    QTableWidget *table = tableOf(window);
    const QList<Data> &records = window.loadedRecords();
    // Checked first, so that every table row has a record to be compared with below.
    if (table->rowCount() != records.size())
        return false;
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 0; column < dataColumnCount; ++column) {
            const QTableWidgetItem *item = table->item(row, column);
            // The column table holds a pointer to a member of Data for each column, which picks
            // the text of this record that belongs in the cell.
            const QString &field = records.at(row).*dataColumns[column].field;
            // QString's comparison takes null and empty texts as equal, so nullness needs its own
            // tests. The test for a missing item stands first because the others dereference it.
            if (!item || item->text() != field || item->text().isNull() || field.isNull())
                return false;
        }
    }
    return true;
}

// Each row gives a log, the cells the table must show for it and the debug messages loading must
// send, one for each line read. The first line that does not parse is still echoed, then "parse
// fail" follows and reading stops: with a bad line between Alice's and Bob's, Alice's row is shown
// and Bob's line is not even echoed.
void TestWindowLoading::load_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QStringList>("messages");

    const TestRecord aliceRecord{ { &Data::userName, "alice" }, { &Data::computerName, "PC-1" }, { &Data::fileName, "a.pdf" },
                                  { &Data::scanTime, "2026-12-01 09:00:00" }, { &Data::scanResult, "save success" } };
    const TestRecord bobRecord{ { &Data::userName, "bob" }, { &Data::computerName, "PC-2" }, { &Data::fileName, "b.pdf" },
                                { &Data::scanTime, "2026-12-01 09:05:00" }, { &Data::scanResult, "save faile" } };
    // Bob's members come the other way round, which changes nothing.
    const QByteArray alice = aliceRecord.line();
    const QByteArray bob = bobRecord.reversedLine();
    const QStringList aliceRow = aliceRecord.row();
    const QStringList bobRow = bobRecord.row();
    // A record with no member set, the row expected for lines that parse but carry no texts.
    const QStringList emptyRow = TestRecord().row();
    const QString a = QString::fromLatin1(alice);
    const QString b = QString::fromLatin1(bob);

    // A log that exists but holds no line is not an error: no rows, and no "parse fail" either.
    QTest::newRow("empty file") << QByteArray() << QList<QStringList>() << noMessages;
    QTest::newRow("good lines")
        << alice + "\n" + bob + "\n" << QList<QStringList>{ aliceRow, bobRow }
        << QStringList{ a + "\n", b + "\n" };
    // The last line counts as a record without a line end, and its message has none either.
    QTest::newRow("last line without line end")
        << alice + "\n" + bob << QList<QStringList>{ aliceRow, bobRow }
        << QStringList{ a + "\n", b };
    // The carriage return is gone from the expected messages, which end in a line feed alone.
    QTest::newRow("CR LF") << alice + "\r\n" + bob + "\r\n"
                           << QList<QStringList>{ aliceRow, bobRow }
                           << QStringList{ a + "\n", b + "\n" };
    // Rows stand for lines, not for distinct records, so a repeated line gives a second row.
    QTest::newRow("same record twice") << alice + "\n" + alice + "\n"
                                       << QList<QStringList>{ aliceRow, aliceRow }
                                       << QStringList{ a + "\n", a + "\n" };
    // The line feed that ends a record starts no further line, but a second one makes an empty
    // line. That does not parse, so even at the very end of the log it brings "parse fail".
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
    // Both lines parse and each gives a record of empty texts. Null is the one root besides an
    // object that does not end the read in these rows.
    QTest::newRow("empty object and null")
        << QByteArray("{}\nnull\n") << QList<QStringList>{ emptyRow, emptyRow }
        << QStringList{ "{}\n", "null\n" };
    // Numbers and booleans are read as their text: 3 gives "3", 1.5 gives "1.5" and true gives
    // "true". The unknown member "pages" is passed over, and the missing computer name leaves its
    // cell empty.
    QTest::newRow("missing, extra, numeric and boolean members")
        << QByteArray(R"({"userName":"carol","fileName":3,"scanTime":1.5,"scanResult":true,"pages":4})")
        << QList<QStringList>{ TestRecord{ { &Data::userName, "carol" }, { &Data::fileName, "3" }, { &Data::scanTime, "1.5" },
                                           { &Data::scanResult, "true" } }.row() }
        << QStringList{ R"({"userName":"carol","fileName":3,"scanTime":1.5,"scanResult":true,"pages":4})" };
    // The raw string puts the six characters of the escape into the log, not a NUL byte. Decoding
    // makes the NUL, and the text stops there at "ab", while the echo keeps the whole line as it
    // was written.
    QTest::newRow("escaped NUL ends the text")
        << QByteArray(R"({"fileName":"ab\u0000cd"})")
        << QList<QStringList>{ TestRecord{ { &Data::fileName, "ab" } }.row() }
        << QStringList{ R"({"fileName":"ab\u0000cd"})" };
    // The comment does not reach the record, but it is part of the line and so of the echo.
    QTest::newRow("comments are allowed")
        << QByteArray("{\"userName\":\"dan\"} // from the service\n")
        << QList<QStringList>{ TestRecord{ { &Data::userName, "dan" } }.row() }
        << QStringList{ "{\"userName\":\"dan\"} // from the service\n" };
    // The log mixes plain UTF-8 with escapes. Both come out as Chinese text in the cells, while
    // the echo shows the escapes undecoded.
    QTest::newRow("Chinese text")
        << QByteArray("{\"userName\":\"张三\",\"fileName\":\"扫描文件.pdf\",\"scanResult\":\"\\u4fdd\\u5b58\"}\n")
        << QList<QStringList>{ TestRecord{ { &Data::userName, "张三" }, { &Data::fileName, "扫描文件.pdf" },
                                           { &Data::scanResult, "保存" } }.row() }
        << QStringList{ "{\"userName\":\"张三\",\"fileName\":\"扫描文件.pdf\",\"scanResult\":\"\\u4fdd\\u5b58\"}\n" };
    // A record has to stand on one line. Here the first line is a lone brace, which does not
    // parse, so the member on the next line is never reached.
    QTest::newRow("pretty-printed record")
        << QByteArray("{\n   \"userName\" : \"erin\"\n}\n") << QList<QStringList>()
        << QStringList{ "{\n", "parse fail" };

    // The reader throws on these; they end the read like a line that does not parse.
    const QByteArray deep = QByteArray(1001, '[') + QByteArray(1001, ']');
    // The long line is echoed in full, all 2002 brackets of it, before "parse fail".
    QTest::newRow("nesting past the reader's limit")
        << alice + "\n" + deep + "\n" + bob + "\n" << QList<QStringList>{ aliceRow }
        << QStringList{ a + "\n", QString::fromLatin1(deep) + "\n", "parse fail" };
    // Each of these is valid JSON, yet not an object, and ends the read where it stands, so Bob's
    // row is missing from the expected ones.
    for (const char *root : { "[1,2]", "42", "\"text\"", "true" })
        QTest::addRow("root %s", root)
            << alice + "\n" + root + "\n" + bob + "\n" << QList<QStringList>{ aliceRow }
            << QStringList{ a + "\n", QString::fromLatin1(root) + "\n", "parse fail" };
    // Arrays and objects end the read only as the root of a line. As the value of a member they
    // leave that one cell empty, and the file name beside them is still read.
    QTest::newRow("array and object members read as empty")
        << QByteArray(R"({"userName":["x"],"computerName":{"a":1},"fileName":"f.pdf"})")
        << QList<QStringList>{ TestRecord{ { &Data::fileName, "f.pdf" } }.row() }
        << QStringList{ R"({"userName":["x"],"computerName":{"a":1},"fileName":"f.pdf"})" };
    // Null and empty texts in the same column: each cell keeps its record's.
    QTest::newRow("empty and missing texts")
        << QByteArray("{\"userName\":\"\"}\n{}\n{\"userName\":null,\"computerName\":\"\"}\n{\"userName\":\"\"}\n")
        << QList<QStringList>{ emptyRow, emptyRow, emptyRow, emptyRow }
        << QStringList{ "{\"userName\":\"\"}\n", "{}\n", "{\"userName\":null,\"computerName\":\"\"}\n",
                        "{\"userName\":\"\"}\n" };
    // The mark must neither spoil the first record nor turn up in the first message, which is
    // expected without it.
    QTest::newRow("byte-order mark at the start")
        << "\xEF\xBB\xBF" + alice + "\n" + bob + "\n"
        << QList<QStringList>{ aliceRow, bobRow } << QStringList{ a + "\n", b + "\n" };
    // clang-format on
}

// Holds every loading path to the same expected rows and messages, so a path that differs from the
// others fails under its own name.
void TestWindowLoading::load()
{
    // Untranslated, the columns' headers as the column table gives them.
    QStringList columnHeaders;
    for (const DataColumn &column : dataColumns)
        columnHeaders << QString::fromLatin1(column.header);
    QFETCH(QByteArray, log);
    QFETCH(QList<QStringList>, rows);
    QFETCH(QStringList, messages);

    QVERIFY(writeFile(logPath(), log));
    for (qsizetype chunkLines : loadingPaths) {
        ON_PATH(chunkLines);
        // The path and the capture come before the window, because the constructor already reads
        // the log.
        const LoadingPath path(chunkLines);
        DebugCapture capture;
        MainWindow window(logPath());

        QCOMPARE(capture.messages(), messages);
        // The records and the table are compared with the expected rows separately, and then cell
        // by cell with each other, which also catches null texts that the comparisons of rows take
        // for empty ones.
        QCOMPARE(rowsOf(window.loadedRecords()), rows);
        QCOMPARE(tableRows(window), rows);
        QVERIFY(cellsHoldTheRecords(window));
        QCOMPARE(headerTexts(window), columnHeaders);
    }
}

void TestWindowLoading::loadReplacesEarlierRows()
{
    QVERIFY(writeFile(logPath(), "{\"userName\":\"a\"}\n{\"userName\":\"b\"}\n"));
    MainWindow window(logPath());
    // Loads the same two lines a second time: rows that were appended instead of replaced would
    // make four.
    window.load(logPath());
    QCOMPARE(tableRows(window).size(), 2);
    QCOMPARE(window.loadedRecords().size(), 2);

    // Now a shorter log, so that a row left over from the two earlier ones would show.
    QVERIFY(writeFile(logPath(), "{\"userName\":\"c\"}\n"));
    window.load(logPath());
    // The expected value is in parentheses because the preprocessor would take the commas within
    // its braces for separators of macro arguments.
    QCOMPARE(tableRows(window),
             (QList<QStringList>{ TestRecord{ { &Data::userName, "c" } }.row() }));
    QCOMPARE(headerTexts(window).size(), dataColumnCount);
}

void TestWindowLoading::largeLogThreadedAsPlain_data()
{
    // clang-format off
    QTest::addColumn<int>("badLine");
    QTest::addColumn<QByteArray>("lineEnd");

    // Chunks of 1000 lines: the bad line falls just before, at and after
    // the start of chunk 95, and on the last line.
    QTest::newRow("no bad line") << -1 << QByteArray("\n");
    QTest::newRow("bad line before a chunk edge") << 94999 << QByteArray("\n");
    QTest::newRow("bad line at a chunk edge") << 95000 << QByteArray("\n");
    QTest::newRow("bad line after a chunk edge") << 95001 << QByteArray("\n");
    // All lines but the last are good here, so 99999 records are expected.
    QTest::newRow("bad last line") << 99999 << QByteArray("\n");
    QTest::newRow("CR LF, bad line at a chunk edge") << 95000 << QByteArray("\r\n");
    // clang-format on
}

// Loads one log of 100,000 lines twice, on the plain path and in chunks of 1000 lines, and
// requires the same rows, the same echo and the same records, down to which texts are null.
void TestWindowLoading::largeLogThreadedAsPlain()
{
    QFETCH(int, badLine);
    QFETCH(QByteArray, lineEnd);

    // Unique and recurring texts, null and empty ones, numbers, Chinese.
    QByteArray log;
    for (int i = 0; i < 100000; ++i) {
        if (i == badLine) {
            // The member has no value, so the line does not parse. It takes the place of the line
            // that would stand here and brings its own line end, as the rest of the pass is
            // skipped.
            log += "{\"userName\":" + lineEnd;
            continue;
        }
        const QByteArray n = QByteArray::number(i);
        // The kind of line changes with each step, so a chunk of 1000 lines holds 200 of each
        // kind. The bad line replaces different kinds too: 95000 % 5 is 0, 95001 % 5 is 1, and
        // 94999 and 99999 both give 4.
        switch (i % 5) {
        case 0:
            log += R"({"userName":"user)" + n + R"(","computerName":"PC-1","fileName":"扫描)" + n
                + R"(.pdf","scanTime":"2026-12-18","scanResult":"save success"})";
            break;
        case 1:
            log += R"({"userName":"","computerName":"PC-2","fileName":)" + n
                + R"(,"scanResult":"save faile"})";
            break;
        case 2:
            // An explicit null beside an empty text, two values that a comparison of strings alone
            // could not tell apart.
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

    // What is kept of a window after it is gone, so that the two loads can be compared.
    struct Result
    {
        QList<Data> records;
        QList<QStringList> rows;
        QByteArray echo;
    };
    const QString outputPath = casePath(QStringLiteral("stderr.txt"));
    const auto loadOn = [&](qsizetype chunkLines) {
        const LoadingPath path(chunkLines, 4);
        Result result;
        {
            // QTest installs a message handler of its own, so Qt's default one has to be in place
            // for the echo to reach standard error. The objects of this block go in reverse order,
            // the window first, and the echo is read only when all three are gone.
            const DefaultMessageHandler handler;
            const StandardErrorToFile output(outputPath);
            MainWindow window(logPath());
            result.records = window.loadedRecords();
            result.rows = tableRows(window);
            // QVERIFY returns without a value and so cannot stand in a lambda that returns a
            // Result. Clearing the rows carries the failure out instead: their number then no
            // longer matches that of the records.
            if (!cellsHoldTheRecords(window))
                result.rows.clear();
        }
        result.echo = readFile(outputPath);
        return result;
    };
    const Result plain = loadOn(0);
    const Result threaded = loadOn(1000);
    QCOMPARE(plain.records.size(), badLine < 0 ? 100000 : badLine);
    QCOMPARE(plain.rows.size(), plain.records.size());
    QCOMPARE(threaded.rows, plain.rows);
    QCOMPARE(threaded.echo, plain.echo);
    // Equal sizes are needed before the loop, which reads both lists by the same index.
    QCOMPARE(threaded.records.size(), plain.records.size());
    for (qsizetype i = 0; i < plain.records.size(); ++i) {
        const Data &a = plain.records.at(i);
        const Data &b = threaded.records.at(i);
        for (const DataColumn &column : dataColumns) {
            // The second test is there for a null text on one path and an empty one on the other,
            // which operator!= takes as equal.
            if (a.*column.field != b.*column.field
                || (a.*column.field).isNull() != (b.*column.field).isNull())
                QFAIL(qPrintable(QStringLiteral("record %1 differs").arg(i)));
        }
    }
}

void TestWindowLoading::itemsOfRecurringTextsStandAlone()
{
    // The items of the columns whose texts recur are copies of one item per
    // text, up to the cap; past it, items of their own. Either way each
    // stands alone. More distinct user names than the cap keeps, and one
    // text in each other such column.
    const qsizetype cap = LoadingTuning::recurringTextsCap;
    QVERIFY2(cap > 0,
             "LoadingTuning::recurringTextsCap keeps no text: the items of recurring "
             "texts would no longer be shared");
    const int userColumn = columnOf(&Data::userName);
    QVERIFY2(dataColumns[userColumn].textsRecur, "the user names are no longer recurring texts");
    QList<int> recurring;
    for (int column = 0; column < dataColumnCount; ++column) {
        if (dataColumns[column].textsRecur)
            recurring << column;
    }
    // The text expected in a cell, also used to write the log: user names differ in every row,
    // such as "user0" and "user1", while each other recurring column repeats one text, its JSON
    // member's name with "-1" added.
    const auto text = [&](int row, int column) -> QString {
        if (column == userColumn)
            return QStringLiteral("user%1").arg(row);
        return QString::fromLatin1(dataColumns[column].jsonMember) + QStringLiteral("-1");
    };
    // Each line brings a new user name, so the last 1000 lines lie past the cap.
    const int lines = int(cap) + 1000;
    QByteArray log;
    for (int row = 0; row < lines; ++row) {
        QStringList members;
        for (int column : recurring)
            members << QStringLiteral("\"%1\":\"%2\"")
                           .arg(QLatin1String(dataColumns[column].jsonMember), text(row, column));
        log += '{' + members.join(QLatin1Char(',')).toUtf8() + "}\n";
    }
    QVERIFY(writeFile(logPath(), log));
    MainWindow window(logPath());
    QTableWidget *table = tableOf(window);
    QCOMPARE(table->rowCount(), lines);
    const QTableWidgetItem plain(QStringLiteral("plain"));
    // The first two rows, the last row whose user name fits under the cap, the first row past it,
    // and the last row of all.
    for (int row : { 0, 1, int(cap) - 1, int(cap), lines - 1 }) {
        for (int column : recurring) {
            const QTableWidgetItem *item = table->item(row, column);
            QVERIFY(item);
            QCOMPARE(item->text(), text(row, column));
            // An item copied from another must be like one built from its text alone. The copy
            // constructor of QTableWidgetItem takes over neither the type nor the table, so both
            // are checked as well.
            QCOMPARE(item->type(), int(QTableWidgetItem::Type));
            QCOMPARE(item->flags(), plain.flags());
            QVERIFY(!item->data(Qt::ToolTipRole).isValid());
            QCOMPARE(item->tableWidget(), table);
        }
    }
    // A change to one item leaves the items of the same text as they were.
    for (int column : recurring) {
        // Row 0 gets a new text and row 1 a tool tip, and each change is looked for in the other
        // rows. Row 2 is left alone and must show neither. If two cells shared data, a change to
        // one would turn up in the other.
        QVERIFY(table->item(0, column) != table->item(1, column));
        table->item(0, column)->setText(QStringLiteral("changed"));
        table->item(1, column)->setData(Qt::ToolTipRole, QStringLiteral("tip"));
        QCOMPARE(table->item(0, column)->text(), QStringLiteral("changed"));
        QCOMPARE(table->item(1, column)->text(), text(1, column));
        QCOMPARE(table->item(2, column)->text(), text(2, column));
        QVERIFY(!table->item(0, column)->data(Qt::ToolTipRole).isValid());
        QVERIFY(!table->item(2, column)->data(Qt::ToolTipRole).isValid());
        QCOMPARE(table->item(1, column)->data(Qt::ToolTipRole).toString(), QStringLiteral("tip"));
    }
}

void TestWindowLoading::shortFirstLinesKeepTheTableSmall_data()
{
    // clang-format off
    QTest::addColumn<int>("emptyObjects");

    // Before the table grows ahead of its rows, and once it does.
    QTest::newRow("2,000 empty objects") << 2000;
    // The row's name is built from the constant, so it stays true when the constant changes.
    QTest::addRow("%d empty objects", int(LoadingTuning::rowGuessFromLines))
        << int(LoadingTuning::rowGuessFromLines);
    // clang-format on
}

void TestWindowLoading::shortFirstLinesKeepTheTableSmall()
{
    QFETCH(int, emptyObjects);

    // The table grows ahead of the rows it is given, by the size of the
    // lines read so far; empty objects first and one long record after them
    // must not make it take millions of rows on the way.
    QByteArray log;
    for (int i = 0; i < emptyObjects; ++i)
        log += "{}\n";
    // An empty object takes 3 bytes with its line feed. Judged by that, the 8,388,608 bytes of
    // this one text would pass for about 2.8 million further rows.
    log += R"({"fileName":")" + QByteArray(8 * 1024 * 1024, 'x') + "\"}\n";
    QVERIFY(writeFile(logPath(), log));
    // The long record is a row as well: 2000 empty objects make 2001 rows, and the table may then
    // hold at most 8004 at any time.
    const int rows = emptyObjects + 1;
    for (qsizetype chunkLines : { qsizetype(0), qsizetype(1024) }) {
        ON_PATH(chunkLines);
        const LoadingPath path(chunkLines);
        DebugCapture capture;
        MainWindow window(logPath());
        QTableWidget *table = tableOf(window);
        int mostRows = 0;
        // The constructor has loaded the log before anything could be connected to its table, so
        // it is the second load that is watched. Each insertion notes the row count, which keeps
        // the peak even if the table shrinks to its final size afterwards.
        connect(table->model(), &QAbstractItemModel::rowsInserted, &window,
                [&] { mostRows = qMax(mostRows, table->rowCount()); });
        window.load(logPath()); // as a refresh does
        QCOMPARE(table->rowCount(), rows);
        // The factor leaves room for growing ahead of the rows. The message gives the peak that
        // was reached.
        QVERIFY2(mostRows <= 4 * rows, qPrintable(QString::number(mostRows)));
    }
}

void TestWindowLoading::missingOrUnreadableLogKeepsTheTable()
{
    QVERIFY(writeFile(logPath(), "{\"userName\":\"a\"}\n"));
    MainWindow window(logPath());
    const QList<QStringList> shown = tableRows(window);
    // Makes sure there is a row to keep, as the comparisons below would otherwise hold for an
    // empty table too.
    QCOMPARE(shown.size(), 1);

    // Also clears the path for the directory that is made there later.
    QVERIFY(QFile::remove(logPath()));
    {
        DebugCapture capture;
        window.load(logPath());
        // A missing log is passed over in silence, unlike the directory below, which brings a
        // message.
        QCOMPARE(capture.messages(), noMessages);
    }
    // The records and the table part ways here: the records are emptied, while the rows of the
    // last log that could be read stay on show.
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

void TestWindowLoading::fifoAtTheLogPath()
{
    // Opening a FIFO would wait for a writer (or, for clearing, a reader)
    // for ever; it is refused like any log that cannot be opened.
    QVERIFY(mkfifo(QFile::encodeName(logPath()).constData(), 0644) == 0);
    DebugCapture capture;
    MainWindow window(logPath());
    QCOMPARE(capture.messages(), QStringList{ "Can't open the file! \n" });

    // Set up before the click, because click() returns only when the button's slot has run, and
    // the box appears during that time.
    MessageBoxCloser closer;
    window.findChild<QPushButton *>(QStringLiteral("btn_clear"))->click();
    // Checked before the first box is read, and it also rules out a second one.
    QCOMPARE(closer.boxes.size(), 1);
    QCOMPARE(closer.boxes[0].text, QStringLiteral("open file false"));
}

// The rows these cases compare read a cell that has no item as a failure
// that names it, not a crash.
void TestWindowLoading::tableReaderNamesAMissingCell()
{
    // Three of the four cells get an item, and the one at row 1, column 1 stays without. The table
    // owns the items handed to it and deletes them with itself.
    QTableWidget table(2, 2);
    table.setItem(0, 0, new QTableWidgetItem(QStringLiteral("a")));
    table.setItem(0, 1, new QTableWidgetItem(QStringLiteral("b")));
    table.setItem(1, 0, new QTableWidgetItem(QStringLiteral("c")));
    const TableTexts texts = tableTexts(table);
    // Only the complete row is returned: the "c" of the row with the gap is left out.
    QCOMPARE(texts.rows, QList<QStringList>{ QStringList({ "a", "b" }) });
    QCOMPARE(texts.missingCell,
             QStringLiteral("the table's cell at row 1, column 1 (from 0) has no item"));
}

QTEST_MAIN(TestWindowLoading)
#include "tst_windowloading.moc"
