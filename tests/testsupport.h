#ifndef TESTSUPPORT_H
#define TESTSUPPORT_H

#include "scanlog.h"

#include <QByteArray>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

// Collects the debug messages the program writes while it lives.
class DebugCapture
{
public:
    DebugCapture();
    ~DebugCapture();

    QStringList messages() const;

private:
    QtMessageHandler previous;
};

// Puts Qt's default message handler in place of the test runner's while it
// lives, so that messages reach standard error as in the program.
class DefaultMessageHandler
{
public:
    DefaultMessageHandler() : previous(qInstallMessageHandler(nullptr)) {}
    ~DefaultMessageHandler() { qInstallMessageHandler(previous); }

private:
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
    int saved;
};

// Answers every modal message box as soon as it is shown, by clicking its
// first button, and keeps what it saw.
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
    };

    explicit MessageBoxCloser(QObject *parent = nullptr);

    // Runs when a box is shown, before it is closed.
    void onShown(std::function<void()> action) { shownAction = std::move(action); }

    QList<Box> boxes;

private:
    void poll();

    QTimer timer;
    std::function<void()> shownAction;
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
    const ScanLog::Tuning saved;
};

// Writes bytes to path, replacing what was there.
void writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);
// The permission bits of path, or -1 when it cannot be looked at.
int fileMode(const QString &path);

// Runs action in a forked child that has dropped root rights (to nobody), so
// that the file permissions of the case apply even when the tests run as
// root. Returns the child's result: true when action returned true.
bool runUnprivileged(const std::function<bool()> &action);
// The same, giving the child's exit status: what action returns (-1 when the
// child did not end normally).
int exitStatusUnprivileged(const std::function<int()> &action);
// Makes the user that runUnprivileged runs as the owner of path (when the
// tests run as root; otherwise that user is the owner already).
bool giveToUnprivilegedUser(const QString &path);

// A fresh temporary folder that any user may enter, for the files of a case
// that an unprivileged child must reach. Removed with the object.
class SharedTempDir
{
public:
    SharedTempDir();
    ~SharedTempDir();

    QString filePath(const QString &name) const { return dirPath + QLatin1Char('/') + name; }

private:
    QString dirPath;
};

#endif // TESTSUPPORT_H
