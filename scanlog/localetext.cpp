// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "localetext.h"

#include <langinfo.h>
#include <string.h>

static bool readsAsUtf8(const char *codeset)
{
    // ASCII is what the C and POSIX locales report; Qt keeps UTF-8 there.
    return strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0
        || strcmp(codeset, "ANSI_X3.4-1968") == 0 || strcasecmp(codeset, "ASCII") == 0
        || strcasecmp(codeset, "US-ASCII") == 0;
}

LocaleText::LocaleText()
{
    const char *codeset = nl_langinfo(CODESET);
    if (codeset && *codeset && !readsAsUtf8(codeset))
        decoder = QStringDecoder(codeset);
}

QString LocaleText::decode(const char *bytes, qsizetype size)
{
    // Qt's local 8-bit encoding on Unix is UTF-8: fromUtf8 decodes the same
    // bytes to the same text, without setting up a decoder for each value.
    if (!decoder.isValid())
        return QString::fromUtf8(bytes, size);
    QString text = decoder.decode(QByteArrayView(bytes, size));
    // Each value stands alone: a truncated sequence must not run into the next.
    decoder.resetState();
    return text;
}
