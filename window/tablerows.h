// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#ifndef TABLEROWS_H
#define TABLEROWS_H

#include "data.h"
#include "scanlog.h"
#include "shownrows.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <climits>

class QTableWidget;

// Brings the table and the record list to the records of the log, chunk by
// chunk, as the reading hands them over, doing only what changed since the
// load that filled them: the rows of the chunks the table holds (ShownRows)
// stay as they are, a cell whose text changed gets a new item, rows are
// added at the end and those left over removed. The items of a chunk are made
// on the thread that parsed it, the records compared and changed on the
// thread that echoes the chunks; only setting the items is left to the
// calling thread. Records whose result is one of the two known result texts
// share that text.
class TableRows : public ScanLogConsumer
{
public:
    TableRows(QTableWidget *table, const QStringList &headerLabels, QList<Data> &records,
              ShownRows &shown, qint64 logSize, const QString &saveSuccessText,
              const QString &saveFailText);

    void begin() override;
    std::unique_ptr<ScanLogRows> prepare(QList<Data> &chunkRecords) override;
    void arrange(ScanLogChunk &chunk) override;
    void take(ScanLogChunk &chunk) override;
    // Leaves the records and the table with the rows taken, and what the
    // next load needs to know of them, gives back the memory of earlier
    // loads when this one keeps far less, and tells the views of the new
    // items; called once the reading is done.
    void finish();

private:
    // How far a list of rows has come: rows so far, and the bytes and lines
    // of the log they came from.
    struct Progress
    {
        qint64 rows = 0;
        qint64 bytes = 0;
        qint64 lines = 0;

        Progress with(const ScanLogChunk &chunk, qint64 chunkRows) const;
    };
    // The rows to make room for once the rows of progress are in: twice
    // those until the rows can be guessed, then those and the rows the rest
    // of the log likely holds (see LoadingTuning).
    qint64 roomFor(const Progress &progress) const;
    // Gives the record list room for room records, or throws std::bad_alloc
    // and leaves it as it was.
    void growRecords(qsizetype room);

    QTableWidget *table;
    const QStringList headerLabels;
    QList<Data> &records;
    ShownRows &shown;
    const qint64 logSize;
    const QString saveSuccessText;
    const QString saveFailText;
    // The records appended, on the thread that arranges the chunks.
    Progress arranged;
    // The rows whose items are set, on the calling thread, and the chunks
    // they came from.
    Progress taken;
    KnownChunks takenChunks;
    // The rows in which items were set, from first to last (none while
    // first > last).
    int firstSetRow = INT_MAX;
    int lastSetRow = -1;
};

#endif // TABLEROWS_H
