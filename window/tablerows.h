// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#ifndef TABLEROWS_H
#define TABLEROWS_H

#include "data.h"
#include "scanlog.h"

#include <QList>
#include <QString>
#include <QStringList>

class QTableWidget;

// Empties the table and the record list once the reading has begun, and
// fills them with the records of the log, chunk by chunk, as the reading
// hands them over. The items of a chunk are made on the thread that parsed
// it, and the records appended on the thread that echoes the chunks; only
// setting the items is left to the calling thread. Records whose result is
// one of the two known result texts share that text.
class TableRows : public ScanLogConsumer
{
public:
    TableRows(QTableWidget *table, const QStringList &headerLabels, QList<Data> &records,
              qint64 logSize, const QString &saveSuccessText, const QString &saveFailText);

    void begin() override;
    std::unique_ptr<ScanLogRows> prepare(QList<Data> &chunkRecords) override;
    void arrange(ScanLogChunk &chunk) override;
    void take(ScanLogChunk &chunk) override;
    // Leaves the records and the table with the rows taken, gives back the
    // memory of earlier loads when this one keeps far less, and tells the
    // views of the new items; called once the reading is done.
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
    // The rows to make room for once the rows of progress are in: those, or
    // the rows the rest of the log likely holds on top of them (see
    // LoadingTuning).
    qint64 roomFor(const Progress &progress) const;

    QTableWidget *table;
    const QStringList headerLabels;
    QList<Data> &records;
    const qint64 logSize;
    const QString saveSuccessText;
    const QString saveFailText;
    // The records appended, on the thread that arranges the chunks.
    Progress arranged;
    // The rows whose items are set, on the calling thread.
    Progress taken;
};

#endif // TABLEROWS_H
