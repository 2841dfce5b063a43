#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "localetext.h"

#include <QDebug>
#include <QHeaderView>
#include <QMessageBox>
#include <QProcess>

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

// A member that holds an array or an object has no text; it reads as empty.
static QString memberText(const Json::Value &record, const char *key, LocaleText &localeText)
{
    const Json::Value &member = record[key];
    if (member.isArray() || member.isObject())
        return QString();
    const std::string text = member.asString();
    // A value's text ends at its first NUL byte.
    return localeText.decode(text.c_str(), qsizetype(strlen(text.c_str())));
}

// Parses one line into record. A line that is no JSON text, that nests too
// deep for the reader (which then throws), or whose root is neither an object
// nor null, does not parse.
static bool parseRecord(const QByteArray &line, Data &record, LocaleText &localeText)
{
    Json::Value root;
    Json::Reader reader;
    try {
        if (!reader.parse(line.constData(), line.constData() + line.size(), root, true))
            return false;
    } catch (const Json::Exception &) {
        return false;
    }
    if (!root.isObject() && !root.isNull())
        return false;
    record.userName = memberText(root, "userName", localeText);
    record.computerName = memberText(root, "computerName", localeText);
    record.fileName = memberText(root, "fileName", localeText);
    record.scanTime = memberText(root, "scanTime", localeText);
    record.scanResult = memberText(root, "scanResult", localeText);
    return true;
}

void MainWindow::load(QString path)
{
    QFile file(path);
    records.clear();
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug() << "Can't open the file!" << Qt::endl;
        return;
    }
    skipByteOrderMark(file);

    LocaleText localeText;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        qDebug() << line.constData();
        Data record;
        if (!parseRecord(line, record, localeText)) {
            qDebug() << "parse fail";
            break;
        }
        // Results that read as one of the known result texts share its text.
        if (record.scanResult == saveSuccessText)
            record.scanResult = saveSuccessText;
        else if (record.scanResult == saveFailText)
            record.scanResult = saveFailText;
        records.append(record);
    }
    fillTable();
}

void MainWindow::fillTable()
{
    QTableWidget *table = ui->showTable;
    table->clear();
    table->setHorizontalHeaderLabels(headerLabels);
    table->setRowCount(int(records.size()));
    for (int row = 0; row < records.size(); ++row) {
        const Data &record = records.at(row);
        table->setItem(row, 0, new QTableWidgetItem(record.userName));
        table->setItem(row, 1, new QTableWidgetItem(record.computerName));
        table->setItem(row, 2, new QTableWidgetItem(record.fileName));
        table->setItem(row, 3, new QTableWidgetItem(record.scanTime));
        table->setItem(row, 4, new QTableWidgetItem(record.scanResult));
    }
}

void MainWindow::on_btn_refreash_clicked()
{
    load(scanLogPath);
}

void MainWindow::on_btn_clear_clicked()
{
    QFile file(scanLogPath);
    // Opening for writing alone truncates the log; nothing is written.
    if (file.exists() && !file.open(QIODevice::WriteOnly | QIODevice::Text)) {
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
