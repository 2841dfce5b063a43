#ifndef TESTSUPPORT_H
#define TESTSUPPORT_H

#include "scanlog.h"

#include <QByteArray>
#include <QMessageBox>
#include <QObject>
#include <QScopeGuard>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class MainWindow;
class QAbstractButton;
class QTableWidget;

// Collects the debug messages the program writes while it lives. Captures
// nest: each one sees every message written while it lives, and they end in
// the reverse order of their start.
class DebugCapture
{
public:
    DebugCapture();
    ~DebugCapture();

    QStringList messages() const { return captured; }

private:
    Q_DISABLE_COPY(DebugCapture)
    static void capture(QtMsgType type, const QMessageLogContext &, const QString &message);

    static DebugCapture *innermost;
    DebugCapture *const outer;
    const QtMessageHandler previous;
    QStringList captured;
};

// What DebugCapture::messages() gives when the program wrote nothing.
inline const QStringList noMessages;

// Puts Qt's default message handler in place of the test runner's while it
// lives, so that messages reach standard error as in the program.
class DefaultMessageHandler
{
public:
    DefaultMessageHandler() : previous(qInstallMessageHandler(nullptr)) {}
    ~DefaultMessageHandler() { qInstallMessageHandler(previous); }

private:
    Q_DISABLE_COPY(DefaultMessageHandler)
    QtMessageHandler previous;
};

// Sends standard error, where Qt's default message handler writes, to the
// file at path while it lives.
class StandardErrorToFile
{
public:
    explicit StandardErrorToFile(const QString &path);
    ~StandardErrorToFile();

private:
    Q_DISABLE_COPY(StandardErrorToFile)
    int saved;
};

// Answers every modal message box as soon as it is shown and keeps what it
// saw. It presses the button it was given: one of the box's standard
// buttons, or the first of its buttons with a role; without one, the button
// that Escape presses (a box's only button is that). A box without the
// button asked for is closed with none pressed, and its Box says so.
class MessageBoxCloser : public QObject
{
    Q_OBJECT

public:
    struct Box
    {
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon;
        // The buttons offered, in the box's order.
        QStringList buttonTexts;
        QList<QMessageBox::ButtonRole> buttonRoles;
        // The text of the button pressed; empty when none was.
        QString pressed;
    };

    MessageBoxCloser();
    explicit MessageBoxCloser(QMessageBox::StandardButton answer);
    explicit MessageBoxCloser(QMessageBox::ButtonRole answer);

    // Runs when a box is shown, before it is closed.
    void onShown(std::function<void()> action) { shownAction = std::move(action); }

    QList<Box> boxes;

private:
    void poll();
    QAbstractButton *answerOf(const QMessageBox &box) const;

    QTimer timer;
    std::function<void()> shownAction;
    QMessageBox::StandardButton answerButton = QMessageBox::NoButton;
    std::optional<QMessageBox::ButtonRole> answerRole;
};

// Chooses the loading's path while it lives. With chunkLines 0, every log is
// read on the calling thread; otherwise every log, however small, is parsed
// on threads worker threads in chunks of chunkLines lines.
class LoadingPath
{
public:
    explicit LoadingPath(qsizetype chunkLines, int threads = 3);
    ~LoadingPath() { ScanLog::setTuning(saved); }

private:
    Q_DISABLE_COPY(LoadingPath)
    const ScanLog::Tuning saved;
};

// The paths a load can take: the calling thread alone (0), and worker
// threads with chunks of 1, 2 and 3 lines.
inline constexpr qsizetype loadingPaths[] = { 0, 1, 2, 3 };

// Names the path of a failing comparison.
#define ON_PATH(chunkLines)                                                  \
    const auto onPath = qScopeGuard([&] {                                    \
        if (QTest::currentTestFailed())                                      \
            qWarning("chunks of %d lines (0: no threads)", int(chunkLines)); \
    })

// The main window's table of records.
QTableWidget *tableOf(const MainWindow &window);

// The table's column (from 0) that shows field, as the column table orders
// them; -1 for a field that no column shows.
constexpr int columnOf(QString Data::*field)
{
    for (int column = 0; column < dataColumnCount; ++column) {
        if (dataColumns[column].field == field)
            return column;
    }
    return -1;
}

// The texts of a table's cells, row by row, up to the first cell that has no
// item (the window never leaves one): missingCell names that cell, and rows
// end before its row.
struct TableTexts
{
    QList<QStringList> rows;
    QString missingCell;
};
TableTexts tableTexts(const QTableWidget &table);
// The texts of the table, or the window's table, row by row. A cell without
// an item fails the case with its row and column, and the rows end before
// its row.
QList<QStringList> tableRows(const QTableWidget &table);
QList<QStringList> tableRows(const MainWindow &window);
// The titles of the window's table columns.
QStringList headerTexts(const MainWindow &window);

// Writes bytes to path, replacing what was there; false (with a warning
// that names the path) when it could not. Check it: QVERIFY(writeFile(...)).
[[nodiscard]] bool writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);
// The permission bits of path, or -1 when it cannot be looked at.
int fileMode(const QString &path);

// A fresh temporary folder that any user may enter, for the files of a case
// that an unprivileged program must reach. Removed with the object.
class SharedTempDir
{
public:
    SharedTempDir();
    ~SharedTempDir();

    QString filePath(const QString &name) const { return dirPath + QLatin1Char('/') + name; }

private:
    Q_DISABLE_COPY(SharedTempDir)
    QString dirPath;
};

// What a program run as another user gave.
struct UnprivilegedRun
{
    // Its exit status; -1 when it could not start or did not end normally.
    int exitStatus = -1;
    QByteArray standardOutput;
};

// The user (and group) that unprivileged cases run as when the tests run as
// root: nobody.
inline constexpr unsigned unprivilegedId = 65534;

// Runs a case of the helper unprivilegedcase (see there) with arguments, as
// nobody when the tests run as root, so that the file permissions of the case
// apply to it. Otherwise it runs as the caller.
UnprivilegedRun runUnprivileged(const QStringList &arguments);

// Whether runUnprivileged runs the helper as a user other than the caller:
// only root can start it as someone else.
bool runsAsSecondUser();

// Skips the case unless runUnprivileged runs as a second user: the case
// needs the file permissions of a user other than the owner of its files.
#define SKIP_WITHOUT_SECOND_USER()                                                           \
    do {                                                                                     \
        if (!runsAsSecondUser())                                                             \
            QSKIP("needs a second user, and only tests run as root can start the helper as " \
                  "one (nobody)");                                                           \
    } while (false)
// Makes the user that runUnprivileged runs as the owner of path (when the
// tests run as root; otherwise that user is the owner already).
bool giveToUnprivilegedUser(const QString &path);

// The base of the test classes whose every case works in a fresh temporary
// folder of its own, removed when the case ends. QtTest finds init() and
// cleanup() here as it does in the test class itself.
class TestWithCaseDir : public QObject
{
    Q_OBJECT

protected:
    QString casePath(const QString &name) const { return dir->filePath(name); }

private slots:
    void init();
    void cleanup();

private:
    std::unique_ptr<QTemporaryDir> dir;
};

#endif // TESTSUPPORT_H
