// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "mainwindow.h"
#include "testsupport.h"

#include <QFile>
#include <QMap>
#include <QTest>

// What loading through the window writes to standard error, on every loading
// path: each line it reads, the way Qt's own handler writes the lines that
// QIODevice::readLine gives, carriage returns included.
class TestWindowEcho : public TestWithCaseDir
{
    Q_OBJECT

private slots:

    void echoOnStandardError();
    void echoAsQtsOwnHandler_data();
    void echoAsQtsOwnHandler();
    void carriageReturnsAsReadLine_data();
    void carriageReturnsAsReadLine();

private:
    QByteArray echoOfConstruction(qsizetype chunkLines, qsizetype *records) const;
    QString logPath() const { return casePath(QStringLiteral("scanAppLog.log")); }
};

// Qt's default message pattern, which the window's echo writes in blocks;
// under any pattern that adds to the message, it sends the lines one by one.
static const QString defaultPattern =
    QStringLiteral("%{if-category}%{category}: %{endif}%{message}");

// Sets Qt's message pattern while it lives.
class MessagePattern
{
public:
    explicit MessagePattern(const QString &pattern) { qSetMessagePattern(pattern); }
    ~MessagePattern() { qSetMessagePattern(defaultPattern); }
    Q_DISABLE_COPY(MessagePattern)
};

// What a window built on the log writes to standard error through Qt's
// default handler, its log read on the path chunkLines names.
QByteArray TestWindowEcho::echoOfConstruction(qsizetype chunkLines, qsizetype *records) const
{
    const QString outputPath = casePath(QStringLiteral("stderr.txt"));
    const LoadingPath path(chunkLines);
    {
        const DefaultMessageHandler handler;
        const StandardErrorToFile output(outputPath);
        const MainWindow window(logPath());
        *records = window.loadedRecords().size();
    }
    return readFile(outputPath);
}

void TestWindowEcho::echoOnStandardError()
{
    // Enough lines for the echo to take several blocks.
    QByteArray log;
    for (int i = 0; i < 3000; ++i)
        log += R"({"userName":"张三","fileName":"扫描)" + QByteArray::number(i)
            + R"(.pdf"})"
              "\n";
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
        const DefaultMessageHandler handler;
        const StandardErrorToFile output(outputPath);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return QByteArray();
        // The viewer skips a byte-order mark before the first line (a peek
        // would fill the file's buffer, which changes what readLine makes of
        // carriage returns).
        if (readFile(path).startsWith("\xEF\xBB\xBF"))
            file.seek(3);
        for (int line = 0; !file.atEnd(); ++line) {
            qDebug("%s", file.readLine().constData());
            if (line == goodLines) {
                qDebug("parse fail");
                break;
            }
        }
    }
    return readFile(outputPath);
}

void TestWindowEcho::echoAsQtsOwnHandler_data()
{
    // clang-format off
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<int>("goodLines");

    // Bytes that are no UTF-8, a NUL inside a line, a line that starts with
    // one (its echo is an empty message), Chinese text.
    const QByteArray lines = "{\"userName\":\"\xff\xfe\x80\"}\n"
                             "{\"fileName\":\"扫描.pdf\"}\n"
                             "{\"fileName\":\"\xe6\x89\"}\n";
    const QMap<QString, QString> patterns{
        { "default pattern", defaultPattern },
        { "pattern with the message alone", "%{message}%{if-warning} (warning)%{endif}" },
        { "pattern with the type and thread", "%{type} %{threadid}: %{message}" },
        { "pattern of fixed text", "probe" },
    };
    // Byte-order marks: Qt's decoding of the C string drops one that starts
    // it and keeps any other. The viewer skips the file's own mark, before its
    // first line, unechoed: a second one starts that line. A line that starts
    // with a mark does not parse.
    const QByteArray mark = "\xEF\xBB\xBF";
    struct Marked
    {
        const char *name;
        QByteArray log;
        int goodLines;
    };
    const QList<Marked> marked{
        { "mark first in a later line", "{\"userName\":\"a\"}\n" + mark + "{\"userName\":\"b\"}\n", 1 },
        { "two marks first in a later line", "{}\n" + mark + mark + "{}\n", 1 },
        { "mark first in the first line, after the file's own", mark + mark + "{}\n{}\n", 0 },
        { "mark first in a line that is no UTF-8", "{}\n" + mark + "\xff{}\n", 1 },
        { "mark alone in the last line, without its end", "{}\n" + mark, 1 },
        { "marks inside lines", "{\"userName\":\"" + mark + "a" + mark + "\"}\n"
                                "{\"fileName\":\"\xe6\x89" + mark + "\"}\n", -1 },
    };
    for (auto pattern = patterns.cbegin(); pattern != patterns.cend(); ++pattern) {
        QTest::addRow("%s, NUL inside a line", qPrintable(pattern.key()))
            << pattern.value() << lines + QByteArray("{}\0tail\n{}\n", 11) << -1;
        QTest::addRow("%s, NUL first in the bad line", qPrintable(pattern.key()))
            << pattern.value() << lines + QByteArray("\0{}\n{}\n", 8) << 3;
        for (const Marked &log : marked)
            QTest::addRow("%s, %s", qPrintable(pattern.key()), log.name)
                << pattern.value() << log.log << log.goodLines;
    }
    // clang-format on
}

void TestWindowEcho::echoAsQtsOwnHandler()
{
    QFETCH(QString, pattern);
    QFETCH(QByteArray, log);
    QFETCH(int, goodLines);

    QVERIFY(writeFile(logPath(), log));
    const MessagePattern patternSet(pattern);
    const QByteArray expected =
        echoOfQtsHandler(logPath(), casePath(QStringLiteral("qt.txt")), goodLines);
    for (qsizetype chunkLines : loadingPaths) {
        ON_PATH(chunkLines);
        qsizetype records = 0;
        QCOMPARE(echoOfConstruction(chunkLines, &records), expected);
        QCOMPARE(records, goodLines < 0 ? log.count('\n') : goodLines);
    }
}

void TestWindowEcho::carriageReturnsAsReadLine_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QString>("pattern");

    // A record padded to length bytes with its line end.
    const auto record = [](int length, const QByteArray &end) {
        const QByteArray frame = "{\"fileName\":\"\"}";
        return "{\"fileName\":\"" + QByteArray(length - frame.size() - end.size(), 'x') + "\"}" + end;
    };
    QList<std::pair<QByteArray, QByteArray>> logs;
    // Where readLine's own buffers and the old line reader's pieces end.
    for (int middle : { 4096, 8192, 16384 }) {
        for (int length = middle - 2; length <= middle + 2; ++length)
            logs.append({ "CR LF line of " + QByteArray::number(length) + " bytes",
                          record(length, "\r\n") + "{\"userName\":\"b\"}\r\n" });
    }
    logs.append({ "CR LF lines after LF lines",
                  record(5000, "\n") + record(4096, "\r\n") + record(16384, "\r\n") + "{}\r\n" });
    // readLine drops a carriage return that is not followed by a line feed
    // when its line starts where readLine refills its buffer.
    logs.append({ "lone CR first in a line at 16384", record(16384, "\n") + "\r{\"userName\":\"b\"}\n{}\n" });
    logs.append({ "lone CR first in a line at 16383", record(16383, "\n") + "\r{\"userName\":\"b\"}\n{}\n" });
    logs.append({ "lone CR inside a line", QByteArray("{}\n{\"userName\":\r\"b\"}\n{}\n") });
    // Lines longer than the blocks the log is read in, with and without CR.
    logs.append({ "LF line of 3 MiB", "{}\n" + record(3 * 1024 * 1024 + 5, "\n") + "{}\n" });
    logs.append({ "CR LF line of 3 MiB", "{}\n" + record(3 * 1024 * 1024 + 5, "\r\n") + "{}\n" });
    // Both echo paths: the lines in blocks, and one message a line.
    for (const auto &[name, log] : logs) {
        QTest::addRow("%s, in blocks", name.constData()) << log << defaultPattern;
        QTest::addRow("%s, a message a line", name.constData()) << log << QStringLiteral("[%{type}] %{message}");
    }
    // clang-format on
}

void TestWindowEcho::carriageReturnsAsReadLine()
{
    QFETCH(QByteArray, log);
    QFETCH(QString, pattern);

    QVERIFY(writeFile(logPath(), log));
    const MessagePattern patternSet(pattern);
    const QByteArray expected = echoOfQtsHandler(logPath(), casePath(QStringLiteral("qt.txt")), -1);
    const QString outputPath = casePath(QStringLiteral("stderr.txt"));
    for (qsizetype chunkLines : loadingPaths) {
        ON_PATH(chunkLines);
        const LoadingPath path(chunkLines);
        {
            const DefaultMessageHandler handler;
            const StandardErrorToFile output(outputPath);
            MainWindow window(logPath());
            QCOMPARE(window.loadedRecords().size(), log.count('\n'));
        }
        QCOMPARE(readFile(outputPath), expected);
    }
}

QTEST_MAIN(TestWindowEcho)
#include "tst_windowecho.moc"
