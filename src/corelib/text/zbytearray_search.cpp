#include "corelib/text/zbytearray.h"

#include "corelib/text/zbytearraymatcher.h"
#include "corelib/text/zbytearraymatcher_p.h"

#include <cstring>

/*
   Searching and comparing byte arrays.

   Forward search: a byte scan for one-byte patterns, the skip-table search
   for long haystacks with patterns over 5 bytes, a first-byte scan for
   patterns of up to 5 bytes (at most 5 compares per byte), otherwise a
   rolling hash.
   The rolling hash of a window is the sum of byte * 2^(distance from the
   window end) modulo 2^32, bytes taken as signed values.
*/

namespace {

inline uint hashByte(char c) { return uint(int(zint8(c))); }

inline void rehash(uint &hash, char removed, uint lengthMinusOne)
{
    if (lengthMinusOne < 32)
        hash -= hashByte(removed) << lengthMinusOne;
    hash <<= 1;
}

int findChar(const char *data, int size, char ch, int from)
{
    if (from < 0)
        from = zMax(from + size, 0);
    if (from < size) {
        const void *hit = std::memchr(data + from, ch, size_t(size - from));
        if (hit)
            return int(static_cast<const char *>(hit) - data);
    }
    return -1;
}

int lastIndexOfChar(const char *data, int size, char ch, int from)
{
    if (from < 0)
        from += size;
    else if (from > size - 1)
        from = size - 1;
    for (int i = from; i >= 0; --i) {
        if (data[i] == ch)
            return i;
    }
    return -1;
}

int searchForward(const char *haystack, int length, int from, const char *needle, int needleLength)
{
    if (from < 0)
        from += length;
    if (zint64(needleLength) + from > zint64(length) || from < 0)
        return -1;
    if (!needleLength)
        return from;
    if (!length)
        return -1;
    if (needleLength == 1)
        return findChar(haystack, length, needle[0], from);

    if (length > 500 && needleLength > 5) {
        uchar skipTable[256];
        const uchar *pattern = reinterpret_cast<const uchar *>(needle);
        ZoPrivate::buildByteSkipTable(pattern, needleLength, skipTable);
        return ZoPrivate::findWithSkipTable(reinterpret_cast<const uchar *>(haystack), length, from,
                                            pattern, needleLength, skipTable);
    }

    if (needleLength <= 5)
        return ZoPrivate::findShortPattern(haystack, length, from, needle, needleLength);

    const uint lastOffset = uint(needleLength - 1);
    uint hashNeedle = 0;
    uint hashHaystack = 0;
    for (int i = 0; i < needleLength; ++i) {
        hashNeedle = (hashNeedle << 1) + hashByte(needle[i]);
        hashHaystack = (hashHaystack << 1) + hashByte(haystack[from + i]);
    }
    hashHaystack -= hashByte(haystack[from + needleLength - 1]);

    const int lastStart = length - needleLength;
    for (int pos = from; pos <= lastStart; ++pos) {
        hashHaystack += hashByte(haystack[pos + needleLength - 1]);
        if (hashHaystack == hashNeedle && needle[0] == haystack[pos]
            && std::memcmp(needle, haystack + pos, size_t(needleLength)) == 0)
            return pos;
        rehash(hashHaystack, haystack[pos], lastOffset);
    }
    return -1;
}

int searchBackward(const char *haystack, int length, const char *needle, int needleLength, int from)
{
    const int delta = length - needleLength;
    if (from < 0)
        from = delta;
    if (from < 0 || from > length)
        return -1;
    if (from > delta)
        from = delta;
    if (needleLength == 0)
        return from;

    const uint lastOffset = uint(needleLength - 1);
    uint hashNeedle = 0;
    uint hashHaystack = 0;
    for (int i = needleLength - 1; i >= 0; --i) {
        hashNeedle = (hashNeedle << 1) + hashByte(needle[i]);
        hashHaystack = (hashHaystack << 1) + hashByte(haystack[from + i]);
    }
    hashHaystack -= hashByte(haystack[from]);

    for (int pos = from; pos >= 0; --pos) {
        hashHaystack += hashByte(haystack[pos]);
        if (hashHaystack == hashNeedle
            && std::memcmp(needle, haystack + pos, size_t(needleLength)) == 0)
            return pos;
        if (pos > 0)
            rehash(hashHaystack, haystack[pos - 1 + needleLength], lastOffset);
    }
    return -1;
}

} // namespace

int ZoPrivate::findShortPattern(const char *haystack, int length, int from,
                                const char *needle, int needleLength)
{
    if (from < 0)
        from = 0;
    if (needleLength == 0)
        return from <= length ? from : -1;
    const int lastStart = length - needleLength;
    const char first = needle[0];
    int pos = from;
    while (pos <= lastStart) {
        const void *hit = std::memchr(haystack + pos, first, size_t(lastStart - pos + 1));
        if (!hit)
            return -1;
        pos = int(static_cast<const char *>(hit) - haystack);
        if (std::memcmp(haystack + pos + 1, needle + 1, size_t(needleLength - 1)) == 0)
            return pos;
        ++pos;
    }
    return -1;
}

int ZByteArray::indexOf(char ch, int from) const
{
    return findChar(d->data(), d->size, ch, from);
}

int ZByteArray::indexOf(const ZByteArray &ba, int from) const
{
    const int ol = ba.d->size;
    if (ol == 0)
        return from;
    if (ol == 1)
        return indexOf(*ba.d->data(), from);
    const int l = d->size;
    if (from > l || zint64(ol) + from > l)
        return -1;
    return searchForward(d->data(), l, from, ba.d->data(), ol);
}

int ZByteArray::indexOf(const char *c, int from) const
{
    const int ol = int(zstrlen(c));
    if (ol == 1)
        return indexOf(*c, from);
    const int l = d->size;
    if (from > l || zint64(ol) + from > l)
        return -1;
    if (ol == 0)
        return from;
    return searchForward(d->data(), l, from, c, ol);
}

int ZByteArray::lastIndexOf(char ch, int from) const
{
    return lastIndexOfChar(d->data(), d->size, ch, from);
}

int ZByteArray::lastIndexOf(const ZByteArray &ba, int from) const
{
    const int ol = ba.d->size;
    if (ol == 1)
        return lastIndexOf(*ba.d->data(), from);
    return searchBackward(d->data(), d->size, ba.d->data(), ol, from);
}

int ZByteArray::lastIndexOf(const char *c, int from) const
{
    const int ol = int(zstrlen(c));
    if (ol == 1)
        return lastIndexOf(*c, from);
    return searchBackward(d->data(), d->size, c, ol, from);
}

int ZByteArray::count(const ZByteArray &ba) const
{
    // An empty pattern matches at every position, the end included.
    if (ba.isEmpty())
        return d->size + 1;
    int num = 0;
    int i = -1;
    if (d->size > 500 && ba.d->size > 5) {
        const ZByteArrayMatcher matcher(ba);
        while ((i = matcher.indexIn(*this, i + 1)) != -1)
            ++num;
    } else {
        while ((i = indexOf(ba, i + 1)) != -1)
            ++num;
    }
    return num;
}

int ZByteArray::count(const char *str) const
{
    return count(fromRawData(str, int(zstrlen(str))));
}

int ZByteArray::count(char ch) const
{
    int num = 0;
    const char *i = d->data() + d->size;
    const char *b = d->data();
    while (i != b) {
        if (*--i == ch)
            ++num;
    }
    return num;
}

bool ZByteArray::startsWith(const ZByteArray &ba) const
{
    if (d == ba.d || ba.d->size == 0)
        return true;
    if (d->size < ba.d->size)
        return false;
    return std::memcmp(d->data(), ba.d->data(), size_t(ba.d->size)) == 0;
}

bool ZByteArray::startsWith(const char *str) const
{
    if (!str || !*str)
        return true;
    const int len = int(std::strlen(str));
    if (d->size < len)
        return false;
    return zstrncmp(d->data(), str, uint(len)) == 0;
}

bool ZByteArray::startsWith(char ch) const
{
    if (d->size == 0)
        return false;
    return d->data()[0] == ch;
}

bool ZByteArray::endsWith(const ZByteArray &ba) const
{
    if (d == ba.d || ba.d->size == 0)
        return true;
    if (d->size < ba.d->size)
        return false;
    return std::memcmp(d->data() + d->size - ba.d->size, ba.d->data(), size_t(ba.d->size)) == 0;
}

bool ZByteArray::endsWith(const char *str) const
{
    if (!str || !*str)
        return true;
    const int len = int(std::strlen(str));
    if (d->size < len)
        return false;
    return zstrncmp(d->data() + d->size - len, str, uint(len)) == 0;
}

bool ZByteArray::endsWith(char ch) const
{
    if (d->size == 0)
        return false;
    return d->data()[d->size - 1] == ch;
}

// C-string comparison

int zstrcmp(const char *str1, const char *str2)
{
    return (str1 && str2) ? std::strcmp(str1, str2) : (str1 ? 1 : (str2 ? -1 : 0));
}

int zstrncmp(const char *str1, const char *str2, uint len)
{
    return (str1 && str2) ? std::strncmp(str1, str2, len) : (str1 ? 1 : (str2 ? -1 : 0));
}

int zstrcmp(const ZByteArray &str1, const char *str2)
{
    if (!str2)
        return str1.isEmpty() ? 0 : 1;

    const char *s1 = str1.constData();
    const char *end = s1 + str1.size();
    for (; s1 < end && *str2; ++s1, ++str2) {
        const int diff = int(uchar(*s1)) - int(uchar(*str2));
        if (diff)
            return diff;
    }
    if (*str2 != '\0')
        return -1;
    if (s1 < end)
        return 1;
    return 0;
}

int zstrcmp(const ZByteArray &str1, const ZByteArray &str2)
{
    const int l1 = str1.size();
    const int l2 = str2.size();
    const int ret = std::memcmp(str1.constData(), str2.constData(), size_t(zMin(l1, l2)));
    if (ret != 0)
        return ret;
    return l1 - l2;
}
