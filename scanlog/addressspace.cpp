// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "addressspace.h"

#include "loadingtuning.h"

#include <limits>
#include <new>

#include <pthread.h>
#include <stdio.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The process's address-space limit in bytes, or -1 for none.
qint64 limitBytes()
{
    rlimit limit;
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return -1;
    return qint64(limit.rlim_cur);
}

// The bytes the process maps now, 0 when that cannot be told.
qint64 mappedBytes()
{
    FILE *statm = fopen("/proc/self/statm", "re");
    if (!statm)
        return 0;
    unsigned long long pages = 0;
    const bool read = fscanf(statm, "%llu", &pages) == 1;
    fclose(statm);
    return read ? qint64(pages) * sysconf(_SC_PAGESIZE) : 0;
}

#ifdef TAVRO_TCMALLOC
// What one worker maps: its stack (with its guard page) and the chunks it
// has under way.
qint64 workerBytes()
{
    qint64 stack = qint64(8) * 1024 * 1024;
    pthread_attr_t attributes;
    if (pthread_getattr_default_np(&attributes) == 0) {
        size_t size = 0;
        if (pthread_attr_getstacksize(&attributes, &size) == 0)
            stack = qint64(size);
        pthread_attr_destroy(&attributes);
    }
    return stack + sysconf(_SC_PAGESIZE) + LoadingTuning::workerChunkBytes;
}
#endif

} // namespace

int AddressSpace::workersThatFit(int wanted, qint64 logSize)
{
    const qint64 limit = limitBytes();
    if (wanted <= 0 || limit < 0)
        return wanted;
#ifndef TAVRO_TCMALLOC
    // The C library's allocator gives each worker an arena of its own, 64 MiB
    // of address space, which stays after the worker has ended, and with it
    // the memory of the rows made there, which no later read on another
    // thread takes up again: under a limit, the calling thread reads alone.
    Q_UNUSED(logSize)
    return 0;
#else
    // The thread that feeds the workers maps a stack too, and the ring the
    // chunks that wait there.
    const qint64 room = limit - mappedBytes()
        - qint64(double(logSize) * LoadingTuning::readAloneBytesPerLogByte)
        - LoadingTuning::ringChunks * LoadingTuning::parsedChunkBytes;
    return int(qBound<qint64>(0, room / workerBytes() - 1, qint64(wanted)));
#endif
}

qint64 AddressSpace::roomLeft()
{
    const qint64 limit = limitBytes();
    if (limit < 0)
        return std::numeric_limits<qint64>::max();
    return qMax<qint64>(0, limit - LoadingTuning::roomKeptBytes - mappedBytes());
}

qint64 AddressSpace::countThatFits(qint64 wanted, qint64 needed, qint64 eachBytes)
{
    const qint64 fitting = roomLeft() / qMax<qint64>(1, eachBytes);
    if (fitting < needed)
        throw std::bad_alloc();
    return qMin(wanted, fitting);
}
