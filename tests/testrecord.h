// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#ifndef TESTRECORD_H
#define TESTRECORD_H

#include "data.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>

// A record as a test writes it: the texts of some of its columns, each named
// by its record member, { &Data::userName, "alice" }. The log line that
// carries them and the row the table shows of them both follow the column
// table (datacolumns.h): a column that the test does not name is missing
// from the line and empty in the row, so a new column changes no test.
class TestRecord
{
public:
    using Text = std::pair<QString Data::*, QString>;

    TestRecord(std::initializer_list<Text> texts = {});

    // The log line, without its line end: each text given, under its
    // column's JSON member, in the columns' order.
    QByteArray line() const;
    // The same members the other way round, which the reader does not mind.
    QByteArray reversedLine() const;
    // The row the table shows: each column's text, empty where none was
    // given.
    QStringList row() const;

private:
    // Null where no text was given.
    Data texts;
};

// The row the table shows of record, and the rows of records: each
// column's text, in the columns' order.
QStringList rowOf(const Data &record);
QList<QStringList> rowsOf(const QList<Data> &records);

#endif // TESTRECORD_H
