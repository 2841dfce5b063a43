// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include <QTest>

#include <atomic>
#include <thread>

// Holds a data race on purpose. Built and run only with ThreadSanitizer,
// whose report of it is what passes: a run that sees nothing fails.
class TestRaceReported : public QObject
{
    Q_OBJECT

private slots:
    void unguardedWritesOnTwoThreads();
};

// Volatile, so that every access stays an access of its own.
volatile int shared = 0;
// Relaxed atomics order nothing for ThreadSanitizer: they only keep both
// threads alive and writing at the same time. A thread that had ended before
// the other wrote (the machine being busy) went unreported now and then.
std::atomic<int> started{ 0 };
std::atomic<int> finished{ 0 };

void TestRaceReported::unguardedWritesOnTwoThreads()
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
    QVERIFY(shared > 0);
}

QTEST_GUILESS_MAIN(TestRaceReported)
#include "tst_racereported.moc"
