// SPDX-FileCopyrightText: 2027 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#ifndef KNOWNCHUNKS_H
#define KNOWNCHUNKS_H

#include <QByteArray>
#include <QList>

// What a read saw of one chunk of the scan log: which lines of the log it
// held, a digest of their bytes, and how many of them counted.
struct ChunkDigest
{
    // The lines of the log before the chunk, and the lines read into it.
    qint64 firstLine = 0;
    qsizetype lines = 0;
    // XXH3's 128-bit digest of the lines' bytes. A chunk that differs yet
    // has the same digest is out of reach in practice (one in 2^128); and
    // whoever could craft one writes the log, and with it the table,
    // anyway.
    quint64 low = 0;
    quint64 high = 0;
    // The lines up to the first that did not parse, that one included, or
    // all of them; and whether one did not.
    qsizetype parsedLines = 0;
    bool stopped = false;

    // The lines of bytes, the first of them the log's firstLine; parsedLines
    // and stopped are left for the parse to tell.
    static ChunkDigest of(qint64 firstLine, const QByteArray &bytes, qsizetype lines);
};

// The chunks that the rows of a table come from, in file order, as the read
// that filled it saw them: a later read of the log passes over the chunks
// that still hold the very same lines, whose rows the table has.
class KnownChunks
{
public:
    // The known chunk of the same lines as read (the same first line, as
    // many lines, the same bytes), or nullptr. Safe on any thread while the
    // list does not change.
    const ChunkDigest *find(const ChunkDigest &read) const;

    QList<ChunkDigest> chunks;
};

#endif // KNOWNCHUNKS_H
