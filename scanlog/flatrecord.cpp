// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "flatrecord.h"

#include <string.h>

#include <string>

#ifdef __SSE2__
#    include <emmintrin.h>
#endif

// The lines read here are these, and only these:
//
//     line   = space* "{" space* [member (space* "," space* member)*] space*
//              "}" space*
//     member = string space* ":" space* string
//     string = '"' (any byte but '"', '\' and 0x00 to 0x1F)* '"'
//     space  = " " | TAB | CR | LF
//
// with each column's key at most once. Json::Reader (JsonCpp 1.9.5 and
// 1.9.6, the classic reader, whose code for these shapes is the same in
// both) accepts every such line: it skips those four bytes of white space
// before each token, and takes a string without a backslash as the bytes
// between its quotes, a key to be looked up as they are and a value to be
// returned by Value::getString. A line of any other shape is left to it, so
// that it accepts or refuses the line and makes the texts as it always has:
// - A backslash: the reader turns escapes into other bytes ("\u0000" into a
//   NUL, which ends the text; surrogate pairs into UTF-8), refuses bad ones,
//   and a key spelled with escapes can name a column.
// - A control byte (0x00 to 0x1F) in a string: the reader keeps it as it
//   is, but a NUL ends the product's text there, and the scanning service
//   writes none of them.
// - A NUL byte anywhere else: where the reader expects a token it takes one
//   for the end of the text, so the line is judged by what comes before it.
// - A number: the reader has a grammar of its own ("-", "1." and "01" pass,
//   "1e" does not; 1.9.5 refuses a number out of a double's range where
//   1.9.6 reads infinity), and Value::asString makes the text ("1e2" reads
//   as 100.0).
// - true, false and null: the texts are asString's.
// - Arrays and objects as values: they read as empty texts in the product,
//   and the reader throws past 1,000 levels of nesting.
// - A column's key twice: the reader keeps the last value, whatever its
//   type. Another key twice does no harm: neither looks at its values.
// - A comment ("/" outside a string): the reader's default features allow
//   and collect them, and the places where they may stand differ between
//   1.9.5 and 1.9.6.
// - Text after the object: the reader reads one token after the root value
//   and ignores it, so it accepts a line like {"userName":"a"} x; it does
//   that for these lines only when the rest is white space.
// - A byte-order mark, or white space of another kind (form feed, vertical
//   tab, a no-break space): the classic reader skips neither (only the
//   CharReaderBuilder skips a mark), and refuses the line there.
// - A root that is no object: null reads as an empty record, the rest is
//   refused, both by the reader's judgement; an empty or blank line fails.
// - A comma before "}": the reader refuses it, except after an empty key
//   ({"":"a",} passes readObject's test for an empty object).
// - Lines of 1 GiB or more: the reader keeps the lengths of its strings in
//   32 bits, and refuses or cuts the longest.
// Bytes 0x80 and up need no rule: the reader copies them as they are, valid
// UTF-8 or not, so do these lines, and the decoding after is the product's
// for both. A key with them names no column for either.
// Nothing is refused here: a line that Json::Reader would refuse is always
// one left to it, which then refuses it.

namespace {

// Lines of this many bytes or more are left to the reader (see above).
constexpr qsizetype longestLine = qsizetype(1) << 30;

constexpr bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The bytes that end the run of a string's own bytes: its closing quote, and
// those that leave the line to the reader.
struct StringStops
{
    bool stops[256] = {};
    constexpr StringStops()
    {
        for (int byte = 0; byte < 0x20; ++byte)
            stops[byte] = true;
        stops[int('"')] = true;
        stops[int('\\')] = true;
    }
};
constexpr StringStops stringStops;

// The keys' lengths, from the column table.
struct KeyLengths
{
    qsizetype lengths[dataColumnCount] = {};
    constexpr KeyLengths()
    {
        for (int column = 0; column < dataColumnCount; ++column)
            lengths[column] =
                qsizetype(std::char_traits<char>::length(dataColumns[column].jsonMember));
    }
};
constexpr KeyLengths keyLengths;

const char *skipSpaces(const char *at, const char *end)
{
    while (at != end && isSpace(*at))
        ++at;
    return at;
}

// The first byte from at on that ends the run of a string's own bytes, or
// end.
const char *stringStop(const char *at, const char *end)
{
#ifdef __SSE2__
    // Sixteen bytes at a time while they last: most strings of the service's
    // records end within the first sixteen or thirty-two.
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i lastControl = _mm_set1_epi8(0x1F);
    for (; end - at >= 16; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        // A control byte is one whose maximum with 0x1F is 0x1F.
        const __m128i control = _mm_cmpeq_epi8(_mm_max_epu8(bytes, lastControl), lastControl);
        const __m128i stops = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)), control);
        if (const int mask = _mm_movemask_epi8(stops))
            return at + __builtin_ctz(unsigned(mask));
    }
#endif
    while (at != end && !stringStops.stops[static_cast<unsigned char>(*at)])
        ++at;
    return at;
}

// The string whose opening quote is at at: its bytes in content, and where
// it ends; nullptr where there is none of the shape read here.
const char *plainString(const char *at, const char *end, QByteArrayView &content)
{
    if (at == end || *at != '"')
        return nullptr;
    const char *begin = ++at;
    at = stringStop(at, end);
    if (at == end || *at != '"')
        return nullptr;
    content = QByteArrayView(begin, at - begin);
    return at + 1;
}

// The column whose member key names, or -1.
int columnOf(QByteArrayView key)
{
    for (int column = 0; column < dataColumnCount; ++column) {
        if (key.size() == keyLengths.lengths[column]
            && memcmp(key.data(), dataColumns[column].jsonMember, size_t(key.size())) == 0)
            return column;
    }
    return -1;
}

bool onlySpaces(const char *at, const char *end)
{
    return skipSpaces(at, end) == end;
}

} // namespace

bool FlatRecord::read(const char *line, qsizetype length, Values &values)
{
    if (length >= longestLine)
        return false;
    const char *const end = line + length;
    values.fill(QByteArrayView());
    const char *at = skipSpaces(line, end);
    if (at == end || *at != '{')
        return false;
    at = skipSpaces(at + 1, end);
    if (at != end && *at == '}')
        return onlySpaces(at + 1, end);
    for (;;) {
        QByteArrayView key;
        QByteArrayView value;
        at = plainString(at, end, key);
        if (!at)
            return false;
        at = skipSpaces(at, end);
        if (at == end || *at != ':')
            return false;
        at = plainString(skipSpaces(at + 1, end), end, value);
        if (!at)
            return false;
        if (const int column = columnOf(key); column >= 0) {
            if (!values[column].isNull())
                return false;
            values[column] = value;
        }
        at = skipSpaces(at, end);
        if (at == end)
            return false;
        if (*at == '}')
            return onlySpaces(at + 1, end);
        if (*at != ',')
            return false;
        at = skipSpaces(at + 1, end);
    }
}
