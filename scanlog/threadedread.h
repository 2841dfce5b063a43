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

// One read of the scan log on threads, so that the calling thread does
// little but take the chunks in file order. A feeding thread reads the
// chunks into a ring made once; the workers parse them, in any order, and
// have the consumer make their rows; the feeding thread echoes them (when the
// echo can be made away from the calling thread) and has the consumer arrange
// them, in file order. The threads start with the read and end, joined,
// before run() returns.
//
// The rows are made once the consumer's begin() has returned, in file order,
// by a few workers at a time (LoadingTuning::rowMakersCap); those of the
// first chunk alone, until the consumer has taken it, while the workers only
// parse, ahead as far as the ring lets them: taking the first chunk may
// empty the table of a log that was replaced, and making rows meanwhile
// would slow the emptying down, as both would take and give back the same
// memory.
//
// A failure anywhere (memory that runs short, say) ends every thread: the
// calling thread then goes on alone from the first chunk it has not taken,
// doing what is left of the ring, and then reads the rest of the log, as it
// does when no thread can be started at all. A failure while it is alone
// ends the read (std::bad_alloc leaves run()).
class ThreadedRead
{
public:
    // Passes over the chunks of known as ChunkWork::parse does.
    ThreadedRead(int threads, DebugOutputBuffer &echo, ScanLogConsumer &consumer,
                 const KnownChunks &known);
    ~ThreadedRead();

    bool hasWorkers() const { return !workers.empty(); }

    // Calls the consumer's begin() once the threads are at work, then hands
    // it every chunk.
    void run(LineSource &source);

private:
    Q_DISABLE_COPY(ThreadedRead)

    struct Job
    {
        enum State { Waiting, Parsing, Parsed, Failed };
        ScanLogChunk chunk;
        State state = Waiting;
        // What has been done of it already: by the threads, or by the calling
        // thread when handing it over failed after that.
        bool rowsMade = false;
        bool echoed = false;
        bool arranged = false;
    };

    // The feeding thread's loop.
    void feed(LineSource &source);
    // Reads a chunk for each worker once the ring has room for them; called
    // without the mutex.
    void fill(LineSource &source);
    // What the feeding thread can do next; called with the mutex.
    bool canEcho() const;
    bool canArrange() const;
    bool roomForAll() const;
    // The rows of the next chunk in file order can be made; called with the
    // mutex.
    bool rowsWanted() const;
    void work();
    // Ends every thread, letting each finish the step it is on, and joins
    // them.
    void stopThreads();
    // The calling thread alone, from the first chunk not handed over on.
    void readOnAlone(LineSource &source);
    void handOver(Job &job);
    RecordParser &ownParser();
    Job &slot(size_t sequence) { return jobs[sequence % jobs.size()]; }
    const Job &slot(size_t sequence) const { return jobs[sequence % jobs.size()]; }

    DebugOutputBuffer &echo;
    ScanLogConsumer &consumer;
    const KnownChunks &known;
    // Made by the feeding thread, when the echo can be made on any thread.
    const bool echoWhenParsed;
    // Chunks read and not parsed yet, at most: a few a worker.
    const size_t unparsedInFlight;
    std::vector<std::thread> workers;
    std::thread feeder;
    // The chunks under way, by sequence number: read into the ring by the
    // feeding thread up to read; taken by the workers to parse up to taken;
    // taken by the workers to make their rows, in file order, up to
    // rowsNext; echoed, in file order, up to echoed; arranged, with their
    // rows made, up to ready; handed over by the calling thread up to
    // handed. Changed under the mutex; a chunk's contents belong to whoever
    // its state gives them to.
    std::vector<Job> jobs;
    size_t read = 0;
    size_t taken = 0;
    size_t rowsNext = 0;
    // The workers making rows now.
    int rowMakers = 0;
    size_t echoed = 0;
    size_t ready = 0;
    size_t handed = 0;
    // The chunk after the one whose line did not parse: nothing from here on
    // is echoed or handed over.
    size_t end = size_t(-1);
    // The source has more lines: the feeding thread's while it runs.
    bool more = true;
    // The parser of the calling thread once it parses chunks itself.
    std::unique_ptr<RecordParser> parser;

    std::mutex mutex;
    std::condition_variable workReady;
    std::condition_variable feederWanted;
    std::condition_variable chunkReady;
    // The consumer's begin() has returned: rows can be made and chunks
    // arranged.
    bool begun = false;
    // No chunk past ready will be: the log has ended, or a chunk ended it.
    bool feedingDone = false;
    bool quitting = false;
    bool feederWaits = false;
    bool callerWaits = false;
};

#endif // THREADEDREAD_H
