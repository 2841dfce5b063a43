// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#ifndef HEAPRELEASE_H
#define HEAPRELEASE_H

// Gives the memory that the allocator keeps free back to the system. A read
// of a log as large as the last one makes its rows in the memory that the
// last one's rows freed, so this is for a read that keeps far less than the
// one before it ("clear list", a log that shrank; see TableRows::finish).
class HeapRelease
{
public:
    static void releaseFreeMemory();
};

#endif // HEAPRELEASE_H
