// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "chunkwork.h"

#include "debugoutputbuffer.h"
#include "linesource.h"
#include "recordparser.h"

#include <QDebug>

void ChunkWork::parse(ScanLogChunk &chunk, RecordParser &parser, const DebugOutputBuffer &echo,
                      const KnownChunks &known)
{
    chunk.records.clear();
    chunk.echo.clear();
    chunk.rows.reset();
    chunk.digest = ChunkDigest::of(chunk.firstLine, chunk.bytes, chunk.lineEnds.size());
    const ChunkDigest *seen = known.find(chunk.digest);
    chunk.held = seen;
    chunk.stopped = false;
    chunk.echoMade = echo.takesPlainOutput();
    // The lines that count: up to the first that does not parse, which the
    // same bytes at the same place make the same line as before.
    qsizetype counted = chunk.lineEnds.size();
    bool stopped = false;
    if (seen) {
        counted = seen->parsedLines;
        stopped = seen->stopped;
    } else {
        chunk.records.reserve(chunk.lineEnds.size());
        qsizetype begin = 0;
        for (qsizetype i = 0; i < chunk.lineEnds.size(); ++i) {
            const qsizetype end = chunk.lineEnds.at(i);
            Data record;
            if (!parser.parse(chunk.bytes.constData() + begin, end - begin, record)) {
                counted = i + 1;
                stopped = true;
                break;
            }
            chunk.records.append(std::move(record));
            begin = end;
        }
    }
    if (chunk.echoMade && !echo.printsNothing()) {
        // The echo is the lines and a line end each, give or take what the
        // decoding of bytes that are no UTF-8 changes.
        chunk.echo.reserve(chunk.lineEnds.at(counted - 1) + counted);
        qsizetype begin = 0;
        for (qsizetype i = 0; i < counted; ++i) {
            const qsizetype end = chunk.lineEnds.at(i);
            // The echo is the line as a C string: it ends at a NUL byte.
            QByteArrayView line(chunk.bytes.constData() + begin, end - begin);
            const qsizetype nul = line.indexOf('\0');
            echo.addPlainOutputOfUtf8(chunk.echo, nul < 0 ? line : line.first(nul));
            begin = end;
        }
    }
    // Nothing fails from here on: a second run finds the lines as read.
    chunk.lineEnds.resize(counted);
    chunk.stopped = stopped;
    chunk.digest.parsedLines = counted;
    chunk.digest.stopped = stopped;
    // Only an echo made line by line on the reading thread needs the lines.
    if (chunk.echoMade)
        chunk.bytes = QByteArray();
}

void ChunkWork::makeRows(ScanLogChunk &chunk, ScanLogConsumer &consumer)
{
    chunk.rows = consumer.prepare(chunk.records);
}

void ChunkWork::echo(const ScanLogChunk &chunk, DebugOutputBuffer &echo)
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

void ChunkWork::readAlone(LineSource &source, RecordParser &parser, DebugOutputBuffer &echo,
                          ScanLogConsumer &consumer, const KnownChunks &known)
{
    for (;;) {
        ScanLogChunk chunk;
        chunk.firstLine = source.linesGiven();
        if (!source.next(chunk.bytes, chunk.lineEnds))
            return;
        parse(chunk, parser, echo, known);
        makeRows(chunk, consumer);
        ChunkWork::echo(chunk, echo);
        consumer.arrange(chunk);
        consumer.take(chunk);
        if (chunk.stopped)
            return;
    }
}
