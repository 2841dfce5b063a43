// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "recordparser.h"

#include "flatrecord.h"
#include "loadingtuning.h"

#include <algorithm>
#include <new>

#include <string.h>

namespace {

QString emptyText()
{
    return QStringLiteral("");
}

} // namespace

bool RecordParser::parse(const char *line, qsizetype length, Data &record)
{
    // The lines of the scanning service's shape are read directly, as
    // Json::Reader reads them, in a fraction of its time (see
    // docs/performance.md); the rest are its to read.
    FlatRecord::Values values;
    if (!FlatRecord::read(line, length, values))
        return parseWithJsonReader(line, length, record);
    // Its values hold no NUL byte to cut them at.
    for (int column = 0; column < dataColumnCount; ++column)
        record.*dataColumns[column].field = columnText(values[column], column);
    return true;
}

bool RecordParser::parseWithJsonReader(const char *line, qsizetype length, Data &record)
{
    try {
        if (!reader.parse(line, line + length, root, true))
            return false;
    } catch (const Json::Exception &error) {
        // The library throws its own errors for a failed malloc of a text
        // and for lines it refuses (nested past its depth limit, a text too
        // long for it): only the message tells them apart.
        if (strstr(error.what(), "Failed to allocate"))
            throw std::bad_alloc();
        return false;
    }
    if (!root.isObject() && !root.isNull())
        return false;
    // A member that is missing reads as an empty text, as decoding its empty
    // value would give it.
    for (const DataColumn &column : dataColumns)
        record.*column.field = emptyText();
    // One pass over the members costs less than a look-up for each column; a
    // null root has none, and its record stays empty.
    for (auto member = root.begin(); member != root.end(); ++member) {
        const char *nameEnd;
        const char *nameBegin = member.memberName(&nameEnd);
        const QByteArrayView name(nameBegin, nameEnd - nameBegin);
        for (int column = 0; column < dataColumnCount; ++column) {
            const DataColumn &dataColumn = dataColumns[column];
            if (name == dataColumn.jsonMember) {
                record.*dataColumn.field = memberText(*member, column);
                break;
            }
        }
    }
    return true;
}

QString RecordParser::SharedTexts::text(const char *bytes, qsizetype size, LocaleText &localeText)
{
    quint64 head = 0;
    const qsizetype headSize = std::min<qsizetype>(size, sizeof head);
    memcpy(&head, bytes, size_t(headSize));
    for (int i = 0; i < firstTextsMet; ++i) {
        const FirstText &first = firstTexts[i];
        if (first.head != head || first.bytes.size() != size)
            continue;
        if (memcmp(first.bytes.constData() + headSize, bytes + headSize, size_t(size - headSize))
            == 0)
            return first.text;
    }
    const QByteArray key = QByteArray::fromRawData(bytes, size);
    const auto known = texts.constFind(key);
    if (known != texts.cend())
        return *known;
    QString decoded = localeText.decode(bytes, size);
    if (firstTextsMet < firstTextsCount) {
        firstTexts[firstTextsMet] = { head, QByteArray(bytes, size), decoded };
        ++firstTextsMet;
    } else if (texts.size() < LoadingTuning::recurringTextsCap - firstTextsCount) {
        texts.insert(QByteArray(bytes, size), decoded);
    }
    return decoded;
}

QString RecordParser::memberText(const Json::Value &member, int column)
{
    const char *begin;
    const char *end;
    std::string converted;
    if (!member.getString(&begin, &end)) {
        if (member.isArray() || member.isObject())
            return emptyText();
        converted = member.asString();
        begin = converted.data();
        end = begin + converted.size();
    }
    if (const void *nul = memchr(begin, '\0', size_t(end - begin)))
        end = static_cast<const char *>(nul);
    return columnText(QByteArrayView(begin, end - begin), column);
}

QString RecordParser::columnText(QByteArrayView bytes, int column)
{
    if (bytes.isEmpty())
        return emptyText();
    if (dataColumns[column].textsRecur)
        return sharedTexts[column].text(bytes.data(), bytes.size(), localeText);
    return localeText.decode(bytes.data(), bytes.size());
}
