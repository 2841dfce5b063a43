// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#ifndef DATACOLUMNS_H
#define DATACOLUMNS_H

#include "data.h"

#include <QtGlobal>

#include <iterator>

// A column of the table: where its text comes from and what heads it.
struct DataColumn
{
    // The member of a log line's JSON object that holds the text.
    const char *jsonMember;
    QString Data::*field;
    // Its part of dataHeaderSourceText.
    const char *header;
    // Its texts recur from record to record (users, computers, results):
    // each is decoded once by each parser, and its item made once a chunk
    // and then copied for the chunk's other rows.
    bool textsRecur;
};

// The columns, in the table's order.
inline constexpr DataColumn dataColumns[] = {
    { "userName", &Data::userName, "UserName", true },
    { "computerName", &Data::computerName, "Computer", true },
    { "fileName", &Data::fileName, "FileName", false },
    { "scanTime", &Data::scanTime, "ScanTime", false },
    { "scanResult", &Data::scanResult, "ScanResult", true },
};
inline constexpr int dataColumnCount = int(std::size(dataColumns));

// The headers as the translators see them: one text, the columns' headers in
// order, split at each "," once translated.
inline constexpr char dataHeaderSourceText[] =
    QT_TRANSLATE_NOOP("MainWindow", "UserName,Computer,FileName,ScanTime,ScanResult");

namespace DataColumns {
constexpr bool headersMatch(const char *joined)
{
    for (int column = 0; column < dataColumnCount; ++column) {
        if (column > 0 && *joined++ != ',')
            return false;
        for (const char *header = dataColumns[column].header; *header; ++header) {
            if (*joined++ != *header)
                return false;
        }
    }
    return *joined == '\0';
}
} // namespace DataColumns
static_assert(DataColumns::headersMatch(dataHeaderSourceText),
              "dataHeaderSourceText must be the columns' headers, joined by commas");

#endif // DATACOLUMNS_H
