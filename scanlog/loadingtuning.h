// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#ifndef LOADINGTUNING_H
#define LOADINGTUNING_H

#include <QtGlobal>

// Every figure that tunes the loading of the scan log, with its reason. The
// first four can be set for the reads to come (ScanLog::setTuning): the tests
// force the threaded path with them, the benchmark varies them. The rest are
// fixed. A figure that cannot work is refused, by name: when the program is
// built (the static_asserts below) or when it is set.
struct LoadingTuning
{
    // Worker threads; 0 for one a core the process may run on, up to
    // threadCap (one core means none, and the calling thread does it all).
    int threads = 0;
    // Lines in a chunk: enough that handing a chunk over costs little beside
    // parsing it, few enough that the first rows come soon.
    qsizetype chunkLines = 1024;
    // Logs shorter than this (in bytes) are read on the calling thread:
    // starting threads would cost more than they save.
    qint64 threadedFrom = qint64(256) * 1024;
    // The bytes read from the file at a time, where no carriage return asks
    // for QIODevice::readLine: large enough that reading costs few calls.
    qsizetype blockSize = qsizetype(1024) * 1024;

    // The first of the four figures above that cannot work, by name, or
    // nullptr when all can. ScanLog::setTuning refuses a tuning with one
    // rather than mend it.
    constexpr const char *unworkableFigure() const
    {
        if (threads < 0)
            return "threads below 0";
        if (chunkLines < 1)
            return "chunkLines below 1";
        if (blockSize < 1)
            return "blockSize below 1";
        return nullptr;
    }

    // More workers make a refresh no faster: they take each other's time in
    // the allocator, and the calling thread, which sets every item, is what
    // is left to wait for. With the service's lines read directly, four
    // refreshed a replaced log of 1,000,000 lines in 0.45 s where eight took
    // 0.60 s, for three quarters of the processor time.
    static constexpr int threadCap = 4;
    // Workers that make the rows of chunks at once, at most: the calling
    // thread's emptying of the table and setting of the items cost up to
    // twice as much when many threads at once made the items, which then
    // lie scattered in memory, as when one did.
    static constexpr int rowMakersCap = 2;
    // Chunks read and not parsed yet, for each worker, so that no worker
    // waits for the feeding thread.
    static constexpr int chunksInFlightPerThread = 2;
    // The chunks read and not parsed yet with that many workers, two more
    // than theirs for the one being read and the one being echoed.
    static constexpr qsizetype chunksInFlight(int threads)
    {
        return qsizetype(threads) * chunksInFlightPerThread + 2;
    }
    // Parsed chunks wait in a ring of this many for the calling thread to
    // take them: while it empties the table of a log that was replaced, the
    // workers parse on, as far as the ring lets them, and make the rows of
    // those lines once it is done. A parsed chunk of the default 1,024 lines
    // of the service's records holds some 300 KB, beside the table of the
    // last read: more would raise the peak of a refresh.
    static constexpr qsizetype ringChunks = 64;
    // The texts of a column whose texts recur (users, computers, results) are
    // decoded once each by a parser, and their items made once each a chunk,
    // up to this many distinct texts: a column of unique texts would only
    // fill the caches up.
    static constexpr qsizetype recurringTextsCap = 4096;
    // Each change of the table's row count costs the views a pass over their
    // rows, so once this many lines have been read to go by, the table grows
    // to the rows the rest of the log likely holds (its bytes over the mean
    // line so far, with some margin), and gives back what is left over at
    // the end.
    static constexpr qint64 rowGuessFromLines = 65536;
    static constexpr double rowGuessMargin = 1.05;
    // The record list, which outlives the load, grows to an eighth more than
    // the guess: a log that the scanning service goes on appending to then
    // grows into it for a while, where a growth would copy the whole list.
    static constexpr double recordRoomMargin = 1.125;
    // A guess from the lines so far can still be far too large (empty objects
    // first, then one huge record): the table grows at most this many times
    // over at a time, so it never holds more than that many times the rows
    // it has been given.
    static constexpr int rowGrowthCap = 4;
    // A load into a table that keeps less than this share (1 in 4) of the
    // records the last load held gives the memory kept for them back to the
    // system: it would otherwise be most of what the process holds.
    static constexpr int releaseBelowShare = 4;
    // Under an address-space limit, the workers get only what the read on
    // one thread leaves: that read maps up to about this many bytes for each
    // byte of the log (its records, rows and the lists that hold them; from
    // the lowest limits at which it loads logs of 200,000 and 1,000,000
    // lines, with some margin; see docs/performance.md).
    static constexpr double readAloneBytesPerLogByte = 6;
    // Beside its stack, a worker maps the chunks it has under way.
    static constexpr qint64 workerChunkBytes = qint64(4) * 1024 * 1024;
    // A parsed chunk waiting in the ring maps its records and their texts:
    // some 300 bytes a line of the service's records, 2 MiB where the lines
    // are a few times as long.
    static constexpr qint64 parsedChunkBytes = qint64(2) * 1024 * 1024;
    // Under an address-space limit, the read ends while this much is left:
    // the widgets cannot report an allocation that fails, and the window
    // still has to set the rows read, paint them and show the warning that
    // the log goes on (a maximised window's backing store alone takes some
    // 30 MiB).
    static constexpr qint64 roomKeptBytes = qint64(96) * 1024 * 1024;
};

// The figures that cannot work, refused by name when the program is built.
static_assert(LoadingTuning().threads >= 0, "threads: a count of workers below 0 means nothing");
static_assert(LoadingTuning().chunkLines >= 1, "chunkLines: a chunk holds at least one line");
static_assert(LoadingTuning().blockSize >= 1, "blockSize: a read takes at least one byte");
static_assert(LoadingTuning::threadCap >= 2,
              "threadCap: with fewer than 2, the calling thread would read every log alone");
static_assert(
    LoadingTuning::rowMakersCap >= 1,
    "rowMakersCap: with none, no chunk would get its rows and a read would wait for ever");
static_assert(LoadingTuning::chunksInFlightPerThread >= 1,
              "chunksInFlightPerThread: with none, the workers would get no chunk and a read would "
              "wait for ever");
static_assert(LoadingTuning::ringChunks >= LoadingTuning::chunksInFlight(LoadingTuning::threadCap),
              "ringChunks: the ring must hold the chunks in flight of the most workers");
static_assert(LoadingTuning::rowGuessFromLines >= 1,
              "rowGuessFromLines: a guess from no lines would divide by none");
static_assert(LoadingTuning::rowGuessMargin >= 1 && LoadingTuning::recordRoomMargin >= 1,
              "rowGuessMargin, recordRoomMargin: a margin below 1 would guess too few rows");
static_assert(LoadingTuning::rowGrowthCap >= 1,
              "rowGrowthCap: below 1, a guess would give fewer rows than the table holds");
static_assert(LoadingTuning::releaseBelowShare >= 1,
              "releaseBelowShare: a share of 1 in 0 or fewer means nothing");
static_assert(LoadingTuning::readAloneBytesPerLogByte > 0 && LoadingTuning::workerChunkBytes > 0
                  && LoadingTuning::parsedChunkBytes > 0,
              "readAloneBytesPerLogByte, workerChunkBytes, parsedChunkBytes: with none, the "
              "workers would take the room that a read under a limit needs");
static_assert(LoadingTuning::roomKeptBytes > 0,
              "roomKeptBytes: with no room kept, the widgets would take the last of the address "
              "space and fail unreported");

#endif // LOADINGTUNING_H
