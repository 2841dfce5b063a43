// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

// libFuzzer target: the direct reading of a line against Json::Reader. Each
// line of the input, and the whole input as one line, goes to both: where
// the direct reading reads a line, the reader must accept it with the same
// bytes for every column's member; and RecordParser must make the same
// record of every line, reading it directly or not, as with the reader
// alone.
#include "datacolumns.h"
#include "flatrecord.h"
#include "flatrecordcheck.h"
#include "recordparser.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

static Json::Reader reader;
static RecordParser parser;

static void check(const char *line, qsizetype length)
{
    FlatRecord::Values values;
    if (FlatRecord::read(line, length, values)) {
        const QByteArray difference = differenceFromJsonReader(reader, line, length, values);
        if (!difference.isEmpty()) {
            fprintf(stderr, "read directly, but %s\n", difference.constData());
            abort();
        }
    }
    Data record;
    Data readersRecord;
    const bool parsed = parser.parse(line, length, record);
    if (parser.parseWithJsonReader(line, length, readersRecord) != parsed)
        abort();
    for (int column = 0; parsed && column < dataColumnCount; ++column) {
        const QString &text = record.*dataColumns[column].field;
        const QString &readersText = readersRecord.*dataColumns[column].field;
        if (text != readersText || text.isNull() != readersText.isNull())
            abort();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const char *const bytes = reinterpret_cast<const char *>(data);
    const qsizetype length = qsizetype(size);
    qsizetype begin = 0;
    for (qsizetype at = 0; at < length; ++at) {
        if (bytes[at] == '\n') {
            check(bytes + begin, at + 1 - begin);
            begin = at + 1;
        }
    }
    if (begin < length)
        check(bytes + begin, length - begin);
    check(bytes, length);
    return 0;
}
