// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "tablerows.h"

#include "addressspace.h"
#include "datacolumns.h"
#include "heaprelease.h"

#include <QHash>
#include <QSignalBlocker>
#include <QTableWidget>

#include <array>
#include <climits>
#include <new>
#include <vector>

namespace {

// Under an address-space limit, the widgets' own allocations are made only
// where the room is there (AddressSpace), for they cannot report failing:
// what an item takes beside its text, which it shares with the record (the
// item, its private part and its list of data, as the allocator rounds
// them), and what a row of the table takes beside its items (in the model's
// lists of items and header items, and the vertical header's sections),
// counted whole, since a list grows into a block of its own.
constexpr qint64 itemBytes = 256;
constexpr qint64 rowBytes = (dataColumnCount + 1) * qint64(sizeof(void *)) + 16;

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
    // The table's rows are another log's: their items all go before these
    // are set.
    bool emptiesTable = false;
};

// No cell of the rows of records is the same as in shown, the rows from the
// first on, and some are compared.
bool differsEverywhere(const QList<Data> &records, const QList<Data> &shown)
{
    const qsizetype rows = qMin(records.size(), shown.size());
    for (qsizetype row = 0; row < rows; ++row) {
        for (const DataColumn &column : dataColumns) {
            if (records[row].*column.field == shown[row].*column.field)
                return false;
        }
    }
    return rows > 0;
}

} // namespace

TableRows::TableRows(QTableWidget *table, const QStringList &headerLabels, QList<Data> &records,
                     ShownRows &shown, qint64 logSize, const QString &saveSuccessText,
                     const QString &saveFailText)
    : table(table)
    , headerLabels(headerLabels)
    , records(records)
    , shown(shown)
    , logSize(logSize)
    , saveSuccessText(saveSuccessText)
    , saveFailText(saveFailText)
{
    // The records of the rows on screen, which the new ones are compared
    // with, even where the last load found no log.
    shown.takeBack(records);
}

void TableRows::begin()
{
    // The table ends as an emptied one filled anew would: no cell selected,
    // the current cell for the caller to put back, the headers set again.
    table->selectionModel()->clear();
    table->setHorizontalHeaderLabels(headerLabels);
}

std::unique_ptr<ScanLogRows> TableRows::prepare(QList<Data> &chunkRecords)
{
    if (AddressSpace::roomLeft() < qint64(chunkRecords.size()) * dataColumnCount * itemBytes)
        throw std::bad_alloc();
    auto rows = std::make_unique<ChunkItems>();
    rows->items.reserve(size_t(chunkRecords.size()) * dataColumnCount);
    std::array<RecurringItems, dataColumnCount> recurringItems;
    for (Data &record : chunkRecords) {
        // Kept until it is settled whether the column shows the window's translated result
        // texts: a result equal to one is stored as that same text, so the log's text shows.
        // The copy is made here, in code ThreadSanitizer watches: QString's own assignment
        // drops the old text's reference out of its sight.
        if (record.scanResult == saveSuccessText)
            record.scanResult = QString(saveSuccessText);
        else if (record.scanResult == saveFailText)
            record.scanResult = QString(saveFailText);
        for (int column = 0; column < dataColumnCount; ++column) {
            const QString &text = record.*dataColumns[column].field;
            rows->items.push_back(dataColumns[column].textsRecur
                                      ? recurringItems[column].newItem(text)
                                      : new QTableWidgetItem(text));
        }
    }
    return rows;
}

TableRows::Progress TableRows::Progress::with(const ScanLogChunk &chunk, qint64 chunkRows) const
{
    return { rows + chunkRows, bytes + (chunk.lineEnds.isEmpty() ? 0 : chunk.lineEnds.last()),
             lines + chunk.lineEnds.size() };
}

qint64 TableRows::roomFor(const Progress &progress) const
{
    // Until the rows can be guessed, room for twice the rows so far: grown a
    // little at a time, the list would copy itself over and over, and the
    // views take a pass over their rows at each new row count.
    if (progress.lines < LoadingTuning::rowGuessFromLines)
        return 2 * progress.rows;
    const double lineBytes = double(progress.bytes) / double(progress.lines);
    const qint64 likely = qint64(double(qMax<qint64>(0, logSize - progress.bytes)) / lineBytes
                                 * LoadingTuning::rowGuessMargin);
    return progress.rows + qMin<qint64>(likely, (LoadingTuning::rowGrowthCap - 1) * progress.rows);
}

// Where memory runs short, arrange can be called again with the same chunk:
// the list grows first, and then takes the records without failing.
void TableRows::arrange(ScanLogChunk &chunk)
{
    const Progress next = arranged.with(chunk, chunk.rowCount());
    if (chunk.held) {
        // Its records are those of its rows, in the list already.
        arranged = next;
        return;
    }
    // Each growth copies the list into a larger one: once the rows of the
    // log can be guessed, it grows at once to the rows the rest of the log
    // likely holds, with room to spare for a log that grows between reads,
    // while it holds few. The room the last load's list had goes back to
    // the system at once: it would otherwise stay beside the new list.
    const bool firstGuess = next.lines >= LoadingTuning::rowGuessFromLines
        && arranged.lines < LoadingTuning::rowGuessFromLines;
    if (next.rows > records.capacity() || (firstGuess && roomFor(next) > records.capacity())) {
        const qsizetype before = records.capacity();
        const auto wanted = qsizetype(double(roomFor(next)) * LoadingTuning::recordRoomMargin);
        growRecords(qsizetype(AddressSpace::countThatFits(wanted, next.rows, sizeof(Data))));
        if (before >= LoadingTuning::rowGuessFromLines)
            HeapRelease::releaseFreeMemory();
    }
    auto *items = static_cast<ChunkItems *>(chunk.rows.get());
    // A log whose first rows differ in every cell from the table's was
    // replaced: the table's items go at once, as in an emptied table, not
    // cell by cell, which would cost the calling thread a visit to each old
    // item and scatter the new ones in memory, more with each such read.
    if (arranged.rows == 0 && differsEverywhere(chunk.records, records)) {
        items->emptiesTable = true;
        records.clear();
    }
    // The rows the table has already keep each cell whose text is the same:
    // the new item for it goes. The other records come after them.
    Q_ASSERT(records.size() >= arranged.rows);
    const qsizetype kept = qMin<qsizetype>(records.size() - arranged.rows, chunk.records.size());
    Data *shownRecord = records.data() + arranged.rows;
    for (qsizetype row = 0; row < kept; ++row, ++shownRecord) {
        Data &record = chunk.records[row];
        for (int column = 0; column < dataColumnCount; ++column) {
            QString &shownText = (*shownRecord).*dataColumns[column].field;
            QString &text = record.*dataColumns[column].field;
            QTableWidgetItem *&item = items->items[size_t(row) * dataColumnCount + column];
            if (shownText == text) {
                delete item;
                item = nullptr;
            } else {
                shownText = std::move(text);
            }
        }
    }
    if (kept == 0) {
        records.append(std::move(chunk.records));
    } else {
        for (qsizetype row = kept; row < chunk.records.size(); ++row)
            records.append(std::move(chunk.records[row]));
    }
    chunk.records = QList<Data>();
    arranged = next;
}

// A list that reserves room Qt cannot get goes on as if it had it (Qt 6.4):
// the records move into a list that got it, or stay where they are.
void TableRows::growRecords(qsizetype room)
{
    QList<Data> grown;
    grown.reserve(room);
    if (grown.capacity() < room)
        throw std::bad_alloc();
    grown.append(std::move(records));
    records.swap(grown);
}

// Where memory runs short, take can be called again with the same chunk: it
// sets the items not set yet.
void TableRows::take(ScanLogChunk &chunk)
{
    const Progress next = taken.with(chunk, chunk.rowCount());
    if (next.rows > table->rowCount()) {
        // Each change of the row count costs the views a pass over their
        // rows: the table grows ahead of the rows, to those the rest of the
        // log likely holds.
        const qint64 wanted = qMin<qint64>(INT_MAX, roomFor(next));
        table->setRowCount(int(AddressSpace::countThatFits(wanted, next.rows, rowBytes)));
    }
    if (!chunk.held) {
        auto *items = static_cast<ChunkItems *>(chunk.rows.get());
        if (items->emptiesTable) {
            // The rows stay for the new items: removing and adding a
            // million rows costs the views a pass over them each.
            table->clearContents();
            items->emptiesTable = false;
        }
        // The view learns of the new items in one go, when all are set.
        // A sorting table would move rows at each setItem and tell the
        // view of the new order through the very signals blocked here.
        Q_ASSERT_X(!table->isSortingEnabled(), "TableRows::take",
                   "rows are set with the model's signals blocked");
        const QSignalBlocker blocker(table->model());
        size_t item = 0;
        for (int row = int(taken.rows); row < next.rows; ++row) {
            for (int column = 0; column < dataColumnCount; ++column, ++item) {
                if (QTableWidgetItem *cell = items->items[item]) {
                    table->setItem(row, column, cell);
                    items->items[item] = nullptr;
                    firstSetRow = qMin(firstSetRow, row);
                    lastSetRow = row;
                }
            }
        }
    }
    takenChunks.chunks.append(chunk.digest);
    taken = next;
}

void TableRows::finish()
{
    // A read cut short may have arranged more records than it gave rows.
    const int rows = int(taken.rows);
    records.resize(rows);
    table->setRowCount(rows);
    shown.chunks = std::move(takenChunks);
    // The list keeps the room of the last load's records for the next one
    // (emptying it keeps it), and the allocator the memory of its rows,
    // unless this load keeps far fewer: then both go back to the system
    // (the list into a block of its own, where there is room for it).
    if (records.size() * LoadingTuning::releaseBelowShare < records.capacity()
        && AddressSpace::roomLeft() / qint64(sizeof(Data)) >= records.size()) {
        records.squeeze();
        HeapRelease::releaseFreeMemory();
    }
    if (firstSetRow > qMin(lastSetRow, rows - 1))
        return;
    QAbstractItemModel *model = table->model();
    emit model->dataChanged(model->index(firstSetRow, 0),
                            model->index(qMin(lastSetRow, rows - 1), model->columnCount() - 1));
}
