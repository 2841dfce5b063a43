// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "enginetestsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <limits>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

DebugCapture *DebugCapture::innermost = nullptr;

DebugCapture::DebugCapture() : outer(innermost), previous(qInstallMessageHandler(capture))
{
    innermost = this;
}

DebugCapture::~DebugCapture()
{
    // Ending out of order would leave a handler that writes into a capture
    // that is gone.
    if (innermost != this)
        qFatal("DebugCapture: an inner capture outlives the one that ends");
    innermost = outer;
    qInstallMessageHandler(previous);
}

void DebugCapture::capture(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Qt's own warnings (of the offscreen platform, say) are not the program's.
    if (type != QtDebugMsg)
        return;
    for (DebugCapture *each = innermost; each; each = each->outer)
        each->captured.append(message);
}

LoadingPath::LoadingPath(qsizetype chunkLines, int threads) : saved(ScanLog::tuning())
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

QByteArray loadingPathText(qsizetype chunkLines)
{
    if (chunkLines == 0)
        return "on the calling thread alone (LoadingPath(0)), in the default chunks of "
            + QByteArray::number(LoadingTuning().chunkLines) + " lines";
    return "on worker threads (LoadingPath(" + QByteArray::number(chunkLines) + ")), in chunks of "
        + QByteArray::number(chunkLines) + " lines";
}

QList<Data> readLog(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    Records records;
    const DebugCapture echo;
    ScanLog::read(file, records);
    return records.records;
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

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size()
        && file.flush())
        return true;
    qWarning("cannot write %s: %s", qPrintable(path), qPrintable(file.errorString()));
    return false;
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

SharedTempDir::SharedTempDir()
{
    QByteArray pattern = QDir::tempPath().toLocal8Bit() + "/tavro-test-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        qWarning("cannot make a shared temporary folder: %s", strerror(errno));
        return;
    }
    // Kept even when it cannot be opened to others, so that it is removed.
    dirPath = QString::fromLocal8Bit(pattern);
    if (chmod(pattern.constData(), 0755) != 0)
        qWarning("cannot open %s to other users: %s", pattern.constData(), strerror(errno));
}

SharedTempDir::~SharedTempDir()
{
    if (!dirPath.isEmpty())
        QDir(dirPath).removeRecursively();
}

UnprivilegedRun runUnprivileged(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    UnprivilegedRun run;
    if (!process.waitForFinished(60000)) {
        qWarning("%s %s: %s", qPrintable(QFileInfo(program).fileName()),
                 qPrintable(arguments.join(QLatin1Char(' '))), qPrintable(process.errorString()));
        return run;
    }
    run.standardOutput = process.readAllStandardOutput();
    if (process.exitStatus() == QProcess::NormalExit)
        run.exitStatus = process.exitCode();
    return run;
}

bool dropRootRights()
{
    const unsigned id = unprivilegedId;
    return geteuid() != 0
        || (setgroups(0, nullptr) == 0 && setresgid(id, id, id) == 0 && setresuid(id, id, id) == 0);
}

bool runsAsSecondUser()
{
    return geteuid() == 0;
}

bool giveToUnprivilegedUser(const QString &path)
{
    return geteuid() != 0
        || chown(QFile::encodeName(path).constData(), unprivilegedId, unprivilegedId) == 0;
}

void TestWithCaseDir::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY2(dir->isValid(), qPrintable(dir->errorString()));
}

void TestWithCaseDir::cleanup()
{
    dir.reset();
}
