#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "debugoutputbuffer.h"
#include "localetext.h"
#include "regularfile.h"

#include <QDebug>
#include <QHash>
#include <QHeaderView>
#include <QMessageBox>
#include <QProcess>
#include <QSignalBlocker>

#include <json/json.h>

#include <string.h>

MainWindow::MainWindow(QWidget *parent, const QString &scanLogPath)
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

    load(scanLogPath);

    // The scanning service runs as another user and must be able to write
    // the log, so the log is opened up at every start, after the first read.
    QProcess::execute(QStringLiteral("chmod"), { QStringLiteral("777"), scanLogPath });
}

MainWindow::~MainWindow()
{
    delete ui;
}

static const char utf8ByteOrderMark[] = "\xEF\xBB\xBF";

// Some editors and tools put a byte-order mark before the first record.
static void skipByteOrderMark(QFile &file)
{
    if (file.peek(3) == utf8ByteOrderMark)
        file.skip(3);
}

// Reads the next line, with its line end, into buffer, which is kept from
// line to line and grows to the longest line. Returns the line's length; the
// byte after the line is a NUL.
static qsizetype readLine(QIODevice &device, QByteArray &buffer)
{
    qsizetype length = 0;
    for (;;) {
        if (buffer.size() - length < 2)
            buffer.resize(qMax<qsizetype>(4096, buffer.size() * 2));
        const qint64 read = device.readLine(buffer.data() + length, buffer.size() - length);
        if (read <= 0)
            break;
        length += read;
        if (buffer.at(length - 1) == '\n' || device.atEnd())
            break;
    }
    buffer[length] = '\0';
    return length;
}

// Parses the lines of the scan log into records.
class RecordParser
{
public:
    // Parses line into record. A line that is no JSON text, that nests too
    // deep for the reader (which then throws), or whose root is neither an
    // object nor null, does not parse.
    bool parse(const char *line, qsizetype length, Data &record)
    {
        try {
            if (!reader.parse(line, line + length, root, true))
                return false;
        } catch (const Json::Exception &) {
            return false;
        }
        if (!root.isObject() && !root.isNull())
            return false;
        // One pass over the members costs less than five look-ups; a null
        // root has none, and its record stays empty.
        for (auto member = root.begin(); member != root.end(); ++member) {
            const char *nameEnd;
            const char *nameBegin = member.memberName(&nameEnd);
            const QByteArrayView name(nameBegin, nameEnd - nameBegin);
            if (name == "userName")
                record.userName = memberText(*member, &userNames);
            else if (name == "computerName")
                record.computerName = memberText(*member, &computerNames);
            else if (name == "fileName")
                record.fileName = memberText(*member);
            else if (name == "scanTime")
                record.scanTime = memberText(*member);
            else if (name == "scanResult")
                record.scanResult = memberText(*member, &scanResults);
        }
        return true;
    }

private:
    // Texts that recur from record to record (user names, computers,
    // results), decoded once and shared by every record that has them.
    class SharedTexts
    {
    public:
        QString text(const char *bytes, qsizetype size, LocaleText &localeText)
        {
            const QByteArray key = QByteArray::fromRawData(bytes, size);
            const auto known = texts.constFind(key);
            if (known != texts.cend())
                return *known;
            QString decoded = localeText.decode(bytes, size);
            // A column of unique values would only fill the table up.
            if (texts.size() < 4096)
                texts.insert(QByteArray(bytes, size), decoded);
            return decoded;
        }

    private:
        QHash<QByteArray, QString> texts;
    };

    // A member that holds an array or an object has no text; it reads as
    // empty. A value's text ends at its first NUL byte.
    QString memberText(const Json::Value &member, SharedTexts *shared = nullptr)
    {
        const char *begin;
        const char *end;
        std::string converted;
        if (!member.getString(&begin, &end)) {
            if (member.isArray() || member.isObject())
                return QString();
            converted = member.asString();
            begin = converted.data();
            end = begin + converted.size();
        }
        if (const void *nul = memchr(begin, '\0', size_t(end - begin)))
            end = static_cast<const char *>(nul);
        if (shared)
            return shared->text(begin, end - begin, localeText);
        return localeText.decode(begin, end - begin);
    }

    // One reader and one value serve all lines: parse() replaces the value.
    Json::Reader reader;
    Json::Value root;
    LocaleText localeText;
    SharedTexts userNames;
    SharedTexts computerNames;
    SharedTexts scanResults;
};

void MainWindow::load(QString path)
{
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
    ui->showTable->clear();
    skipByteOrderMark(file);

    RecordParser parser;
    QByteArray line;
    {
        // Every line is echoed; written one by one, the echo would cost
        // about as much as reading the log.
        const DebugOutputBuffer echo;
        while (!file.atEnd()) {
            const qsizetype length = readLine(file, line);
            qDebug("%s", line.constData());
            Data record;
            if (!parser.parse(line.constData(), length, record)) {
                qDebug("parse fail");
                break;
            }
            // Results that read as one of the known result texts share its text.
            if (record.scanResult == saveSuccessText)
                record.scanResult = saveSuccessText;
            else if (record.scanResult == saveFailText)
                record.scanResult = saveFailText;
            records.append(std::move(record));
        }
    }
    fillTable();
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

void MainWindow::fillTable()
{
    QTableWidget *table = ui->showTable;
    table->setHorizontalHeaderLabels(headerLabels);
    const int rows = int(records.size());
    table->setRowCount(rows);
    if (rows == 0)
        return;
    QAbstractItemModel *model = table->model();
    {
        // The view learns of the new items in one go, not item by item.
        const QSignalBlocker blocker(model);
        RecurringItems userNames;
        RecurringItems computerNames;
        RecurringItems scanResults;
        for (int row = 0; row < rows; ++row) {
            const Data &record = records.at(row);
            table->setItem(row, 0, userNames.newItem(record.userName));
            table->setItem(row, 1, computerNames.newItem(record.computerName));
            table->setItem(row, 2, new QTableWidgetItem(record.fileName));
            table->setItem(row, 3, new QTableWidgetItem(record.scanTime));
            table->setItem(row, 4, scanResults.newItem(record.scanResult));
        }
    }
    emit model->dataChanged(model->index(0, 0), model->index(rows - 1, model->columnCount() - 1));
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
