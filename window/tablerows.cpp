// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "tablerows.h"

#include "datacolumns.h"
#include "heaprelease.h"

#include <QHash>
#include <QSignalBlocker>
#include <QTableWidget>

#include <array>
#include <climits>
#include <vector>

namespace {

// Makes the items of a column whose texts recur from row to row (users,
// computers, results). Each item is a copy of one item made for its text: the
// copies share that item's data until one of them is changed, which saves an
// allocation and a conversion per cell.
class RecurringItems
{
public:
    QTableWidgetItem *newItem(const QString &text)
    {
        const auto known = items.constFind(text);
        if (known != items.cend())
            return new QTableWidgetItem(*known);
        if (items.size() >= LoadingTuning::recurringTextsCap)
            return new QTableWidgetItem(text);
        return new QTableWidgetItem(*items.emplace(text, text));
    }

private:
    QHash<QString, QTableWidgetItem> items;
};

// The items of one chunk's rows, a row after the other, until the table
// takes them.
class ChunkItems : public ScanLogRows
{
public:
    ~ChunkItems() override { qDeleteAll(items); }

    std::vector<QTableWidgetItem *> items;
};

} // namespace

TableRows::TableRows(QTableWidget *table, QList<Data> &records, qint64 logSize,
                     const QString &saveSuccessText, const QString &saveFailText)
    : table(table)
    , records(records)
    , logSize(logSize)
    , saveSuccessText(saveSuccessText)
    , saveFailText(saveFailText)
{
}

std::unique_ptr<ScanLogRows> TableRows::prepare(QList<Data> &chunkRecords)
{
    auto rows = std::make_unique<ChunkItems>();
    rows->items.reserve(size_t(chunkRecords.size()) * dataColumnCount);
    std::array<RecurringItems, dataColumnCount> recurringItems;
    for (Data &record : chunkRecords) {
        // Results that read as one of the known result texts share its text.
        if (record.scanResult == saveSuccessText)
            record.scanResult = saveSuccessText;
        else if (record.scanResult == saveFailText)
            record.scanResult = saveFailText;
        for (int column = 0; column < dataColumnCount; ++column) {
            const QString &text = record.*dataColumns[column].field;
            rows->items.push_back(dataColumns[column].textsRecur
                                      ? recurringItems[column].newItem(text)
                                      : new QTableWidgetItem(text));
        }
    }
    return rows;
}

// Where memory runs short, take can be called again with the same chunk: it
// sets the items not set yet and then appends the records, which either
// fails with the list unchanged or leaves the chunk with none.
void TableRows::take(ScanLogChunk &chunk)
{
    const qint64 bytesWithChunk =
        readBytes + (chunk.lineEnds.isEmpty() ? 0 : chunk.lineEnds.last());
    const qint64 linesWithChunk = readLines + chunk.lineEnds.size();
    const int first = int(records.size());
    const int rowCount = first + int(chunk.records.size());
    if (rowCount > table->rowCount()) {
        // The table grows ahead of the records to the rows the rest of the
        // log likely holds (see LoadingTuning). Each growth also copies the
        // record list into a larger one, so it grows in few steps.
        qint64 rows = rowCount;
        if (linesWithChunk >= LoadingTuning::rowGuessFromLines) {
            const double lineBytes = double(bytesWithChunk) / double(linesWithChunk);
            const qint64 likely = qint64(double(qMax<qint64>(0, logSize - bytesWithChunk))
                                         / lineBytes * LoadingTuning::rowGuessMargin);
            rows += qMin<qint64>(likely, (LoadingTuning::rowGrowthCap - 1) * qint64(rowCount));
        }
        table->setRowCount(int(qMin<qint64>(INT_MAX, rows)));
        if (rows > rowCount)
            records.reserve(table->rowCount());
    }
    auto *items = static_cast<ChunkItems *>(chunk.rows.get());
    {
        // The view learns of the new items in one go, when all are set.
        // A sorting table would move rows at each setItem and tell the
        // view of the new order through the very signals blocked here.
        Q_ASSERT_X(!table->isSortingEnabled(), "TableRows::take",
                   "rows are set with the model's signals blocked");
        const QSignalBlocker blocker(table->model());
        size_t item = 0;
        for (int row = first; row < rowCount; ++row) {
            for (int column = 0; column < dataColumnCount; ++column, ++item) {
                if (QTableWidgetItem *cell = items->items[item]) {
                    table->setItem(row, column, cell);
                    items->items[item] = nullptr;
                }
            }
        }
    }
    records.append(std::move(chunk.records));
    readBytes = bytesWithChunk;
    readLines = linesWithChunk;
}

void TableRows::finish()
{
    const int rows = int(records.size());
    table->setRowCount(rows);
    // The list keeps the room of the last load's records for the next one
    // (emptying it keeps it), and the allocator the memory of its rows,
    // unless this load keeps far fewer: then both go back to the system.
    if (records.size() * LoadingTuning::releaseBelowShare < records.capacity()) {
        records.squeeze();
        HeapRelease::releaseFreeMemory();
    }
    if (rows == 0)
        return;
    QAbstractItemModel *model = table->model();
    emit model->dataChanged(model->index(0, 0), model->index(rows - 1, model->columnCount() - 1));
}
