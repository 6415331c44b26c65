#include "corelib/tools/zutfcodec_p.h"

int ZUtf8Converter::decodeSequence(uchar b, ushort *&dst, const uchar *&src, const uchar *end)
{
    if (b < 0x80) {
        *dst++ = b;
        return 1;
    }
    int length;
    uint value;
    uint minimum;
    if (b < 0xC2) {
        return -1; // continuation byte, or the overlong leads C0 and C1
    } else if (b < 0xE0) {
        length = 2; value = b & 0x1F; minimum = 0x80;
    } else if (b < 0xF0) {
        length = 3; value = b & 0x0F; minimum = 0x800;
    } else if (b < 0xF5) {
        length = 4; value = b & 0x07; minimum = 0x10000;
    } else {
        return -1;
    }

    const zptrdiff available = end - src;
    if (available >= length - 1) {
        for (int i = 0; i < length - 1; ++i) {
            const uchar c = src[i];
            if ((c & 0xC0) != 0x80)
                return -1;
            value = (value << 6) | (c & 0x3F);
        }
        if (value < minimum || (value >= 0xD800 && value <= 0xDFFF) || value >= 0x110000)
            return -1;
        if (value >= 0x10000) {
            *dst++ = ushort((value >> 10) + 0xD7C0);
            *dst++ = ushort((value & 0x3FF) | 0xDC00);
        } else {
            *dst++ = ushort(value);
        }
        src += length - 1;
        return length;
    }

    // Cut off by the end: incomplete only if what is there could continue it.
    for (const uchar *p = src; p < end; ++p) {
        if ((*p & 0xC0) != 0x80)
            return -1;
    }
    return -2;
}

int ZUtf8Converter::encodeUnit(ushort u, uchar *&dst, const ushort *&src, const ushort *end)
{
    if (u < 0x80) {
        *dst++ = uchar(u);
    } else if (u < 0x800) {
        *dst++ = uchar(0xC0 | (u >> 6));
        *dst++ = uchar(0x80 | (u & 0x3F));
    } else if (!ZChar::isSurrogate(u)) {
        *dst++ = uchar(0xE0 | (u >> 12));
        *dst++ = uchar(0x80 | ((u >> 6) & 0x3F));
        *dst++ = uchar(0x80 | (u & 0x3F));
    } else {
        if (src == end)
            return -2;
        if (ZChar::isLowSurrogate(u))
            return -1;
        const ushort next = *src;
        if (!ZChar::isLowSurrogate(next))
            return -1;
        ++src;
        const uint c = 0x10000u + ((uint(u) - 0xD800u) << 10) + (uint(next) - 0xDC00u);
        *dst++ = uchar(0xF0 | (c >> 18));
        *dst++ = uchar(0x80 | ((c >> 12) & 0x3F));
        *dst++ = uchar(0x80 | ((c >> 6) & 0x3F));
        *dst++ = uchar(0x80 | (c & 0x3F));
    }
    return 0;
}

ZByteArray ZUtf8Converter::encode(const ZChar *in, int length)
{
    ZByteArray result(length * 3, Zo::Uninitialized);
    uchar *const start = reinterpret_cast<uchar *>(result.data());
    uchar *dst = start;
    const ushort *src = reinterpret_cast<const ushort *>(in);
    const ushort *const end = src + length;
    while (src != end) {
        const ushort u = *src++;
        if (encodeUnit(u, dst, src, end) < 0)
            *dst++ = '?';
    }
    result.truncate(int(dst - start));
    return result;
}

ZString ZUtf8Converter::decode(const char *in, int length)
{
    ZString result(length, Zo::Uninitialized);
    ushort *const start = reinterpret_cast<ushort *>(result.data());
    ushort *dst = start;
    const uchar *src = reinterpret_cast<const uchar *>(in);
    const uchar *const end = src + length;

    if (length >= 3 && src[0] == 0xEF && src[1] == 0xBB && src[2] == 0xBF)
        src += 3;

    while (src < end) {
        const uchar b = *src++;
        if (decodeSequence(b, dst, src, end) < 0)
            *dst++ = 0xFFFD;
    }
    result.truncate(int(dst - start));
    return result;
}

ZString ZUtf16Converter::decode(const char *chars, int len, ZUtfByteOrder order)
{
    ZString result(len / 2, Zo::Uninitialized);
    ushort *const start = reinterpret_cast<ushort *>(result.data());
    ushort *dst = start;
    const uchar *src = reinterpret_cast<const uchar *>(chars);
    const uchar *const end = src + (len & ~1);
    bool headerDone = false;

    while (src < end) {
        const uchar first = *src++;
        const uchar second = *src++;
        // Little-endian: the second byte is the high one; otherwise (also while
        // detecting) the first.
        ushort unit = order == LittleEndianByteOrder ? ushort((second << 8) | first)
                                                     : ushort((first << 8) | second);
        if (!headerDone) {
            headerDone = true;
            if (order == DetectByteOrder) {
                if (unit == 0xFFFE) {
                    order = LittleEndianByteOrder;
                    continue;
                }
                if (unit == 0xFEFF) {
                    order = BigEndianByteOrder;
                    continue;
                }
                order = LittleEndianByteOrder;
                unit = ushort((unit >> 8) | (unit << 8));
            } else if (unit == 0xFEFF) {
                continue;
            }
        }
        *dst++ = unit;
    }
    result.truncate(int(dst - start));
    return result;
}

ZString ZUtf32Converter::decode(const char *chars, int len, ZUtfByteOrder order)
{
    ZString result((len / 4) * 2, Zo::Uninitialized);
    ushort *const start = reinterpret_cast<ushort *>(result.data());
    ushort *dst = start;
    const uchar *src = reinterpret_cast<const uchar *>(chars);
    const uchar *const end = src + (len & ~3);
    bool headerDone = false;

    for (; src < end; src += 4) {
        if (!headerDone) {
            headerDone = true;
            if (order == DetectByteOrder) {
                if (src[0] == 0xFF && src[1] == 0xFE && src[2] == 0 && src[3] == 0) {
                    order = LittleEndianByteOrder;
                    continue;
                }
                if (src[0] == 0 && src[1] == 0 && src[2] == 0xFE && src[3] == 0xFF) {
                    order = BigEndianByteOrder;
                    continue;
                }
                order = LittleEndianByteOrder;
            } else {
                const uint v = order == BigEndianByteOrder
                        ? (uint(src[0]) << 24) | (uint(src[1]) << 16) | (uint(src[2]) << 8) | src[3]
                        : (uint(src[3]) << 24) | (uint(src[2]) << 16) | (uint(src[1]) << 8) | src[0];
                if (v == 0xFEFF)
                    continue;
            }
        }
        const uint value = order == BigEndianByteOrder
                ? (uint(src[0]) << 24) | (uint(src[1]) << 16) | (uint(src[2]) << 8) | src[3]
                : (uint(src[3]) << 24) | (uint(src[2]) << 16) | (uint(src[1]) << 8) | src[0];
        if (value >= 0x10000) {
            *dst++ = ushort((value >> 10) + 0xD7C0);
            *dst++ = ushort((value & 0x3FF) + 0xDC00);
        } else {
            *dst++ = ushort(value);
        }
    }
    result.truncate(int(dst - start));
    return result;
}
