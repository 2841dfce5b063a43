// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "jsonallocations.h"

#include "datacolumns.h"
#include "localetext.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <dlfcn.h>
#include <link.h>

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

// Where the code of the JSON library and of Qt Core lies; found before the
// calls are counted.
constexpr int codeRangesCap = 8;
CodeRange jsonCode[codeRangesCap];
int jsonCodeRanges = 0;
CodeRange qtCoreCode[codeRangesCap];
int qtCoreCodeRanges = 0;
// The file names of the lines for the direct reading are this long, which no
// other text of theirs is, nor a line: what their decoding asks for is
// theirs alone, as the count of a read shows.
constexpr int fileNameLength = 64;
size_t decodingSize = 0;
// While the decoding's request is measured: the calls made from Qt Core,
// and the size of the last.
bool measuring = false;
int measuredCalls = 0;
size_t measuredSize = 0;
bool counting = false;
bool countingDecoding = false;
int counted = 0;
// The number of the call that fails; 0 for none.
int failingAllocation = 0;
int failures = 0;

UNSANITIZED bool inCode(const CodeRange *ranges, int count, const void *address)
{
    const auto at = reinterpret_cast<uintptr_t>(address);
    for (int i = 0; i < count; ++i) {
        if (at >= ranges[i].begin && at < ranges[i].end)
            return true;
    }
    return false;
}

UNSANITIZED bool isCounted(size_t size, const void *caller)
{
    if (!__atomic_load_n(&countingDecoding, __ATOMIC_RELAXED))
        return inCode(jsonCode, jsonCodeRanges, caller);
    return size == __atomic_load_n(&decodingSize, __ATOMIC_RELAXED)
        && inCode(qtCoreCode, qtCoreCodeRanges, caller);
}

void addCode(const dl_phdr_info *info, CodeRange *ranges, int &count)
{
    for (int i = 0; i < info->dlpi_phnum && count < codeRangesCap; ++i) {
        const ElfW(Phdr) &header = info->dlpi_phdr[i];
        if (header.p_type == PT_LOAD && (header.p_flags & PF_X)) {
            const uintptr_t begin = info->dlpi_addr + header.p_vaddr;
            ranges[count++] = { begin, begin + header.p_memsz };
        }
    }
}

int addLibraryCode(dl_phdr_info *info, size_t, void *)
{
    if (strstr(info->dlpi_name, "/libjsoncpp.so"))
        addCode(info, jsonCode, jsonCodeRanges);
    else if (strstr(info->dlpi_name, "/libQt6Core.so"))
        addCode(info, qtCoreCode, qtCoreCodeRanges);
    return 0;
}

QByteArray fileNameOf(int line)
{
    return QByteArray::number(line).rightJustified(fileNameLength - 4, '0') + ".pdf";
}

int counterValue(const int &counter)
{
    return __atomic_load_n(&counter, __ATOMIC_SEQ_CST);
}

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
    const void *caller = __builtin_return_address(0);
    if (__atomic_load_n(&measuring, __ATOMIC_RELAXED)
        && inCode(qtCoreCode, qtCoreCodeRanges, caller)) {
        __atomic_add_fetch(&measuredCalls, 1, __ATOMIC_RELAXED);
        __atomic_store_n(&measuredSize, size, __ATOMIC_RELAXED);
    }
    if (__atomic_load_n(&counting, __ATOMIC_RELAXED) && isCounted(size, caller)
        && __atomic_add_fetch(&counted, 1, __ATOMIC_RELAXED)
            == __atomic_load_n(&failingAllocation, __ATOMIC_RELAXED)) {
        __atomic_add_fetch(&failures, 1, __ATOMIC_RELAXED);
        errno = ENOMEM;
        return nullptr;
    }
    return next(size);
}

void JsonAllocationTest::initTestCase()
{
    dl_iterate_phdr(addLibraryCode, nullptr);
    QVERIFY2(jsonCodeRanges > 0, "the JSON library's code is not in this process");
    QVERIFY2(qtCoreCodeRanges > 0, "Qt Core's code is not in this process");
    LocaleText localeText;
    const QByteArray fileName = fileNameOf(0);
    __atomic_store_n(&measuring, true, __ATOMIC_SEQ_CST);
    const QString decoded = localeText.decode(fileName.constData(), fileName.size());
    __atomic_store_n(&measuring, false, __ATOMIC_SEQ_CST);
    QCOMPARE(decoded, QString::fromLatin1(fileName));
    QCOMPARE(counterValue(measuredCalls), 1);
    __atomic_store_n(&decodingSize, __atomic_load_n(&measuredSize, __ATOMIC_SEQ_CST),
                     __ATOMIC_SEQ_CST);
}

JsonAllocation::Counted::Counted(int failing, Kind kind)
{
    __atomic_store_n(&counted, 0, __ATOMIC_SEQ_CST);
    __atomic_store_n(&failures, 0, __ATOMIC_SEQ_CST);
    __atomic_store_n(&failingAllocation, failing, __ATOMIC_SEQ_CST);
    __atomic_store_n(&countingDecoding, kind == Kind::Decoding, __ATOMIC_SEQ_CST);
    __atomic_store_n(&counting, true, __ATOMIC_SEQ_CST);
}

JsonAllocation::Counted::~Counted()
{
    __atomic_store_n(&counting, false, __ATOMIC_SEQ_CST);
}

int JsonAllocation::Counted::made() const
{
    return counterValue(counted);
}

int JsonAllocation::Counted::failed() const
{
    return counterValue(failures);
}

QList<QStringList> JsonAllocation::writeLog(const QString &path, Kind kind)
{
    // The number of pages leaves the line to the JSON library.
    const QByteArray pages = kind == Kind::JsonLibrary ? R"(,"pages":1)" : "";
    QByteArray log;
    QList<QStringList> rows;
    for (int i = 0; i < logLines; ++i) {
        const QString n = QString::number(i);
        const TestRecord record{ { &Data::userName, "user" + QString::number(i % 7) },
                                 { &Data::computerName, "pc" + n },
                                 { &Data::fileName, QString::fromLatin1(fileNameOf(i)) },
                                 { &Data::scanTime, "2024-05-01 10:00:" + n },
                                 { &Data::scanResult, "save success" } };
        QByteArray line = record.line();
        line.insert(line.size() - 1, pages);
        log += line + '\n';
        rows << record.row();
    }
    if (!writeFile(path, log))
        return {};
    return rows;
}
