// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

// libFuzzer target: scan log bytes -> records and table. Whatever the file
// holds, loading must not crash, hang or leave the records and the table
// disagreeing, and the worker threads must give what the calling thread
// alone gives.
#include "datacolumns.h"
#include "fuzzsupport.h"
#include "mainwindow.h"
#include "scanlog.h"

#include <QFile>
#include <QTableWidget>

#include <limits>

#include <stdint.h>
#include <stdlib.h>

static MainWindow *window;
static QTableWidget *table;
static QString logPath;

static ScanLog::Tuning plainPath()
{
    ScanLog::Tuning tuning;
    tuning.threadedFrom = std::numeric_limits<qint64>::max();
    return tuning;
}

// Several threads and chunks of two lines, however small the log.
static ScanLog::Tuning threadedPath()
{
    ScanLog::Tuning tuning;
    tuning.threads = 3;
    tuning.chunkLines = 2;
    tuning.threadedFrom = 0;
    return tuning;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***argv)
{
    logPath = startFuzzing((*argv)[0], "scanAppLog.log");
    window = new MainWindow(logPath);
    table = window->findChild<QTableWidget *>(QStringLiteral("showTable"));
    return 0;
}

static bool sameTexts(const QString &a, const QString &b)
{
    return a == b && a.isNull() == b.isNull();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QFile file(logPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        abort();
    file.close();

    ScanLog::setTuning(plainPath());
    window->load(logPath);
    const QList<Data> plain = window->loadedRecords();
    ScanLog::setTuning(threadedPath());
    window->load(logPath);
    const QList<Data> &records = window->loadedRecords();
    if (records.size() != plain.size() || table->rowCount() != records.size()
        || table->columnCount() != dataColumnCount)
        abort();
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 0; column < dataColumnCount; ++column) {
            const QString &text = records.at(row).*dataColumns[column].field;
            if (!sameTexts(table->item(row, column)->text(), text)
                || !sameTexts(text, plain.at(row).*dataColumns[column].field))
                abort();
        }
    }
    return 0;
}
