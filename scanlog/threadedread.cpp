// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "threadedread.h"

#include "chunkwork.h"
#include "debugoutputbuffer.h"
#include "linesource.h"
#include "recordparser.h"

#include <new>

ThreadedRead::ThreadedRead(int threads, DebugOutputBuffer &echo, ScanLogConsumer &consumer,
                           const KnownChunks &known)
    : echo(echo)
    , consumer(consumer)
    , known(known)
    , echoWhenParsed(echo.takesPlainOutput())
    , unparsedInFlight(size_t(LoadingTuning::chunksInFlight(threads)))
    // An echo made on the calling thread needs the lines of every chunk
    // until it is handed over: then only a few chunks a worker are under
    // way.
    , jobs(size_t(echoWhenParsed
                      ? qMax(LoadingTuning::ringChunks, LoadingTuning::chunksInFlight(threads))
                      : LoadingTuning::chunksInFlight(threads)))
{
    try {
        workers.reserve(size_t(threads));
        for (int i = 0; i < threads; ++i)
            workers.emplace_back([this] { work(); });
    } catch (...) {
        // No more threads to be had (a task limit, or no memory for one):
        // the workers there are, or the calling thread alone, do the work.
    }
}

ThreadedRead::~ThreadedRead()
{
    stopThreads();
}

void ThreadedRead::run(LineSource &source)
{
    try {
        feeder = std::thread([this, &source] { feed(source); });
    } catch (...) {
        // Without a thread to feed the workers, the calling thread reads
        // alone.
        stopThreads();
        consumer.begin();
        ChunkWork::readAlone(source, ownParser(), echo, consumer, known);
        return;
    }
    consumer.begin();
    {
        const std::lock_guard<std::mutex> lock(mutex);
        begun = true;
    }
    workReady.notify_all();
    feederWanted.notify_one();
    try {
        for (;;) {
            Job *job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                if (handed == ready && !feedingDone && !quitting) {
                    callerWaits = true;
                    chunkReady.wait(lock,
                                    [this] { return handed < ready || feedingDone || quitting; });
                    callerWaits = false;
                }
                if (handed == ready) {
                    if (quitting)
                        break;
                    lock.unlock();
                    // Nothing after the line that did not parse counts: the
                    // chunks under way are dropped once their workers are
                    // done.
                    stopThreads();
                    return;
                }
                job = &slot(handed);
            }
            handOver(*job);
            const std::lock_guard<std::mutex> lock(mutex);
            if (++handed == 1)
                workReady.notify_one();
            if (feederWaits && roomForAll())
                feederWanted.notify_one();
        }
    } catch (const std::bad_alloc &) {
        // What the threads hold (their stacks, the chunks they parse) is
        // what the calling thread lacks, and it can do their work.
    }
    stopThreads();
    readOnAlone(source);
}

void ThreadedRead::feed(LineSource &source)
{
    try {
        for (;;) {
            std::unique_lock<std::mutex> lock(mutex);
            const auto wanted = [this] {
                return quitting || canEcho() || canArrange() || (more && roomForAll())
                    || (!more && ready == read);
            };
            if (!wanted()) {
                feederWaits = true;
                feederWanted.wait(lock, wanted);
                feederWaits = false;
            }
            if (quitting)
                return;
            while (canEcho()) {
                Job &job = slot(echoed);
                if (echoWhenParsed) {
                    lock.unlock();
                    ChunkWork::echo(job.chunk, echo);
                    job.echoed = true;
                    lock.lock();
                }
                ++echoed;
                if (job.chunk.stopped)
                    end = echoed;
            }
            const size_t readyBefore = ready;
            while (canArrange()) {
                Job &job = slot(ready);
                lock.unlock();
                consumer.arrange(job.chunk);
                job.arranged = true;
                lock.lock();
                ++ready;
            }
            if (ready == end || (!more && ready == read))
                feedingDone = true;
            if (callerWaits && (feedingDone || ready > readyBefore))
                chunkReady.notify_one();
            if (feedingDone)
                return;
            lock.unlock();
            fill(source);
        }
    } catch (...) {
        // The calling thread takes over from the step that failed.
        const std::lock_guard<std::mutex> lock(mutex);
        quitting = true;
        workReady.notify_all();
        chunkReady.notify_all();
    }
}

void ThreadedRead::fill(LineSource &source)
{
    // Waking a sleeping worker costs more than reading a chunk, and the
    // workers, faster than the hand-over, sleep between chunks: the ring is
    // topped up a chunk for each worker at a time, and one worker is woken,
    // who wakes the next (work()).
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (!more || !roomForAll())
            return;
    }
    bool added = false;
    for (size_t chunk = 0; chunk < workers.size() && more; ++chunk) {
        // Only this thread changes read: it needs no lock to be read here.
        Job &job = slot(read);
        job = Job();
        job.chunk.firstLine = source.linesGiven();
        more = source.next(job.chunk.bytes, job.chunk.lineEnds);
        if (!more)
            break;
        // Counted even when the threads are ending: the source has given its
        // lines, and the calling thread takes the ring over.
        const std::lock_guard<std::mutex> lock(mutex);
        ++read;
        added = true;
        if (quitting)
            break;
    }
    if (added)
        workReady.notify_one();
}

bool ThreadedRead::canEcho() const
{
    return echoed < read && echoed < end && slot(echoed).state == Job::Parsed;
}

bool ThreadedRead::canArrange() const
{
    return begun && ready < echoed && slot(ready).rowsMade;
}

bool ThreadedRead::roomForAll() const
{
    const size_t share = workers.size();
    return read - taken + share <= unparsedInFlight && read - handed + share <= jobs.size();
}

bool ThreadedRead::rowsWanted() const
{
    // The first chunk's rows alone until the consumer has taken them.
    return begun && rowMakers < LoadingTuning::rowMakersCap && rowsNext < read
        && (rowsNext == 0 || handed > 0) && slot(rowsNext).state == Job::Parsed;
}

void ThreadedRead::work()
{
    std::unique_lock<std::mutex> lock(mutex);
    try {
        RecordParser workerParser;
        for (;;) {
            workReady.wait(lock, [this] { return quitting || rowsWanted() || taken < read; });
            if (quitting)
                return;
            // The rows of the next chunk first, so that the calling thread
            // gets them soon.
            const bool makingRows = rowsWanted();
            Job &job = makingRows ? slot(rowsNext++) : slot(taken++);
            if (makingRows)
                ++rowMakers;
            else
                job.state = Job::Parsing;
            const bool moreWaiting = rowsWanted() || taken < read;
            lock.unlock();
            if (moreWaiting)
                workReady.notify_one();
            try {
                if (makingRows)
                    ChunkWork::makeRows(job.chunk, consumer);
                else
                    ChunkWork::parse(job.chunk, workerParser, echo, known);
            } catch (...) {
                lock.lock();
                if (!makingRows)
                    job.state = Job::Failed;
                throw;
            }
            lock.lock();
            if (makingRows) {
                job.rowsMade = true;
                --rowMakers;
            } else {
                job.state = Job::Parsed;
            }
            if (rowsWanted() && taken < read)
                workReady.notify_one();
            if (feederWaits && (canEcho() || canArrange()))
                feederWanted.notify_one();
        }
    } catch (...) {
        // The lock is held here. The calling thread takes over.
        quitting = true;
        workReady.notify_all();
        feederWanted.notify_all();
        chunkReady.notify_all();
    }
}

void ThreadedRead::stopThreads()
{
    {
        const std::lock_guard<std::mutex> lock(mutex);
        quitting = true;
    }
    workReady.notify_all();
    feederWanted.notify_all();
    chunkReady.notify_all();
    if (feeder.joinable())
        feeder.join();
    for (std::thread &worker : workers)
        worker.join();
    workers.clear();
}

void ThreadedRead::readOnAlone(LineSource &source)
{
    for (; handed < read && handed < end; ++handed) {
        Job &job = slot(handed);
        handOver(job);
        if (job.chunk.stopped)
            return;
    }
    if (more && handed < end)
        ChunkWork::readAlone(source, ownParser(), echo, consumer, known);
}

void ThreadedRead::handOver(Job &job)
{
    if (job.state != Job::Parsed) {
        ChunkWork::parse(job.chunk, ownParser(), echo, known);
        job.state = Job::Parsed;
        job.rowsMade = false;
    }
    if (!job.rowsMade) {
        ChunkWork::makeRows(job.chunk, consumer);
        job.rowsMade = true;
    }
    if (!job.echoed) {
        ChunkWork::echo(job.chunk, echo);
        job.echoed = true;
    }
    if (!job.arranged) {
        consumer.arrange(job.chunk);
        job.arranged = true;
    }
    consumer.take(job.chunk);
}

RecordParser &ThreadedRead::ownParser()
{
    if (!parser)
        parser = std::make_unique<RecordParser>();
    return *parser;
}
