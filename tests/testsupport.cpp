#include "testsupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <fcntl.h>
#include <limits>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

static QStringList *capturedMessages = nullptr;

static void captureMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Qt's own warnings (of the offscreen platform, say) are not the program's.
    if (type == QtDebugMsg)
        capturedMessages->append(message);
}

DebugCapture::DebugCapture()
{
    capturedMessages = new QStringList;
    previous = qInstallMessageHandler(captureMessage);
}

DebugCapture::~DebugCapture()
{
    qInstallMessageHandler(previous);
    delete capturedMessages;
    capturedMessages = nullptr;
}

QStringList DebugCapture::messages() const
{
    return *capturedMessages;
}

LoadingPath::LoadingPath(qsizetype chunkLines, int threads)
    : saved(ScanLog::tuning())
{
    ScanLog::Tuning tuning;
    if (chunkLines == 0) {
        tuning.threadedFrom = std::numeric_limits<qint64>::max();
    } else {
        tuning.threads = threads;
        tuning.chunkLines = chunkLines;
        tuning.threadedFrom = 0;
    }
    ScanLog::setTuning(tuning);
}

StandardErrorToFile::StandardErrorToFile(const QString &path)
{
    fflush(stderr);
    saved = dup(STDERR_FILENO);
    const int file = open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(file, STDERR_FILENO);
    close(file);
}

StandardErrorToFile::~StandardErrorToFile()
{
    fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
}

MessageBoxCloser::MessageBoxCloser(QObject *parent)
    : QObject(parent)
{
    connect(&timer, &QTimer::timeout, this, &MessageBoxCloser::poll);
    timer.start(10);
}

void MessageBoxCloser::poll()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box || !box->isVisible())
        return;
    if (shownAction)
        shownAction();
    boxes.append({ box->windowTitle(), box->text(), box->standardButtons(), box->icon()});
    const QList<QAbstractButton *> buttons = box->buttons();
    if (buttons.isEmpty())
        box->done(0);
    else
        buttons.first()->click();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

int fileMode(const QString &path)
{
    struct stat info;
    if (stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

static const uid_t nobody = 65534;

int exitStatusUnprivileged(const std::function<int()> &action)
{
    fflush(stdout);
    fflush(stderr);
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 && (setresgid(nobody, nobody, nobody) != 0
                               || setresuid(nobody, nobody, nobody) != 0))
            _exit(125);
        // An exception must not carry the child back into the test runner.
        int status;
        try {
            status = action();
        } catch (...) {
            status = 124;
        }
        fflush(stdout);
        fflush(stderr);
        _exit(status);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

bool giveToUnprivilegedUser(const QString &path)
{
    return geteuid() != 0 || chown(QFile::encodeName(path).constData(), nobody, nobody) == 0;
}

bool runUnprivileged(const std::function<bool()> &action)
{
    return exitStatusUnprivileged([&] { return action() ? 0 : 1; }) == 0;
}

SharedTempDir::SharedTempDir()
{
    QByteArray pattern = QDir::tempPath().toLocal8Bit() + "/tavro-test-XXXXXX";
    if (mkdtemp(pattern.data())) {
        dirPath = QString::fromLocal8Bit(pattern);
        chmod(pattern.constData(), 0755);
    }
}

SharedTempDir::~SharedTempDir()
{
    if (!dirPath.isEmpty())
        QDir(dirPath).removeRecursively();
}
