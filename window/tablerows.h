// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#ifndef TABLEROWS_H
#define TABLEROWS_H

#include "data.h"
#include "scanlog.h"

#include <QList>
#include <QString>

class QTableWidget;

// Fills the emptied table and the record list with the records of the log,
// chunk by chunk, as the reading hands them over. The items of a chunk are
// made on the thread that parsed it; only setting them is left to this one.
// Records whose result is one of the two known result texts share that text.
class TableRows : public ScanLogConsumer
{
public:
    TableRows(QTableWidget *table, QList<Data> &records, qint64 logSize,
              const QString &saveSuccessText, const QString &saveFailText);

    std::unique_ptr<ScanLogRows> prepare(QList<Data> &chunkRecords) override;
    void take(ScanLogChunk &chunk) override;
    // Gives back the rows made ahead of the records, and the memory of
    // earlier loads when this one keeps far less, and tells the views of the
    // new items; called once the reading is done.
    void finish();

private:
    QTableWidget *table;
    QList<Data> &records;
    const qint64 logSize;
    const QString saveSuccessText;
    const QString saveFailText;
    qint64 readBytes = 0;
    qint64 readLines = 0;
};

#endif // TABLEROWS_H
