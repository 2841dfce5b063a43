// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#ifndef THREADEDREAD_H
#define THREADEDREAD_H

#include "scanlog.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class DebugOutputBuffer;
class LineSource;
class RecordParser;

// One read of the scan log whose chunks are parsed by a few worker threads,
// in any order, while the reading thread hands them over in file order, with
// a few chunks a thread under way. The workers start with it and end, joined,
// before run() returns.
//
// A worker whose parsing fails (memory runs short, say) ends, and so do the
// others after their chunk: the reading thread parses that chunk and the ones
// no worker took, and then reads the rest of the log alone, as it does when
// no thread can be started at all. When memory runs short on the reading
// thread itself, the workers end too, giving back what they hold, and the
// reading thread goes on alone from the step that failed; a failure while it
// is alone ends the read (std::bad_alloc leaves run()).
class ThreadedRead
{
public:
    ThreadedRead(int threads, DebugOutputBuffer &echo, ScanLogConsumer &consumer);
    ~ThreadedRead();

    bool hasWorkers() const { return !workers.empty(); }

    void run(LineSource &source);

private:
    Q_DISABLE_COPY(ThreadedRead)

    struct Job
    {
        enum State { Waiting, Busy, Done, Failed };
        ScanLogChunk chunk;
        State state = Waiting;
        // Echoed already, when handing it over failed after the echo.
        bool echoed = false;
    };

    // Reads on from wherever the last call stopped; each step can be taken
    // again after a failure.
    void readOn(LineSource &source);
    // Once a chunk for each worker is free, reads chunks for the workers
    // until as many as may be are under way.
    void fill(LineSource &source);
    void handOver(Job &job);
    void work();
    bool alone();
    // Lets the workers end after the chunk each is parsing, and joins them.
    void stopWorkers();
    RecordParser &ownParser();
    Job &slot(size_t sequence) { return jobs[sequence % jobs.size()]; }

    DebugOutputBuffer &echo;
    ScanLogConsumer &consumer;
    std::vector<std::thread> workers;
    // The chunks under way, in a ring made once, so that putting a chunk
    // under way needs no memory of its own: those from handed to read, the
    // workers taking them from taken on. Only the reading thread changes
    // handed and more, and read, under the mutex.
    std::vector<Job> jobs;
    size_t handed = 0;
    size_t read = 0;
    bool more = true;
    // The parser of the reading thread once it parses chunks itself.
    std::unique_ptr<RecordParser> parser;

    std::mutex mutex;
    std::condition_variable workReady;
    std::condition_variable jobDone;
    size_t taken = 0;
    bool quitting = false;
};

#endif // THREADEDREAD_H
