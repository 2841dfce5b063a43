// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#ifndef SCANLOG_H
#define SCANLOG_H

#include "data.h"
#include "knownchunks.h"
#include "loadingtuning.h"

#include <QByteArray>
#include <QList>

#include <memory>

class QFile;

// What a consumer makes of the records of one chunk, away from the calling
// thread (the cells of their rows, say).
class ScanLogRows
{
public:
    virtual ~ScanLogRows() = default;
};

// Consecutive lines of the scan log, read and parsed together.
struct ScanLogChunk
{
    // The lines as read, line ends included, one after the other; dropped
    // once parsed when the echo was made.
    QByteArray bytes;
    // Where each line ends in bytes (the last end is the chunk's size).
    // After parsing, the last line is the first one that does not parse,
    // when there is one.
    QList<qsizetype> lineEnds;
    // The lines of the log before this chunk's.
    qint64 firstLine = 0;
    // Which lines the chunk holds, and how many of them counted, once parsed.
    ChunkDigest digest;
    // The very lines of a chunk that the consumer holds from an earlier
    // read: they were not parsed again, records is empty, and the consumer
    // has their rows already.
    bool held = false;
    // One record for each line that parsed, unless held.
    QList<Data> records;
    // The chunk ends with a line that does not parse: the log ends there.
    bool stopped = false;
    // The echo of the lines on standard error, when it could be made away
    // from the calling thread.
    QByteArray echo;
    bool echoMade = false;
    std::unique_ptr<ScanLogRows> rows;

    // The rows the chunk gives: one for each line that parsed.
    qsizetype rowCount() const { return lineEnds.size() - (stopped ? 1 : 0); }
};

// Receives what the reading gives.
class ScanLogConsumer
{
public:
    virtual ~ScanLogConsumer() = default;

    // Called once on the calling thread before any of the calls below,
    // while other threads, if any, read and parse the first chunks.
    virtual void begin() {}
    // Called once for each chunk, once its lines are parsed and begin() has
    // returned, on any thread, perhaps on several at once: it may touch
    // nothing but records (empty for a held chunk) and what it returns.
    virtual std::unique_ptr<ScanLogRows> prepare(QList<Data> &records) = 0;
    // Called for each chunk in file order, once prepared, before take(), on
    // the thread that echoes the chunks (not the calling thread while there
    // are others): for what needs the order of the chunks but not the
    // calling thread.
    virtual void arrange(ScanLogChunk &) {}
    // Called on the calling thread for each chunk in file order.
    virtual void take(ScanLogChunk &chunk) = 0;
};

// Reads a scan log: one JSON object per line, up to the end of the file or to
// its first line that does not parse. The lines come from a LineSource, as
// QIODevice::readLine gives them on the file in text mode; a RecordParser
// makes their records. Every line read is echoed on the debug output, as
// qDebug("%s", line) gives it, then "parse fail" after a line that does not
// parse.
//
// A large log is read, parsed and echoed on other threads, in chunks of
// lines, while the calling thread takes the chunks in file order; the threads
// end before read() returns (ThreadedRead). A small log, or a machine with
// one core, is read on the calling thread alone. Both give the same records,
// echo and chunks. LoadingTuning holds the figures that decide which, and
// how. Where memory runs short while the calling thread reads alone,
// std::bad_alloc leaves read().
class ScanLog
{
public:
    using Tuning = LoadingTuning;

    // The tuning of all reads from now on (the tests force the threaded path
    // with it). A tuning with a figure that cannot work
    // (LoadingTuning::unworkableFigure) ends the program, naming it.
    static void setTuning(const Tuning &tuning);
    static Tuning tuning();

    // The worker threads that a read of a log of logSize bytes starts, under
    // the tuning, on the cores the calling thread may run on now and within
    // the address space left (AddressSpace); 0 when the calling thread reads
    // it alone. Fewer start when no more can be had.
    static int workerThreads(qint64 logSize);

    // Reads file, open for reading in text mode and not read from yet, and
    // hands every chunk to consumer. A UTF-8 byte-order mark before the
    // first line is skipped. A chunk of the same lines as one of known (the
    // chunks whose rows the consumer holds from an earlier read of the log)
    // is echoed but not parsed again, and comes held.
    static void read(QFile &file, ScanLogConsumer &consumer, const KnownChunks &known = {});
};

#endif // SCANLOG_H
