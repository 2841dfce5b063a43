// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#ifndef RECORDPARSER_H
#define RECORDPARSER_H

#include "datacolumns.h"
#include "localetext.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <json/json.h>

#include <array>

// Parses lines of the scan log into records, one line at a time. A line
// parses when Json::Reader accepts it (default features, comments collected)
// and its root is an object or null; each column of dataColumns takes the
// text of its member, decoded in the locale's encoding. A missing member, or
// one that holds an array or an object, reads as an empty text, never a null
// one; a value's text ends at its first NUL byte; other members are ignored.
// Texts of the columns whose texts recur are decoded once each and shared by
// every record that has them. The lines of the scanning service's shape are
// read directly (FlatRecord), with the same result, the rest by the reader.
//
// Not thread-safe: each thread that parses has a parser of its own.
class RecordParser
{
public:
    // Parses the length bytes at line into record; false when the line does
    // not parse (record is then unspecified). Throws std::bad_alloc when
    // memory runs short, in the JSON library too.
    bool parse(const char *line, qsizetype length, Data &record);
    // The same with Json::Reader for every line, where parse reads the lines
    // of the service's shape directly: the two give the same, which the fuzz
    // target and the tests check and the benchmark times.
    bool parseWithJsonReader(const char *line, qsizetype length, Data &record);

private:
    // The texts of one column, decoded once each and shared.
    class SharedTexts
    {
    public:
        QString text(const char *bytes, qsizetype size, LocaleText &localeText);

    private:
        // The first texts met, looked for before the others by their length
        // and first eight bytes, which costs a fraction of hashing them: the
        // service's columns of recurring texts hold a handful each.
        struct FirstText
        {
            quint64 head;
            QByteArray bytes;
            QString text;
        };
        static constexpr int firstTextsCount = 8;
        std::array<FirstText, firstTextsCount> firstTexts;
        int firstTextsMet = 0;
        QHash<QByteArray, QString> texts;
    };

    QString memberText(const Json::Value &member, int column);
    // The text of column from the bytes of its value, which hold no NUL.
    QString columnText(QByteArrayView bytes, int column);

    // One reader and one value serve all lines: parse() replaces the value.
    Json::Reader reader;
    Json::Value root;
    LocaleText localeText;
    // Used by the columns whose texts recur, by column.
    std::array<SharedTexts, dataColumnCount> sharedTexts;
};

#endif // RECORDPARSER_H
