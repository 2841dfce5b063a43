// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#ifndef ADDRESSSPACE_H
#define ADDRESSSPACE_H

#include <QtGlobal>

// The room that the process's address-space limit (RLIMIT_AS: ulimit -v,
// prlimit --as) leaves for the loading's worker threads. Each worker maps
// its stack, and under the C library's allocator an arena of its own, before
// it has parsed a line; where the limit is near, those mappings would take
// the memory that the records need, and the read would fail where one
// thread alone loads the log.
class AddressSpace
{
public:
    // Of wanted workers, as many as fit beside what reading a log of
    // logSize bytes needs on one thread, under the limit and what the
    // process maps now (0 when none does). All of them when there is no limit.
    static int workersThatFit(int wanted, qint64 logSize);
};

#endif // ADDRESSSPACE_H
