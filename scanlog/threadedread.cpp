// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "threadedread.h"

#include "chunkwork.h"
#include "linesource.h"
#include "recordparser.h"

#include <new>

ThreadedRead::ThreadedRead(int threads, DebugOutputBuffer &echo, ScanLogConsumer &consumer)
    : echo(echo)
    , consumer(consumer)
    , jobs(size_t(LoadingTuning::chunksInFlight(threads)))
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
    stopWorkers();
}

void ThreadedRead::run(LineSource &source)
{
    for (;;) {
        try {
            readOn(source);
            return;
        } catch (const std::bad_alloc &) {
            if (!hasWorkers())
                throw;
            // What the workers hold (their stacks, the chunks they parse) is
            // what the reading thread lacks, and it can do their work.
            stopWorkers();
        }
    }
}

void ThreadedRead::readOn(LineSource &source)
{
    for (;;) {
        fill(source);
        if (handed == read)
            break;
        Job &job = slot(handed);
        handOver(job);
        const bool stopped = job.chunk.stopped;
        job = Job();
        ++handed;
        if (stopped) {
            // Nothing after the line that did not parse counts: the chunks
            // under way are dropped once their workers are done.
            stopWorkers();
            return;
        }
    }
    if (more) {
        stopWorkers();
        ChunkWork::readAlone(source, ownParser(), echo, consumer);
    }
}

void ThreadedRead::fill(LineSource &source)
{
    // Waking a sleeping worker costs the waker more than reading a chunk, and
    // the workers, faster than the handing over, sleep between chunks: the
    // ring is topped up only once a chunk for each worker is free, and one
    // worker is woken, who wakes the next (work()).
    if (read - handed + workers.size() > jobs.size())
        return;
    bool added = false;
    while (more && !alone() && read - handed < jobs.size()) {
        Job &job = slot(read);
        more = source.next(job.chunk.bytes, job.chunk.lineEnds);
        if (!more)
            break;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            job.state = Job::Waiting;
            ++read;
        }
        added = true;
    }
    if (added)
        workReady.notify_one();
}

void ThreadedRead::handOver(Job &job)
{
    bool parsed;
    {
        std::unique_lock<std::mutex> lock(mutex);
        jobDone.wait(lock, [&] {
            return job.state == Job::Done || job.state == Job::Failed
                || (quitting && job.state == Job::Waiting);
        });
        parsed = job.state == Job::Done;
    }
    if (!parsed) {
        ChunkWork::parse(job.chunk, ownParser(), echo, consumer);
        const std::lock_guard<std::mutex> lock(mutex);
        job.state = Job::Done;
    }
    if (!job.echoed) {
        ChunkWork::echo(job.chunk, echo);
        job.echoed = true;
    }
    consumer.take(job.chunk);
}

void ThreadedRead::work()
{
    std::unique_lock<std::mutex> lock(mutex);
    try {
        RecordParser workerParser;
        for (;;) {
            workReady.wait(lock, [&] { return quitting || taken < read; });
            if (quitting)
                return;
            Job &job = slot(taken++);
            job.state = Job::Busy;
            const bool moreWaiting = taken < read;
            lock.unlock();
            if (moreWaiting)
                workReady.notify_one();
            try {
                ChunkWork::parse(job.chunk, workerParser, echo, consumer);
            } catch (...) {
                lock.lock();
                job.state = Job::Failed;
                throw;
            }
            lock.lock();
            job.state = Job::Done;
            jobDone.notify_all();
        }
    } catch (...) {
        // The lock is held here. The reading thread takes over.
        quitting = true;
        workReady.notify_all();
        jobDone.notify_all();
    }
}

bool ThreadedRead::alone()
{
    const std::lock_guard<std::mutex> lock(mutex);
    return quitting;
}

void ThreadedRead::stopWorkers()
{
    {
        const std::lock_guard<std::mutex> lock(mutex);
        quitting = true;
    }
    workReady.notify_all();
    jobDone.notify_all();
    for (std::thread &worker : workers)
        worker.join();
    workers.clear();
}

RecordParser &ThreadedRead::ownParser()
{
    if (!parser)
        parser = std::make_unique<RecordParser>();
    return *parser;
}
