// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "testrecord.h"

#include "datacolumns.h"

#include <algorithm>

// Turns one record of test texts into a JSON log line and into the row a table should show. Both
// walk dataColumns, so the line's members and the row's cells share one column order. A null text
// stands for a column that was not given: lineOf leaves its member out and rowOf passes it on as a
// blank cell. The constructor therefore turns a null that a test does give into an empty text.
TestRecord::TestRecord(std::initializer_list<Text> texts)
{
    for (const auto &[field, text] : texts)
        this->texts.*field = text.isNull() ? QStringLiteral("") : text;
}

// text as a JSON string, quotes and all.
static QByteArray jsonString(const QString &text)
{
    QByteArray quoted = "\"";
    for (const char byte : text.toUtf8()) {
        if (byte == '"' || byte == '\\')
            quoted += '\\';
        if (uchar(byte) < 0x20)
            quoted += "\\u" + QByteArray::number(uchar(byte), 16).rightJustified(4, '0');
        else
            quoted += byte;
    }
    return quoted + '"';
}

static QByteArray lineOf(const Data &texts, bool reversed)
{
    QList<QByteArray> members;
    for (const DataColumn &column : dataColumns) {
        const QString &text = texts.*column.field;
        if (!text.isNull())
            members << jsonString(QString::fromLatin1(column.jsonMember)) + ':' + jsonString(text);
    }
    if (reversed)
        std::reverse(members.begin(), members.end());
    return '{' + members.join(',') + '}';
}

QByteArray TestRecord::line() const
{
    return lineOf(texts, false);
}

QByteArray TestRecord::reversedLine() const
{
    return lineOf(texts, true);
}

QStringList TestRecord::row() const
{
    return rowOf(texts);
}

QStringList rowOf(const Data &record)
{
    QStringList row;
    for (const DataColumn &column : dataColumns)
        row << record.*column.field;
    return row;
}

QList<QStringList> rowsOf(const QList<Data> &records)
{
    QList<QStringList> rows;
    rows.reserve(records.size());
    for (const Data &record : records)
        rows << rowOf(record);
    return rows;
}
