// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "jsonallocations.h"

#include "datacolumns.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iterator>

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

void JsonAllocationTest::initTestCase()
{
    dl_iterate_phdr(addJsonCode, nullptr);
    QVERIFY2(jsonCodeRanges > 0, "the JSON library's code is not in this process");
}

JsonAllocation::Counted::Counted(int failing)
{
    __atomic_store_n(&jsonAllocations, 0, __ATOMIC_SEQ_CST);
    __atomic_store_n(&failures, 0, __ATOMIC_SEQ_CST);
    __atomic_store_n(&failingAllocation, failing, __ATOMIC_SEQ_CST);
    __atomic_store_n(&counting, true, __ATOMIC_SEQ_CST);
}

JsonAllocation::Counted::~Counted()
{
    __atomic_store_n(&counting, false, __ATOMIC_SEQ_CST);
}

int JsonAllocation::Counted::made() const
{
    return counterValue(jsonAllocations);
}

int JsonAllocation::Counted::failed() const
{
    return counterValue(failures);
}

QList<QStringList> JsonAllocation::writeLog(const QString &path)
{
    QByteArray log;
    QList<QStringList> rows;
    for (int i = 0; i < logLines; ++i) {
        const QString n = QString::number(i);
        const TestRecord record{ { &Data::userName, "user" + QString::number(i % 7) },
                                 { &Data::computerName, "pc" + n },
                                 { &Data::fileName, "scan" + n + ".pdf" },
                                 { &Data::scanTime, "2024-05-01 10:00:" + n },
                                 { &Data::scanResult, "save success" } };
        log += record.line() + '\n';
        rows << record.row();
    }
    if (!writeFile(path, log))
        return {};
    return rows;
}
