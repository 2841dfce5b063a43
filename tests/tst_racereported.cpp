#include <QTest>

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

void TestRaceReported::unguardedWritesOnTwoThreads()
{
    // Both threads write many times, with nothing that orders their writes.
    const auto writeMany = [] {
        for (int i = 0; i < 100000; ++i)
            shared = shared + 1;
    };
    std::thread other(writeMany);
    writeMany();
    other.join();
    QVERIFY(shared > 0);
}

QTEST_GUILESS_MAIN(TestRaceReported)
#include "tst_racereported.moc"
