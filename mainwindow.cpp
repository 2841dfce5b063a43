// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "celldelegate.h"
#include "cellfocusannouncer.h"
#include "columnlayout.h"
#include "datacolumns.h"
#include "installsettings.h"
#include "regularfile.h"
#include "scanlog.h"
#include "stretchedcolumns.h"
#include "tablerows.h"
#include "tableviewstate.h"

#include <QDebug>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <new>

namespace {

// Calls onShown each time the window it watches is shown. The window itself
// handles no events of its own.
class ShowWatcher : public QObject
{
public:
    ShowWatcher(QWidget *window, std::function<void()> onShown)
        : QObject(window)
        , onShown(std::move(onShown))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            onShown();
        return QObject::eventFilter(watched, event);
    }

private:
    const std::function<void()> onShown;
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
    ~WaitCursor() { restore(); }

    // Puts the cursor back before the object ends (for a message box).
    void restore()
    {
        if (wanted)
            QGuiApplication::restoreOverrideCursor();
        wanted = false;
    }

private:
    Q_DISABLE_COPY(WaitCursor)
    bool wanted;
};

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : MainWindow(QFile::decodeName(InstallSettings::scanLogPath()), parent)
{
}

MainWindow::MainWindow(const QString &scanLogPath, QWidget *parent)
    : QMainWindow(parent)
    , headerLabels(
          tr(dataHeaderSourceText).split(QLatin1Char(','), Qt::KeepEmptyParts, Qt::CaseSensitive))
    , saveSuccessText(tr("save success"))
    , saveFailText(tr("save faile"))
    , scanFailText(tr("scan faile"))
    , ui(new Ui::MainWindow)
    , scanLogPath(scanLogPath)
{
    ui->setupUi(this);

    QTableWidget *table = ui->showTable;
    table->setColumnCount(dataColumnCount);
    table->setRowCount(0);
    table->setHorizontalHeaderLabels(headerLabels);
    table->verticalHeader()->setHidden(true);
    QHeaderView *header = table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Stretch);
    for (int column = 0; column < dataColumnCount; ++column)
        header->setSectionResizeMode(column, columnResizeMode(column));
    new StretchedColumns(header);
    table->setShowGrid(true);
    table->setItemDelegate(new CellDelegate(table));
    new CellFocusAnnouncer(table);
    // The window opens with the focus in the table, not on the first button
    // of the focus order: one key press must not empty the log unasked.
    table->setFocus(Qt::OtherFocusReason);
    // Return and Enter press the button that has the focus, as Space does,
    // as in a dialog.
    for (QPushButton *button : { ui->btn_clear, ui->btn_refreash, ui->btn_close })
        button->setAutoDefault(true);
    // A read cut short before the window was shown (the first one, before
    // the login) is told once the window is on screen, above its rows.
    new ShowWatcher(this, [this] {
        if (shortReadUntold) {
            shortReadUntold = false;
            QTimer::singleShot(0, this, &MainWindow::warnOfShortRead);
        }
    });

    load(scanLogPath);

    // The scanning service runs as another user and must be able to write
    // the log, so the log is opened up at every start, after the first read.
    QProcess::execute(QStringLiteral("chmod"), { QStringLiteral("777"), scanLogPath });
}

MainWindow::~MainWindow()
{
    delete ui;
}

void MainWindow::load(const QString &path)
{
    // A large log holds the shown window for a while: a sign of life.
    WaitCursor busy(isVisible());
    QFile file(path);
    shortReadUntold = false;
    // A log that cannot be read leaves the rows on screen: their records go
    // aside, for the next load to compare the log with.
    if (!QFile::exists(path)) { // unlike the member, false for a link to nothing
        shownRows.setAside(records);
        return;
    }
    if (!isRegularFileOrMissing(path) || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        shownRows.setAside(records);
        qDebug() << "Can't open the file!" << Qt::endl;
        return;
    }
    // The rows of the chunks that did not change since the last load stay;
    // the rest are set, added or removed as the reading goes (TableRows).
    QTableWidget *table = ui->showTable;
    const TableViewState viewState(*table);
    TableRows rows(table, headerLabels, records, shownRows, file.size(), saveSuccessText,
                   saveFailText);
    bool readInFull = true;
    try {
        ScanLog::read(file, rows, shownRows.chunks);
    } catch (const std::bad_alloc &) {
        // Memory ran short where no other thread could take over: the
        // records read so far stay, and the operator learns that the log
        // goes on past them.
        readInFull = false;
    }
    rows.finish();
    viewState.restore(*table);
    if (!readInFull) {
        busy.restore();
        if (isVisible())
            warnOfShortRead();
        else
            shortReadUntold = true;
    }
}

void MainWindow::warnOfShortRead()
{
    QMessageBox::warning(this, tr("warrning"),
                         tr("Not enough memory: the scan log was not read in full."),
                         QMessageBox::Ok, QMessageBox::NoButton);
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
        QMessageBox::warning(this, tr("warrning"), tr("open file false"), QMessageBox::Ok,
                             QMessageBox::NoButton);
        return;
    }
    load(scanLogPath);
    QMessageBox::information(this, tr("tip"), tr("clean up"), QMessageBox::Ok,
                             QMessageBox::NoButton);
}

void MainWindow::on_btn_close_clicked()
{
    close();
}
