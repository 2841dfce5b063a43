// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "enginetestsupport.h"
#include "scanlog.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cstdlib>
#include <new>

#include <dlfcn.h>
#include <pthread.h>

// The start of the loading's worker threads when memory runs short. This
// program replaces operator new and pthread_create: once armed, the
// allocation that follows the given number of thread starts, on the thread
// that started them, fails. std::thread allocates the state of the next
// thread first, so that allocation fails while the earlier workers run.

namespace {

std::atomic<int> startsBeforeFailure{ 0 };
std::atomic<int> failures{ 0 };
thread_local bool failNextAllocation = false;

} // namespace

extern "C" int pthread_create(pthread_t *thread, const pthread_attr_t *attributes,
                              void *(*routine)(void *), void *argument)
{
    using Create = int (*)(pthread_t *, const pthread_attr_t *, void *(*)(void *), void *);
    static const auto next = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    const int result = next(thread, attributes, routine, argument);
    if (result == 0 && startsBeforeFailure > 0 && --startsBeforeFailure == 0)
        failNextAllocation = true;
    return result;
}

void *operator new(std::size_t size)
{
    if (failNextAllocation) {
        failNextAllocation = false;
        ++failures;
        throw std::bad_alloc();
    }
    if (void *memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void *memory) noexcept
{
    std::free(memory);
}

void operator delete(void *memory, std::size_t) noexcept
{
    std::free(memory);
}

class TestWorkerStart : public QObject
{
    Q_OBJECT

private slots:
    void failedStartLeavesTheOthersAtWork_data();
    void failedStartLeavesTheOthersAtWork();
};

void TestWorkerStart::failedStartLeavesTheOthersAtWork_data()
{
    // clang-format off
    QTest::addColumn<int>("started");

    QTest::newRow("after one worker") << 1;
    QTest::newRow("after two workers") << 2;
    // clang-format on
}

void TestWorkerStart::failedStartLeavesTheOthersAtWork()
{
    QFETCH(int, started);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scanAppLog.log"));
    QByteArray log;
    const int lines = 3000;
    for (int i = 0; i < lines; ++i)
        log +=
            QByteArrayLiteral(R"({"userName":"u","fileName":")") + QByteArray::number(i) + "\"}\n";
    QVERIFY(writeFile(path, log));

    const LoadingPath loading(10, 4);
    Records consumer;
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    failures = 0;
    {
        DebugCapture capture;
        startsBeforeFailure = started;
        ScanLog::read(file, consumer);
        startsBeforeFailure = 0;
    }
    QCOMPARE(failures.load(), 1);
    QCOMPARE(consumer.records.size(), lines);
    for (int i = 0; i < lines; ++i)
        QCOMPARE(consumer.records.at(i).fileName, QString::number(i));
}

QTEST_GUILESS_MAIN(TestWorkerStart)
#include "tst_workerstart.moc"
