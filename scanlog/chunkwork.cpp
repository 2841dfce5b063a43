// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "chunkwork.h"

#include "debugoutputbuffer.h"
#include "linesource.h"
#include "recordparser.h"

#include <QDebug>

void ChunkWork::parse(ScanLogChunk &chunk, RecordParser &parser, const DebugOutputBuffer &echo)
{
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
    qsizetype begin = 0;
    for (qsizetype i = 0; i < chunk.lineEnds.size(); ++i) {
        const qsizetype end = chunk.lineEnds.at(i);
        if (chunk.echoMade) {
            // The echo is the line as a C string: it ends at a NUL byte.
            QByteArrayView line(chunk.bytes.constData() + begin, end - begin);
            const qsizetype nul = line.indexOf('\0');
            echo.addPlainOutputOfUtf8(chunk.echo, nul < 0 ? line : line.first(nul));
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
                          ScanLogConsumer &consumer)
{
    for (;;) {
        ScanLogChunk chunk;
        if (!source.next(chunk.bytes, chunk.lineEnds))
            return;
        parse(chunk, parser, echo);
        makeRows(chunk, consumer);
        ChunkWork::echo(chunk, echo);
        consumer.arrange(chunk);
        consumer.take(chunk);
        if (chunk.stopped)
            return;
    }
}
