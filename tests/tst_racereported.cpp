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

int shared = 0;

void TestRaceReported::unguardedWritesOnTwoThreads()
{
    std::thread other([] { shared = 1; });
    shared = 2;
    other.join();
    QVERIFY(shared == 1 || shared == 2);
}

QTEST_GUILESS_MAIN(TestRaceReported)
#include "tst_racereported.moc"
