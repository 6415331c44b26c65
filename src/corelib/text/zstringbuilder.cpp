#include "corelib/text/zstringbuilder.h"

#include <cstring>

void ZAbstractConcatenable::convertFromAscii(const char *a, int len, ZChar *&out)
{
    // Plain ASCII is copied directly; the rest is decoded as UTF-8.
    if (len == -1) {
        if (!a)
            return;
        while (*a && uchar(*a) < 0x80)
            *out++ = ZChar(ushort(uchar(*a++)));
        if (!*a)
            return;
        len = int(std::strlen(a));
    } else {
        int i = 0;
        while (i < len && uchar(a[i]) < 0x80) {
            out[i] = ZChar(ushort(uchar(a[i])));
            ++i;
        }
        out += i;
        if (i == len)
            return;
        a += i;
        len -= i;
    }
    const ZString decoded = ZString::fromUtf8(a, len);
    const int n = decoded.size();
    std::memcpy(out, decoded.constData(), sizeof(ZChar) * size_t(n));
    out += n;
}

void ZAbstractConcatenable::appendLatin1To(const char *a, int len, ZChar *out) noexcept
{
    for (int i = 0; i < len; ++i)
        out[i] = ZChar(ushort(uchar(a[i])));
}
