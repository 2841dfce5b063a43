// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "enginetestsupport.h"
#include "sysloglistener.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>
#include <unistd.h>

// The lock is taken by separate processes, each running the start of the
// program (tests/lockholder.cpp), as two real instances would. They send
// what they log to a socket of the test's own (tests/syslogstandin.h): the
// system log's /dev/log belongs to the machine's logger, where one runs,
// and to one started later where none does yet.
class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void secondInstanceIsRefused();
    void lockEndsWithItsHolder_data();
    void lockEndsWithItsHolder();
    void stalePidFileDoesNotBlock();
    void missingDirectory();
    void unwritablePidFile();
    void programLocksThePidFileOfItsBuild();

private:
    QString pidPath() const { return dir.filePath(QStringLiteral("tavroLogDaemon.pid")); }
    void checkLogged(const QString &text);
    void startHolder(QProcess &holder, const QString &path) const;

    QTemporaryDir dir;
    SyslogListener *syslog = nullptr;
    QString syslogPath;
};

// The exact content expected of the pid file: decimal digits and one NUL, so pid 123 gives four
// bytes.
static QByteArray pidBytes(qint64 pid)
{
    return QByteArray::number(pid) + '\0';
}

void TestSingleInstance::initTestCase()
{
    QVERIFY(dir.isValid());
    // Where the unprivileged case can send to it as well.
    static SharedTempDir socketDir;
    syslogPath = socketDir.filePath(QStringLiteral("log"));
    // Static, so that the pointer kept below stays valid for all cases. Built after the directory,
    // it is also destroyed before it.
    static SyslogListener listener(syslogPath);
    syslog = &listener;
    QVERIFY2(syslog->isListening(), qPrintable(syslogPath));
}

void TestSingleInstance::init()
{
    QFile::remove(pidPath());
}

void TestSingleInstance::checkLogged(const QString &text)
{
    // Priority LOG_ERR of the default facility LOG_USER: <11>.
    QVERIFY2(syslog->waitFor(text), qPrintable(syslog->messages().join(QLatin1Char('|'))));
    // The number is the facility times 8 plus the severity: 1 * 8 + 3 = 11.
    for (const QString &message : syslog->messages())
        if (message.contains(text))
            QVERIFY2(message.startsWith(QLatin1String("<11>")), qPrintable(message));
}

void TestSingleInstance::startHolder(QProcess &holder, const QString &path) const
{
    holder.start(QStringLiteral(LOCKHOLDER_PATH), { path, syslogPath });
    // Cases read the pid file right after this, so the holder must print only once its pid is
    // written.
    QVERIFY(holder.waitForReadyRead(5000));
    QCOMPARE(holder.readAllStandardOutput(), QByteArray("locked\n"));
}

void TestSingleInstance::secondInstanceIsRefused()
{
    QProcess first;
    startHolder(first, pidPath());
    QCOMPARE(readFile(pidPath()), pidBytes(first.processId()));
    QCOMPARE(fileMode(pidPath()), 0644);

    QProcess second;
    second.start(QStringLiteral(LOCKHOLDER_PATH), { pidPath(), syslogPath });
    QVERIFY(second.waitForFinished(5000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    // A refusal ends with 0, unlike a pid file that cannot be opened, which ends with 1.
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(second.readAllStandardOutput().isEmpty());
    // The refused process must not have truncated or rewritten the holder's file.
    QCOMPARE(readFile(pidPath()), pidBytes(first.processId()));
    checkLogged(QStringLiteral("file: %1 already locked").arg(pidPath()));

    first.closeWriteChannel();
    QVERIFY(first.waitForFinished(5000));
}

void TestSingleInstance::lockEndsWithItsHolder_data()
{
    // clang-format off
    QTest::addColumn<bool>("killed");
    QTest::newRow("holder ends") << false;
    QTest::newRow("holder killed") << true;
    // clang-format on
}

void TestSingleInstance::lockEndsWithItsHolder()
{
    QFETCH(bool, killed);
    QProcess first;
    startHolder(first, pidPath());
    if (killed)
        ::kill(pid_t(first.processId()), SIGKILL);
    else
        first.closeWriteChannel();
    // Until the first process is gone its lock may still stand, and the next one would be refused.
    QVERIFY(first.waitForFinished(5000));

    QProcess next;
    startHolder(next, pidPath());
    // Taken while the process runs, because processId() gives 0 once it has ended.
    const QByteArray written = pidBytes(next.processId());
    QCOMPARE(readFile(pidPath()), written);
    next.closeWriteChannel();
    QVERIFY(next.waitForFinished(5000));
    // The file keeps the last pid written.
    QCOMPARE(readFile(pidPath()), written);
}

void TestSingleInstance::stalePidFileDoesNotBlock()
{
    // These 31 bytes are longer than a new pid with its NUL, so the exact comparison below fails
    // if the old tail stays.
    QVERIFY(writeFile(pidPath(), QByteArray("4194303") + '\0' + "left over by an old run"));
    QProcess holder;
    startHolder(holder, pidPath());
    QCOMPARE(readFile(pidPath()), pidBytes(holder.processId()));
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(5000));
}

void TestSingleInstance::missingDirectory()
{
    const QString path = dir.filePath(QStringLiteral("missing/tavroLogDaemon.pid"));
    QProcess holder;
    holder.start(QStringLiteral(LOCKHOLDER_PATH), { path, syslogPath });
    QVERIFY(holder.waitForFinished(5000));
    QCOMPARE(holder.exitCode(), 1);
    checkLogged(QStringLiteral("can't open %1: No such file or directory\n").arg(path));
}

void TestSingleInstance::unwritablePidFile()
{
    // A pid file of another user, with an instance of that user running.
    SKIP_WITHOUT_SECOND_USER();
    SharedTempDir shared;
    const QString path = shared.filePath(QStringLiteral("tavroLogDaemon.pid"));
    QProcess first;
    startHolder(first, path);
    QCOMPARE(fileMode(path), 0644);

    const QStringList lock = { QStringLiteral("lock"), path, syslogPath };
    const QString helper = QStringLiteral(UNPRIVILEGED_CASE_PATH);
    QCOMPARE(runUnprivileged(helper, lock).exitStatus, 1);
    QCOMPARE(readFile(path), pidBytes(first.processId()));
    checkLogged(QStringLiteral("can't open %1: Permission denied\n").arg(path));

    first.closeWriteChannel();
    QVERIFY(first.waitForFinished(5000));
    QCOMPARE(runUnprivileged(helper, lock).exitStatus, 1);
}

// The program takes the lock on the pid file in the directory its build
// sets, and on no other file: started offscreen, it holds the lock while it
// waits at its login dialog, writes its pid there and leaves the scan log as
// it was.
void TestSingleInstance::programLocksThePidFileOfItsBuild()
{
    QDir scanDir(QStringLiteral(LOCK_SCAN_DIR));
    QVERIFY(scanDir.removeRecursively() && scanDir.mkpath(QStringLiteral(".")));
    const QString pidFile = scanDir.filePath(QStringLiteral("tavroLogDaemon.pid"));
    const QString scanLog = scanDir.filePath(QStringLiteral("scanAppLog.log"));
    const QByteArray log = "{\"userName\":\"zhangsan\",\"fileName\":\"a.pdf\"}\n";
    QVERIFY(writeFile(scanLog, log));

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.setStandardOutputFile(QProcess::nullDevice());
    program.setStandardErrorFile(QProcess::nullDevice());
    program.start(QStringLiteral(LOCK_PROGRAM), QStringList());
    const auto stop = qScopeGuard([&program] {
        program.kill();
        program.waitForFinished(5000);
    });
    QVERIFY(program.waitForStarted(5000));
    QTRY_COMPARE_WITH_TIMEOUT(readFile(pidFile), pidBytes(program.processId()), 10000);

    // Another start is refused on that file.
    QProcess second;
    second.start(QStringLiteral(LOCKHOLDER_PATH), { pidFile, syslogPath });
    QVERIFY(second.waitForFinished(5000));
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(second.readAllStandardOutput().isEmpty());
    checkLogged(QStringLiteral("file: %1 already locked").arg(pidFile));
    QCOMPARE(readFile(scanLog), log);
    QCOMPARE(program.state(), QProcess::Running);
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
