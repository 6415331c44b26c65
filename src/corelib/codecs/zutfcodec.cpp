#include "corelib/codecs/zutfcodec_p.h"

#include <algorithm>
#include <cstring>

namespace {

// The bodies are inlined into the conversion loops; the exported functions wrap them.
__attribute__((always_inline)) inline int decodeSequenceInline(uchar b, ushort *&dst, const uchar *&src, const uchar *end)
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

__attribute__((always_inline)) inline int encodeUnitInline(ushort u, uchar *&dst, const ushort *&src, const ushort *end)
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

} // namespace

int ZUtf8Converter::decodeSequence(uchar b, ushort *&dst, const uchar *&src, const uchar *end)
{
    return decodeSequenceInline(b, dst, src, end);
}

int ZUtf8Converter::encodeUnit(ushort u, uchar *&dst, const ushort *&src, const ushort *end)
{
    return encodeUnitInline(u, dst, src, end);
}

ZByteArray ZUtf8Converter::encode(const ZChar *in, int length)
{
    ZByteArray result(length * 3, Zo::Uninitialized);
    uchar *const start = reinterpret_cast<uchar *>(result.data());
    uchar *dst = start;
    const ushort *src = reinterpret_cast<const ushort *>(in);
    const ushort *const end = src + length;
    while (src != end) {
        // ASCII is copied directly, four units at a time where it runs on; the result is
        // what encodeUnit gives.
        const ushort u = *src;
        if (u < 0x80) {
            zuint64 four;
            if (end - src >= 4 && (std::memcpy(&four, src, sizeof four), !(four & 0xFF80FF80FF80FF80ull))) {
                dst[0] = uchar(src[0]);
                dst[1] = uchar(src[1]);
                dst[2] = uchar(src[2]);
                dst[3] = uchar(src[3]);
                dst += 4;
                src += 4;
            } else {
                *dst++ = uchar(u);
                ++src;
            }
            continue;
        }
        ++src;
        if (encodeUnitInline(u, dst, src, end) < 0)
            *dst++ = '?';
    }
    result.truncate(int(dst - start));
    return result;
}

namespace {

// Copies eight bytes as UTF-16 units and moves both pointers on when all eight are ASCII.
inline bool copyAsciiEight(const uchar *&src, const uchar *end, ushort *&dst)
{
    zuint64 eight;
    if (end - src < 8 || (std::memcpy(&eight, src, sizeof eight), eight & 0x8080808080808080ull))
        return false;
    for (int i = 0; i < 8; ++i)
        dst[i] = src[i];
    dst += 8;
    src += 8;
    return true;
}

} // namespace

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
        // ASCII is copied directly, eight bytes at a time where it runs on; the result is
        // what decodeSequence gives.
        const uchar b = *src;
        if (b < 0x80) {
            if (!copyAsciiEight(src, end, dst)) {
                *dst++ = b;
                ++src;
            }
            continue;
        }
        ++src;
        if (decodeSequenceInline(b, dst, src, end) < 0)
            *dst++ = 0xFFFD;
    }
    result.truncate(int(dst - start));
    return result;
}

ZByteArray ZUtf8Converter::encode(const ZChar *in, int length, ZTextCodec::ConverterState *state)
{
    const uchar replacement = (state && (state->flags & ZTextCodec::InvalidAsZero)) ? 0 : '?';
    const bool writeHeader = state && !(state->flags & ZTextCodec::HeaderDone);
    int held = -1;
    if (state && state->pendingCount)
        held = int(state->stateData[0]);

    // A held surrogate is one more unit to encode: without room for it, a held high
    // surrogate followed by its low half would write past the end.
    int capacity = 3 * length + (held >= 0 ? 3 : 0) + (writeHeader ? 3 : 0);
    ZByteArray result(capacity, Zo::Uninitialized);
    uchar *const start = reinterpret_cast<uchar *>(result.data());
    uchar *dst = start;
    const ushort *src = reinterpret_cast<const ushort *>(in);
    const ushort *const end = src + length;

    if (writeHeader) {
        *dst++ = 0xEF;
        *dst++ = 0xBB;
        *dst++ = 0xBF;
    }

    int invalid = 0;
    while (src != end) {
        ushort u;
        if (held >= 0) {
            u = ushort(held);
            held = -1;
        } else {
            u = *src++;
        }
        const int res = encodeUnit(u, dst, src, end);
        if (res == -1) {
            ++invalid;
            *dst++ = replacement;
        } else if (res == -2) {
            held = u;
            break;
        }
    }

    if (state) {
        state->invalidCount += invalid;
        state->flags |= ZTextCodec::HeaderDone;
        if (held >= 0) {
            state->pendingCount = 1;
            state->stateData[0] = uint(held);
        } else {
            state->pendingCount = 0;
        }
    } else if (held >= 0) {
        // Nothing will ever complete a one-shot's trailing surrogate: replace it
        // rather than lose it.
        *dst++ = '?';
    }
    result.truncate(int(dst - start));
    return result;
}

ZString ZUtf8Converter::decode(const char *in, int length, ZTextCodec::ConverterState *state)
{
    const ushort replacement = (state && (state->flags & ZTextCodec::InvalidAsZero)) ? 0 : 0xFFFD;
    bool headerDone = state && (state->flags & ZTextCodec::HeaderDone);

    ZString result(length + 1, Zo::Uninitialized);
    ushort *const start = reinterpret_cast<ushort *>(result.data());
    ushort *dst = start;
    const uchar *src = reinterpret_cast<const uchar *>(in);
    const uchar *const end = src + length;
    int invalid = 0;

    if (state && state->pendingCount) {
        // Finish the held sequence from a scratch copy with as much new input as it
        // can use.
        const int remainingCharsCount = state->pendingCount;
        uchar buffer[4] = {0, 0, 0, 0};
        std::memcpy(buffer, state->stateData, size_t(remainingCharsCount));
        const int newCount = std::min(4 - remainingCharsCount, length);
        if (newCount > 0)
            std::memcpy(buffer + remainingCharsCount, src, size_t(newCount));
        const uchar *bsrc = buffer + 1;
        const uchar *const bend = buffer + remainingCharsCount + newCount;
        const int res = decodeSequence(buffer[0], dst, bsrc, bend);
        if (res == -1 || (res == -2 && length == 0)) {
            // The held bytes go with one replacement; the new input starts afresh.
            ++invalid;
            *dst++ = replacement;
        } else if (res == -2) {
            state->pendingCount = remainingCharsCount + newCount;
            std::memcpy(state->stateData, buffer, size_t(state->pendingCount));
            return ZString();
        } else {
            Z_ASSERT(res > remainingCharsCount);
            if (!headerDone) {
                headerDone = true;
                if (dst[-1] == 0xFEFF)
                    --dst;
            }
            src += res - remainingCharsCount;
        }
    }

    int res = 0;
    while (res >= 0 && src < end) {
        // ASCII runs are copied eight bytes at a time, as in the stateless form.
        if (copyAsciiEight(src, end, dst)) {
            headerDone = true;
            continue;
        }
        const uchar b = *src++;
        res = decodeSequenceInline(b, dst, src, end);
        if (res >= 0 && !headerDone) {
            headerDone = true;
            if (dst[-1] == 0xFEFF)
                --dst;
        }
        if (res == -1) {
            ++invalid;
            *dst++ = replacement;
            res = 0;
        }
    }
    // On -2 src is just after the lead byte of the incomplete sequence.
    const uchar *const incomplete = res == -2 ? src - 1 : end;

    if (!state && res == -2) {
        for (const uchar *p = incomplete; p < end; ++p)
            *dst++ = 0xFFFD;
    }

    result.truncate(int(dst - start));
    if (state) {
        state->invalidCount += invalid;
        if (headerDone)
            state->flags |= ZTextCodec::HeaderDone;
        if (res == -2) {
            state->pendingCount = int(end - incomplete);
            std::memcpy(state->stateData, incomplete, size_t(state->pendingCount));
        } else {
            state->pendingCount = 0;
        }
    }
    return result;
}

static inline uchar *putUcs4(uchar *dst, uint c, bool big)
{
    const uchar b[4] = {uchar(c >> 24), uchar(c >> 16), uchar(c >> 8), uchar(c)};
    for (int i = 0; i < 4; ++i)
        dst[i] = b[big ? i : 3 - i];
    return dst + 4;
}

static inline ushort swapBytes(ushort u)
{
    return ushort((u >> 8) | (u << 8));
}

ZByteArray ZUtf16Converter::encode(const ZChar *in, int length, ZTextCodec::ConverterState *state,
                                   ZUtfByteOrder order)
{
    if (order == DetectByteOrder)
        order = LittleEndianByteOrder;
    const bool writeHeader = !state || !(state->flags & ZTextCodec::HeaderDone);

    const int size = 2 * length + (writeHeader ? 2 : 0);
    ZByteArray result(size, Zo::Uninitialized);
    char *out = result.data();
    const ushort *src = reinterpret_cast<const ushort *>(in);
    // Byte offsets of the high and low halves of each unit.
    const int hi = order == BigEndianByteOrder ? 0 : 1;
    const int lo = 1 - hi;
    for (int i = 0, pos = 0; pos < size; ++i, pos += 2) {
        const ushort u = (writeHeader && i == 0) ? ushort(0xFEFF) : src[writeHeader ? i - 1 : i];
        out[pos + hi] = char(u >> 8);
        out[pos + lo] = char(u & 0xFF);
    }

    if (state) {
        state->pendingCount = 0;
        state->flags |= ZTextCodec::HeaderDone;
    }
    return result;
}

ZString ZUtf16Converter::decode(const char *chars, int len, ZTextCodec::ConverterState *state,
                                ZUtfByteOrder order)
{
    bool headerDone = false;
    bool haveHeld = false;
    uchar held = 0;
    if (state) {
        headerDone = state->flags & ZTextCodec::HeaderDone;
        if (order == DetectByteOrder)
            order = ZUtfByteOrder(state->stateData[0]);
        if (state->pendingCount) {
            haveHeld = true;
            held = uchar(state->stateData[1]);
        }
    }
    if (headerDone && order == DetectByteOrder)
        order = LittleEndianByteOrder;

    ZString result(len, Zo::Uninitialized);
    ushort *const start = reinterpret_cast<ushort *>(result.data());
    ushort *dst = start;
    const uchar *src = reinterpret_cast<const uchar *>(chars);
    const uchar *const end = src + len;

    while (src < end) {
        if (!haveHeld) {
            held = *src++;
            haveHeld = true;
            continue;
        }
        const uchar second = *src++;
        haveHeld = false;
        // Little-endian: the second byte is the high one; otherwise (also while
        // detecting) the first.
        ushort unit = order == LittleEndianByteOrder ? ushort((second << 8) | held)
                                                     : ushort((held << 8) | second);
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
                unit = swapBytes(unit);
            } else if (unit == 0xFEFF) {
                continue;
            }
        }
        *dst++ = unit;
    }

    result.truncate(int(dst - start));
    if (state) {
        if (headerDone)
            state->flags |= ZTextCodec::HeaderDone;
        state->stateData[0] = uint(order);
        state->pendingCount = haveHeld ? 1 : 0;
        state->stateData[1] = haveHeld ? held : 0;
    }
    return result;
}

ZByteArray ZUtf32Converter::encode(const ZChar *in, int length, ZTextCodec::ConverterState *state,
                                   ZUtfByteOrder order)
{
    if (order == DetectByteOrder)
        order = LittleEndianByteOrder;
    const bool writeHeader = !state || !(state->flags & ZTextCodec::HeaderDone);
    int held = -1;
    if (state && state->pendingCount)
        held = int(state->stateData[0]);

    ZByteArray result(4 * length + (held >= 0 ? 4 : 0) + (writeHeader ? 4 : 0), Zo::Uninitialized);
    uchar *const start = reinterpret_cast<uchar *>(result.data());
    uchar *dst = start;
    const bool big = order == BigEndianByteOrder;
    auto put = [&dst, big](uint c) { dst = putUcs4(dst, c, big); };
    if (writeHeader)
        put(0xFEFF);

    const ushort *src = reinterpret_cast<const ushort *>(in);
    const ushort *const end = src + length;
    while (src != end) {
        ushort u;
        if (held >= 0) {
            u = ushort(held);
            held = -1;
        } else {
            u = *src++;
        }
        if (!ZChar::isSurrogate(u)) {
            put(u);
        } else if (ZChar::isHighSurrogate(u) && src != end && ZChar::isLowSurrogate(*src)) {
            put(ZChar::surrogateToUcs4(u, *src++));
        } else if (ZChar::isHighSurrogate(u) && src == end && state) {
            // A pair split between two calls is completed by the next one.
            held = u;
        } else {
            put(0xFFFD);
        }
    }

    if (state) {
        state->flags |= ZTextCodec::HeaderDone;
        state->pendingCount = held >= 0 ? 1 : 0;
        state->stateData[0] = held >= 0 ? uint(held) : 0;
    }
    result.truncate(int(dst - start));
    return result;
}

ZString ZUtf32Converter::decode(const char *chars, int len, ZTextCodec::ConverterState *state,
                                ZUtfByteOrder order)
{
    bool headerDone = false;
    int collected = 0;
    uchar group[4] = {0, 0, 0, 0};
    if (state) {
        headerDone = state->flags & ZTextCodec::HeaderDone;
        if (order == DetectByteOrder)
            order = ZUtfByteOrder(state->stateData[0]);
        collected = state->pendingCount;
        std::memcpy(group, &state->stateData[1], 4);
    }
    if (headerDone && order == DetectByteOrder)
        order = LittleEndianByteOrder;

    ZString result(((collected + len) / 4) * 2, Zo::Uninitialized);
    ushort *const start = reinterpret_cast<ushort *>(result.data());
    ushort *dst = start;
    const uchar *src = reinterpret_cast<const uchar *>(chars);
    const uchar *const end = src + len;

    auto valueOf = [](const uchar *g, ZUtfByteOrder o) {
        return o == BigEndianByteOrder
                ? (uint(g[0]) << 24) | (uint(g[1]) << 16) | (uint(g[2]) << 8) | g[3]
                : (uint(g[3]) << 24) | (uint(g[2]) << 16) | (uint(g[1]) << 8) | g[0];
    };
    while (src < end) {
        group[collected++] = *src++;
        if (collected < 4)
            continue;
        collected = 0;
        if (!headerDone) {
            headerDone = true;
            if (order == DetectByteOrder) {
                if (group[0] == 0xFF && group[1] == 0xFE && group[2] == 0 && group[3] == 0) {
                    order = LittleEndianByteOrder;
                    continue;
                }
                if (group[0] == 0 && group[1] == 0 && group[2] == 0xFE && group[3] == 0xFF) {
                    order = BigEndianByteOrder;
                    continue;
                }
                order = LittleEndianByteOrder;
            } else if (valueOf(group, order) == 0xFEFF) {
                continue;
            }
        }
        const uint value = valueOf(group, order);
        if (value >= 0x10000) {
            *dst++ = ushort((value >> 10) + 0xD7C0);
            *dst++ = ushort((value & 0x3FF) + 0xDC00);
        } else {
            *dst++ = ushort(value);
        }
    }

    result.truncate(int(dst - start));
    if (state) {
        if (headerDone)
            state->flags |= ZTextCodec::HeaderDone;
        state->stateData[0] = uint(order);
        state->pendingCount = collected;
        std::memcpy(&state->stateData[1], group, 4);
    }
    return result;
}

// --- the codecs ---

ZUtf8Codec::~ZUtf8Codec() {}
ZByteArray ZUtf8Codec::name() const { return ZByteArray("UTF-8"); }
int ZUtf8Codec::mib() const { return 106; }

ZString ZUtf8Codec::convertToUnicode(const char *in, int length, ConverterState *state) const
{
    return ZUtf8Converter::decode(in, length, state);
}

ZByteArray ZUtf8Codec::convertFromUnicode(const ZChar *in, int length, ConverterState *state) const
{
    return ZUtf8Converter::encode(in, length, state);
}

ZUtf16Codec::~ZUtf16Codec() {}
ZByteArray ZUtf16Codec::name() const { return ZByteArray("UTF-16"); }
int ZUtf16Codec::mib() const { return 1015; }
ZByteArray ZUtf16BECodec::name() const { return ZByteArray("UTF-16BE"); }
int ZUtf16BECodec::mib() const { return 1013; }
ZByteArray ZUtf16LECodec::name() const { return ZByteArray("UTF-16LE"); }
int ZUtf16LECodec::mib() const { return 1014; }

ZString ZUtf16Codec::convertToUnicode(const char *in, int length, ConverterState *state) const
{
    return ZUtf16Converter::decode(in, length, state, e);
}

ZByteArray ZUtf16Codec::convertFromUnicode(const ZChar *in, int length, ConverterState *state) const
{
    return ZUtf16Converter::encode(in, length, state, e);
}

ZUtf32Codec::~ZUtf32Codec() {}
ZByteArray ZUtf32Codec::name() const { return ZByteArray("UTF-32"); }
int ZUtf32Codec::mib() const { return 1017; }
ZByteArray ZUtf32BECodec::name() const { return ZByteArray("UTF-32BE"); }
int ZUtf32BECodec::mib() const { return 1018; }
ZByteArray ZUtf32LECodec::name() const { return ZByteArray("UTF-32LE"); }
int ZUtf32LECodec::mib() const { return 1019; }

ZString ZUtf32Codec::convertToUnicode(const char *in, int length, ConverterState *state) const
{
    return ZUtf32Converter::decode(in, length, state, e);
}

ZByteArray ZUtf32Codec::convertFromUnicode(const ZChar *in, int length, ConverterState *state) const
{
    return ZUtf32Converter::encode(in, length, state, e);
}
