// SPDX-FileCopyrightText: 2027 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "knownchunks.h"

#include <xxhash.h>

#include <algorithm>

ChunkDigest ChunkDigest::of(qint64 firstLine, const QByteArray &bytes, qsizetype lines)
{
    const XXH128_hash_t digest = XXH3_128bits(bytes.constData(), size_t(bytes.size()));
    ChunkDigest chunk;
    chunk.firstLine = firstLine;
    chunk.lines = lines;
    chunk.low = digest.low64;
    chunk.high = digest.high64;
    return chunk;
}

const ChunkDigest *KnownChunks::find(const ChunkDigest &read) const
{
    const auto known = std::lower_bound(
        chunks.cbegin(), chunks.cend(), read.firstLine,
        [](const ChunkDigest &chunk, qint64 line) { return chunk.firstLine < line; });
    if (known == chunks.cend() || known->firstLine != read.firstLine || known->lines != read.lines
        || known->low != read.low || known->high != read.high)
        return nullptr;
    return &*known;
}
