// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

// Linked into the benchmark's floor build of the program only: logs in, lets
// the main window draw its log, then measures on the shown table what the
// table's own way of filling costs, and the work of a refresh done on one
// core, and ends the process. On standard output, each of the best of three:
//   - the floor: QTableWidget::clear of the table's items and setItem of the
//     new ones on the GUI thread, the items made beforehand on one other
//     thread, the model's signals blocked, the texts of the columns whose
//     texts recur sharing one item's data each;
//   - the work of a refresh on one core: reading, parsing and decoding the
//     log into records, making the items from them on one thread, and the
//     floor;
//   - the read floor: the log's bytes read with read() in blocks of 1 MiB on
//     one thread, from the page cache, the least a refresh that looks at
//     every byte of the log takes.
// A run before the three empties the items the program's own load made.
#include "data.h"
#include "datacolumns.h"
#include "installsettings.h"
#include "probesupport.h"
#include "recordparser.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableWidget>

#include <algorithm>
#include <array>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

namespace {

double secondsOf(const QElapsedTimer &clock)
{
    return clock.nsecsElapsed() / 1e9;
}

// The log's records, as the loading makes them, on this thread.
QList<Data> parseLog(double &seconds)
{
    QElapsedTimer clock;
    clock.start();
    QFile file(QFile::decodeName(InstallSettings::scanLogPath()));
    if (!file.open(QIODevice::ReadOnly))
        ProbeSupport::fail("cannot read the scan log");
    const QByteArray log = file.readAll();
    QList<Data> records;
    RecordParser parser;
    const char *line = log.constData();
    const char *const end = line + log.size();
    while (line < end) {
        const char *lineEnd = static_cast<const char *>(memchr(line, '\n', size_t(end - line)));
        lineEnd = lineEnd ? lineEnd + 1 : end;
        Data record;
        if (!parser.parse(line, lineEnd - line, record))
            break;
        records.append(std::move(record));
        line = lineEnd;
    }
    seconds = secondsOf(clock);
    return records;
}

// The seconds that reading the log's bytes takes, 1 MiB at a time.
double readSeconds()
{
    const int log = open(InstallSettings::scanLogPath(), O_RDONLY | O_CLOEXEC);
    if (log < 0)
        ProbeSupport::fail("cannot read the scan log");
    std::vector<char> block(size_t(1) << 20);
    QElapsedTimer clock;
    clock.start();
    while (read(log, block.data(), block.size()) > 0) {
    }
    const double seconds = secondsOf(clock);
    close(log);
    return seconds;
}

// The items of records' cells, row after row, made on a thread of their own.
std::vector<QTableWidgetItem *> makeItems(const QList<Data> &records, double &seconds)
{
    std::vector<QTableWidgetItem *> items;
    std::thread maker([&] {
        QElapsedTimer clock;
        clock.start();
        std::array<QHash<QString, QTableWidgetItem>, dataColumnCount> shared;
        items.reserve(size_t(records.size()) * dataColumnCount);
        for (const Data &record : records) {
            for (int column = 0; column < dataColumnCount; ++column) {
                const QString &text = record.*dataColumns[column].field;
                if (!dataColumns[column].textsRecur) {
                    items.push_back(new QTableWidgetItem(text));
                    continue;
                }
                auto known = shared[column].find(text);
                if (known == shared[column].end())
                    known = shared[column].insert(text, QTableWidgetItem(text));
                items.push_back(new QTableWidgetItem(*known));
            }
        }
        seconds = secondsOf(clock);
    });
    maker.join();
    return items;
}

class FloorProbe : public ProbeSupport::LoginProbe
{
protected:
    void mainWindowShown(QWidget *window) override
    {
        auto *table = window->findChild<QTableWidget *>(QStringLiteral("showTable"));
        if (!table)
            ProbeSupport::fail("no table");
        QStringList headers;
        for (int column = 0; column < table->columnCount(); ++column)
            headers << table->horizontalHeaderItem(column)->text();

        const int runs = 3;
        double bestParse = 1e9, bestItems = 1e9, bestClear = 1e9, bestSet = 1e9, bestFloor = 1e9;
        double bestRead = 1e9;
        for (int run = 0; run <= runs; ++run) {
            double parse, making;
            QList<Data> records = parseLog(parse);
            std::vector<QTableWidgetItem *> items = makeItems(records, making);
            QElapsedTimer clock;
            clock.start();
            table->clear();
            table->setHorizontalHeaderLabels(headers);
            const double clearing = secondsOf(clock);
            clock.restart();
            {
                const QSignalBlocker blocker(table->model());
                const int rows = int(records.size());
                table->setRowCount(rows);
                size_t item = 0;
                for (int row = 0; row < rows; ++row) {
                    for (int column = 0; column < dataColumnCount; ++column)
                        table->setItem(row, column, items[item++]);
                }
            }
            const double setting = secondsOf(clock);
            table->doItemsLayout();
            table->repaint();
            const double reading = readSeconds();
            if (run == 0)
                continue;
            printf("floor run %d: parse and decode %.3f s, items on one thread %.3f s, clear "
                   "%.3f s, setItem %.3f s, read %.4f s\n",
                   run, parse, making, clearing, setting, reading);
            fflush(stdout);
            bestParse = std::min(bestParse, parse);
            bestItems = std::min(bestItems, making);
            bestClear = std::min(bestClear, clearing);
            bestSet = std::min(bestSet, setting);
            bestFloor = std::min(bestFloor, clearing + setting);
            bestRead = std::min(bestRead, reading);
        }
        printf("floor: %.3f s (clear %.3f s, setItem %.3f s)\n", bestFloor, bestClear, bestSet);
        printf("read floor: %.4f s\n", bestRead);
        printf("one-core work: %.3f s (parse and decode %.3f s, items %.3f s, floor %.3f s)\n",
               bestParse + bestItems + bestFloor, bestParse, bestItems, bestFloor);
        fflush(stdout);
        _exit(0);
    }
};

void installProbe()
{
    ProbeSupport::install(new FloorProbe);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
