// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#ifndef FLATRECORDCHECK_H
#define FLATRECORDCHECK_H

#include "datacolumns.h"
#include "flatrecord.h"

#include <QByteArray>

#include <json/json.h>

#include <string.h>

// How Json::Reader, called as RecordParser calls it (default features,
// comments collected), differs on a line from what FlatRecord read of it
// into values: empty where it accepts the line, its root is an object, and
// each column's member is a string of the bytes that FlatRecord found, or is
// missing where FlatRecord found none. The tests and the fuzz target share
// it.
inline QByteArray differenceFromJsonReader(Json::Reader &reader, const char *line, qsizetype length,
                                           const FlatRecord::Values &values)
{
    Json::Value root;
    try {
        if (!reader.parse(line, line + length, root, true))
            return "Json::Reader refuses the line";
    } catch (const Json::Exception &error) {
        return QByteArray("Json::Reader throws: ") + error.what();
    }
    if (!root.isObject())
        return "the root is no object";
    for (int column = 0; column < dataColumnCount; ++column) {
        const char *key = dataColumns[column].jsonMember;
        const Json::Value *member = root.find(key, key + strlen(key));
        const char *begin;
        const char *end;
        if (values[column].isNull()) {
            if (member)
                return QByteArray(key) + " is there, but not to the direct reading";
        } else if (!member || !member->getString(&begin, &end)) {
            return QByteArray(key) + " holds no string";
        } else if (QByteArrayView(begin, end - begin) != values[column]) {
            return QByteArray(key) + " holds other bytes";
        }
    }
    return {};
}

#endif // FLATRECORDCHECK_H
