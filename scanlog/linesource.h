// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#ifndef LINESOURCE_H
#define LINESOURCE_H

#include <QByteArray>
#include <QList>

class QFile;

// Cuts a scan log into batches of lines, exactly as QIODevice::readLine on
// the file in text mode would give them, line ends included.
//
// The file is read in large blocks from its descriptor, without touching the
// QFile, as long as no carriage return turns up: readLine in text mode treats
// carriage returns in ways of its own (it drops one that is not followed by a
// line feed where its buffer is refilled), so from the first line that holds
// one, the lines come from readLine itself, read from the start as a plain
// line-by-line read would have. A file cut short or gone while it is read
// ends like its end.
class LineSource
{
public:
    // Reads file, open for reading in text mode, from its position on; at
    // most batchLines lines a batch, blockSize bytes a read.
    LineSource(QFile &file, qsizetype batchLines, qsizetype blockSize);

    // Puts the next batch into the emptied bytes and lineEnds: the lines one
    // after the other, and where each ends in bytes. False at the end of the
    // file, with nothing put.
    bool next(QByteArray &bytes, QList<qsizetype> &lineEnds);

    // The lines given so far.
    qint64 linesGiven() const { return givenLines; }

private:
    void refill(qsizetype begin);
    bool nextByReadLine(QByteArray &bytes, QList<qsizetype> &lineEnds);

    QFile &file;
    const qsizetype batchLines;
    const qsizetype blockSize;
    const int descriptor;
    qint64 offset;
    QByteArray block;
    qsizetype position = 0;
    qsizetype carriageReturn = -1;
    qint64 givenLines = 0;
    bool atEnd = false;
    bool byReadLine = false;
};

#endif // LINESOURCE_H
