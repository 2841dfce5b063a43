// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#ifndef LOCALETEXT_H
#define LOCALETEXT_H

#include <QString>
#include <QStringDecoder>

// Decodes 8-bit text in the encoding of the process's locale. Qt reads local
// 8-bit text as UTF-8 on Unix; a locale with another codeset (GB18030, say)
// gets a decoder for that codeset, so a log written in it still reads right.
class LocaleText
{
public:
    LocaleText();

    QString decode(const char *bytes, qsizetype size);

private:
    QStringDecoder decoder;
};

#endif // LOCALETEXT_H
