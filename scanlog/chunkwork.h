// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#ifndef CHUNKWORK_H
#define CHUNKWORK_H

#include "scanlog.h"

class DebugOutputBuffer;
class LineSource;
class RecordParser;

// The work the reading does on each chunk of the scan log, on whichever
// thread does it.
namespace ChunkWork {

// Parses the lines of chunk, up to the first that does not parse, and makes
// their echo when echo can take it as plain bytes; where known holds the
// chunk's very lines, it only tells how many of them count, and the chunk is
// held. It can run again on the same chunk, after a failure on another
// thread, say: its lines stay.
void parse(ScanLogChunk &chunk, RecordParser &parser, const DebugOutputBuffer &echo,
           const KnownChunks &known);

// Has the consumer make the rows of the parsed chunk.
void makeRows(ScanLogChunk &chunk, ScanLogConsumer &consumer);

// Echoes the lines of chunk on the reading thread, then "parse fail" after a
// line that does not parse.
void echo(const ScanLogChunk &chunk, DebugOutputBuffer &echo);

// Reads the rest of the log on the calling thread alone.
void readAlone(LineSource &source, RecordParser &parser, DebugOutputBuffer &echo,
               ScanLogConsumer &consumer, const KnownChunks &known);

} // namespace ChunkWork

#endif // CHUNKWORK_H
