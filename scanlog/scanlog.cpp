// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "scanlog.h"

#include "addressspace.h"
#include "chunkwork.h"
#include "debugoutputbuffer.h"
#include "linesource.h"
#include "recordparser.h"
#include "threadedread.h"

#include <QFile>

#include <mutex>

#include <sched.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::mutex tuningMutex;
ScanLog::Tuning currentTuning;

const char utf8ByteOrderMark[] = "\xEF\xBB\xBF";

int usableCores()
{
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof(cores), &cores) != 0)
        return 1;
    return CPU_COUNT(&cores);
}

// The workers a read of logSize bytes starts under tuning (0: none).
int workerThreadsFor(const LoadingTuning &tuning, qint64 logSize)
{
    if (logSize < tuning.threadedFrom)
        return 0;
    if (tuning.threads > 0)
        return tuning.threads;
    const int threads = qMin(usableCores(), LoadingTuning::threadCap);
    return threads == 1 ? 0 : threads;
}

// The workers a read of logSize bytes starts (0: none), as many as the
// address space leaves room for.
int workerThreadsWithin(const LoadingTuning &tuning, qint64 logSize)
{
    return AddressSpace::workersThatFit(workerThreadsFor(tuning, logSize), logSize);
}

void readWith(int threads, LineSource &source, DebugOutputBuffer &echo, ScanLogConsumer &consumer,
              const KnownChunks &known)
{
    if (threads > 0) {
        ThreadedRead threaded(threads, echo, consumer, known);
        if (threaded.hasWorkers()) {
            threaded.run(source);
            return;
        }
    }
    consumer.begin();
    RecordParser parser;
    ChunkWork::readAlone(source, parser, echo, consumer, known);
}

} // namespace

void ScanLog::setTuning(const Tuning &tuning)
{
    // Only the tests and the benchmark set it: a figure that cannot work is
    // their fault, to be named, not mended.
    if (const char *figure = tuning.unworkableFigure())
        qFatal("ScanLog::setTuning: %s cannot work", figure);
    const std::lock_guard<std::mutex> lock(tuningMutex);
    currentTuning = tuning;
}

ScanLog::Tuning ScanLog::tuning()
{
    const std::lock_guard<std::mutex> lock(tuningMutex);
    return currentTuning;
}

int ScanLog::workerThreads(qint64 logSize)
{
    return workerThreadsWithin(ScanLog::tuning(), logSize);
}

void ScanLog::read(QFile &file, ScanLogConsumer &consumer, const KnownChunks &known)
{
    // Some editors and tools put a byte-order mark before the first record.
    // It is looked for on the descriptor: peeking would fill the file's
    // buffer, and readLine, which may read the rest, treats carriage returns
    // differently depending on where its buffer starts.
    char start[3];
    if (pread(file.handle(), start, sizeof start, 0) == sizeof start
        && memcmp(start, utf8ByteOrderMark, sizeof start) == 0)
        file.seek(sizeof start);

    // One reading of the tuning serves the whole read.
    const Tuning tuning = ScanLog::tuning();
    struct stat status;
    const int threads =
        fstat(file.handle(), &status) == 0 ? workerThreadsWithin(tuning, status.st_size) : 0;

    LineSource source(file, tuning.chunkLines, tuning.blockSize);
    // Every line is echoed; written one by one, the echo would cost about
    // as much as reading the log.
    DebugOutputBuffer echo;
    readWith(threads, source, echo, consumer, known);
}
