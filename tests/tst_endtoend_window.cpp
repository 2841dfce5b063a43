// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "celldelegate.h"
#include "mainwindow.h"
#include "programlook.h"
#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolTip>
#include <QTranslator>

#include <algorithm>

// The main window as the operator sees it, in a real X server (xcb) with the
// program's font and catalogue: the column widths at the first showing and
// after refreshes, the current cell and scroll position a read leaves, the
// frame of the current cell on screen after each command, and the tool tips
// of cut texts, long ones too.
class TestEndToEndWindow : public TestWithCaseDir
{
    Q_OBJECT

private slots:
    void initTestCase();

    void sameColumnsAtFirstShowingAndAfterRefresh_data();
    void sameColumnsAtFirstShowingAndAfterRefresh();
    void currentCellAndScrollPosition();
    void currentCellFramedAfterEachCommand_data();
    void currentCellFramedAfterEachCommand();
    void refreshFollowsTheEndOfTheLog();
    void returnAndEnterPressTheFocusedButton();
    void toolTipsOfCutTexts_data();
    void toolTipsOfCutTexts();
    void longToolTipsFitTheScreen_data();
    void longToolTipsFitTheScreen();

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

// Shows the window and gives it the keyboard focus, as a window manager may
// not at once.
static bool showActive(MainWindow &window)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// The column widths of sizes, but for the file-name column, which gets what
// the others leave of the window's table, if anything.
static QList<int> withFileNameTakingTheRest(const MainWindow &window, QList<int> sizes)
{
    const QTableWidget *table = tableOf(window);
    const int fileNameColumn = columnOf(&Data::fileName);
    int others = 0;
    for (int column = 0; column < dataColumnCount; ++column) {
        if (column != fileNameColumn)
            others += sizes[column];
    }
    sizes[fileNameColumn] =
        qMax(table->horizontalHeader()->minimumSectionSize(), table->viewport()->width() - others);
    return sizes;
}

// The window has the size asked for. At a fractional scale factor the size
// that the X server gives back is rounded from the native one, which can
// leave it a pixel short, depending on where the window stands.
static bool sizedAsAsked(const QWidget &window, QSize size)
{
    const QSize off = window.size() - size;
    return qAbs(off.width()) <= 1 && qAbs(off.height()) <= 1;
}

// Resizes the window and waits until the X server has given it that size.
[[nodiscard]] static bool resizedTo(QWidget &window, QSize size)
{
    window.resize(size);
    const bool sized = QTest::qWaitFor([&] { return sizedAsAsked(window, size); });
    // Whatever the header leaves for later is done too.
    QTest::qWait(50);
    return sized;
}

// Shows the window at size, with the keyboard focus.
[[nodiscard]] static bool showActiveAt(MainWindow &window, QSize size)
{
    window.resize(size);
    return showActive(window) && resizedTo(window, size);
}

void TestEndToEndWindow::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY(!sampleLog.isEmpty());
    QVERIFY(takeTheProgramsLook(translator));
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
    QVERIFY(showActiveAt(window, size));
    const QList<int> firstShowing = sectionSizes(window);
    // The file-name column takes what the others leave, if anything.
    QCOMPARE(firstShowing, withFileNameTakingTheRest(window, firstShowing));

    for (int round = 1; round <= 2; ++round) {
        refresh(window);
        QCOMPARE(sectionSizes(window), firstShowing);
    }
    // Widened (maximised, say) and back, the window is as it was: the other
    // columns as wide, and the file-name column what they leave, which a
    // pixel that the window's new place rounds the window by may change.
    QVERIFY(resizedTo(window, QSize(1200, 600)));
    QVERIFY(resizedTo(window, size));
    const QList<int> restored = withFileNameTakingTheRest(window, firstShowing);
    QCOMPARE(sectionSizes(window), restored);
    refresh(window);
    QCOMPARE(sectionSizes(window), restored);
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

// Whether the X server shows the frame of the table's current cell at row
// and column, in the colours of group: on the cell's upper edge, and not at
// the same place of the next row (or, in the last row, of the one above).
static bool framedAt(QTableWidget *table, int row, int column, QPalette::ColorGroup group)
{
    if (table->currentRow() != row || table->currentColumn() != column)
        return false;
    const QString frame = CellDelegate::frameColour(table->palette(), group).name();
    const QRect cell = table->visualRect(table->currentIndex());
    const QPoint onFrame(cell.center().x(), cell.top() + 1);
    const int otherRow = row + 1 < table->rowCount() ? 1 : -1;
    return shownColour(table->viewport(), onFrame) == frame
        && shownColour(table->viewport(), onFrame + QPoint(0, otherRow * cell.height())) != frame;
}

// Whether the X server shows a frame, in either group's colours, anywhere in
// the table's viewport.
static bool anyFrameShown(QTableWidget *table)
{
    QWidget *viewport = table->viewport();
    const QPoint origin = viewport->mapToGlobal(QPoint());
    const QImage shown =
        viewport->screen()
            ->grabWindow(0, origin.x(), origin.y(), viewport->width(), viewport->height())
            .toImage();
    const QRgb frames[] = {
        CellDelegate::frameColour(table->palette(), QPalette::Active).rgb(),
        CellDelegate::frameColour(table->palette(), QPalette::Inactive).rgb(),
    };
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (std::find(std::begin(frames), std::end(frames), shown.pixel(x, y) | 0xff000000u)
                != std::end(frames))
                return true;
        }
    }
    return false;
}

// The operator's keyboard and mouse: xdotool makes real X input, which the
// X server gives the window that has its focus, or the one under the pointer.
static bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

static bool pressKey(const QString &key)
{
    return xdotool({ QStringLiteral("key"), key });
}

static bool clickOn(const QWidget *widget)
{
    // X counts in the screen's pixels, Qt in its own, scaled ones; the one
    // screen starts at the origin.
    const QPointF centre =
        QPointF(widget->mapToGlobal(widget->rect().center())) * widget->devicePixelRatioF();
    return xdotool({ QStringLiteral("mousemove"), QStringLiteral("--sync"),
                     QString::number(qRound(centre.x())), QString::number(qRound(centre.y())),
                     QStringLiteral("click"), QStringLiteral("1") });
}

// Answers the next message box as the operator does, once it has the
// focus: with Space on its button, or a click on it.
class BoxAnswer : public QObject
{
public:
    explicit BoxAnswer(bool withMouse) : withMouse(withMouse)
    {
        timer.callOnTimeout(this, &BoxAnswer::poll);
        timer.start(50);
    }

    // The text of the box answered; empty while none was.
    QString text;

private:
    void poll()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isActiveWindow() || box->buttons().isEmpty())
            return;
        timer.stop();
        text = box->text();
        if (!(withMouse ? clickOn(box->buttons().constFirst()) : pressKey(QStringLiteral("space"))))
            qWarning("xdotool could not answer the box");
    }

    const bool withMouse;
    QTimer timer;
};

// A dark desktop theme's palette, whose inactive colours are its own.
static QPalette darkPalette()
{
    QPalette palette(QColor(60, 60, 60), QColor(48, 48, 48));
    palette.setColor(QPalette::Base, QColor(30, 30, 30));
    palette.setColor(QPalette::Text, QColor(230, 230, 230));
    palette.setColor(QPalette::WindowText, QColor(230, 230, 230));
    palette.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(42, 130, 218));
    palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(70, 90, 110));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    return palette;
}

void TestEndToEndWindow::currentCellFramedAfterEachCommand_data()
{
    // clang-format off
    QTest::addColumn<bool>("dark");
    QTest::newRow("the program's palette") << false;
    QTest::newRow("a dark palette") << true;
    // clang-format on
}

void TestEndToEndWindow::currentCellFramedAfterEachCommand()
{
    QFETCH(bool, dark);
    const QPalette programPalette = QApplication::palette();
    const auto restorePalette = qScopeGuard([&] { QApplication::setPalette(programPalette); });
    if (dark)
        QApplication::setPalette(darkPalette());
    QVERIFY(writeFile(logPath(), numberedLog(20)));
    const DebugCapture echo;
    // Each read echoes the log, its first line among the others.
    const auto reads = [&echo] {
        return int(echo.messages()
                       .join(QLatin1Char('\n'))
                       .count(QRegularExpression(QStringLiteral("\\bscan_1\\.pdf\\b"))));
    };
    MainWindow window(logPath());
    QVERIFY(showActive(window));
    QTableWidget *table = tableOf(window);
    auto *refresh = window.findChild<QPushButton *>(QStringLiteral("btn_refreash"));
    auto *clear = window.findChild<QPushButton *>(QStringLiteral("btn_clear"));
    QTRY_COMPARE(QApplication::focusWidget(), table);

    // The first cell, current without a key pressed, is framed in the
    // active colours while the table has the focus.
    QTRY_VERIFY(framedAt(table, 0, 0, QPalette::Active));
    QVERIFY(pressKey(QStringLiteral("Down")) && pressKey(QStringLiteral("Down"))
            && pressKey(QStringLiteral("Right")));
    QTRY_VERIFY(framedAt(table, 2, 1, QPalette::Active));

    // On "refreash", the focus elsewhere, the frame stays in the inactive
    // colours, after Space and a click alike, and after a refresh of a
    // longer and of a shorter log, which moves it to the last row; where
    // the last row was in view, the frame on it follows the log's end.
    QVERIFY(pressKey(QStringLiteral("Tab")));
    QTRY_COMPARE(QApplication::focusWidget(), refresh);
    QTRY_VERIFY(framedAt(table, 2, 1, QPalette::Inactive));
    QVERIFY(pressKey(QStringLiteral("space")));
    QTRY_COMPARE(reads(), 2);
    QTRY_VERIFY(framedAt(table, 2, 1, QPalette::Inactive));
    QVERIFY(writeFile(logPath(), numberedLog(40)));
    QVERIFY(pressKey(QStringLiteral("space")));
    QTRY_COMPARE(reads(), 3);
    QTRY_VERIFY(framedAt(table, 2, 1, QPalette::Inactive));
    QVERIFY(writeFile(logPath(), numberedLog(2)));
    QVERIFY(pressKey(QStringLiteral("space")));
    QTRY_COMPARE(reads(), 4);
    QTRY_VERIFY(framedAt(table, 1, 1, QPalette::Inactive));
    QVERIFY(writeFile(logPath(), numberedLog(40)));
    QVERIFY(clickOn(refresh));
    QTRY_COMPARE(reads(), 5);
    QTRY_COMPARE(QApplication::focusWidget(), refresh);
    QTRY_VERIFY(framedAt(table, 39, 1, QPalette::Inactive));

    // "clear list" refused (a folder in place of the log): its warning
    // answered with Space, then with a click, the frame is where it was.
    QVERIFY(QFile::remove(logPath()));
    QVERIFY(QDir().mkdir(logPath()));
    for (const bool withMouse : { false, true }) {
        BoxAnswer answer(withMouse);
        QVERIFY(withMouse ? clickOn(clear)
                          : pressKey(QStringLiteral("Tab")) && pressKey(QStringLiteral("Tab"))
                        && pressKey(QStringLiteral("space")));
        QTRY_COMPARE(answer.text, QStringLiteral("操作文件失败"));
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QTRY_COMPARE(QApplication::focusWidget(), clear);
        QTRY_VERIFY(framedAt(table, 39, 1, QPalette::Inactive));
    }
    QCOMPARE(reads(), 5);

    // Cleared, the table has no cell to frame; the rows that come next have
    // their first cell framed.
    QVERIFY(QDir().rmdir(logPath()));
    QVERIFY(writeFile(logPath(), numberedLog(3)));
    {
        BoxAnswer answer(false);
        QVERIFY(pressKey(QStringLiteral("space")));
        QTRY_COMPARE(answer.text, QStringLiteral("清除成功"));
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }
    QCOMPARE(table->rowCount(), 0);
    QTRY_COMPARE(QApplication::focusWidget(), clear);
    QVERIFY(!anyFrameShown(table));
    QVERIFY(writeFile(logPath(), numberedLog(3)));
    QVERIFY(clickOn(refresh));
    QTRY_COMPARE(reads(), 6);
    QTRY_VERIFY(framedAt(table, 0, 0, QPalette::Inactive));

    // Back in the table, the frame takes the active colours again.
    QVERIFY(clickOn(table->viewport()));
    QTRY_COMPARE(QApplication::focusWidget(), table);
    QTRY_VERIFY(framedAt(table, table->currentRow(), table->currentColumn(), QPalette::Active));
}

// Some of the table's last row shows in its viewport.
static bool lastRowShown(const QTableWidget *table)
{
    const int last = table->rowCount() - 1;
    const QRect row = table->visualRect(table->model()->index(last, 0));
    return last >= 0 && row.isValid() && row.intersects(table->viewport()->rect());
}

static bool appendRecords(const QString &path, int first, int count)
{
    QByteArray records;
    for (int line = first; line < first + count; ++line)
        records += "{\"fileName\":\"appended_" + QByteArray::number(line) + ".pdf\"}\n";
    QFile log(path);
    return log.open(QIODevice::Append) && log.write(records) == records.size();
}

// A refresh of a log that grew shows its new last row where the last row was
// in view, and a current cell there goes along, as in a terminal; elsewhere
// the view and the current cell stay where they were.
void TestEndToEndWindow::refreshFollowsTheEndOfTheLog()
{
    QVERIFY(writeFile(logPath(), numberedLog(5000)));
    const DebugCapture echo;
    MainWindow window(logPath());
    QVERIFY(showActive(window));
    QTableWidget *table = tableOf(window);
    auto *refresh = window.findChild<QPushButton *>(QStringLiteral("btn_refreash"));
    QTRY_COMPARE(QApplication::focusWidget(), table);
    QVERIFY(!lastRowShown(table));

    // At the end, the operator refreshes from the keyboard.
    QVERIFY(pressKey(QStringLiteral("ctrl+End")));
    QTRY_COMPARE(table->currentRow(), 4999);
    QTRY_VERIFY(lastRowShown(table));
    const int column = table->currentColumn();
    QVERIFY(appendRecords(logPath(), 5001, 10));
    QVERIFY(pressKey(QStringLiteral("Tab")));
    QTRY_COMPARE(QApplication::focusWidget(), refresh);
    QVERIFY(pressKey(QStringLiteral("space")));
    QTRY_COMPARE(table->rowCount(), 5010);
    QTRY_COMPARE(table->currentRow(), 5009);
    QTRY_VERIFY(lastRowShown(table));
    QTRY_VERIFY(framedAt(table, 5009, column, QPalette::Inactive));

    // In the middle of the log, a refresh keeps the place.
    table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum() / 2);
    const int middle = table->verticalScrollBar()->value();
    QVERIFY(appendRecords(logPath(), 5011, 10));
    QVERIFY(clickOn(refresh));
    QTRY_COMPARE(table->rowCount(), 5020);
    QTest::qWait(50);
    QCOMPARE(table->verticalScrollBar()->value(), middle);
    QCOMPARE(table->currentRow(), 5009);
    QVERIFY(!lastRowShown(table));

    // A short table shows its last row: the new rows come into view, the
    // current cell above them stays.
    QVERIFY(writeFile(logPath(), numberedLog(2)));
    QVERIFY(clickOn(refresh));
    QTRY_COMPARE(table->rowCount(), 2);
    QVERIFY(clickOn(table->viewport()));
    QVERIFY(pressKey(QStringLiteral("ctrl+Home")));
    QTRY_COMPARE(table->currentRow(), 0);
    QVERIFY(appendRecords(logPath(), 3, 100));
    QVERIFY(clickOn(refresh));
    QTRY_COMPARE(table->rowCount(), 102);
    QTRY_VERIFY(lastRowShown(table));
    QCOMPARE(table->currentRow(), 0);
}

// Return and the keypad's Enter press the button that has the focus, as
// Space does: each of the three runs its command.
void TestEndToEndWindow::returnAndEnterPressTheFocusedButton()
{
    QVERIFY(writeFile(logPath(), numberedLog(3)));
    const DebugCapture echo;
    MainWindow window(logPath());
    QVERIFY(showActive(window));
    QTableWidget *table = tableOf(window);
    auto *refresh = window.findChild<QPushButton *>(QStringLiteral("btn_refreash"));
    auto *clear = window.findChild<QPushButton *>(QStringLiteral("btn_clear"));
    QTRY_COMPARE(QApplication::focusWidget(), table);

    QVERIFY(pressKey(QStringLiteral("Tab")));
    QTRY_COMPARE(QApplication::focusWidget(), refresh);
    for (const char *key : { "Return", "KP_Enter" }) {
        const int rows = table->rowCount();
        QVERIFY(appendRecords(logPath(), rows + 1, 1));
        QVERIFY(pressKey(QLatin1String(key)));
        QTRY_COMPARE(table->rowCount(), rows + 1);
        QCOMPARE(QApplication::focusWidget(), refresh);
    }

    // From "refreash", Tab goes to "close", then round to "clear list".
    QVERIFY(pressKey(QStringLiteral("Tab")) && pressKey(QStringLiteral("Tab")));
    QTRY_COMPARE(QApplication::focusWidget(), clear);
    {
        BoxAnswer answer(false);
        QVERIFY(pressKey(QStringLiteral("Return")));
        QTRY_COMPARE(answer.text, QStringLiteral("清除成功"));
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }
    QCOMPARE(table->rowCount(), 0);
    QCOMPARE(readFile(logPath()), QByteArray());

    QVERIFY(pressKey(QStringLiteral("shift+Tab")));
    QTRY_COMPARE(QApplication::focusWidget(),
                 window.findChild<QPushButton *>(QStringLiteral("btn_close")));
    QVERIFY(pressKey(QStringLiteral("KP_Enter")));
    QTRY_VERIFY(!window.isVisible());
}

// In the cases of tool tips: the column that the right edge of the view
// cuts, as the window shows it.
constexpr int columnAtTheEdge = -1;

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
    // Whichever column the view's right edge cuts: the tip shows its text.
    QTest::newRow("text cut by the view's edge") << QSize(505, 337) << 1 << columnAtTheEdge << QString();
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
    QVERIFY(showActiveAt(window, size));
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());

    QTableWidget *table = tableOf(window);
    QWidget *viewport = table->viewport();
    if (column == columnAtTheEdge) {
        for (int each = 0; each < dataColumnCount; ++each) {
            const QRect cell = table->visualRect(table->model()->index(row, each));
            if (cell.left() < viewport->width() && cell.right() >= viewport->width())
                column = each;
        }
        QVERIFY2(column != columnAtTheEdge, "the view's edge cuts no column");
        toolTip = table->item(row, column)->text();
        QVERIFY(!toolTip.isEmpty());
    }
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

enum TipShows { WholeText, CutText, AsTheRoomAllows };

void TestEndToEndWindow::longToolTipsFitTheScreen_data()
{
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("shows");

    const QString words = QStringLiteral("scan invoice report page colour copy ");
    // On the test's screen of 1280 by 1024 pixels; scaled up, it is smaller
    // in Qt's pixels, and 1,000 characters may not fit beside the pointer.
    const bool scaled = QGuiApplication::primaryScreen()->devicePixelRatio() > 1;
    QTest::newRow("255 characters") << repeated(words, 255) << int(WholeText);
    QTest::newRow("1,000 characters") << repeated(words, 1000) << int(scaled ? AsTheRoomAllows : WholeText);
    QTest::newRow("3,000 characters") << repeated(words, 3000) << int(AsTheRoomAllows);
    QTest::newRow("3,000 Chinese characters") << repeated(QStringLiteral("扫描发票报告文件"), 3000) << int(AsTheRoomAllows);
    QTest::newRow("10,000 characters") << repeated(words, 10000) << int(CutText);
    QTest::newRow("10,000 characters without a blank") << repeated(QStringLiteral("x"), 10000) << int(CutText);
    // clang-format on
}

void TestEndToEndWindow::longToolTipsFitTheScreen()
{
    QFETCH(QString, text);
    QFETCH(int, shows);
    QVERIFY(writeFile(logPath(), "{\"fileName\":\"" + text.toUtf8() + "\"}\n"));
    const DebugCapture echo;
    MainWindow window(logPath());
    QVERIFY(showActive(window));
    QTest::qWait(50);
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());

    // The pointer comes from a button and rests on the cut file name, where
    // Qt shows the tip as it does for the operator.
    QTableWidget *table = tableOf(window);
    const QRect cell = table->visualRect(table->model()->index(0, columnOf(&Data::fileName)));
    const auto *refresh = window.findChild<QPushButton *>(QStringLiteral("btn_refreash"));
    QCursor::setPos(refresh->mapToGlobal(refresh->rect().center()));
    QTest::qWait(100);
    const QPoint pointer = table->viewport()->mapToGlobal(cell.center());
    QCursor::setPos(pointer);
    QTRY_VERIFY_WITH_TIMEOUT(shownTip(), 5000);
    QWidget *tip = shownTip();

    // Inside the screen's available part, clear of the pointer, and there
    // still after the pointer has rested a while.
    const QRect available = tip->screen()->availableGeometry();
    QVERIFY2(available.contains(tip->frameGeometry()),
             qPrintable(QStringLiteral("tip at %1,%2 %3x%4 on a screen of %5x%6")
                            .arg(tip->x())
                            .arg(tip->y())
                            .arg(tip->width())
                            .arg(tip->height())
                            .arg(available.width())
                            .arg(available.height())));
    QVERIFY(!tip->frameGeometry().contains(pointer));
    QTest::qWait(2000);
    QCOMPARE(shownTip(), tip);
    QCOMPARE(QCursor::pos(), pointer);

    // The whole text, or as much as fits and the note that it goes on, with
    // its length.
    const QString shown =
        withoutBlanks(QTextDocumentFragment::fromHtml(QToolTip::text()).toPlainText());
    const QString note = withoutBlanks(
        QCoreApplication::translate("ToolTipText", "… the text goes on: %L1 characters in all")
            .arg(text.size()));
    const bool cut = shown.endsWith(note);
    if (cut)
        QVERIFY(withoutBlanks(text).startsWith(shown.chopped(note.size())));
    else
        QCOMPARE(shown, withoutBlanks(text));
    if (shows != AsTheRoomAllows)
        QCOMPARE(cut, shows == CutText);
}

QTEST_MAIN(TestEndToEndWindow)
#include "tst_endtoend_window.moc"
