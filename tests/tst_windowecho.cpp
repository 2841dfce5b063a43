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
    for (auto pattern = patterns.cbegin(); pattern != patterns.cend(); ++pattern) {
        QTest::addRow("%s, NUL inside a line", qPrintable(pattern.key()))
            << pattern.value() << lines + QByteArray("{}\0tail\n{}\n", 11) << -1;
        QTest::addRow("%s, NUL first in the bad line", qPrintable(pattern.key()))
            << pattern.value() << lines + QByteArray("\0{}\n{}\n", 8) << 3;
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
