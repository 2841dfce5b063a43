#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "installsettings.h"
#include "regularfile.h"
#include "scanlog.h"

#include <QDebug>
#include <QGuiApplication>
#include <QHash>
#include <QHeaderView>
#include <QMessageBox>
#include <QProcess>
#include <QSignalBlocker>

#include <climits>
#include <vector>

MainWindow::MainWindow(QWidget *parent)
    : MainWindow(QFile::decodeName(InstallSettings::scanLogPath()), parent)
{
}

MainWindow::MainWindow(const QString &scanLogPath, QWidget *parent)
    : QMainWindow(parent)
    , headerLabels(tr("UserName,Computer,FileName,ScanTime,ScanResult")
                       .split(QLatin1Char(','), Qt::KeepEmptyParts, Qt::CaseSensitive))
    , saveSuccessText(tr("save success"))
    , saveFailText(tr("save faile"))
    , scanFailText(tr("scan faile"))
    , ui(new Ui::MainWindow)
    , scanLogPath(scanLogPath)
{
    ui->setupUi(this);

    QTableWidget *table = ui->showTable;
    table->setColumnCount(5);
    table->setRowCount(0);
    table->setHorizontalHeaderLabels(headerLabels);
    table->verticalHeader()->setHidden(true);
    QHeaderView *header = table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Stretch);
    header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(3, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(4, QHeaderView::ResizeToContents);
    table->setShowGrid(true);
    // The window opens with the focus in the table, not on the first button
    // of the focus order: one key press must not empty the log unasked.
    table->setFocus(Qt::OtherFocusReason);

    load(scanLogPath);

    // The scanning service runs as another user and must be able to write
    // the log, so the log is opened up at every start, after the first read.
    QProcess::execute(QStringLiteral("chmod"), { QStringLiteral("777"), scanLogPath });
}

MainWindow::~MainWindow()
{
    delete ui;
}

// Makes the items of a column whose texts recur from row to row (users,
// computers, results). Each item is a copy of one item made for its text: the
// copies share that item's data until one of them is changed, which saves an
// allocation and a conversion per cell.
class RecurringItems
{
public:
    QTableWidgetItem *newItem(const QString &text)
    {
        auto known = items.constFind(text);
        if (known == items.cend()) {
            // A column of unique texts would only fill the templates up.
            if (items.size() >= 4096)
                return new QTableWidgetItem(text);
            known = items.emplace(text, text);
        }
        return new QTableWidgetItem(*known);
    }

private:
    QHash<QString, QTableWidgetItem> items;
};

// The items of one chunk's rows, five a row, until the table takes them.
class ChunkItems : public ScanLogRows
{
public:
    ~ChunkItems() override { qDeleteAll(items); }

    std::vector<QTableWidgetItem *> items;
};

// Fills the emptied table and the record list with the records of the log,
// chunk by chunk, as the reading hands them over. The items of a chunk are
// made on the thread that parsed it; only setting them is left to this one.
class TableRows : public ScanLogConsumer
{
public:
    TableRows(QTableWidget *table, QList<Data> &records, qint64 logSize,
              const QString &saveSuccessText, const QString &saveFailText)
        : table(table), records(records), logSize(logSize)
        , saveSuccessText(saveSuccessText), saveFailText(saveFailText)
    {
    }

    std::unique_ptr<ScanLogRows> prepare(QList<Data> &chunkRecords) override
    {
        auto rows = std::make_unique<ChunkItems>();
        rows->items.reserve(size_t(chunkRecords.size()) * 5);
        RecurringItems userNames;
        RecurringItems computerNames;
        RecurringItems scanResults;
        for (Data &record : chunkRecords) {
            // Results that read as one of the known result texts share its text.
            if (record.scanResult == saveSuccessText)
                record.scanResult = saveSuccessText;
            else if (record.scanResult == saveFailText)
                record.scanResult = saveFailText;
            rows->items.push_back(userNames.newItem(record.userName));
            rows->items.push_back(computerNames.newItem(record.computerName));
            rows->items.push_back(new QTableWidgetItem(record.fileName));
            rows->items.push_back(new QTableWidgetItem(record.scanTime));
            rows->items.push_back(scanResults.newItem(record.scanResult));
        }
        return rows;
    }

    void take(ScanLogChunk &chunk) override
    {
        readBytes += chunk.lineEnds.isEmpty() ? 0 : chunk.lineEnds.last();
        readLines += chunk.lineEnds.size();
        const int first = int(records.size());
        const int rowCount = first + int(chunk.records.size());
        if (rowCount > table->rowCount()) {
            // Each change of the row count costs the views a pass over their
            // rows: once enough lines have been read to go by, the table grows
            // to the rows the rest of the log likely holds, and gives back what
            // is left over at the end. A guess from the first few lines could
            // be far too large (empty objects first, then one huge record).
            qint64 rows = rowCount;
            if (readLines >= 65536) {
                const double lineBytes = double(readBytes) / double(readLines);
                rows += qint64(double(qMax<qint64>(0, logSize - readBytes)) / lineBytes * 1.05);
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
                for (int column = 0; column < 5; ++column) {
                    table->setItem(row, column, items->items[item]);
                    items->items[item++] = nullptr;
                }
            }
        }
        records.append(std::move(chunk.records));
    }

    void finish()
    {
        const int rows = int(records.size());
        table->setRowCount(rows);
        if (rows == 0)
            return;
        QAbstractItemModel *model = table->model();
        emit model->dataChanged(model->index(0, 0), model->index(rows - 1, model->columnCount() - 1));
    }

private:
    QTableWidget *table;
    QList<Data> &records;
    const qint64 logSize;
    const QString saveSuccessText;
    const QString saveFailText;
    qint64 readBytes = 0;
    qint64 readLines = 0;
};

// The busy cursor over the program's windows while it lives, when asked for.
class WaitCursor
{
public:
    explicit WaitCursor(bool wanted) : wanted(wanted)
    {
        if (wanted)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor()
    {
        if (wanted)
            QGuiApplication::restoreOverrideCursor();
    }

private:
    Q_DISABLE_COPY(WaitCursor)
    const bool wanted;
};

void MainWindow::load(const QString &path)
{
    // A large log holds the shown window for a while: a sign of life.
    const WaitCursor busy(isVisible());
    QFile file(path);
    records.clear();
    if (!QFile::exists(path)) // unlike the member, false for a link to nothing
        return;
    if (!isRegularFileOrMissing(path) || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug() << "Can't open the file!" << Qt::endl;
        return;
    }
    // Nothing is drawn until load returns: the rows and header of the previous
    // load can go now, so that they and the new records are not held at once.
    QTableWidget *table = ui->showTable;
    table->clear();
    table->setHorizontalHeaderLabels(headerLabels);
    table->setRowCount(0);

    TableRows rows(table, records, file.size(), saveSuccessText, saveFailText);
    ScanLog::read(file, rows);
    rows.finish();
}

void MainWindow::on_btn_refreash_clicked()
{
    load(scanLogPath);
}

void MainWindow::on_btn_clear_clicked()
{
    QFile file(scanLogPath);
    // Opening for writing alone truncates the log; nothing is written. The
    // log is never created, not even where it vanishes after the check.
    if (QFile::exists(scanLogPath)
        && (!isRegularFileOrMissing(scanLogPath)
            || !file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::ExistingOnly))) {
        QMessageBox::warning(this, tr("warrning"), tr("open file false"),
                             QMessageBox::Ok, QMessageBox::NoButton);
        return;
    }
    load(scanLogPath);
    QMessageBox::information(this, tr("tip"), tr("clean up"),
                             QMessageBox::Ok, QMessageBox::NoButton);
}

void MainWindow::on_btn_close_clicked()
{
    close();
}
