// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include "data.h"
#include "shownrows.h"

#include <QList>
#include <QMainWindow>
#include <QStringList>

QT_BEGIN_NAMESPACE
namespace Ui {
class MainWindow;
}
QT_END_NAMESPACE

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // The window of the installed scan log, as the program shows it.
    explicit MainWindow(QWidget *parent = nullptr);
    // The window reads, refreshes and clears the scan log at scanLogPath.
    explicit MainWindow(const QString &scanLogPath, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Reads the scan log at path into the records and rebuilds the table.
    // When memory runs short, the records read until then stay, with a
    // warning: at once in the shown window, or else when it is shown.
    void load(const QString &path);

    const QList<Data> &loadedRecords() const { return records; }

private slots:
    void on_btn_refreash_clicked();
    void on_btn_clear_clicked();
    void on_btn_close_clicked();

private:
    void warnOfShortRead();

    QList<Data> records;
    QStringList headerLabels;
    // The known result texts, translated once. The result column shows the
    // log's own text; records whose result is one of the first two share it.
    QString saveSuccessText;
    QString saveFailText;
    QString scanFailText;
    Ui::MainWindow *ui;
    const QString scanLogPath;
    // What the next load needs to know of the rows on screen.
    ShownRows shownRows;
    // The last read was cut short while the window was hidden.
    bool shortReadUntold = false;
};

#endif // MAINWINDOW_H
