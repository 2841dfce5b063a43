// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#ifndef FLATRECORD_H
#define FLATRECORD_H

#include "datacolumns.h"

#include <QByteArrayView>

#include <array>

// A direct reading of the lines that the scanning service writes: a flat
// JSON object whose members' values are all plain strings. Where it reads a
// line, Json::Reader with default features and comments collected (as
// RecordParser calls it) accepts the line too, and the string of each
// column's member holds the same bytes; every other line it leaves to the
// reader (flatrecord.cpp says which, and why).
namespace FlatRecord {

// The bytes between the quotes of each column's member, in the columns'
// order; a null view where the line has no such member.
using Values = std::array<QByteArrayView, dataColumnCount>;

// Reads the length bytes at line into values; false when the line is left to
// Json::Reader (values are then unspecified).
bool read(const char *line, qsizetype length, Values &values);

} // namespace FlatRecord

#endif // FLATRECORD_H
