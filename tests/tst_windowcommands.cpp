// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "mainwindow.h"
#include "testsupport.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <memory>

// The main window's commands: clearing, refreshing and closing, the boxes
// they show and the cursor while a shown window loads; and the permissions
// the window gives the log and clearing keeps.
class TestWindowCommands : public TestWithCaseDir
{
    Q_OBJECT

private slots:

    void constructionOpensUpTheLog();

    void clearEmptiesTheLog();
    // Qt Test runs a slot named with _data before the case of the same name, then the case once
    // for each row it added. The names must match but for that ending.
    void clearWithoutLog_data();
    void clearWithoutLog();
    void clearRefusedLeavesEverything();
    void clearRefusedForUnwritableLog();
    void refreshShowsAppendedRecords();
    void refreshOfALogGoneKeepsTheOldRows_data();
    void refreshOfALogGoneKeepsTheOldRows();
    void closeHidesTheWindow();
    void keysPressTheFocusedButton_data();
    void keysPressTheFocusedButton();
    void boxesAnsweredAsTheCaseChooses_data();
    void boxesAnsweredAsTheCaseChooses();

    void waitCursorWhileShownWindowLoads_data();
    void waitCursorWhileShownWindowLoads();

private:
    // Only names the log: a case writes the file itself, puts a folder or a link there, or leaves
    // it missing as closeHidesTheWindow does.
    QString logPath() const { return casePath(QStringLiteral("scanAppLog.log")); }
};

void TestWindowCommands::constructionOpensUpTheLog()
{
    QVERIFY(writeFile(logPath(), "{}\n"));
    // The log starts at mode 0600, so the 0777 compared below can only come from the window's
    // construction.
    QVERIFY(QFile::setPermissions(logPath(), QFile::ReadOwner | QFile::WriteOwner));
    MainWindow window(logPath());
    QCOMPARE(fileMode(logPath()), 0777);
}

void TestWindowCommands::clearEmptiesTheLog()
{
    QVERIFY(writeFile(logPath(), "{\"userName\":\"a\"}\n{\"userName\":\"b\"}\n"));
    MainWindow window(logPath());
    // Set after the window is made, since construction turns the mode into 0777. Read and write
    // for the owner (6), read for the group (4) and nothing for others (0) make 0640, which the
    // clear below has to leave alone.
    QVERIFY(
        QFile::setPermissions(logPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    QCOMPARE(fileMode(logPath()), 0640);
    QCOMPARE(tableOf(window)->rowCount(), 2);

    // The closer has to be in place before the click, as click() runs the command at once and the
    // box waits there for its answer. The lines after the click find the box already closed.
    MessageBoxCloser closer(QMessageBox::Ok);
    // No table has -1 rows, so the comparison with 0 further down also fails if the closer never
    // calls back.
    int rowsWhenShown = -1;
    closer.onShown([&] { rowsWhenShown = tableOf(window)->rowCount(); });
    window.findChild<QPushButton *>(QStringLiteral("btn_clear"))->click();

    QCOMPARE(closer.boxes.size(), 1);
    QCOMPARE(closer.boxes[0].title, QStringLiteral("tip"));
    QCOMPARE(closer.boxes[0].text, QStringLiteral("clean up"));
    QCOMPARE(closer.boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(closer.boxes[0].icon, QMessageBox::Information);
    QVERIFY(!closer.boxes[0].pressed.isEmpty());
    // The rows were gone by the time the box confirmed the clear, not just after it was answered.
    QCOMPARE(rowsWhenShown, 0);
    QCOMPARE(QFileInfo(logPath()).size(), qint64(0));
    QCOMPARE(fileMode(logPath()), 0640);
    QCOMPARE(tableOf(window)->rowCount(), 0);
    // Emptying the table must spare its header: QTableWidget::clear() would take the header items
    // along with the rows.
    QCOMPARE(headerTexts(window).size(), dataColumnCount);

    // An already empty log stays empty and is confirmed all the same.
    window.findChild<QPushButton *>(QStringLiteral("btn_clear"))->click();
    // The same closer goes on collecting, so the second click's box is at index 1.
    QCOMPARE(closer.boxes.size(), 2);
    QCOMPARE(closer.boxes[1].text, QStringLiteral("clean up"));
    QCOMPARE(QFileInfo(logPath()).size(), qint64(0));
}

void TestWindowCommands::clearWithoutLog_data()
{
    // clang-format off
    QTest::addColumn<bool>("danglingLink");

    QTest::newRow("no file") << false;
    // A link to a missing file is a missing log too; clearing must not
    // create the file it points to.
    QTest::newRow("dangling link") << true;
    // clang-format on
}

void TestWindowCommands::clearWithoutLog()
{
    QFETCH(bool, danglingLink);
    // Nothing creates this file; the link below only points to its name, which makes the link a
    // dangling one.
    const QString target = casePath(QStringLiteral("gone.log"));
    if (danglingLink)
        QVERIFY(QFile::link(target, logPath()));

    // Starts before the window is made, so that the load at construction is held to silence too,
    // along with those of the two clicks.
    DebugCapture capture;
    MainWindow window(logPath());
    MessageBoxCloser closer;
    window.findChild<QPushButton *>(QStringLiteral("btn_refreash"))->click();
    window.findChild<QPushButton *>(QStringLiteral("btn_clear"))->click();
    // One box for two clicks: the refresh of a missing log says nothing, and only the clear
    // confirms.
    QCOMPARE(closer.boxes.size(), 1);
    QCOMPARE(closer.boxes[0].text, QStringLiteral("clean up"));
    QCOMPARE(capture.messages(), noMessages);
    // QFile::exists() follows links and is false for a dangling one, so this line alone would not
    // notice a link that was removed. The isSymLink() check below tells that the link is still
    // there.
    QVERIFY(!QFile::exists(logPath()));
    QVERIFY(!QFile::exists(target));
    QCOMPARE(QFileInfo(logPath()).isSymLink(), danglingLink);
}

void TestWindowCommands::clearRefusedLeavesEverything()
{
    QVERIFY(writeFile(logPath(), "{\"userName\":\"a\"}\n"));
    MainWindow window(logPath());
    // The window has read its one record by now. A folder under the log's name then makes the open
    // fail whatever rights the user running the tests has, which permission bits would not do for
    // root.
    QVERIFY(QFile::remove(logPath()));
    QVERIFY(QDir().mkdir(logPath()));

    MessageBoxCloser closer(QMessageBox::Ok);
    // Starts after construction, whose load writes messages of its own; what is captured from here
    // on can only come from the click.
    DebugCapture capture;
    window.findChild<QPushButton *>(QStringLiteral("btn_clear"))->click();
    QCOMPARE(closer.boxes.size(), 1);
    QCOMPARE(closer.boxes[0].title, QStringLiteral("warrning"));
    QCOMPARE(closer.boxes[0].text, QStringLiteral("open file false"));
    QCOMPARE(closer.boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(closer.boxes[0].icon, QMessageBox::Warning);
    QVERIFY(!closer.boxes[0].pressed.isEmpty());
    QCOMPARE(tableOf(window)->rowCount(), 1);
    QCOMPARE(capture.messages(), noMessages); // no reload
}

void TestWindowCommands::clearRefusedForUnwritableLog()
{
    // Another user's log that the operator may read but not write.
    SKIP_WITHOUT_SECOND_USER();
    SharedTempDir shared;
    const QString path = shared.filePath(QStringLiteral("scanAppLog.log"));
    const QByteArray log = "{\"userName\":\"a\"}\n{\"userName\":\"b\"}\n";
    QVERIFY(writeFile(path, log));
    // Mode 0604: the second user is neither the owner nor, for this purpose, helped by the group,
    // whose bits are empty, and gets the read bit for others without the write bit.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));

    const UnprivilegedRun run = runUnprivileged({ QStringLiteral("clear"), path });
    QCOMPARE(run.exitStatus, 0);
    // The box's text comes first, then the row count: both records are still in the table after
    // the refusal.
    QCOMPARE(run.standardOutput, QByteArray("box: open file false\nrows: 2\n"));
    QCOMPARE(readFile(path), log);
}

void TestWindowCommands::refreshShowsAppendedRecords()
{
    QVERIFY(writeFile(logPath(), "{\"userName\":\"a\"}\n"));
    MainWindow window(logPath());
    QFile log(logPath());
    QVERIFY(log.open(QIODevice::Append));
    log.write("{\"userName\":\"b\"}\n");
    // QFile buffers what is written; closing it puts the record into the file before the refresh
    // reads it.
    log.close();

    MessageBoxCloser closer;
    window.findChild<QPushButton *>(QStringLiteral("btn_refreash"))->click();
    // Compares whole rows, so a refresh that added to the old rows instead of replacing them would
    // fail with a, a, b.
    QCOMPARE(tableRows(window),
             (QList<QStringList>{ TestRecord{ { &Data::userName, "a" } }.row(),
                                  TestRecord{ { &Data::userName, "b" } }.row() }));
    QVERIFY(closer.boxes.isEmpty());
}

void TestWindowCommands::refreshOfALogGoneKeepsTheOldRows_data()
{
    // clang-format off
    QTest::addColumn<bool>("folderInItsPlace");
    // The text of the box that "clear list" shows in this case; the refresh itself shows none.
    QTest::addColumn<QString>("clearBox");

    QTest::newRow("deleted") << false << QStringLiteral("clean up");
    QTest::newRow("unreadable: a folder in its place") << true << QStringLiteral("open file false");
    // clang-format on
}

void TestWindowCommands::refreshOfALogGoneKeepsTheOldRows()
{
    // The read stops before it empties the table: nothing on screen tells
    // the old rows from the log's.
    QFETCH(bool, folderInItsPlace);
    QFETCH(QString, clearBox);
    QVERIFY(writeFile(logPath(), "{\"userName\":\"a\"}\n{\"userName\":\"b\"}\n"));
    MainWindow window(logPath());
    // Taken while the log still exists, as the measure for both the refresh and the clear that
    // follow.
    const QList<QStringList> rows = tableRows(window);
    QCOMPARE(rows.size(), 2);
    QVERIFY(QFile::remove(logPath()));
    if (folderInItsPlace)
        QVERIFY(QDir().mkdir(logPath()));

    MessageBoxCloser closer;
    window.findChild<QPushButton *>(QStringLiteral("btn_refreash"))->click();
    QCOMPARE(tableRows(window), rows);
    QVERIFY(closer.boxes.isEmpty());
    // "clear list" confirms a clear of the missing log all the same, and
    // refuses the folder; the rows stay either way.
    window.findChild<QPushButton *>(QStringLiteral("btn_clear"))->click();
    QCOMPARE(closer.boxes.size(), 1);
    QCOMPARE(closer.boxes[0].text, clearBox);
    QCOMPARE(tableRows(window), rows);
    // The clear neither creates a log where there was none nor removes the folder.
    QCOMPARE(QFileInfo::exists(logPath()), folderInItsPlace);
}

void TestWindowCommands::closeHidesTheWindow()
{
    MainWindow window(logPath());
    window.show();
    // A window that was never shown is not visible either, so the check after the click means
    // something only once this one is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.findChild<QPushButton *>(QStringLiteral("btn_close"))->click();
    QVERIFY(!window.isVisible());
}

void TestWindowCommands::keysPressTheFocusedButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    // Three buttons by three keys give nine rows, named like "btn_clear, Space".
    for (const char *button : { "btn_refreash", "btn_clear", "btn_close" }) {
        for (const auto &[keyName, key] :
             { std::pair{ "Return", Qt::Key_Return }, std::pair{ "keypad's Enter", Qt::Key_Enter },
               std::pair{ "Space", Qt::Key_Space } })
            QTest::addRow("%s, %s", button, keyName) << QString::fromLatin1(button) << int(key);
    }
}

// Return and the keypad's Enter press the button with the focus, as Space
// does: each runs its command.
void TestWindowCommands::keysPressTheFocusedButton()
{
    QFETCH(QString, button);
    QFETCH(int, key);
    QVERIFY(writeFile(logPath(), "{\"userName\":\"a\"}\n"));
    MainWindow window(logPath());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *pushButton = window.findChild<QPushButton *>(button);
    pushButton->setFocus();
    // The second record arrives after construction read the first. A refresh therefore changes the
    // count from 1 to 2, and a clear has something to empty.
    QVERIFY(writeFile(logPath(), "{\"userName\":\"a\"}\n{\"userName\":\"b\"}\n"));

    MessageBoxCloser closer(QMessageBox::Ok);
    QTest::keyClick(pushButton, Qt::Key(key));
    if (button == QLatin1String("btn_refreash")) {
        QCOMPARE(tableOf(window)->rowCount(), 2);
    } else if (button == QLatin1String("btn_clear")) {
        // Of the three commands only this one is expected to show a box; for the others the closer
        // stands by unused.
        QCOMPARE(closer.boxes.size(), 1);
        QCOMPARE(readFile(logPath()), QByteArray());
    } else {
        QVERIFY(!window.isVisible());
    }
}

void TestWindowCommands::boxesAnsweredAsTheCaseChooses_data()
{
    // clang-format off
    QTest::addColumn<int>("button"); // NoButton: by role, or Escape's
    QTest::addColumn<int>("role");   // InvalidRole: none
    QTest::addColumn<int>("answer");

    QTest::newRow("Yes") << int(QMessageBox::Yes) << int(QMessageBox::InvalidRole) << int(QMessageBox::Yes);
    QTest::newRow("No") << int(QMessageBox::No) << int(QMessageBox::InvalidRole) << int(QMessageBox::No);
    QTest::newRow("role of Yes") << int(QMessageBox::NoButton) << int(QMessageBox::YesRole) << int(QMessageBox::Yes);
    QTest::newRow("role of No") << int(QMessageBox::NoButton) << int(QMessageBox::NoRole) << int(QMessageBox::No);
    // With no button and no role asked for, the closer leaves the box as Escape would. Of Yes and
    // No, Qt takes the single button with the No role for that.
    QTest::newRow("Escape's button") << int(QMessageBox::NoButton) << int(QMessageBox::InvalidRole) << int(QMessageBox::No);
    // Ok is not among Yes and No: nothing is pressed, and the question returns NoButton rather
    // than the answer of some other button.
    QTest::newRow("button not offered") << int(QMessageBox::Ok) << int(QMessageBox::InvalidRole) << int(QMessageBox::NoButton);
    QTest::newRow("role not offered") << int(QMessageBox::NoButton) << int(QMessageBox::AcceptRole) << int(QMessageBox::NoButton);
    // clang-format on
}

// The closer of the cases' boxes answers a question either way, and says
// which buttons it was offered and which it pressed.
void TestWindowCommands::boxesAnsweredAsTheCaseChooses()
{
    QFETCH(int, button);
    QFETCH(int, role);
    QFETCH(int, answer);

    // Held by pointer because the row decides which constructor runs, while the closer has to
    // outlive that choice and be there when the question opens.
    std::unique_ptr<MessageBoxCloser> closer;
    if (button != QMessageBox::NoButton)
        closer = std::make_unique<MessageBoxCloser>(QMessageBox::StandardButton(button));
    else if (role != QMessageBox::InvalidRole)
        closer = std::make_unique<MessageBoxCloser>(QMessageBox::ButtonRole(role));
    else
        closer = std::make_unique<MessageBoxCloser>();
    // Does not return until the box is closed, which is the closer's doing.
    const QMessageBox::StandardButton given =
        QMessageBox::question(nullptr, QStringLiteral("tip"), QStringLiteral("clear the list?"),
                              QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(int(given), answer);

    QCOMPARE(closer->boxes.size(), 1);
    const MessageBoxCloser::Box &box = closer->boxes[0];
    QCOMPARE(box.text, QStringLiteral("clear the list?"));
    QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box.buttonTexts.size(), 2);
    QCOMPARE(box.buttonRoles.size(), 2);
    QVERIFY(box.buttonRoles.contains(QMessageBox::YesRole));
    QVERIFY(box.buttonRoles.contains(QMessageBox::NoRole));
    QCOMPARE(box.pressed.isEmpty(), answer == QMessageBox::NoButton);
    // buttonTexts and buttonRoles run in parallel, so the index of the pressed text finds its
    // role. That ties the press to Yes or No without relying on the wording of the buttons.
    if (!box.pressed.isEmpty())
        QCOMPARE(box.buttonRoles.at(box.buttonTexts.indexOf(box.pressed)),
                 answer == QMessageBox::Yes ? QMessageBox::YesRole : QMessageBox::NoRole);
}

// The shape of the cursor that the program sets over all its windows, or -1
// when it sets none.
static int overrideShape()
{
    // Null when no override is set. Shapes count up from Qt::ArrowCursor, which is 0, so -1 cannot
    // be mistaken for one.
    const QCursor *cursor = QGuiApplication::overrideCursor();
    return cursor ? int(cursor->shape()) : -1;
}

// Outside any object because a Qt message handler is a plain function and carries no state. It
// keeps its content between rows, so the case clears it before each load.
static QList<int> shapesAtMessages;

// Notes the cursor at each debug message, which load writes while it runs.
static void noteCursor(QtMsgType type, const QMessageLogContext &, const QString &)
{
    // Warnings and other types are not noted, and no message is passed on while this handler is
    // installed.
    if (type == QtDebugMsg)
        shapesAtMessages << overrideShape();
}

void TestWindowCommands::waitCursorWhileShownWindowLoads_data()
{
    // clang-format off
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("log");
    QTest::addColumn<int>("cursorWhileLoading");

    // Each way out of load: the whole log read, a bad line, no log, a log
    // that cannot be opened.
    const int wait = int(Qt::WaitCursor);
    QTest::newRow("shown, log read") << true << "good" << wait;
    QTest::newRow("shown, bad line") << true << "bad" << wait;
    // Without a log there is nothing to wait for, and no message either.
    QTest::newRow("shown, no log") << true << "missing" << -1;
    QTest::newRow("shown, log unreadable") << true << "directory" << wait;
    // A hidden window loads with the ordinary cursor, even though the log is a good one.
    QTest::newRow("hidden, log read") << false << "good" << -1;
    // clang-format on
}

void TestWindowCommands::waitCursorWhileShownWindowLoads()
{
    QFETCH(bool, shown);
    QFETCH(QString, log);
    QFETCH(int, cursorWhileLoading);

    QVERIFY(writeFile(logPath(), "{}\n"));
    MainWindow window(logPath());
    if (shown) {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    // The name has to be free before a folder can take it. "missing" matches none of the branches
    // below and leaves it so.
    QVERIFY(QFile::remove(logPath()));
    if (log == QLatin1String("good"))
        QVERIFY(writeFile(logPath(), "{}\n{}\n"));
    else if (log == QLatin1String("bad"))
        QVERIFY(writeFile(logPath(), "{}\noops\n{}\n"));
    else if (log == QLatin1String("directory"))
        QVERIFY(QDir().mkdir(logPath()));

    const LoadingPath path(0); // the messages come from this thread
    shapesAtMessages.clear();
    // Installed only around the click, so the list holds the refresh's messages alone. The old
    // handler goes back before the first comparison, since a failing QCOMPARE returns at once and
    // would leave this one in place.
    const QtMessageHandler previous = qInstallMessageHandler(noteCursor);
    window.findChild<QPushButton *>(QStringLiteral("btn_refreash"))->click();
    qInstallMessageHandler(previous);

    // Whichever way the load ended, the override it set has been taken back.
    QCOMPARE(overrideShape(), -1);
    // A missing log gives no messages, hence no shapes to compare. For the rest the list must not
    // be empty, or the loop would pass without checking anything.
    if (log != QLatin1String("missing")) {
        QVERIFY(!shapesAtMessages.isEmpty());
        for (int shape : std::as_const(shapesAtMessages))
            QCOMPARE(shape, cursorWhileLoading);
    }

    // The box that follows a clear's load has the ordinary cursor.
    MessageBoxCloser closer;
    // Starts at 0, the arrow's value, so that the -1 expected below shows the callback ran.
    int shapeAtBox = 0;
    closer.onShown([&] { shapeAtBox = overrideShape(); });
    DebugCapture quiet;
    window.findChild<QPushButton *>(QStringLiteral("btn_clear"))->click();
    // Holds for every row: the folder's clear is refused and the others are confirmed, with one
    // box each time.
    QCOMPARE(closer.boxes.size(), 1);
    QCOMPARE(shapeAtBox, -1);
}

QTEST_MAIN(TestWindowCommands)
#include "tst_windowcommands.moc"
