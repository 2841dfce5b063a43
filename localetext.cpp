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
    if (!decoder.isValid())
        return QString::fromLocal8Bit(bytes, size);
    QString text = decoder.decode(QByteArrayView(bytes, size));
    // Each value stands alone: a truncated sequence must not run into the next.
    decoder.resetState();
    return text;
}
