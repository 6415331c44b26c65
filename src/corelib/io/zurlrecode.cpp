#include "corelib/io/zurlrecode_p.h"

#include "corelib/io/zurl.h"

#include <cstring>
#include <limits>

// Percent-encoding recoder of URL components.
//
// 1. Every printable ASCII character has one RecodeAction, from a default table changed by the
//    options and the caller's modification list; controls always encode, non-ASCII follows
//    ZUrl::UnicodeAsPercent.
// 2. The pass writes nothing until the first change, so an input that needs none is only scanned
//    and the caller learns it from the result 0.
// 3. A '%' not followed by two hex digits cannot be told apart from data, so the whole input is
//    recoded again with every '%' escaped ("percent repair"); decoded output is never ambiguous.

namespace {

constexpr uchar D = uchar(RecodeAction::Decode);
constexpr uchar L = uchar(RecodeAction::Leave);
constexpr uchar E = uchar(RecodeAction::Encode);

// U+0020 to U+007F.
constexpr uchar defaultActionTable[96] = {
    E, L, E, L, L, E, L, L,  //  space  !  "  #  $  %  &  '
    L, L, L, L, L, D, D, L,  //  (  )  *  +  ,  -  .  /
    D, D, D, D, D, D, D, D,  //  0 to 7
    D, D, L, L, E, L, E, L,  //  8  9  :  ;  <  =  >  ?
    L, D, D, D, D, D, D, D,  //  @  A to G
    D, D, D, D, D, D, D, D,  //  H to O
    D, D, D, D, D, D, D, D,  //  P to W
    D, D, D, L, E, L, E, D,  //  X  Y  Z  [  \  ]  ^  _
    E, D, D, D, D, D, D, D,  //  `  a to g
    D, D, D, D, D, D, D, D,  //  h to o
    D, D, D, D, D, D, D, D,  //  p to w
    D, D, D, E, E, E, D, E   //  x  y  z  {  |  }  ~  DEL
};

// ANDed into the table for ZUrl::ReservedDecoded: the nine unsafe characters become Decode.
constexpr uchar reservedMask[96] = {
    0xff, 0xff, 0x00, 0xff, 0xff, 0xff, 0xff, 0xff,  //  space  !  "
    0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
    0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
    0xff, 0xff, 0xff, 0xff, 0x00, 0xff, 0x00, 0xff,  //  <  >
    0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
    0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
    0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
    0xff, 0xff, 0xff, 0xff, 0x00, 0xff, 0x00, 0xff,  //  \  ^
    0x00, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,  //  `
    0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
    0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
    0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0xff, 0xff   //  {  |  }
};

constexpr char upperHexDigits[] = "0123456789ABCDEF";

// The Encode entries of an action table as bits over U+0000 to U+007F (controls always
// encode): a unit whose bit is clear and that is not above ASCII is left as it stands.
struct EncodeBits
{
    zuint64 bits[2];

    constexpr void set(uint c, bool on)
    {
        const zuint64 bit = zuint64(1) << (c & 63);
        bits[c >> 6] = on ? (bits[c >> 6] | bit) : (bits[c >> 6] & ~bit);
    }
    constexpr bool test(uint c) const { return (bits[c >> 6] >> (c & 63)) & 1; }
};

constexpr EncodeBits defaultEncodeBits()
{
    EncodeBits b{{~zuint64(0) >> 32, 0}};
    for (uint c = 0x20; c < 0x80; ++c)
        b.set(c, defaultActionTable[c - 0x20] == E);
    return b;
}

// The entries ReservedDecoded turns into Decode.
constexpr EncodeBits reservedDecodedBits()
{
    EncodeBits b{{0, 0}};
    for (uint c = 0x20; c < 0x80; ++c)
        b.set(c, reservedMask[c - 0x20] == 0);
    return b;
}

inline int fromHex(ushort c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

inline bool isUpperHexDigit(ushort c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// Value of "%XX" at p, or -1 when p is not followed by two hex digits before end.
inline int decodePercent(const ushort *p, const ushort *end)
{
    if (end - p < 3)
        return -1;
    const int hi = fromHex(p[1]);
    const int lo = fromHex(p[2]);
    if (hi < 0 || lo < 0)
        return -1;
    return (hi << 4) | lo;
}

// Room for a recoded text in the caller's string. A fresh long result (one the C library
// would map on its own) gets a block of exactly the size asked for, not one rounded up to
// a power of two; short ones keep the rounded block, whose slack saves growing while
// escapes expand, and the caller's own text is grown as any append grows it. Returns where
// the appended text starts.
ushort *openOutput(ZString &str, int origSize, zint64 size, bool &ownBlock)
{
    enum { LongText = 32 * 1024 };
    // A string cannot hold more than an int counts; refuse rather than wrap around.
    if (size >= std::numeric_limits<int>::max())
        zBadAlloc();
    ownBlock = origSize == 0 && size >= LongText && str.capacity() < size;
    if (ownBlock)
        str = ZString(int(size), Zo::Uninitialized);
    else
        str.resize(int(size));
    return reinterpret_cast<ushort *>(str.data()) + origSize;
}

// Cuts the string to its first size characters. A block of our own that is mostly unused
// is replaced by an exact copy rather than shrunk in place: a long text's block is then
// freed at the size it was taken, which lets the C library keep serving that size from
// its heap instead of mapping, faulting in and unmapping fresh pages on every call.
void closeOutput(ZString &str, int size, bool ownBlock)
{
    if (ownBlock && size < str.capacity() / 2)
        str = ZString(str.constData(), size);
    else
        str.truncate(size);
}

// Output of one pass. Nothing is allocated until start(), which takes room for the rest of
// the input copied as it stands; escapes that need more grow the string as they are
// written. (Room for the worst case, three characters per unit, made long inputs take
// three times the memory they need.)
class RecodeOutput
{
public:
    RecodeOutput(ZString &appendTo, const ushort *begin, const ushort *end)
        : str(appendTo), origSize(appendTo.size()), inBegin(begin), inEnd(end)
    {}

    bool started() const { return out != nullptr; }

    // Starts output at input position pos (not yet consumed), copying what came before.
    void start(const ushort *pos)
    {
        if (started())
            return;
        out = openOutput(str, origSize, zint64(origSize) + (inEnd - inBegin) + StartSlack, ownBlock);
        outEnd = base() + str.size();
        for (const ushort *p = inBegin; p != pos; ++p)
            *out++ = *p;
    }

    // Makes room for count characters written for the input units that end at consumedEnd,
    // and for the rest of the input copied one for one.
    void reserveFor(const ushort *consumedEnd, int count)
    {
        const zint64 needed = zint64(count) + (inEnd - consumedEnd);
        if (outEnd - out < needed)
            grow(needed);
    }

    void put(ushort c)
    {
        if (Z_UNLIKELY(out == outEnd))
            grow(1);
        *out++ = c;
    }

    void putPercent(uint byte)
    {
        if (Z_UNLIKELY(outEnd - out < 3))
            grow(3);
        out[0] = '%';
        out[1] = ushort(upperHexDigits[(byte >> 4) & 0xf]);
        out[2] = ushort(upperHexDigits[byte & 0xf]);
        out += 3;
    }

    // Cuts the string back to what was written; returns the number of characters appended.
    int finish()
    {
        if (!started())
            return 0;
        const int size = int(out - base());
        closeOutput(str, size, ownBlock);
        return size - origSize;
    }

    // Drops everything written, leaving the caller's string as it came in.
    void discard()
    {
        if (started())
            str.truncate(origSize);
        out = nullptr;
        outEnd = nullptr;
    }

private:
    enum { StartSlack = 16 };

    // Geometric growth keeps the copying linear however many escapes expand. A block of our
    // own grows to exactly twice its size: the result then always fills more than half of
    // it, so finish() never copies it again, where a block rounded up to a power of two
    // would often be left more than half empty.
    void grow(zint64 needed)
    {
        const zsizetype written = out - base();
        const zint64 size = zMax(zint64(written) + needed, zint64(str.size()) * 2);
        if (size >= std::numeric_limits<int>::max())
            zBadAlloc();
        if (ownBlock) {
            ZString bigger(int(size), Zo::Uninitialized);
            std::memcpy(bigger.data(), str.constData(), size_t(written) * sizeof(ushort));
            str.swap(bigger);
        } else {
            str.resize(int(size));
        }
        out = base() + written;
        outEnd = base() + str.size();
    }

    ushort *base() { return reinterpret_cast<ushort *>(str.data()); }

    ZString &str;
    const int origSize;
    const ushort *const inBegin;
    const ushort *const inEnd;
    ushort *out = nullptr;
    ushort *outEnd = nullptr;
    bool ownBlock = false;
};

// Decodes the percent-encoded UTF-8 sequence whose lead "%XX" (value lead) starts at p.
// Returns the end of the sequence, or null when it is not valid UTF-8 of a scalar value.
const ushort *decodeUtf8Sequence(uint &codePoint, const ushort *p, const ushort *end, int lead)
{
    int continuations;
    uint minimum;
    if (lead < 0xC2) {
        return nullptr;
    } else if (lead < 0xE0) {
        continuations = 1;
        codePoint = uint(lead) & 0x1f;
        minimum = 0x80;
    } else if (lead < 0xF0) {
        continuations = 2;
        codePoint = uint(lead) & 0x0f;
        minimum = 0x800;
    } else if (lead < 0xF5) {
        continuations = 3;
        codePoint = uint(lead) & 0x07;
        minimum = 0x10000;
    } else {
        return nullptr;
    }

    if ((end - p - 3) / 3 < continuations)
        return nullptr;
    p += 3;
    for (int i = 0; i < continuations; ++i, p += 3) {
        if (p[0] != '%')
            return nullptr;
        const int byte = decodePercent(p, end);
        if (byte < 0x80 || byte > 0xBF)
            return nullptr;
        codePoint = (codePoint << 6) | (uint(byte) & 0x3f);
    }
    if (codePoint < minimum || (codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF)
        return nullptr;
    return p;
}

// Writes the literal unit at p (from U+0080) as percent-encoded UTF-8; returns the next input.
// A lone surrogate is written as the three bytes of the unit itself, which no decoder accepts.
const ushort *encodeUtf8(RecodeOutput &output, const ushort *p, const ushort *end)
{
    const ushort c = *p;
    uint codePoint = c;
    int bytes;
    const ushort *next = p + 1;
    if (c < 0x800) {
        bytes = 2;
    } else if (!ZChar::isSurrogate(c)) {
        bytes = 3;
    } else if (ZChar::isHighSurrogate(c) && next != end && ZChar::isLowSurrogate(*next)) {
        codePoint = ZChar::surrogateToUcs4(c, *next);
        ++next;
        bytes = 4;
    } else {
        bytes = 3;
    }

    output.reserveFor(next, 3 * bytes);
    switch (bytes) {
    case 2:
        output.putPercent(0xC0 | (codePoint >> 6));
        break;
    case 3:
        output.putPercent(0xE0 | (codePoint >> 12));
        output.putPercent(0x80 | ((codePoint >> 6) & 0x3f));
        break;
    default:
        output.putPercent(0xF0 | (codePoint >> 18));
        output.putPercent(0x80 | ((codePoint >> 12) & 0x3f));
        output.putPercent(0x80 | ((codePoint >> 6) & 0x3f));
        break;
    }
    output.putPercent(0x80 | (codePoint & 0x3f));
    return next;
}

// One recoding pass; returns false when a malformed '%' requires percent repair.
bool recodePass(RecodeOutput &output, const ushort *begin, const ushort *end, int options,
                const uchar *actionTable, bool percentRepair)
{
    const bool unicodeAsPercent = options & ZUrl::UnicodeAsPercent;
    const ushort *p = begin;
    while (p != end) {
        const ushort c = *p;
        uchar action = E;
        if (c < 0x80) {
            if (c >= 0x20)
                action = actionTable[c - 0x20];
            if (action != E) {
                if (output.started())
                    output.put(c);
                ++p;
                continue;
            }
        }

        if (c == '%') {
            if (percentRepair) {
                output.start(p);
                output.putPercent('%');
                ++p;
                continue;
            }
            const int value = decodePercent(p, end);
            if (value < 0)
                return false;

            if (value >= 0x80) {
                action = L;
                if (!unicodeAsPercent) {
                    uint codePoint;
                    if (const ushort *next = decodeUtf8Sequence(codePoint, p, end, value)) {
                        output.start(p);
                        if (ZChar::requiresSurrogates(codePoint)) {
                            output.put(ZChar::highSurrogate(codePoint));
                            output.put(ZChar::lowSurrogate(codePoint));
                        } else {
                            output.put(ushort(codePoint));
                        }
                        p = next;
                        continue;
                    }
                }
            } else if (value >= 0x20) {
                action = actionTable[value - 0x20];
            }

            if (action == D) {
                output.start(p);
                output.put(ushort(value));
            } else if (output.started() || !isUpperHexDigit(p[1]) || !isUpperHexDigit(p[2])) {
                // The hex digits belong to the escape: they are never recoded on their own.
                output.start(p);
                output.putPercent(uint(value));
            }
            p += 3;
            continue;
        }

        if (c >= 0x80) {
            if (unicodeAsPercent) {
                output.start(p);
                p = encodeUtf8(output, p, end);
            } else {
                if (output.started())
                    output.put(c);
                ++p;
            }
            continue;
        }

        output.start(p);
        output.putPercent(c);
        ++p;
    }
    return true;
}

// Percent-decodes every "%XX" without UTF-8 decoding; any malformed '%' keeps the input whole.
int plainDecode(ZString &appendTo, const ushort *begin, const ushort *end)
{
    const ushort *p = begin;
    while (p != end && *p != '%')
        ++p;
    if (p == end)
        return 0;

    const int origSize = appendTo.size();
    const int length = int(end - begin);
    bool ownBlock;
    ushort *out = openOutput(appendTo, origSize, zint64(origSize) + length, ownBlock);
    for (const ushort *q = begin; q != p; ++q)
        *out++ = *q;
    while (p != end) {
        if (*p != '%') {
            *out++ = *p++;
            continue;
        }
        const int value = decodePercent(p, end);
        if (value < 0) {
            ushort *whole = reinterpret_cast<ushort *>(appendTo.data()) + origSize;
            for (const ushort *q = begin; q != end; ++q)
                *whole++ = *q;
            return length;
        }
        *out++ = value < 0x80 ? ushort(value) : ushort(0xFFFD);
        p += 3;
    }
    const int size = int(out - reinterpret_cast<ushort *>(appendTo.data()));
    closeOutput(appendTo, size, ownBlock);
    return size - origSize;
}

} // namespace

int zo_percentRecode(ZString &appendTo, const ZChar *begin, const ZChar *end, int options,
                     const ushort *modifications)
{
    const ushort *first = reinterpret_cast<const ushort *>(begin);
    const ushort *last = reinterpret_cast<const ushort *>(end);
    if (first == last)
        return 0;
    if (options == ZUrl::FullyDecoded)
        return plainDecode(appendTo, first, last);

    // Most components need no change: find that with a bit test per unit before the
    // action table is built. The bits follow the same rules as the table below, so the
    // pass can start at the first unit that may change.
    constexpr EncodeBits defaults = defaultEncodeBits();
    constexpr EncodeBits reserved = reservedDecodedBits();
    EncodeBits encodes = defaults;
    if (options & ZUrl::ReservedDecoded) {
        encodes.bits[0] &= ~reserved.bits[0];
        encodes.bits[1] &= ~reserved.bits[1];
    }
    if (!(options & ZUrl::SpacesAsPercent))
        encodes.set(' ', false);
    if (modifications) {
        for (const ushort *m = modifications; *m; ++m) {
            const uint c = *m & 0xff;
            if (c >= 0x20 && c <= 0x7f)
                encodes.set(c, (*m >> 8) == E);
        }
    }
    const bool unicodeAsPercent = options & ZUrl::UnicodeAsPercent;
    const zuint64 low = encodes.bits[0];
    const zuint64 high = encodes.bits[1];
    const ushort *firstChange = first;
    for (; firstChange != last; ++firstChange) {
        const uint c = *firstChange;
        if (c >= 0x80) {
            if (unicodeAsPercent)
                break;
            continue;
        }
        if (((c & 64 ? high : low) >> (c & 63)) & 1)
            break;
    }
    if (firstChange == last)
        return 0;

    uchar actionTable[96];
    for (int i = 0; i < 96; ++i)
        actionTable[i] = defaultActionTable[i];
    if (options & ZUrl::ReservedDecoded) {
        for (int i = 0; i < 96; ++i)
            actionTable[i] &= reservedMask[i];
    }
    if (!(options & ZUrl::SpacesAsPercent))
        actionTable[0] = D;
    if (modifications) {
        for (const ushort *m = modifications; *m; ++m) {
            const uint c = *m & 0xff;
            Z_ASSERT(c >= 0x20 && c <= 0x7f);
            if (c >= 0x20 && c <= 0x7f)
                actionTable[c - 0x20] = uchar(*m >> 8);
        }
    }

    RecodeOutput output(appendTo, first, last);
    if (!recodePass(output, firstChange, last, options, actionTable, false)) {
        output.discard();
        recodePass(output, first, last, options, actionTable, true);
    }
    return output.finish();
}

ZString zo_percentRecodeBytes(const ZByteArray &bytes)
{
    if (bytes.isNull())
        return ZString();
    const uchar *data = reinterpret_cast<const uchar *>(bytes.constData());
    const int size = bytes.size();
    int i = 0;
    while (i < size && data[i] < 0x80)
        ++i;
    if (i == size)
        return ZString::fromLatin1(bytes.constData(), size);

    if (size > (std::numeric_limits<int>::max() - 1) / 3)
        zBadAlloc();
    ZByteArray encoded(3 * size, Zo::Uninitialized);
    char *out = encoded.data();
    for (int j = 0; j < i; ++j)
        *out++ = char(data[j]);
    for (; i < size; ++i) {
        const uchar b = data[i];
        if (b < 0x80) {
            *out++ = char(b);
        } else {
            *out++ = '%';
            *out++ = upperHexDigits[b >> 4];
            *out++ = upperHexDigits[b & 0xf];
        }
    }
    return ZString::fromLatin1(encoded.constData(), int(out - encoded.constData()));
}
