#include "mainwindow.h"
#include "testsupport.h"

#include <QFile>
#include <QPushButton>
#include <QTest>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iterator>

#include <dlfcn.h>
#include <link.h>

// A failed allocation inside the JSON library while the log loads. This
// program replaces malloc: the JSON library allocates the texts of its values
// with it (operator new goes through libstdc++, whose calls are left alone).
// While armed, the calls made from the library's own code are counted, and
// the one of a given number fails, once, as malloc fails when memory runs
// out.

namespace {

using Malloc = void *(*)(size_t);

struct CodeRange
{
    uintptr_t begin;
    uintptr_t end;
};

// The replacement runs before the sanitizers have set themselves up (they
// look their own functions up, which allocates): it calls none of their
// code, nor any code they watch, and reaches the counters below only
// through the compiler's atomic built-ins.
#define UNSANITIZED __attribute__((no_sanitize("address", "thread", "undefined")))

// Where the JSON library's code lies; found before the calls are counted.
CodeRange jsonCode[8];
int jsonCodeRanges = 0;
bool counting = false;
int jsonAllocations = 0;
// The number of the call that fails; 0 for none.
int failingAllocation = 0;
int failures = 0;

UNSANITIZED bool inJsonCode(const void *address)
{
    const auto at = reinterpret_cast<uintptr_t>(address);
    for (int i = 0; i < jsonCodeRanges; ++i) {
        if (at >= jsonCode[i].begin && at < jsonCode[i].end)
            return true;
    }
    return false;
}

int addJsonCode(dl_phdr_info *info, size_t, void *)
{
    if (!strstr(info->dlpi_name, "/libjsoncpp.so"))
        return 0;
    for (int i = 0; i < info->dlpi_phnum && jsonCodeRanges < int(std::size(jsonCode)); ++i) {
        const ElfW(Phdr) &header = info->dlpi_phdr[i];
        if (header.p_type == PT_LOAD && (header.p_flags & PF_X)) {
            const uintptr_t begin = info->dlpi_addr + header.p_vaddr;
            jsonCode[jsonCodeRanges++] = { begin, begin + header.p_memsz };
        }
    }
    return 0;
}

int counterValue(const int &counter)
{
    return __atomic_load_n(&counter, __ATOMIC_SEQ_CST);
}

// Counts the JSON library's allocations from now on, the one numbered
// failing (if not 0) failing, until the object ends.
class JsonAllocations
{
public:
    explicit JsonAllocations(int failing = 0)
    {
        __atomic_store_n(&jsonAllocations, 0, __ATOMIC_SEQ_CST);
        __atomic_store_n(&failures, 0, __ATOMIC_SEQ_CST);
        __atomic_store_n(&failingAllocation, failing, __ATOMIC_SEQ_CST);
        __atomic_store_n(&counting, true, __ATOMIC_SEQ_CST);
    }
    ~JsonAllocations() { __atomic_store_n(&counting, false, __ATOMIC_SEQ_CST); }

private:
    Q_DISABLE_COPY(JsonAllocations)
};

} // namespace

extern "C" UNSANITIZED void *malloc(size_t size)
{
    // The next malloc: the C library's, or a sanitizer's that stands in for
    // it. Looked up without a guarded static, whose lock the look-up would
    // hold if it allocated.
    static Malloc nextMalloc = nullptr;
    Malloc next = __atomic_load_n(&nextMalloc, __ATOMIC_ACQUIRE);
    if (!next) {
        next = reinterpret_cast<Malloc>(dlsym(RTLD_NEXT, "malloc"));
        __atomic_store_n(&nextMalloc, next, __ATOMIC_RELEASE);
    }
    if (__atomic_load_n(&counting, __ATOMIC_RELAXED) && inJsonCode(__builtin_return_address(0))
        && __atomic_add_fetch(&jsonAllocations, 1, __ATOMIC_RELAXED)
            == __atomic_load_n(&failingAllocation, __ATOMIC_RELAXED)) {
        __atomic_add_fetch(&failures, 1, __ATOMIC_RELAXED);
        errno = ENOMEM;
        return nullptr;
    }
    return next(size);
}

Q_DECLARE_METATYPE(QList<QStringList>)

class TestJsonAllocation : public TestWithCaseDir
{
    Q_OBJECT

private slots:
    void initTestCase();
    // First: ThreadSanitizer sees the threads only before the windows' chmod
    // has started a child process.
    void workerHandsOverCallingThreadThrows_data();
    void workerHandsOverCallingThreadThrows();
    void failedAllocationIsNoParseFailure_data();
    void failedAllocationIsNoParseFailure();

private:
    static const int logLines = 3000;
    // Writes a log of logLines records to path; the rows of its records.
    static QList<QStringList> writeLog(const QString &path);
    static QList<QStringList> rowsOf(const QList<Data> &records);
    QString logPath() const { return casePath(QStringLiteral("scanAppLog.log")); }
};

// Keeps the records it is handed.
class Records : public ScanLogConsumer
{
public:
    std::unique_ptr<ScanLogRows> prepare(QList<Data> &) override { return nullptr; }
    void take(ScanLogChunk &chunk) override { records.append(chunk.records); }

    QList<Data> records;
};

QList<QStringList> TestJsonAllocation::writeLog(const QString &path)
{
    QByteArray log;
    QList<QStringList> rows;
    for (int i = 0; i < logLines; ++i) {
        const QByteArray n = QByteArray::number(i);
        log += R"({"userName":"user)" + QByteArray::number(i % 7) + R"(","computerName":"pc)" + n
            + R"(","fileName":"scan)" + n + R"(.pdf","scanTime":"2024-05-01 10:00:)" + n
            + R"(","scanResult":"save success"})" + "\n";
        rows << QStringList{ "user" + QString::number(i % 7), "pc" + QString::number(i),
                             "scan" + QString::number(i) + ".pdf",
                             "2024-05-01 10:00:" + QString::number(i), "save success" };
    }
    if (!writeFile(path, log))
        return {};
    return rows;
}

QList<QStringList> TestJsonAllocation::rowsOf(const QList<Data> &records)
{
    QList<QStringList> rows;
    for (const Data &record : records) {
        QStringList texts;
        for (const DataColumn &column : dataColumns)
            texts << record.*column.field;
        rows << texts;
    }
    return rows;
}

void TestJsonAllocation::initTestCase()
{
    dl_iterate_phdr(addJsonCode, nullptr);
    QVERIFY2(jsonCodeRanges > 0, "the JSON library's code is not in this process");
}

void TestJsonAllocation::workerHandsOverCallingThreadThrows_data()
{
    // clang-format off
    QTest::addColumn<qsizetype>("chunkLines");

    QTest::newRow("no threads") << qsizetype(0);
    QTest::newRow("threads") << qsizetype(64);
    // clang-format on
}

// The reading itself: a worker's failed allocation leaves its chunk to the
// calling thread, and one on the calling thread leaves the read as a
// std::bad_alloc, after the chunks handed over before.
void TestJsonAllocation::workerHandsOverCallingThreadThrows()
{
    QFETCH(qsizetype, chunkLines);
    ON_PATH(chunkLines);

    const QList<QStringList> rows = writeLog(logPath());
    QVERIFY(!rows.isEmpty());
    const LoadingPath loading(chunkLines);
    const DebugCapture quiet;
    int allocationsOfARead;
    {
        const JsonAllocations counted;
        Records consumer;
        QFile file(logPath());
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        ScanLog::read(file, consumer);
        allocationsOfARead = counterValue(jsonAllocations);
        QCOMPARE(rowsOf(consumer.records), rows);
    }

    const JsonAllocations failingOne(allocationsOfARead / 2);
    Records consumer;
    QFile file(logPath());
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    if (chunkLines > 0) {
        ScanLog::read(file, consumer);
        QCOMPARE(rowsOf(consumer.records), rows);
    } else {
        QVERIFY_THROWS_EXCEPTION(std::bad_alloc, ScanLog::read(file, consumer));
        QVERIFY(!consumer.records.isEmpty());
        QVERIFY(consumer.records.size() < logLines);
        QCOMPARE(rowsOf(consumer.records), rows.first(consumer.records.size()));
    }
    QCOMPARE(counterValue(failures), 1);
    QVERIFY(!quiet.messages().contains(QStringLiteral("parse fail")));
}

void TestJsonAllocation::failedAllocationIsNoParseFailure_data()
{
    // clang-format off
    QTest::addColumn<qsizetype>("chunkLines");
    QTest::addColumn<bool>("inConstructor");

    QTest::newRow("refresh, no threads") << qsizetype(0) << false;
    QTest::newRow("refresh, threads") << qsizetype(64) << false;
    QTest::newRow("first read, no threads") << qsizetype(0) << true;
    QTest::newRow("first read, threads") << qsizetype(64) << true;
    // clang-format on
}

// Where a worker's allocation fails, the calling thread parses its chunk
// and the table is whole. Where the calling thread's own fails, the table
// holds the records read before, and a warning says that the log goes on:
// at once in the shown window, and only once it is shown after the first
// read. Never a short table with "parse fail", and the log stays as it was.
void TestJsonAllocation::failedAllocationIsNoParseFailure()
{
    QFETCH(qsizetype, chunkLines);
    QFETCH(bool, inConstructor);
    ON_PATH(chunkLines);

    const QString path = logPath();
    const QList<QStringList> rows = writeLog(path);
    QVERIFY(!rows.isEmpty());
    const QByteArray log = readFile(path);

    const LoadingPath loading(chunkLines);
    int allocationsOfARead;
    {
        const DebugCapture quiet;
        const JsonAllocations counted;
        MainWindow window(path);
        allocationsOfARead = counterValue(jsonAllocations);
        QCOMPARE(tableRows(window), rows);
    }
    QVERIFY(allocationsOfARead > logLines);
    // Half-way through the log: past the first chunk of the calling thread.
    const int failing = allocationsOfARead / 2;

    MessageBoxCloser closer(QMessageBox::Ok);
    DebugCapture capture;
    std::unique_ptr<MainWindow> window;
    if (inConstructor) {
        const JsonAllocations failingOne(failing);
        window = std::make_unique<MainWindow>(path);
        QCOMPARE(counterValue(failures), 1);
        QCOMPARE(closer.boxes.size(), 0);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    } else {
        window = std::make_unique<MainWindow>(path);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const JsonAllocations failingOne(failing);
        window->findChild<QPushButton *>(QStringLiteral("btn_refreash"))->click();
        QCOMPARE(counterValue(failures), 1);
    }

    QVERIFY(!capture.messages().contains(QStringLiteral("parse fail")));
    QCOMPARE(readFile(path), log);
    QCOMPARE(tableRows(*window), rowsOf(window->loadedRecords()));
    if (chunkLines > 0) {
        QTest::qWait(50);
        QCOMPARE(closer.boxes.size(), 0);
        QCOMPARE(tableRows(*window), rows);
        return;
    }
    QTRY_COMPARE(closer.boxes.size(), 1);
    QCOMPARE(closer.boxes[0].title, QStringLiteral("warrning"));
    QCOMPARE(closer.boxes[0].text,
             QStringLiteral("Not enough memory: the scan log was not read in full."));
    QCOMPARE(closer.boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(closer.boxes[0].icon, QMessageBox::Warning);
    QVERIFY(!closer.boxes[0].pressed.isEmpty());
    const QList<QStringList> shown = tableRows(*window);
    QVERIFY(!shown.isEmpty());
    QVERIFY(shown.size() < logLines);
    QCOMPARE(shown, rows.first(shown.size()));
    // Told once: a later read that ends well tells nothing.
    window->findChild<QPushButton *>(QStringLiteral("btn_refreash"))->click();
    QTest::qWait(50);
    QCOMPARE(closer.boxes.size(), 1);
    QCOMPARE(tableRows(*window), rows);
}

QTEST_MAIN(TestJsonAllocation)
#include "tst_jsonallocation.moc"
