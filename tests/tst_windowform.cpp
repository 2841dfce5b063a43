// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "mainwindow.h"
#include "testsupport.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QTranslator>

// Gives the column-title text of the window its own translation.
class HeaderTranslator : public QTranslator
{
public:
    explicit HeaderTranslator(const QString &header) : header(header) {}

    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        // Both the context and the source text are compared by content. Any other text the window
        // asks for falls through to the null string below.
        if (qstrcmp(context, "MainWindow") == 0 && qstrcmp(sourceText, dataHeaderSourceText) == 0)
            return header;
        // A null string means this translator has no entry, so Qt goes on to the next translator
        // and in the end to the source text.
        return QString();
    }
    // A QTranslator that has loaded no catalogue reports itself as empty, and installTranslator()
    // then returns false and sends no LanguageChange event. This one has a text to give without
    // any catalogue.
    bool isEmpty() const override { return false; }

private:
    QString header;
};

// The main window's form: its widgets, the table's columns and titles, the
// layout of a wider window, the keyboard focus and the tab order.
class TestWindowForm : public TestWithCaseDir
{
    Q_OBJECT

private slots:

    void form();
    void oneColumnPerFieldWhateverTheTitles_data();
    void oneColumnPerFieldWhateverTheTitles();

    void keyboardFocus();

private:
    QString logPath() const { return casePath(QStringLiteral("scanAppLog.log")); }
};

void TestWindowForm::form()
{
    // This case has written no log yet, hence the row count of 0 checked further down.
    MainWindow window(logPath());
    QCOMPARE(window.objectName(), QStringLiteral("MainWindow"));
    QCOMPARE(window.windowTitle(), QStringLiteral("MainWindow"));
    QCOMPARE(window.size(), QSize(505, 337));

    const QList<std::pair<const char *, const char *>> buttons{ { "btn_clear", "clear list" },
                                                                { "btn_refreash", "refreash" },
                                                                { "btn_close", "close" } };
    for (const auto &[name, text] : buttons) {
        auto *button = window.findChild<QPushButton *>(QLatin1String(name));
        // Ends the case with the button's name before the next lines use a null pointer.
        QVERIFY2(button, name);
        QCOMPARE(button->text(), QLatin1String(text));
        QCOMPARE(button->maximumSize(), QSize(90, 28));
    }
    for (const char *name : { "centralWidget", "verticalWidget", "widget_2", "widget" })
        QVERIFY2(window.findChild<QWidget *>(QLatin1String(name)), name);
    QVERIFY(window.findChild<QStatusBar *>(QStringLiteral("statusBar")));

    QTableWidget *table = tableOf(window);
    QVERIFY(table);
    QCOMPARE(table->columnCount(), dataColumnCount);
    QCOMPARE(table->rowCount(), 0);
    QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(!table->dragEnabled());
    QCOMPARE(table->horizontalScrollMode(), QAbstractItemView::ScrollPerItem);
    QVERIFY(table->showGrid());
    QVERIFY(table->verticalHeader()->isHidden());
    QVERIFY(!table->isSortingEnabled());
    QHeaderView *header = table->horizontalHeader();
    // Looked up through the member of Data, so the checks hold wherever the column stands in the
    // table.
    const int fileNameColumn = columnOf(&Data::fileName);
    for (int column = 0; column < dataColumnCount; ++column)
        QCOMPARE(header->sectionResizeMode(column),
                 column == fileNameColumn ? QHeaderView::Stretch : QHeaderView::ResizeToContents);

    // Only the file-name column takes the extra width of a wider window.
    QVERIFY(writeFile(logPath(),
                      "{\"userName\":\"alice\",\"fileName\":\"a.pdf\",\"scanResult\":\"ok\"}\n"));
    window.load(logPath());
    window.resize(600, 337);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Taken only once the window is exposed, so that layout work done on showing it cannot pass
    // for an effect of the second resize.
    QList<int> widths;
    for (int column = 0; column < dataColumnCount; ++column)
        widths << header->sectionSize(column);
    window.resize(900, 337);
    // The header may get its new width only through later events, so this polls while events run.
    // The other columns are compared after that, when the new layout is in place.
    QTRY_VERIFY(header->sectionSize(fileNameColumn) > widths[fileNameColumn]);
    for (int column = 0; column < dataColumnCount; ++column) {
        if (column != fileNameColumn)
            QCOMPARE(header->sectionSize(column), widths[column]);
    }

    // No trigger edits a cell.
    QTableWidgetItem *cell = table->item(0, columnOf(&Data::userName));
    // The three inputs that follow stand for the usual edit triggers: a double click, typing a
    // character and the edit key F2. The keys go to the current cell, so it is set first.
    table->setCurrentItem(cell);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(cell).center());
    QTest::keyClicks(table, QStringLiteral("x"));
    QTest::keyClick(table, Qt::Key_F2);
    // An editor would show in one of three ways: as open for the cell, as a changed text, or as
    // the line edit that Qt's default delegate creates inside the table.
    QVERIFY(!table->isPersistentEditorOpen(cell));
    QCOMPARE(cell->text(), QStringLiteral("alice"));
    QVERIFY(!table->findChild<QLineEdit *>());
}

void TestWindowForm::oneColumnPerFieldWhateverTheTitles_data()
{
    // clang-format off
    QTest::addColumn<QString>("header");
    // What each section should show: its item's text, or its number counted from 1 where it has no
    // item.
    QTest::addColumn<QStringList>("titles");

    // clang-format on

    // Each title as it stands: the catalogue's has a blank before the file
    // name's.
    QStringList asTheyStand;
    for (int column = 0; column < dataColumnCount; ++column)
        asTheyStand << QStringLiteral("标题%1").arg(column + 1);
    // The same list serves as input and as expectation, so a title that gets trimmed on the way
    // fails the comparison.
    asTheyStand[columnOf(&Data::fileName)].prepend(QLatin1Char(' '));
    QTest::newRow("blank before a title") << asTheyStand.join(QLatin1Char(',')) << asTheyStand;

    // A title missing shows the column's number; titles beyond the columns go unshown.
    QStringList fewer{ "A", "B" };
    // With "A,B" the columns 0 and 1 have titles, and column 2 shows "3", column 3 "4" and so on.
    for (int column = 2; column < dataColumnCount; ++column)
        fewer << QString::number(column + 1);
    QTest::newRow("fewer parts") << QStringLiteral("A,B") << fewer;
    // The empty second part must stay an empty title: it may neither turn into the number 2 nor
    // let "C" move up into its place. The loop adds "C" first, as the list then holds two entries,
    // and stops two titles past the last column.
    QStringList more{ "A", "" };
    while (more.size() < dataColumnCount + 2)
        more << QString(QLatin1Char(char('A' + more.size())));
    QTest::newRow("more parts") << more.join(QLatin1Char(',')) << more.mid(0, dataColumnCount);
}

void TestWindowForm::oneColumnPerFieldWhateverTheTitles()
{
    QFETCH(QString, header);
    QFETCH(QStringList, titles);

    HeaderTranslator translator(header);
    // Installed only while the window is built, so the titles checked below are those the
    // constructor set, and later cases run without this translator.
    QCoreApplication::installTranslator(&translator);
    QVERIFY(writeFile(logPath(), "{}\n"));
    MainWindow window(logPath());
    QCoreApplication::removeTranslator(&translator);

    QTableWidget *table = tableOf(window);
    QCOMPARE(table->columnCount(), dataColumnCount);
    QStringList shown;
    for (int column = 0; column < dataColumnCount; ++column) {
        QTableWidgetItem *item = table->horizontalHeaderItem(column);
        // A header section without an item displays its number, counted from 1. Doing the same
        // here tells a missing title from an empty one.
        shown << (item ? item->text() : QString::number(column + 1));
    }
    QCOMPARE(shown, titles);
}

// Gives a readable name even when nothing has the focus, so that a lost focus fails a comparison
// instead of dereferencing null.
static QString focusName()
{
    QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QStringLiteral("(none)");
}

void TestWindowForm::keyboardFocus()
{
    QVERIFY(writeFile(logPath(), "{\"userName\":\"a\"}\n{\"userName\":\"b\"}\n"));
    MainWindow window(logPath());
    window.show();
    // A widget has the keyboard focus only in the active window, so being exposed is not enough
    // here.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Not on "clear list", the first in the focus order.
    QCOMPARE(focusName(), QStringLiteral("showTable"));

    // Tab and Shift+Tab leave the table and go round the buttons in the form's order.
    const QStringList forward{ "btn_refreash", "btn_close", "btn_clear", "showTable" };
    // Each key goes to the widget the last one led to, and the comparison ends the case before a
    // key could be sent to no widget. A table view by default keeps Tab for moving between its
    // cells, so the first step already shows that this one does not.
    for (const QString &next : forward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focusName(), next);
    }
    const QStringList backward{ "btn_clear", "btn_close", "btn_refreash", "showTable" };
    for (const QString &next : backward) {
        // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, not as Key_Tab.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(focusName(), next);
    }

    // The arrow keys still move between the cells.
    QTableWidget *table = tableOf(window);
    // From cell (0, 0), Right and Down must end at (1, 1). Each key changes one of the two
    // numbers, so neither can fail unnoticed; the log's two records provide the second row.
    table->setCurrentCell(0, 0);
    QTest::keyClick(table, Qt::Key_Right);
    QTest::keyClick(table, Qt::Key_Down);
    QCOMPARE(table->currentRow(), 1);
    QCOMPARE(table->currentColumn(), 1);
}

QTEST_MAIN(TestWindowForm)
#include "tst_windowform.moc"
