#include "corelib/text/zbytearraymatcher.h"

#include "corelib/text/zbytearraymatcher_p.h"

#include <cstring>

void ZoPrivate::buildByteSkipTable(const uchar *pattern, int length, uchar *skipTable)
{
    // Only the last 255 pattern bytes fit into a byte-wide table.
    int k = zMin(length, 255);
    std::memset(skipTable, k, 256);
    pattern += length - k;
    while (k--)
        skipTable[*pattern++] = uchar(k);
}

int ZoPrivate::findWithSkipTable(const uchar *haystack, int haystackLength, int from,
                                 const uchar *pattern, int patternLength,
                                 const uchar *skipTable)
{
    if (from < 0)
        from = 0;
    if (patternLength == 0)
        return from > haystackLength ? -1 : from;

    // Positions are 64-bit integers: from + patternLength may pass the int
    // range, and no pointer is formed past the haystack.
    const zint64 last = patternLength - 1;
    const zint64 end = haystackLength;
    zint64 cursor = zint64(from) + last;
    while (cursor < end) {
        const uint skip = skipTable[haystack[cursor]];
        if (skip) {
            cursor += skip;
            continue;
        }
        // The byte equals the pattern's last byte: compare backwards.
        zint64 matched = 1;
        while (matched < patternLength && haystack[cursor - matched] == pattern[last - matched])
            ++matched;
        if (matched == patternLength)
            return int(cursor - last);
        // A failing byte absent from the table lets the pattern jump past it.
        cursor += (skipTable[haystack[cursor - matched]] == uint(patternLength))
            ? patternLength - matched : 1;
    }
    return -1;
}

ZByteArrayMatcher::ZByteArrayMatcher()
    : d(nullptr)
{
    std::memset(dummy, 0, sizeof(dummy));
    p.p = nullptr;
    p.l = 0;
}

ZByteArrayMatcher::ZByteArrayMatcher(const char *pattern, int length)
    : d(nullptr)
{
    p.p = reinterpret_cast<const uchar *>(pattern);
    p.l = length;
    ZoPrivate::buildByteSkipTable(p.p, p.l, p.z_skiptable);
}

ZByteArrayMatcher::ZByteArrayMatcher(const ZByteArray &pattern)
    : d(nullptr), z_pattern(pattern)
{
    p.p = reinterpret_cast<const uchar *>(z_pattern.constData());
    p.l = z_pattern.size();
    ZoPrivate::buildByteSkipTable(p.p, p.l, p.z_skiptable);
}

ZByteArrayMatcher::ZByteArrayMatcher(const ZByteArrayMatcher &other)
    : d(nullptr)
{
    operator=(other);
}

ZByteArrayMatcher::~ZByteArrayMatcher()
{
    Z_UNUSED(d);
}

ZByteArrayMatcher &ZByteArrayMatcher::operator=(const ZByteArrayMatcher &other)
{
    z_pattern = other.z_pattern;
    std::memcpy(&p, &other.p, sizeof(p));
    return *this;
}

void ZByteArrayMatcher::setPattern(const ZByteArray &pattern)
{
    z_pattern = pattern;
    p.p = reinterpret_cast<const uchar *>(z_pattern.constData());
    p.l = z_pattern.size();
    ZoPrivate::buildByteSkipTable(p.p, p.l, p.z_skiptable);
}

int ZByteArrayMatcher::indexIn(const ZByteArray &ba, int from) const
{
    return ZoPrivate::findWithSkipTable(reinterpret_cast<const uchar *>(ba.constData()), ba.size(),
                                        from, p.p, p.l, p.z_skiptable);
}

int ZByteArrayMatcher::indexIn(const char *str, int len, int from) const
{
    return ZoPrivate::findWithSkipTable(reinterpret_cast<const uchar *>(str), len,
                                        from, p.p, p.l, p.z_skiptable);
}
