// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "appfont.h"
#include "mainwindow.h"
#include "testsupport.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolTip>
#include <QTranslator>

// The main window as the operator sees it, in a real X server (xcb) with the
// program's font and catalogue: the column widths at the first showing and
// after refreshes, the current cell and scroll position a read leaves, the
// frame of the focused cell on screen, and the tool tips of cut texts.
class TestEndToEndWindow : public TestWithCaseDir
{
    Q_OBJECT

private slots:
    void initTestCase();

    void sameColumnsAtFirstShowingAndAfterRefresh_data();
    void sameColumnsAtFirstShowingAndAfterRefresh();
    void currentCellAndScrollPosition();
    void focusedCellFramedOnScreen();
    void toolTipsOfCutTexts_data();
    void toolTipsOfCutTexts();

private:
    QString logPath() const { return casePath(QStringLiteral("scanAppLog.log")); }

    QTranslator translator;
};

static const QByteArray sampleLog = [] {
    QFile file(QStringLiteral(SAMPLE_LOG));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}();

// A log of count records, each naming its line.
static QByteArray numberedLog(int count)
{
    QByteArray log;
    for (int line = 1; line <= count; ++line)
        log += "{\"userName\":\"user" + QByteArray::number(line % 7) + "\",\"computerName\":\"PC-"
            + QByteArray::number(line % 13) + "\",\"fileName\":\"scan_" + QByteArray::number(line)
            + ".pdf\",\"scanTime\":\"2026-12-17 09:12:45\",\"scanResult\":\"save success\"}\n";
    return log;
}

static QList<int> sectionSizes(const MainWindow &window)
{
    QHeaderView *header = tableOf(window)->horizontalHeader();
    QList<int> sizes;
    for (int column = 0; column < header->count(); ++column)
        sizes << header->sectionSize(column);
    return sizes;
}

static void refresh(MainWindow &window)
{
    window.findChild<QPushButton *>(QStringLiteral("btn_refreash"))->click();
    // Whatever the header leaves for later is done too.
    QTest::qWait(50);
}

// Shows the window and gives it the keyboard focus, which no window manager
// hands over here.
static bool showActive(MainWindow &window)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

void TestEndToEndWindow::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY(!sampleLog.isEmpty());
    // As the program starts: its font and its catalogue, whose column
    // titles set the widths of the columns that fit their contents.
    QFont font;
    GetAppFont(font);
    QApplication::setFont(font);
    QVERIFY(translator.load(QStringLiteral(":/setting/ui.qm")));
    QCoreApplication::installTranslator(&translator);
}

void TestEndToEndWindow::sameColumnsAtFirstShowingAndAfterRefresh_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QSize>("size");

    QTest::newRow("sample, own size: no room for the file names") << sampleLog << QSize(505, 337);
    QTest::newRow("sample, widened") << sampleLog << QSize(960, 420);
    QTest::newRow("short texts, own size: room to stretch")
        << QByteArray("{\"userName\":\"a\",\"fileName\":\"b.pdf\"}\n") << QSize(505, 337);
    QTest::newRow("10,000 lines, with a vertical scroll bar") << numberedLog(10000) << QSize(505, 337);
    QTest::newRow("empty log") << QByteArray() << QSize(505, 337);
    // clang-format on
}

void TestEndToEndWindow::sameColumnsAtFirstShowingAndAfterRefresh()
{
    QFETCH(QByteArray, log);
    QFETCH(QSize, size);
    QVERIFY(writeFile(logPath(), log));
    const DebugCapture echo;
    MainWindow window(logPath());
    window.resize(size);
    QVERIFY(showActive(window));
    QTRY_COMPARE(window.size(), size);
    QTest::qWait(50);
    const QList<int> firstShowing = sectionSizes(window);

    for (int round = 1; round <= 2; ++round) {
        refresh(window);
        QCOMPARE(sectionSizes(window), firstShowing);
    }
    // Widened (maximised, say) and back, the window is as it was.
    window.resize(1200, 600);
    QTRY_COMPARE(window.size(), QSize(1200, 600));
    window.resize(size);
    QTRY_COMPARE(window.size(), size);
    QTest::qWait(50);
    QCOMPARE(sectionSizes(window), firstShowing);
    refresh(window);
    QCOMPARE(sectionSizes(window), firstShowing);

    // The file-name column takes what the others leave, if anything.
    QTableWidget *table = tableOf(window);
    QHeaderView *header = table->horizontalHeader();
    const int fileNameColumn = columnOf(&Data::fileName);
    int others = 0;
    for (int column = 0; column < dataColumnCount; ++column) {
        if (column != fileNameColumn)
            others += firstShowing[column];
    }
    QCOMPARE(firstShowing[fileNameColumn],
             qMax(header->minimumSectionSize(), table->viewport()->width() - others));
}

void TestEndToEndWindow::currentCellAndScrollPosition()
{
    QVERIFY(writeFile(logPath(), numberedLog(10000)));
    const DebugCapture echo;
    MainWindow window(logPath());
    QVERIFY(showActive(window));
    QTableWidget *table = tableOf(window);

    // The first read gives the table a current cell, and selects nothing.
    QCOMPARE(table->currentRow(), 0);
    QCOMPARE(table->currentColumn(), 0);
    QVERIFY(table->selectionModel()->selection().isEmpty());

    // The operator goes down the log with the keyboard; a refresh keeps the
    // place and the view on it.
    for (int step = 0; step < 3; ++step)
        QTest::keyClick(table, Qt::Key_PageDown);
    QTest::keyClick(table, Qt::Key_Right);
    QTest::keyClick(table, Qt::Key_Right);
    QTest::keyClick(table, Qt::Key_Right);
    const int row = table->currentRow();
    QVERIFY(row > 10);
    QCOMPARE(table->currentColumn(), 3);
    const int top = table->verticalScrollBar()->value();
    const int left = table->horizontalScrollBar()->value();
    QVERIFY(top > 0);
    refresh(window);
    QCOMPARE(table->currentRow(), row);
    QCOMPARE(table->currentColumn(), 3);
    QCOMPARE(table->verticalScrollBar()->value(), top);
    QCOMPARE(table->horizontalScrollBar()->value(), left);
    QCOMPARE(table->item(row, columnOf(&Data::fileName))->text(),
             QStringLiteral("scan_%1.pdf").arg(row + 1));

    // A scroll position away from the current cell stays as well.
    table->verticalScrollBar()->setValue(5000);
    refresh(window);
    QCOMPARE(table->verticalScrollBar()->value(), 5000);
    QCOMPARE(table->currentRow(), row);

    // A shorter log keeps the column and takes the last row.
    QVERIFY(writeFile(logPath(), numberedLog(5)));
    refresh(window);
    QCOMPARE(table->currentRow(), 4);
    QCOMPARE(table->currentColumn(), 3);
    QCOMPARE(table->verticalScrollBar()->value(), 0);

    // An empty log leaves no current cell; the next rows get the first.
    QVERIFY(writeFile(logPath(), QByteArray()));
    refresh(window);
    QVERIFY(!table->currentIndex().isValid());
    QVERIFY(writeFile(logPath(), numberedLog(5)));
    refresh(window);
    QCOMPARE(table->currentRow(), 0);
    QCOMPARE(table->currentColumn(), 0);
    QVERIFY(table->selectionModel()->selection().isEmpty());
}

// The colour of the pixel at point of the viewport, as the X server shows it.
static QString shownColour(QWidget *viewport, QPoint point)
{
    const QPoint global = viewport->mapToGlobal(point);
    const QImage pixel = viewport->screen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage();
    return QColor(pixel.pixel(0, 0)).name();
}

void TestEndToEndWindow::focusedCellFramedOnScreen()
{
    QVERIFY(writeFile(logPath(), sampleLog));
    const DebugCapture echo;
    MainWindow window(logPath());
    QVERIFY(showActive(window));
    QTableWidget *table = tableOf(window);
    QTRY_COMPARE(QApplication::focusWidget(), table);
    QTest::qWait(100);

    // The first cell, current without a key pressed, is framed in a darker
    // highlight; the cell below it is not.
    const QString frame =
        table->palette().color(QPalette::Active, QPalette::Highlight).darker(140).name();
    const QRect current = table->visualRect(table->model()->index(0, 0));
    const QPoint onFrame(current.center().x(), current.top() + 1);
    const QPoint onNextRow = onFrame + QPoint(0, current.height());
    QTRY_COMPARE(shownColour(table->viewport(), onFrame), frame);
    QVERIFY(shownColour(table->viewport(), onNextRow) != frame);

    // With the focus on a button, the table marks no cell.
    QTest::keyClick(table, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("btn_refreash"));
    QTRY_VERIFY(shownColour(table->viewport(), onFrame) != frame);
}

void TestEndToEndWindow::toolTipsOfCutTexts_data()
{
    // clang-format off
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("toolTip");

    const int user = columnOf(&Data::userName);
    const int file = columnOf(&Data::fileName);
    const int result = columnOf(&Data::scanResult);
    // At its own size the file-name column gets its least width.
    QTest::newRow("cut file name") << QSize(505, 337) << 0 << file << QStringLiteral("发票_2026-12.pdf");
    QTest::newRow("user name that fits") << QSize(505, 337) << 0 << user << QString();
    QTest::newRow("result cut by the view's edge") << QSize(505, 337) << 1 << result << QStringLiteral("save success");
    QTest::newRow("file name that looks like markup")
        << QSize(505, 337) << 5 << file << QStringLiteral("<b>scan</b> & co.pdf");
    QTest::newRow("file name on two lines") << QSize(960, 420) << 6 << file << QStringLiteral("first\nsecond.pdf");
    QTest::newRow("widened: file name that fits") << QSize(960, 420) << 0 << file << QString();
    QTest::newRow("widened: result that fits") << QSize(960, 420) << 1 << result << QString();
    // clang-format on
}

void TestEndToEndWindow::toolTipsOfCutTexts()
{
    QFETCH(QSize, size);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, toolTip);
    QVERIFY(writeFile(logPath(),
                      sampleLog
                          + "{\"fileName\":\"<b>scan</b> & co.pdf\"}\n"
                            "{\"fileName\":\"first\\nsecond.pdf\"}\n"));
    const DebugCapture echo;
    MainWindow window(logPath());
    window.resize(size);
    QVERIFY(showActive(window));
    QTRY_COMPARE(window.size(), size);
    QTest::qWait(50);
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());

    QTableWidget *table = tableOf(window);
    QWidget *viewport = table->viewport();
    const QRect cell = table->visualRect(table->model()->index(row, column));
    const QPoint point = (cell & viewport->rect()).center();
    QHelpEvent hover(QEvent::ToolTip, point, viewport->mapToGlobal(point));
    QApplication::sendEvent(viewport, &hover);
    if (toolTip.isEmpty()) {
        QVERIFY2(!QToolTip::isVisible(), qPrintable(QToolTip::text()));
        return;
    }
    QVERIFY(QToolTip::isVisible());
    // The text as written, markup and all, whatever form the tip keeps it in.
    const QString shown = QToolTip::text();
    QCOMPARE(Qt::mightBeRichText(shown) ? QTextDocumentFragment::fromHtml(shown).toPlainText()
                                        : shown,
             toolTip);
}

QTEST_MAIN(TestEndToEndWindow)
#include "tst_endtoend_window.moc"
