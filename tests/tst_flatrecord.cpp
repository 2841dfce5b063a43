// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "datacolumns.h"
#include "flatrecord.h"
#include "flatrecordcheck.h"
#include "recordparser.h"
#include "testrecord.h"

#include <QTest>

// The direct reading of the service's lines against Json::Reader, on lines
// of odd shapes: a line read directly is one the reader accepts with the
// same bytes, and the records are what the reader's reading makes of every
// line.
class TestFlatRecord : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this slot with the test by its _data suffix and runs it first; the test body
    // then runs once for each row added here.
    void readsOnlyWhatTheReaderReadsAlike_data();
    void readsOnlyWhatTheReaderReadsAlike();
};

// The rows fall into three groups: lines read directly, lines only the reader accepts, and lines
// it refuses. A new row needs both expectations, since whether a line is read directly and whether
// it parses are checked separately.
void TestFlatRecord::readsOnlyWhatTheReaderReadsAlike_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("readDirectly");
    // The record's texts in the columns' order; none where the line does not
    // parse.
    QTest::addColumn<QStringList>("texts");

    // A record with nothing set still has one empty text per column, so this list is not empty.
    // That sets an accepted line without values apart from a refused one.
    const QStringList empty = TestRecord().row();
    const QStringList alice = TestRecord{ { &Data::userName, "alice" } }.row();
    const TestRecord service{ { &Data::userName, "alice" },
                              { &Data::computerName, "PC-7" },
                              { &Data::fileName, "扫描.pdf" },
                              { &Data::scanTime, "2026-01-02 03:04:05" },
                              { &Data::scanResult, "save success" } };
    const QByteArray record = service.line();
    const QStringList recordTexts = service.row();
    // Having no elements, this list makes the test expect both parsing calls to fail.
    const QStringList refused;

    // clang-format off
    // The shapes read directly.
    QTest::newRow("the service's record") << record + "\n" << true << recordTexts;
    QTest::newRow("blanks, CR LF, another member")
        << QByteArray(" \t{ \"userName\" :\t\"alice\" ,\"x\":\"y\" }\r\n") << true << alice;
    QTest::newRow("no line end") << record << true << recordTexts;
    QTest::newRow("empty object") << QByteArray("{}\n") << true << empty;
    QTest::newRow("empty object with blanks") << QByteArray("  { \t }  \n") << true << empty;
    // Repeated and empty keys do not stop the direct reading as long as they name no column. A
    // column's key given twice does, as a later row shows.
    QTest::newRow("members in another order, others between")
        << QByteArray(R"({"scanResult":"r","other":"o","userName":"alice","":"","x":"1","x":"2"})")
        << true << TestRecord{ { &Data::userName, "alice" }, { &Data::scanResult, "r" } }.row();
    QTest::newRow("empty values")
        << QByteArray(R"({"userName":"","fileName":""})") << true << empty;
    // Keys must match a column's name byte for byte: a capital U, a trailing blank or an inner é
    // leaves the record empty, though the line is still read directly.
    QTest::newRow("keys of another case or spelling name no column")
        << QByteArray("{\"UserName\":\"a\",\"userName \":\"b\",\"user\xc3\xa9Name\":\"c\"}")
        << true << empty;
    // The literal is split before the b because a hex escape would take it as one more digit. The
    // file name is the first two of the three bytes of 扫, so the cut character must decode as
    // QString::fromUtf8 decodes it.
    QTest::newRow("bytes that are no UTF-8")
        << QByteArray("{\"userName\":\"a\xff\xfe" "b\",\"fileName\":\"\xe6\x89\"}") << true
        << TestRecord{ { &Data::userName, QString::fromUtf8("a\xff\xfe" "b") }, { &Data::fileName, QString::fromUtf8("\xe6\x89") } }.row();

    // Left to the reader, which accepts them.
    QTest::newRow("escaped quote") << QByteArray(R"({"userName":"a\"b"})") << false
                                   << TestRecord{ { &Data::userName, "a\"b" } }.row();
    QTest::newRow("escaped NUL ends the text")
        << QByteArray(R"({"userName":"ab\u0000cd"})") << false << TestRecord{ { &Data::userName, "ab" } }.row();
    QTest::newRow("key spelled with escapes") << QByteArray(R"({"user\u004eame":"alice"})") << false
                                              << alice;
    QTest::newRow("control byte in a value")
        << QByteArray("{\"userName\":\"a\tb\"}") << false << TestRecord{ { &Data::userName, "a\tb" } }.row();
    // The length is given because QByteArray would otherwise end at the NUL. All 20 bytes reach
    // the reading, yet the text stops after ab.
    QTest::newRow("NUL byte in a value")
        << QByteArray("{\"userName\":\"ab\0cd\"}", 20) << false << TestRecord{ { &Data::userName, "ab" } }.row();
    // Numbers become text by their value and not by their spelling: a lone minus gives 0, and 1e2
    // gives 100.0.
    QTest::newRow("numbers") << QByteArray(R"({"userName":3,"fileName":-,"scanTime":1e2})") << false
                             << TestRecord{ { &Data::userName, "3" }, { &Data::fileName, "0" }, { &Data::scanTime, "100.0" } }.row();
    QTest::newRow("true, false, null")
        << QByteArray(R"({"userName":true,"computerName":false,"fileName":null})") << false
        << TestRecord{ { &Data::userName, "true" }, { &Data::computerName, "false" } }.row();
    // Arrays and objects leave their column empty, and the reading goes on to the members after
    // them.
    QTest::newRow("array and object values")
        << QByteArray(R"({"userName":["a"],"fileName":{"a":"b"},"scanTime":"t"})") << false
        << TestRecord{ { &Data::scanTime, "t" } }.row();
    // The later value wins even when its type differs: the number 7 replaces the string f.
    QTest::newRow("a column's key twice: the last value")
        << QByteArray(R"({"userName":"a","userName":"b","fileName":"f","fileName":7})") << false
        << TestRecord{ { &Data::userName, "b" }, { &Data::fileName, "7" } }.row();
    QTest::newRow("comments")
        << QByteArray(R"(/* a */ {/* b */ "userName":/* c */"alice" /* d */} // e)") << false
        << alice;
    // Whatever follows the object's closing brace is ignored, even an unbalanced quote.
    QTest::newRow("text after the object") << QByteArray(R"({"userName":"alice"} x"y)") << false
                                           << alice;
    QTest::newRow("a second object") << QByteArray(R"({"userName":"alice"}{"userName":"b"})")
                                     << false << alice;
    QTest::newRow("NUL after the object")
        << QByteArray("{\"userName\":\"alice\"}\0{", 22) << false << alice;
    // A comma before the brace is accepted here, after an empty key, but refused after userName in
    // a row below.
    QTest::newRow("comma after an empty key") << QByteArray(R"({"":"a",})") << false << empty;
    // Apart from an object, null is the one root here that is accepted, and it gives an empty
    // record.
    QTest::newRow("null") << QByteArray("null\n") << false << empty;

    // Left to the reader, which refuses them.
    QTest::newRow("empty line") << QByteArray("\n") << false << refused;
    QTest::newRow("blank line") << QByteArray(" \t\r\n") << false << refused;
    QTest::newRow("byte-order mark") << "\xef\xbb\xbf" + record << false << refused;
    QTest::newRow("form feed") << "\f" + record << false << refused;
    QTest::newRow("NUL before the object") << QByteArray("\0", 1) + record << false << refused;
    // Within the object a NUL is refused, whereas the one after the closing brace above is
    // ignored. The length 17 counts the NUL and the brace.
    QTest::newRow("NUL between members")
        << QByteArray("{\"userName\":\"a\"\0}", 17) << false << refused;
    QTest::newRow("comma before the end") << QByteArray(R"({"userName":"a",})") << false
                                          << refused;
    // The five values alone fill 50 bytes, so 40 bytes always cut the record before its end. A
    // shorter record would break first(), which needs that many bytes.
    QTest::newRow("half-written line") << record.first(40) << false << refused;
    QTest::newRow("no colon") << QByteArray(R"({"userName" "a"})") << false << refused;
    QTest::newRow("no comma") << QByteArray(R"({"userName":"a" "fileName":"b"})") << false
                              << refused;
    QTest::newRow("bad escape") << QByteArray(R"({"userName":"a\x"})") << false << refused;
    QTest::newRow("single quotes") << QByteArray("{'userName':'a'}") << false << refused;
    QTest::newRow("number as a key") << QByteArray(R"({1:"a"})") << false << refused;
    QTest::newRow("array root") << QByteArray(R"(["a"])") << false << refused;
    QTest::newRow("string root") << QByteArray(R"("a")") << false << refused;
    // clang-format on
}

// Checks the direct reading alone first, then the parser as a whole. The parser runs on every row,
// so a line left to the reader must still give the expected record.
void TestFlatRecord::readsOnlyWhatTheReaderReadsAlike()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, readDirectly);
    QFETCH(QStringList, texts);

    FlatRecord::Values values;
    QCOMPARE(FlatRecord::read(line.constData(), line.size(), values), readDirectly);
    // The values are compared only after a successful direct reading; otherwise only its refusal
    // matters.
    if (readDirectly) {
        Json::Reader reader;
        const QByteArray difference =
            differenceFromJsonReader(reader, line.constData(), line.size(), values);
        QVERIFY2(difference.isEmpty(), difference.constData());
    }

    RecordParser parser;
    Data record;
    Data readersRecord;
    QCOMPARE(parser.parse(line.constData(), line.size(), record), !texts.isEmpty());
    // The same line goes through the reader alone into a second record, so the two ways can be
    // compared column by column.
    QCOMPARE(parser.parseWithJsonReader(line.constData(), line.size(), readersRecord),
             !texts.isEmpty());
    // Refused rows have no texts to index, so the loop must not start for them.
    for (int column = 0; column < dataColumnCount && !texts.isEmpty(); ++column) {
        const QString &text = record.*dataColumns[column].field;
        QCOMPARE(text, texts[column]);
        // QCOMPARE takes a null and an empty QString as equal, so a column without a value needs
        // this check to prove it is empty and not null.
        QVERIFY(!text.isNull());
        QCOMPARE(readersRecord.*dataColumns[column].field, text);
    }
}

QTEST_GUILESS_MAIN(TestFlatRecord)
#include "tst_flatrecord.moc"
