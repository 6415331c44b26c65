#include "corelib/text/zbytearray.h"

#include "corelib/text/zchar.h"
#include "corelib/text/zstring.h"

#include <cstring>

// Byte arrays against strings, and the remaining C-string helpers.

int ZByteArray::indexOf(const ZString &s, int from) const
{
    return indexOf(s.toUtf8(), from);
}

int ZByteArray::lastIndexOf(const ZString &s, int from) const
{
    return lastIndexOf(s.toUtf8(), from);
}

namespace {

inline int compareWithString(const ZByteArray &a, const ZString &s)
{
    return -ZString::compare_helper(s.constData(), s.size(), a);
}

} // namespace

bool operator==(const ZByteArray &a, const ZString &s) { return compareWithString(a, s) == 0; }
bool operator!=(const ZByteArray &a, const ZString &s) { return compareWithString(a, s) != 0; }
bool operator<(const ZByteArray &a, const ZString &s) { return compareWithString(a, s) < 0; }
bool operator<=(const ZByteArray &a, const ZString &s) { return compareWithString(a, s) <= 0; }
bool operator>(const ZByteArray &a, const ZString &s) { return compareWithString(a, s) > 0; }
bool operator>=(const ZByteArray &a, const ZString &s) { return compareWithString(a, s) >= 0; }

char *zstrdup(const char *src)
{
    if (!src)
        return nullptr;
    const size_t n = std::strlen(src) + 1;
    char *dst = new char[n];
    std::memcpy(dst, src, n);
    return dst;
}

char *zstrcpy(char *dst, const char *src)
{
    if (!src)
        return nullptr;
    return std::strcpy(dst, src);
}

char *zstrncpy(char *dst, const char *src, uint len)
{
    if (!src || !dst)
        return nullptr;
    if (len > 0) {
        const size_t n = zstrnlen(src, len - 1);
        std::memcpy(dst, src, n);
        dst[n] = '\0';
        dst[len - 1] = '\0';
    }
    return dst;
}

namespace {

inline uint lowerLatin1(char c)
{
    return ZChar::toLower(uint(uchar(c)));
}

} // namespace

int zstricmp(const char *str1, const char *str2)
{
    if (!str1 || !str2)
        return str1 ? 1 : (str2 ? -1 : 0);
    for (;; ++str1, ++str2) {
        const uchar c = uchar(lowerLatin1(*str1));
        const int res = int(c) - int(lowerLatin1(*str2));
        if (res)
            return res;
        if (!c)
            return 0;
    }
}

int zstrnicmp(const char *str1, const char *str2, uint len)
{
    if (!str1 || !str2)
        return str1 ? 1 : (str2 ? -1 : 0);
    for (; len--; ++str1, ++str2) {
        const uchar c = uchar(lowerLatin1(*str1));
        const int res = int(c) - int(lowerLatin1(*str2));
        if (res)
            return res;
        if (!c)
            break;
    }
    return 0;
}
