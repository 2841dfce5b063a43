// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#ifndef ADDRESSSPACE_H
#define ADDRESSSPACE_H

#include <QtGlobal>

// The room that the process's address-space limit (RLIMIT_AS: ulimit -v,
// prlimit --as) leaves. Each worker thread maps its stack, and under the C
// library's allocator an arena of its own, before it has parsed a line;
// where the limit is near, those mappings would take the memory that the
// records need, and the read would fail where one thread alone loads the
// log. And Qt's widget libraries do not report an allocation that fails
// (they write through the null pointer they get): the loading keeps room
// for them, and for the window to go on painting and warning, by ending the
// read while some is left.
class AddressSpace
{
public:
    // Of wanted workers, as many as fit beside what reading a log of
    // logSize bytes needs on one thread, under the limit and what the
    // process maps now (0 when none does). All of them when there is no limit.
    static int workersThatFit(int wanted, qint64 logSize);

    // The bytes the process may still map under the limit with the room
    // kept for the window left over (LoadingTuning::roomKeptBytes); the
    // most a qint64 holds without a limit.
    static qint64 roomLeft();
    // Of wanted things of eachBytes, as many as the room left holds, and
    // at least needed: where not even those fit, throws std::bad_alloc, for
    // memory the widgets would take next and could not report failing.
    static qint64 countThatFits(qint64 wanted, qint64 needed, qint64 eachBytes);
};

#endif // ADDRESSSPACE_H
