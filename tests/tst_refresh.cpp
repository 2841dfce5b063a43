// SPDX-FileCopyrightText: 2027 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "mainwindow.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTableWidget>
#include <QTest>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

// A refresh sets only the rows of what changed in the log since the last
// load, and leaves the window exactly as a fresh load of the same log would:
// each case changes the log between loads, and after each load the window is
// compared with a new window on the log as it is then. ThreadSanitizer
// watches these cases.
class TestRefresh : public TestWithCaseDir
{
    Q_OBJECT

private slots:
    void refreshIsAFreshLoad_data();
    void refreshIsAFreshLoad();
    void refreshWhileAWriterAppends_data();
    void refreshWhileAWriterAppends();
    void echoOfARefreshIsAFreshLoads();
};

namespace {

// The text of column for the record numbered number: the columns whose texts
// recur take one of a few, the others one of their own.
QByteArray valueOf(int column, int number, const QByteArray &variant)
{
    const DataColumn &dataColumn = dataColumns[column];
    const int kind = dataColumn.textsRecur ? number % (3 + column) : number;
    return dataColumn.jsonMember + ("_" + QByteArray::number(kind)) + variant;
}

// The line of the record numbered number: every column's member, each line
// the same length as the next while numbers have as many digits.
QByteArray recordLine(int number, const QByteArray &variant = "")
{
    QByteArray line = "{";
    for (int column = 0; column < dataColumnCount; ++column) {
        if (column > 0)
            line += ',';
        line += '"' + QByteArray(dataColumns[column].jsonMember) + "\":\""
            + valueOf(column, number, variant) + '"';
    }
    return line + "}\n";
}

QByteArray recordLines(int first, int count, const QByteArray &variant = "")
{
    QByteArray lines;
    for (int number = first; number < first + count; ++number)
        lines += recordLine(number, variant);
    return lines;
}

// Enough records that the default tuning reads them on threads (where there
// are cores for them), with numbers of as many digits each.
constexpr int logRecords = 3000;
constexpr int firstNumber = 100000;

QByteArray logOfRecords()
{
    return recordLines(firstNumber, logRecords);
}

// The byte offset of the line at index in log.
qsizetype lineStart(const QByteArray &log, int index)
{
    qsizetype offset = 0;
    for (int line = 0; line < index; ++line)
        offset = log.indexOf('\n', offset) + 1;
    return offset;
}

// A step of a case: what it does to the log at path before the next load.
using Step = std::function<void(const QString &path)>;

Step appending(const QByteArray &bytes)
{
    return [bytes](const QString &path) {
        QFile log(path);
        QVERIFY(log.open(QIODevice::Append));
        QCOMPARE(log.write(bytes), bytes.size());
    };
}

Step replacingLine(int index, const QByteArray &line)
{
    return [index, line](const QString &path) {
        QByteArray log = readFile(path);
        const qsizetype start = lineStart(log, index);
        log.replace(start, log.indexOf('\n', start) + 1 - start, line);
        QVERIFY(writeFile(path, log));
    };
}

Step writing(const QByteArray &bytes)
{
    return [bytes](const QString &path) { QVERIFY(writeFile(path, bytes)); };
}

Step truncatingTo(int lines)
{
    return [lines](const QString &path) {
        const QByteArray log = readFile(path);
        QVERIFY(writeFile(path, log.first(lineStart(log, lines))));
    };
}

Step removing()
{
    return [](const QString &path) { QVERIFY(QFile::remove(path)); };
}

Step replacingByAFolder()
{
    return [](const QString &path) {
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkdir(path));
    };
}

Step removingTheFolder()
{
    return [](const QString &path) { QVERIFY(QDir().rmdir(path)); };
}

// Everything a load leaves in a window that the operator or a caller can
// tell: the header, each cell's item (its text, type, flags and every role
// of its data) and the records.
struct WindowContents
{
    QStringList headers;
    QList<QStringList> cells;
    QList<QStringList> records;

    static WindowContents of(const MainWindow &window)
    {
        WindowContents contents;
        const QTableWidget *table = tableOf(window);
        contents.headers = headerTexts(window);
        for (int row = 0; row < table->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < table->columnCount(); ++column) {
                const QTableWidgetItem *item = table->item(row, column);
                cells.append(item ? describe(*item) : QStringLiteral("(no item)"));
            }
            contents.cells.append(cells);
        }
        for (const Data &record : window.loadedRecords()) {
            QStringList fields;
            for (const DataColumn &column : dataColumns)
                fields.append(record.*column.field);
            contents.records.append(fields);
        }
        return contents;
    }

    static QString describe(const QTableWidgetItem &item)
    {
        QString text = QString::number(item.type()) + u' ' + QString::number(item.flags()) + u' ';
        for (int role = 0; role <= Qt::UserRole; ++role) {
            const QVariant data = item.data(role);
            if (data.isValid())
                text += QString::number(role) + u'=' + data.toString() + u';';
        }
        return text;
    }
};

// The items of the window's cells, row by row.
QList<QList<const QTableWidgetItem *>> itemsOf(const MainWindow &window)
{
    const QTableWidget *table = tableOf(window);
    QList<QList<const QTableWidgetItem *>> items;
    for (int row = 0; row < table->rowCount(); ++row) {
        QList<const QTableWidgetItem *> rowItems;
        for (int column = 0; column < table->columnCount(); ++column)
            rowItems.append(table->item(row, column));
        items.append(rowItems);
    }
    return items;
}

// Each cell that shows the same text as before the refresh still has its item.
void checkItemsKept(const QList<QStringList> &before,
                    const QList<QList<const QTableWidgetItem *>> &itemsBefore,
                    const MainWindow &window)
{
    const QList<QStringList> after = tableRows(window);
    const auto itemsAfter = itemsOf(window);
    for (int row = 0; row < qMin(before.size(), after.size()); ++row) {
        for (int column = 0; column < dataColumnCount; ++column) {
            if (before[row][column] == after[row][column]
                && itemsBefore[row][column] != itemsAfter[row][column])
                QFAIL(
                    qPrintable(QStringLiteral("the cell (%1, %2) got a new item for the same text")
                                   .arg(row)
                                   .arg(column)));
        }
    }
}

} // namespace

void TestRefresh::refreshIsAFreshLoad_data()
{
    QTest::addColumn<qsizetype>("chunkLines");
    QTest::addColumn<QByteArray>("firstLog");
    QTest::addColumn<QList<Step>>("steps");

    const QByteArray log = logOfRecords();
    const int middle = logRecords / 2;
    const QByteArray badLine = "{\"userName\":\n";
    const QByteArray lastRecord = recordLine(firstNumber + logRecords);
    const QList<std::pair<const char *, QList<Step>>> cases = {
        { "1, 10 and 1,000 records appended",
          { appending(recordLines(firstNumber + logRecords, 1)),
            appending(recordLines(firstNumber + logRecords + 1, 10)),
            appending(recordLines(firstNumber + logRecords + 11, 1000)) } },
        { "nothing changed", { [](const QString &) {} } },
        { "a record rewritten in the middle, same length",
          { replacingLine(middle, recordLine(firstNumber + middle).replace('_', '-')) } },
        { "a record rewritten in the middle, other lengths",
          { replacingLine(middle, recordLine(firstNumber + middle, "longer")),
            replacingLine(middle + 1, "{}\n") } },
        { "truncated to half", { truncatingTo(middle) } },
        { "a bad line in the middle, then mended",
          { replacingLine(middle, badLine),
            replacingLine(middle, recordLine(firstNumber + middle)) } },
        { "the last line half written, then completed",
          { appending(lastRecord.first(lastRecord.size() / 2)),
            appending(lastRecord.sliced(lastRecord.size() / 2)) } },
        { "replaced by other records of the same size",
          { writing(recordLines(firstNumber, logRecords).replace('_', '+')) } },
        { "emptied, then refilled", { writing({}), writing(log) } },
        { "deleted, then back with more records",
          { removing(), writing(log + recordLines(firstNumber + logRecords, 5)) } },
        { "a folder in its place, then the log back",
          { replacingByAFolder(), removingTheFolder(),
            writing(log + recordLines(firstNumber + logRecords, 5)) } },
        { "a small log grown past the threaded-from size",
          { writing(recordLines(firstNumber, 10)),
            appending(recordLines(firstNumber + 10, logRecords)) } },
    };
    for (qsizetype chunkLines : { qsizetype(0), qsizetype(7), qsizetype(-1) }) {
        const char *path = chunkLines == 0 ? "one thread" : chunkLines > 0 ? "threads" : "default";
        for (const auto &[name, steps] : cases)
            QTest::addRow("%s, %s", path, name) << chunkLines << log << steps;
    }
}

// After each step, the refreshed window is a fresh window on the log as it
// is then: every cell, the header and the records, and the same echo. Where
// the log cannot be read, the window keeps its rows and its records are
// empty. A cell of the same text as before keeps its item.
void TestRefresh::refreshIsAFreshLoad()
{
    QFETCH(qsizetype, chunkLines);
    QFETCH(QByteArray, firstLog);
    QFETCH(QList<Step>, steps);
    std::optional<LoadingPath> loading;
    if (chunkLines >= 0)
        loading.emplace(chunkLines);
    ON_PATH(chunkLines);

    const QString path = casePath(QStringLiteral("scanAppLog.log"));
    QVERIFY(writeFile(path, firstLog));
    std::unique_ptr<MainWindow> window;
    {
        const DebugCapture quiet;
        window = std::make_unique<MainWindow>(path);
    }
    for (int step = 0; step < steps.size(); ++step) {
        const QString stepName = QStringLiteral("after step %1").arg(step + 1);
        steps[step](path);
        if (QTest::currentTestFailed())
            return;
        const WindowContents before = WindowContents::of(*window);
        const QList<QStringList> rowsBefore = tableRows(*window);
        const auto itemsBefore = itemsOf(*window);
        QStringList refreshEcho;
        {
            const DebugCapture capture;
            window->load(path);
            refreshEcho = capture.messages();
        }
        const WindowContents refreshed = WindowContents::of(*window);
        if (!QFileInfo(path).isFile()) {
            QCOMPARE(refreshed.cells, before.cells);
            QVERIFY2(refreshed.records.isEmpty(), qPrintable(stepName));
            continue;
        }
        QStringList freshEcho;
        std::unique_ptr<MainWindow> fresh;
        {
            const DebugCapture capture;
            fresh = std::make_unique<MainWindow>(path);
            freshEcho = capture.messages();
        }
        const WindowContents expected = WindowContents::of(*fresh);
        QVERIFY2(refreshed.headers == expected.headers, qPrintable(stepName));
        QCOMPARE(refreshed.cells.size(), expected.cells.size());
        QCOMPARE(refreshed.cells, expected.cells);
        QCOMPARE(refreshed.records, expected.records);
        QCOMPARE(refreshEcho, freshEcho);
        checkItemsKept(rowsBefore, itemsBefore, *window);
    }
}

void TestRefresh::refreshWhileAWriterAppends_data()
{
    QTest::addColumn<qsizetype>("chunkLines");
    QTest::newRow("one thread") << qsizetype(0);
    QTest::newRow("threads") << qsizetype(7);
}

// While the scanning service appends, a refresh shows the records of the lines
// it read, a fresh load's first rows; the next refresh, once the writer has
// stopped, shows them all.
void TestRefresh::refreshWhileAWriterAppends()
{
    QFETCH(qsizetype, chunkLines);
    const LoadingPath loading(chunkLines);
    ON_PATH(chunkLines);
    const QString path = casePath(QStringLiteral("scanAppLog.log"));
    QVERIFY(writeFile(path, logOfRecords()));
    const DebugCapture quiet;
    MainWindow window(path);

    std::atomic<bool> stop = false;
    std::thread writer([&path, &stop] {
        QFile log(path);
        if (!log.open(QIODevice::Append | QIODevice::Unbuffered))
            return;
        for (int number = firstNumber + logRecords; !stop; ++number) {
            log.write(recordLine(number));
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    });
    for (int refresh = 0; refresh < 5; ++refresh)
        window.load(path);
    stop = true;
    writer.join();
    const QList<QStringList> whileWriting = tableRows(window);

    const MainWindow fresh(path);
    const QList<QStringList> all = tableRows(fresh);
    QVERIFY(whileWriting.size() >= logRecords);
    QVERIFY(whileWriting.size() <= all.size());
    QCOMPARE(whileWriting, all.first(whileWriting.size()));
    window.load(path);
    QCOMPARE(WindowContents::of(window).cells, WindowContents::of(fresh).cells);
    QCOMPARE(WindowContents::of(window).records, WindowContents::of(fresh).records);
}

// The echo that reaches standard error through Qt's own handler, made in
// blocks away from the calling thread, is a fresh load's too for the lines
// that are not parsed again: every line, and "parse fail" after a bad one.
void TestRefresh::echoOfARefreshIsAFreshLoads()
{
    const LoadingPath loading(7);
    const QString path = casePath(QStringLiteral("scanAppLog.log"));
    const QString echoPath = casePath(QStringLiteral("echo"));
    const QByteArray log = logOfRecords();
    QVERIFY(writeFile(path, log + "not json\n" + recordLine(1)));
    const auto echoOf = [&echoPath](const std::function<void()> &load) {
        {
            const DefaultMessageHandler handler;
            const StandardErrorToFile toFile(echoPath);
            load();
        }
        return readFile(echoPath);
    };
    std::unique_ptr<MainWindow> window;
    const QByteArray first = echoOf([&] { window = std::make_unique<MainWindow>(path); });
    QVERIFY(first.endsWith("not json\n\nparse fail\n"));
    QCOMPARE(echoOf([&] { window->load(path); }), first);
}

QTEST_MAIN(TestRefresh)
#include "tst_refresh.moc"
