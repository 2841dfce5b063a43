#include "scanlog.h"

#include "debugoutputbuffer.h"
#include "linesource.h"
#include "recordparser.h"

#include <QDebug>
#include <QFile>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include <sched.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::mutex tuningMutex;
ScanLog::Tuning currentTuning;

const char utf8ByteOrderMark[] = "\xEF\xBB\xBF";

// Parses the lines of chunk, up to the first that does not parse, and makes
// their echo when echo can take it as plain bytes.
void parseChunk(ScanLogChunk &chunk, RecordParser &parser, const DebugOutputBuffer &echo,
                ScanLogConsumer &consumer)
{
    // A chunk whose parsing failed on a worker is parsed again from its
    // lines, which stay until the end.
    chunk.records.clear();
    chunk.echo.clear();
    chunk.rows.reset();
    chunk.stopped = false;
    chunk.echoMade = echo.takesPlainOutput();
    chunk.records.reserve(chunk.lineEnds.size());
    // The echo is the lines and a line end each, give or take what the
    // decoding of bytes that are no UTF-8 changes.
    if (chunk.echoMade)
        chunk.echo.reserve(chunk.bytes.size() + chunk.lineEnds.size());
    QByteArray line;
    qsizetype begin = 0;
    for (qsizetype i = 0; i < chunk.lineEnds.size(); ++i) {
        const qsizetype end = chunk.lineEnds.at(i);
        if (chunk.echoMade) {
            // The echo is the line as a C string: it ends at a NUL byte.
            line.setRawData(chunk.bytes.constData() + begin, end - begin);
            const qsizetype nul = line.indexOf('\0');
            chunk.echo += echo.plainOutput(QString::fromUtf8(nul < 0 ? line : line.first(nul)));
        }
        Data record;
        if (!parser.parse(chunk.bytes.constData() + begin, end - begin, record)) {
            chunk.stopped = true;
            chunk.lineEnds.resize(i + 1);
            break;
        }
        chunk.records.append(std::move(record));
        begin = end;
    }
    chunk.rows = consumer.prepare(chunk.records);
    // Only an echo made line by line on the reading thread needs the lines.
    if (chunk.echoMade)
        chunk.bytes = QByteArray();
}

// Echoes the lines of chunk on the reading thread, then "parse fail" after a
// line that does not parse.
void echoChunk(const ScanLogChunk &chunk, DebugOutputBuffer &echo)
{
    if (chunk.echoMade) {
        echo.addPlainOutput(chunk.echo);
    } else {
        QByteArray line;
        qsizetype begin = 0;
        for (qsizetype end : chunk.lineEnds) {
            line = QByteArray(chunk.bytes.constData() + begin, end - begin);
            qDebug("%s", line.constData());
            begin = end;
        }
    }
    if (chunk.stopped)
        qDebug("parse fail");
}

// Reads the rest of the log on the calling thread alone.
void readAlone(LineSource &source, RecordParser &parser, DebugOutputBuffer &echo,
               ScanLogConsumer &consumer)
{
    for (;;) {
        ScanLogChunk chunk;
        if (!source.next(chunk.bytes, chunk.lineEnds))
            return;
        parseChunk(chunk, parser, echo, consumer);
        echoChunk(chunk, echo);
        consumer.take(chunk);
        if (chunk.stopped)
            return;
    }
}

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

// Chunks are parsed by a few worker threads, in any order; the reading
// thread hands them over in file order, with a few chunks a thread under way.
//
// A worker whose parsing fails (memory runs short, say) ends, and so do the
// others after their chunk: the reading thread parses that chunk and the ones
// no worker took, and then reads the rest of the log alone, as it does when
// no thread can be started at all. A failure on the reading thread itself
// ends the read as it would end a read without threads.
class ThreadedRead
{
public:
    ThreadedRead(int threads, DebugOutputBuffer &echo, ScanLogConsumer &consumer)
        : echo(echo)
        , consumer(consumer)
        , limit(size_t(threads) * LoadingTuning::chunksInFlightPerThread + 2)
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

    bool hasWorkers() const { return !workers.empty(); }

    ~ThreadedRead() { stopWorkers(); }

    void run(LineSource &source)
    {
        bool more = true;
        for (;;) {
            while (more && !alone() && order.size() < limit) {
                auto job = std::make_unique<Job>();
                more = source.next(job->chunk.bytes, job->chunk.lineEnds);
                if (!more)
                    break;
                {
                    const std::lock_guard<std::mutex> lock(mutex);
                    waiting.push_back(job.get());
                }
                workReady.notify_one();
                order.push_back(std::move(job));
            }
            if (order.empty())
                break;
            std::unique_ptr<Job> job = std::move(order.front());
            order.pop_front();
            bool parsed;
            {
                std::unique_lock<std::mutex> lock(mutex);
                jobDone.wait(lock, [&] {
                    return job->state == Job::Done || job->state == Job::Failed
                        || (quitting && job->state == Job::Waiting);
                });
                parsed = job->state == Job::Done;
            }
            if (!parsed)
                parseChunk(job->chunk, ownParser(), echo, consumer);
            echoChunk(job->chunk, echo);
            consumer.take(job->chunk);
            if (job->chunk.stopped) {
                // Nothing after the line that did not parse counts: the
                // chunks under way are dropped once their workers are done.
                stopWorkers();
                return;
            }
        }
        if (more && alone()) {
            stopWorkers();
            readAlone(source, ownParser(), echo, consumer);
        }
    }

private:
    struct Job
    {
        enum State { Waiting, Busy, Done, Failed };
        ScanLogChunk chunk;
        State state = Waiting;
    };

    void work()
    {
        std::unique_lock<std::mutex> lock(mutex);
        try {
            RecordParser parser;
            for (;;) {
                workReady.wait(lock, [&] { return quitting || !waiting.empty(); });
                if (quitting)
                    return;
                Job *job = waiting.front();
                waiting.pop_front();
                job->state = Job::Busy;
                lock.unlock();
                try {
                    parseChunk(job->chunk, parser, echo, consumer);
                } catch (...) {
                    lock.lock();
                    job->state = Job::Failed;
                    throw;
                }
                lock.lock();
                job->state = Job::Done;
                jobDone.notify_all();
            }
        } catch (...) {
            // The lock is held here. The reading thread takes over.
            quitting = true;
            waiting.clear();
            workReady.notify_all();
            jobDone.notify_all();
        }
    }

    bool alone()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return quitting;
    }

    // Lets the workers end after the chunk each is parsing, and joins them.
    void stopWorkers()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            quitting = true;
            waiting.clear();
        }
        workReady.notify_all();
        for (std::thread &worker : workers)
            worker.join();
        workers.clear();
    }

    RecordParser &ownParser()
    {
        if (!parser)
            parser = std::make_unique<RecordParser>();
        return *parser;
    }

    DebugOutputBuffer &echo;
    ScanLogConsumer &consumer;
    const size_t limit;
    std::vector<std::thread> workers;
    // The chunks under way, in file order, and the parser of the reading
    // thread once it parses chunks itself (reading thread only).
    std::deque<std::unique_ptr<Job>> order;
    std::unique_ptr<RecordParser> parser;

    std::mutex mutex;
    std::condition_variable workReady;
    std::condition_variable jobDone;
    std::deque<Job *> waiting;
    bool quitting = false;
};

} // namespace

void ScanLog::setTuning(const Tuning &tuning)
{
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
    return workerThreadsFor(ScanLog::tuning(), logSize);
}

void ScanLog::read(QFile &file, ScanLogConsumer &consumer)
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
        fstat(file.handle(), &status) == 0 ? workerThreadsFor(tuning, status.st_size) : 0;

    LineSource source(file, qMax<qsizetype>(1, tuning.chunkLines),
                      qMax<qsizetype>(1, tuning.blockSize));
    // Every line is echoed; written one by one, the echo would cost about
    // as much as reading the log.
    DebugOutputBuffer echo;
    if (threads > 0) {
        ThreadedRead threaded(threads, echo, consumer);
        if (threaded.hasWorkers()) {
            threaded.run(source);
            return;
        }
    }
    RecordParser parser;
    readAlone(source, parser, echo, consumer);
}
