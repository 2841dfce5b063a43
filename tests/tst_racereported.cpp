// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "mainwindow.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

// Holds a data race on purpose. Built and run only with ThreadSanitizer,
// whose report of it is what passes: a run that sees nothing fails. Each
// case runs in a process of its own.
class TestRaceReported : public QObject
{
    Q_OBJECT

private slots:
    void unguardedWritesOnTwoThreads();
    void unguardedWritesAfterAWindowOpenedItsLog();

private:
    static void writeOnTwoThreads();
};

// Volatile, so that every access stays an access of its own.
volatile int shared = 0;
// Relaxed atomics order nothing for ThreadSanitizer: they only keep both
// threads alive and writing at the same time. A thread that had ended before
// the other wrote (the machine being busy) went unreported now and then.
std::atomic<int> started{ 0 };
std::atomic<int> finished{ 0 };

void TestRaceReported::writeOnTwoThreads()
{
    // Both threads write many times, with nothing that orders their writes.
    const auto writeMany = [] {
        started.fetch_add(1, std::memory_order_relaxed);
        while (started.load(std::memory_order_relaxed) < 2) {
        }
        for (int i = 0; i < 100000; ++i)
            shared = shared + 1;
        finished.fetch_add(1, std::memory_order_relaxed);
        while (finished.load(std::memory_order_relaxed) < 2) {
        }
    };
    std::thread other(writeMany);
    writeMany();
    other.join();
}

void TestRaceReported::unguardedWritesOnTwoThreads()
{
    writeOnTwoThreads();
    QVERIFY(shared > 0);
}

// The same once a main window has read its log and opened it up, as every
// window does, with a child process (chmod): the window tests load logs
// after that, and the sanitizer must still watch them.
void TestRaceReported::unguardedWritesAfterAWindowOpenedItsLog()
{
    const QTemporaryDir dir;
    const QString logPath = dir.filePath(QStringLiteral("scanAppLog.log"));
    QFile log(logPath);
    QVERIFY(log.open(QIODevice::WriteOnly));
    log.write("{}\n");
    log.close();
    {
        const MainWindow window(logPath);
        QCOMPARE(window.loadedRecords().size(), 1);
    }
    writeOnTwoThreads();
    QVERIFY(shared > 0);
}

QTEST_MAIN(TestRaceReported)
#include "tst_racereported.moc"
