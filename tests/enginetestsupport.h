// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#ifndef ENGINETESTSUPPORT_H
#define ENGINETESTSUPPORT_H

#include "datacolumns.h"
#include "scanlog.h"
#include "testrecord.h"

#include <QByteArray>
#include <QObject>
#include <QScopeGuard>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// What every test shares, the scan log engine's among them: nothing here
// needs a widget.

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

// Chooses the loading's path while it lives. With chunkLines 0, every log is
// read on the calling thread alone, in chunks of the default tuning's
// chunkLines; otherwise every log, however small, is parsed on threads
// worker threads in chunks of chunkLines lines.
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

// The path that LoadingPath(chunkLines) chooses, in words.
QByteArray loadingPathText(qsizetype chunkLines);

// Names the path of a failing comparison.
#define ON_PATH(chunkLines)                                               \
    const auto onPath = qScopeGuard([&] {                                 \
        if (QTest::currentTestFailed())                                   \
            qWarning("read %s", loadingPathText(chunkLines).constData()); \
    })

// Keeps the records it is handed.
class Records : public ScanLogConsumer
{
public:
    std::unique_ptr<ScanLogRows> prepare(QList<Data> &) override { return nullptr; }
    void take(ScanLogChunk &chunk) override { records.append(chunk.records); }

    QList<Data> records;
};

// The records of the scan log at path, read as the main window reads it, on
// the path that the tuning chooses; its echo is captured, out of the test's
// output. None when it cannot be opened.
QList<Data> readLog(const QString &path);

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

// Runs a case of the helper program at program (unprivilegedcase or
// unprivilegedread, see there) with arguments, as nobody when the tests run
// as root, so that the file permissions of the case apply to it. Otherwise
// it runs as the caller.
UnprivilegedRun runUnprivileged(const QString &program, const QStringList &arguments);

// What the helpers do first: a helper started as root becomes nobody; true
// when it runs as an ordinary user now.
bool dropRootRights();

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

#endif // ENGINETESTSUPPORT_H
