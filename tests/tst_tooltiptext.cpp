// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "appfont.h"
#include "celldelegate.h"
#include "testsupport.h"
#include "tipplacement.h"
#include "tooltiptext.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLocale>
#include <QPointer>
#include <QTableWidget>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolTip>

// What a tool tip makes of a text for the room it has: the text as it is,
// wrapped, or cut with a note of its length, and a tip that Qt then shows
// within that room; the tip that the table's cells give of their texts;
// and the room on a Wayland compositor, which does not tell where the
// window is.
class TestToolTipText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void fitted_data();
    void fitted();
    void roomInWindow_data();
    void roomInWindow();
    void tipOfACell_data();
    void tipOfACell();
};

enum Shown { AsItIs, Wrapped, Cut, NoTip };

void TestToolTipText::initTestCase()
{
    // The program's font, which covers Chinese.
    QFont font;
    GetAppFont(font);
    QApplication::setFont(font);
}

void TestToolTipText::fitted_data()
{
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("room");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("characters");

    const QString words = QStringLiteral("scan invoice report page colour copy ");
    const QSize screen(800, 600);
    QTest::newRow("short") << QStringLiteral("发票_2026-12.pdf") << screen << int(AsItIs) << 0;
    QTest::newRow("short, looks like markup") << QStringLiteral("<b>scan</b> & co.pdf") << screen << int(AsItIs) << 0;
    QTest::newRow("two short lines") << QStringLiteral("first\nsecond.pdf") << screen << int(AsItIs) << 0;
    QTest::newRow("255 characters") << repeated(words, 255) << screen << int(Wrapped) << 0;
    QTest::newRow("1,000 characters") << repeated(words, 1000) << screen << int(Wrapped) << 0;
    QTest::newRow("1,000 characters that look like markup")
        << QStringLiteral("<b>") + repeated(words, 997) << screen << int(Wrapped) << 0;
    QTest::newRow("1,000 characters without a blank") << repeated(QStringLiteral("x"), 1000) << screen << int(Wrapped) << 0;
    QTest::newRow("1,000 Chinese characters") << repeated(QStringLiteral("扫描发票报告文件"), 1000) << screen << int(Wrapped) << 0;
    QTest::newRow("10,000 characters") << repeated(words, 10000) << screen << int(Cut) << 10000;
    QTest::newRow("10,000 characters without a blank") << repeated(QStringLiteral("x"), 10000) << screen << int(Cut) << 10000;
    QTest::newRow("1,000 characters, little room") << repeated(words, 1000) << QSize(300, 120) << int(Cut) << 1000;
    QTest::newRow("500 short lines") << repeated(QStringLiteral("line\n"), 2500) << screen << int(Cut) << 2500;
    QTest::newRow("a million characters") << repeated(words, 1000000) << screen << int(Cut) << 1000000;
    // A character outside the Basic Multilingual Plane is two of a QString's.
    QTest::newRow("5,000 characters of two halves each")
        << repeated(QStringLiteral("\U0001D11E"), 10000) << screen << int(Cut) << 5000;
    QTest::newRow("no room for a line") << repeated(words, 1000) << QSize(300, 12) << int(NoTip) << 0;
    QTest::newRow("no text") << QString() << screen << int(NoTip) << 0;
    // clang-format on
}

void TestToolTipText::fitted()
{
    QFETCH(QString, text);
    QFETCH(QSize, room);
    QFETCH(int, shown);
    QFETCH(int, characters);

    const QString tip = ToolTipText::fitted(text, QToolTip::font(), room);
    if (shown == NoTip) {
        QCOMPARE(tip, QString());
        return;
    }
    const QString plain = QTextDocumentFragment::fromHtml(tip).toPlainText();
    switch (shown) {
    case AsItIs:
        QCOMPARE(Qt::mightBeRichText(tip) ? plain : tip, text);
        break;
    case Wrapped:
        QVERIFY(plain.count(QLatin1Char('\n')) > 0);
        QCOMPARE(withoutBlanks(plain), withoutBlanks(text));
        break;
    case Cut: {
        // As much as fits, then the note, of the characters a reader counts.
        const QString note = QStringLiteral("… the text goes on: %1 characters in all")
                                 .arg(QLocale().toString(characters));
        QVERIFY2(withoutBlanks(plain).endsWith(withoutBlanks(note)), qPrintable(plain.right(200)));
        const QString kept = withoutBlanks(plain).chopped(withoutBlanks(note).size());
        QVERIFY(!kept.isEmpty());
        QVERIFY(withoutBlanks(text).startsWith(kept));
        break;
    }
    }

    // The tip Qt makes of it stays within the room. It goes before the next
    // case, and before the application, which would leave it behind.
    QToolTip::showText(QPoint(0, 0), tip);
    const QWidget *label = shownTip();
    QVERIFY(label);
    const QSize size = label->size();
    const auto hide = qScopeGuard([gone = QPointer<const QWidget>(label)] {
        QToolTip::hideText();
        QTRY_VERIFY(!gone);
    });
    QVERIFY2(size.width() <= room.width() && size.height() <= room.height(),
             qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
}

void TestToolTipText::tipOfACell_data()
{
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("columnWidth");
    QTest::addColumn<bool>("tip");

    const QString words = QStringLiteral("scan invoice report page colour copy ");
    QTest::newRow("cut file name") << QStringLiteral("发票_2026-12.pdf") << 40 << true;
    QTest::newRow("255 characters, cut") << repeated(words, 255) << 200 << true;
    QTest::newRow("text that fits") << QStringLiteral("a.pdf") << 200 << false;
    // clang-format on
}

// Hovering a cell whose text is cut shows the whole text, one that fits
// shows none: the tip as the cells' delegate gives it.
void TestToolTipText::tipOfACell()
{
    QFETCH(QString, text);
    QFETCH(int, columnWidth);
    QFETCH(bool, tip);

    QTableWidget table(1, 1);
    table.setItemDelegate(new CellDelegate(&table));
    table.setItem(0, 0, new QTableWidgetItem(text));
    table.setColumnWidth(0, columnWidth);
    table.resize(400, 200);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    QWidget *viewport = table.viewport();
    const QPoint point = table.visualRect(table.model()->index(0, 0)).center();
    QHelpEvent hover(QEvent::ToolTip, point, viewport->mapToGlobal(point));
    QApplication::sendEvent(viewport, &hover);
    if (!tip) {
        QVERIFY2(!QToolTip::isVisible(), qPrintable(QToolTip::text()));
        return;
    }
    QVERIFY(QToolTip::isVisible());
    const auto hide = qScopeGuard([gone = QPointer<const QWidget>(shownTip())] {
        QToolTip::hideText();
        QTRY_VERIFY(!gone);
    });
    const QString shown = QToolTip::text();
    QCOMPARE(withoutBlanks(Qt::mightBeRichText(shown)
                               ? QTextDocumentFragment::fromHtml(shown).toPlainText()
                               : shown),
             withoutBlanks(text));
}

void TestToolTipText::roomInWindow_data()
{
    // A window of 337 pixels on a screen of 1,024, the cursor's clearance
    // 24 pixels on either side of the pointer.
    QTest::addColumn<int>("pointerY");
    QTest::addColumn<bool>("flips");
    QTest::addColumn<int>("height");
    QTest::newRow("below only, pointer high") << 97 << false << 337 - 97 - 24;
    QTest::newRow("below only, pointer low") << 300 << false << 337 - 300 - 24;
    QTest::newRow("below only, pointer at the bottom") << 330 << false << 0;
    // Either side: one has at least half the screen.
    QTest::newRow("either side, pointer high") << 97 << true << 512 - 24;
    QTest::newRow("either side, pointer at the bottom") << 330 << true << 512 - 24;
}

void TestToolTipText::roomInWindow()
{
    QFETCH(int, pointerY);
    QFETCH(bool, flips);
    QFETCH(int, height);
    QCOMPARE(TipPlacement::heightInWindow(pointerY, 337, 1024, flips), height);
    // A window that fills the screen leaves the larger of the screen's parts
    // beside the pointer, as where the pointer's place on the screen is known.
    const int screenBelow = 1024 - pointerY - ToolTipText::cursorClearance;
    const int screenAbove = pointerY - ToolTipText::cursorClearance;
    QCOMPARE(TipPlacement::heightInWindow(pointerY, 1024, 1024, true),
             qMax(screenBelow, screenAbove));
}

QTEST_MAIN(TestToolTipText)
#include "tst_tooltiptext.moc"
