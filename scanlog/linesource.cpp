// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "linesource.h"

#include <QFile>

#include <errno.h>
#include <string.h>
#include <unistd.h>

LineSource::LineSource(QFile &file, qsizetype batchLines, qsizetype blockSize)
    : file(file)
    , batchLines(batchLines)
    , blockSize(blockSize)
    , descriptor(file.handle())
    , offset(file.pos())
{
}

bool LineSource::next(QByteArray &bytes, QList<qsizetype> &lineEnds)
{
    bytes.clear();
    lineEnds.clear();
    if (byReadLine)
        return nextByReadLine(bytes, lineEnds);
    qsizetype begin = position;
    // A long line is searched for its end once, not from its start again
    // after each block.
    qsizetype searched = position;
    try {
        for (;;) {
            if (lineEnds.size() == batchLines)
                break;
            const qsizetype limit = carriageReturn >= 0 ? carriageReturn : block.size();
            searched = qMax(searched, position);
            const void *lineFeed =
                memchr(block.constData() + searched, '\n', size_t(limit - searched));
            if (lineFeed) {
                position = static_cast<const char *>(lineFeed) - block.constData() + 1;
                lineEnds.append(position - begin);
                continue;
            }
            searched = limit;
            if (carriageReturn >= 0)
                break;
            if (atEnd) {
                // The last line may lack its line end.
                if (position < block.size()) {
                    position = block.size();
                    lineEnds.append(position - begin);
                }
                break;
            }
            refill(begin);
            searched -= begin;
            begin = 0;
        }
        if (!lineEnds.isEmpty())
            bytes = QByteArray(block.constData() + begin, position - begin);
    } catch (...) {
        // Where memory ran short, the batch can be asked for again: the
        // block still holds its lines, from begin on.
        position = begin;
        throw;
    }
    givenLines += lineEnds.size();
    if (!lineEnds.isEmpty())
        return true;
    if (carriageReturn < 0)
        return false;
    // The line that holds the carriage return, and all after it, come from
    // readLine, which skips the lines already given.
    byReadLine = true;
    block = QByteArray();
    for (qsizetype line = 0; line < givenLines && !file.atEnd(); ++line)
        file.readLine();
    return nextByReadLine(bytes, lineEnds);
}

// Reads the next block after the bytes from begin on, which move to the front
// of the block. The block grows before they move: where that fails, nothing
// has changed.
void LineSource::refill(qsizetype begin)
{
    block.resize(block.size() + blockSize);
    block.remove(0, begin);
    position -= begin;
    const qsizetype kept = block.size() - blockSize;
    ssize_t got;
    do {
        got = pread(descriptor, block.data() + kept, size_t(blockSize), offset);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) {
        got = 0;
        atEnd = true;
    }
    block.resize(kept + got);
    offset += got;
    if (const void *cr = memchr(block.constData() + kept, '\r', size_t(got)))
        carriageReturn = static_cast<const char *>(cr) - block.constData();
}

bool LineSource::nextByReadLine(QByteArray &bytes, QList<qsizetype> &lineEnds)
{
    while (lineEnds.size() < batchLines && !file.atEnd()) {
        bytes += file.readLine();
        lineEnds.append(bytes.size());
    }
    givenLines += lineEnds.size();
    return !lineEnds.isEmpty();
}
