#include "scanlog.h"

#include "debugoutputbuffer.h"
#include "localetext.h"

#include <QDebug>
#include <QFile>
#include <QHash>

#include <json/json.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include <errno.h>
#include <sched.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::mutex tuningMutex;
ScanLog::Tuning currentTuning;

const char utf8ByteOrderMark[] = "\xEF\xBB\xBF";

// Parses the lines of the scan log into records. Each thread has its own.
class RecordParser
{
public:
    // Parses line into record. A line that is no JSON text, that nests too
    // deep for the reader (which then throws), or whose root is neither an
    // object nor null, does not parse.
    bool parse(const char *line, qsizetype length, Data &record)
    {
        try {
            if (!reader.parse(line, line + length, root, true))
                return false;
        } catch (const Json::Exception &) {
            return false;
        }
        if (!root.isObject() && !root.isNull())
            return false;
        // A member that is missing reads as an empty text, as decoding its
        // empty value would give it: never a null one.
        record = Data{ emptyText(), emptyText(), emptyText(), emptyText(), emptyText() };
        // One pass over the members costs less than five look-ups; a null
        // root has none, and its record stays empty.
        for (auto member = root.begin(); member != root.end(); ++member) {
            const char *nameEnd;
            const char *nameBegin = member.memberName(&nameEnd);
            const QByteArrayView name(nameBegin, nameEnd - nameBegin);
            if (name == "userName")
                record.userName = memberText(*member, &userNames);
            else if (name == "computerName")
                record.computerName = memberText(*member, &computerNames);
            else if (name == "fileName")
                record.fileName = memberText(*member);
            else if (name == "scanTime")
                record.scanTime = memberText(*member);
            else if (name == "scanResult")
                record.scanResult = memberText(*member, &scanResults);
        }
        return true;
    }

private:
    static QString emptyText() { return QStringLiteral(""); }

    // Texts that recur from record to record (user names, computers,
    // results), decoded once and shared by every record that has them.
    class SharedTexts
    {
    public:
        QString text(const char *bytes, qsizetype size, LocaleText &localeText)
        {
            const QByteArray key = QByteArray::fromRawData(bytes, size);
            const auto known = texts.constFind(key);
            if (known != texts.cend())
                return *known;
            QString decoded = localeText.decode(bytes, size);
            // A column of unique values would only fill the table up.
            if (texts.size() < LoadingTuning::recurringTextsCap)
                texts.insert(QByteArray(bytes, size), decoded);
            return decoded;
        }

    private:
        QHash<QByteArray, QString> texts;
    };

    // A member that holds an array or an object has no text; it reads as
    // empty. A value's text ends at its first NUL byte.
    QString memberText(const Json::Value &member, SharedTexts *shared = nullptr)
    {
        const char *begin;
        const char *end;
        std::string converted;
        if (!member.getString(&begin, &end)) {
            if (member.isArray() || member.isObject())
                return emptyText();
            converted = member.asString();
            begin = converted.data();
            end = begin + converted.size();
        }
        if (const void *nul = memchr(begin, '\0', size_t(end - begin)))
            end = static_cast<const char *>(nul);
        if (begin == end)
            return emptyText();
        if (shared)
            return shared->text(begin, end - begin, localeText);
        return localeText.decode(begin, end - begin);
    }

    // One reader and one value serve all lines: parse() replaces the value.
    Json::Reader reader;
    Json::Value root;
    LocaleText localeText;
    SharedTexts userNames;
    SharedTexts computerNames;
    SharedTexts scanResults;
};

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

// Cuts the log into chunks of lines, as QIODevice::readLine would give them.
// The file is read in large blocks from its descriptor, without touching the
// QFile, as long as no carriage return turns up: readLine in text mode treats
// carriage returns in ways of its own (it drops one that is not followed by a
// line feed where its buffer is refilled), so from the first line that holds
// one, the lines come from readLine itself, read from the start as a plain
// line-by-line read would have.
class LineSource
{
public:
    LineSource(QFile &file, qsizetype chunkLines, qsizetype blockSize)
        : file(file), chunkLines(chunkLines), blockSize(blockSize), descriptor(file.handle()),
          offset(file.pos())
    {
    }

    // The next chunk's lines, or false at the end of the file.
    bool next(ScanLogChunk &chunk)
    {
        if (byReadLine)
            return nextByReadLine(chunk);
        qsizetype begin = position;
        // A long line is searched for its end once, not from its start again
        // after each block.
        qsizetype searched = position;
        for (;;) {
            if (chunk.lineEnds.size() == chunkLines)
                break;
            const qsizetype limit = carriageReturn >= 0 ? carriageReturn : block.size();
            searched = qMax(searched, position);
            const void *lineFeed = memchr(block.constData() + searched, '\n', size_t(limit - searched));
            if (lineFeed) {
                position = static_cast<const char *>(lineFeed) - block.constData() + 1;
                chunk.lineEnds.append(position - begin);
                continue;
            }
            searched = limit;
            if (carriageReturn >= 0)
                break;
            if (atEnd) {
                // The last line may lack its line end.
                if (position < block.size()) {
                    position = block.size();
                    chunk.lineEnds.append(position - begin);
                }
                break;
            }
            refill(begin);
            searched -= begin;
            begin = 0;
        }
        givenLines += chunk.lineEnds.size();
        if (!chunk.lineEnds.isEmpty()) {
            chunk.bytes = QByteArray(block.constData() + begin, position - begin);
            return true;
        }
        if (carriageReturn < 0)
            return false;
        // The line that holds the carriage return, and all after it, come
        // from readLine, which skips the lines already given.
        byReadLine = true;
        block = QByteArray();
        for (qsizetype line = 0; line < givenLines && !file.atEnd(); ++line)
            file.readLine();
        return nextByReadLine(chunk);
    }

private:
    // Reads the next block after the bytes from begin on, which move to the
    // front of the block.
    void refill(qsizetype begin)
    {
        block.remove(0, begin);
        position -= begin;
        const qsizetype kept = block.size();
        block.resize(kept + blockSize);
        ssize_t got;
        do {
            got = pread(descriptor, block.data() + kept, size_t(blockSize), offset);
        } while (got < 0 && errno == EINTR);
        // A file cut short or gone ends the reading like its end.
        if (got <= 0) {
            got = 0;
            atEnd = true;
        }
        block.resize(kept + got);
        offset += got;
        if (const void *cr = memchr(block.constData() + kept, '\r', size_t(got)))
            carriageReturn = static_cast<const char *>(cr) - block.constData();
    }

    bool nextByReadLine(ScanLogChunk &chunk)
    {
        while (chunk.lineEnds.size() < chunkLines && !file.atEnd()) {
            chunk.bytes += file.readLine();
            chunk.lineEnds.append(chunk.bytes.size());
        }
        return !chunk.lineEnds.isEmpty();
    }

    QFile &file;
    const qsizetype chunkLines;
    const qsizetype blockSize;
    const int descriptor;
    qint64 offset;
    QByteArray block;
    qsizetype position = 0;
    qsizetype carriageReturn = -1;
    qsizetype givenLines = 0;
    bool atEnd = false;
    bool byReadLine = false;
};

// Reads the rest of the log on the calling thread alone.
void readAlone(LineSource &source, RecordParser &parser, DebugOutputBuffer &echo,
               ScanLogConsumer &consumer)
{
    for (;;) {
        ScanLogChunk chunk;
        if (!source.next(chunk))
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
        : echo(echo), consumer(consumer), limit(size_t(threads) * LoadingTuning::chunksInFlightPerThread + 2)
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
                more = source.next(job->chunk);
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

    const Tuning tuning = ScanLog::tuning();
    int threads = tuning.threads > 0 ? tuning.threads : qMin(usableCores(), LoadingTuning::threadCap);
    if (tuning.threads <= 0 && threads == 1)
        threads = 0;
    struct stat status;
    if (fstat(file.handle(), &status) != 0 || status.st_size < tuning.threadedFrom)
        threads = 0;

    LineSource source(file, qMax<qsizetype>(1, tuning.chunkLines), qMax<qsizetype>(1, tuning.blockSize));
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
