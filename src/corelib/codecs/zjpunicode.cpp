#include "corelib/codecs/zjpunicode_p.h"

#include "corelib/text/zbytearray.h"
#include "corelib/tools/zlist.h"

namespace {

inline bool inJisRange(uint h, uint l)
{
    return h >= 0x21 && h <= 0x7e && l >= 0x21 && l <= 0x7e;
}

inline uint lookup(const ushort *const *table, uint h, uint l)
{
    if (h > 0xff || l > 0xff)
        return 0;
    const ushort *row = table[h];
    return row ? row[l] : 0;
}

// The yen sign and overline of JIS X 0201 are decoded; the JIS tables are used as published.
class ZJpUnicodeConv_Unicode_JISX0201 : public ZJpUnicodeConv
{
public:
    explicit ZJpUnicodeConv_Unicode_JISX0201(int r) : ZJpUnicodeConv(r) {}
};

// JIS X 0212's tilde (0x2237) is the fullwidth tilde both ways; U+007E stays ASCII.
class ZJpUnicodeConv_FullwidthTilde : public ZJpUnicodeConv
{
public:
    explicit ZJpUnicodeConv_FullwidthTilde(int r) : ZJpUnicodeConv(r) {}

    uint fromJisX0212(uint h, uint l) const override
    {
        if (h == 0x22 && l == 0x37)
            return 0xff5e;
        return ZJpUnicodeConv::fromJisX0212(h, l);
    }
    uint toJisX0212(uint h, uint l) const override
    {
        if (h == 0x00 && l == 0x7e)
            return 0;
        if (h == 0xff && l == 0x5e)
            return 0x2237;
        return ZJpUnicodeConv::toJisX0212(h, l);
    }
};

// The Roman half of JIS X 0201 is read and written as plain ASCII.
class ZJpUnicodeConv_AsciiRoman : public ZJpUnicodeConv_FullwidthTilde
{
public:
    explicit ZJpUnicodeConv_AsciiRoman(int r) : ZJpUnicodeConv_FullwidthTilde(r) {}

    uint fromJisX0201Latin(uint h, uint l) const override { return fromAsciiCode(h, l); }
    uint toJisX0201Latin(uint h, uint l) const override { return ZJpUnicodeConv::toAsciiCode(h, l); }
};

// Backslash and tilde stay ASCII; their JIS X 0208/0212 look-alikes become fullwidth forms.
class ZJpUnicodeConv_Unicode_ASCII : public ZJpUnicodeConv_FullwidthTilde
{
public:
    explicit ZJpUnicodeConv_Unicode_ASCII(int r) : ZJpUnicodeConv_FullwidthTilde(r) {}

    uint fromJisX0208(uint h, uint l) const override
    {
        if (h == 0x21 && l == 0x40)
            return 0xff3c;
        return ZJpUnicodeConv::fromJisX0208(h, l);
    }
    uint toJisX0208(uint h, uint l) const override
    {
        if (h == 0x00 && l == 0x5c)
            return 0;
        if (h == 0xff && l == 0x3c) // so that what 0x2140 decodes to encodes back
            return 0x2140;
        return ZJpUnicodeConv::toJisX0208(h, l);
    }
};

class ZJpUnicodeConv_JISX0221_JISX0201 : public ZJpUnicodeConv
{
public:
    explicit ZJpUnicodeConv_JISX0221_JISX0201(int r) : ZJpUnicodeConv(r) {}

    uint fromAsciiCode(uint h, uint l) const override { return fromJisX0201Latin(h, l); }
    uint toAsciiCode(uint h, uint l) const override { return toJisX0201Latin(h, l); }
    uint fromJisX0208(uint h, uint l) const override
    {
        if (h == 0x21 && l == 0x3d)
            return 0x2014;
        return ZJpUnicodeConv::fromJisX0208(h, l);
    }
    uint toJisX0208(uint h, uint l) const override
    {
        if (h == 0x20 && l == 0x15)
            return 0;
        if (h == 0x20 && l == 0x14)
            return 0x213d;
        return ZJpUnicodeConv::toJisX0208(h, l);
    }
};

class ZJpUnicodeConv_JISX0221_ASCII : public ZJpUnicodeConv_AsciiRoman
{
public:
    explicit ZJpUnicodeConv_JISX0221_ASCII(int r) : ZJpUnicodeConv_AsciiRoman(r) {}

    uint fromJisX0208(uint h, uint l) const override
    {
        if (h == 0x21) {
            switch (l) {
            case 0x31: return 0x203e;
            case 0x3d: return 0x2014;
            case 0x40: return 0xff3c;
            case 0x6f: return 0x00a5;
            }
        }
        return ZJpUnicodeConv::fromJisX0208(h, l);
    }
    uint toJisX0208(uint h, uint l) const override
    {
        switch ((h << 8) | l) {
        case 0x005c: case 0x2015: case 0xffe3: case 0xffe5: return 0;
        case 0x00a5: return 0x216f;
        case 0x2014: return 0x213d;
        case 0x203e: return 0x2131;
        case 0xff3c: return 0x2140;
        }
        return ZJpUnicodeConv::toJisX0208(h, l);
    }
};

class ZJpUnicodeConv_Sun : public ZJpUnicodeConv_AsciiRoman
{
public:
    explicit ZJpUnicodeConv_Sun(int r) : ZJpUnicodeConv_AsciiRoman(r) {}

    uint toAsciiCode(uint h, uint l) const override
    {
        if (h == 0x00 && l == 0xa5)
            return 0x5c;
        if (h == 0x20 && l == 0x3e)
            return 0x7e;
        return ZJpUnicodeConv::toAsciiCode(h, l);
    }
    uint fromJisX0208(uint h, uint l) const override
    {
        if (h == 0x21 && l == 0x40)
            return 0xff3c;
        return ZJpUnicodeConv::fromJisX0208(h, l);
    }
    uint toJisX0208(uint h, uint l) const override
    {
        const uint u = (h << 8) | l;
        if (u == 0x00a5 || u == 0x203e)
            return 0;
        if (u == 0xff3c)
            return 0x2140;
        return ZJpUnicodeConv::toJisX0208(h, l);
    }
};

class ZJpUnicodeConv_Microsoft : public ZJpUnicodeConv_AsciiRoman
{
public:
    explicit ZJpUnicodeConv_Microsoft(int r) : ZJpUnicodeConv_AsciiRoman(r) {}

    uint fromJisX0208(uint h, uint l) const override
    {
        switch ((h << 8) | l) {
        case 0x2140: return 0xff3c;
        case 0x2141: return 0xff5e;
        case 0x2142: return 0x2225;
        case 0x215d: return 0xff0d;
        case 0x2171: return 0xffe0;
        case 0x2172: return 0xffe1;
        case 0x224c: return 0xffe2;
        }
        return ZJpUnicodeConv::fromJisX0208(h, l);
    }
    uint fromJisX0212(uint h, uint l) const override
    {
        if (h == 0x22 && l == 0x43)
            return 0xffe4;
        return ZJpUnicodeConv_FullwidthTilde::fromJisX0212(h, l);
    }
    uint toJisX0208(uint h, uint l) const override
    {
        switch ((h << 8) | l) {
        case 0x005c: case 0x00a2: case 0x00a3: case 0x00ac:
        case 0x2016: case 0x2212: case 0x301c:
            return 0;
        case 0x2225: return 0x2142;
        case 0xff0d: return 0x215d;
        case 0xffe0: return 0x2171;
        case 0xffe1: return 0x2172;
        case 0xffe2: return 0x224c;
        // What 0x2140 and 0x2141 decode to encodes back to them.
        case 0xff3c: return 0x2140;
        case 0xff5e: return 0x2141;
        }
        return ZJpUnicodeConv::toJisX0208(h, l);
    }
    uint toJisX0212(uint h, uint l) const override
    {
        switch ((h << 8) | l) {
        case 0x00a6: return 0;
        case 0xffe4: return 0x2243;
        }
        return ZJpUnicodeConv_FullwidthTilde::toJisX0212(h, l);
    }
};

} // namespace

ZJpUnicodeConv *ZJpUnicodeConv::create(int rule)
{
    if (rule == Default && zEnvironmentVariableIsSet("UNICODEMAP_JP")) {
        const ZByteArray value = zgetenv("UNICODEMAP_JP");
        int variant = 0;
        int flags = 0;
        const ZList<ZByteArray> items = value.split(',');
        for (const ZByteArray &raw : items) {
            const ZByteArray item = raw.trimmed().toLower();
            if (item == "unicode-0.9" || item == "unicode-0201")
                variant = Unicode_JISX0201;
            else if (item == "unicode-ascii")
                variant = Unicode_ASCII;
            else if (item == "jisx0221-1995" || item == "open-0201" || item == "open-19970715-0201")
                variant = JISX0221_JISX0201;
            else if (item == "open-ascii" || item == "open-19970715-ascii")
                variant = JISX0221_ASCII;
            else if (item == "jdk1.1.7")
                variant = Sun_JDK117;
            else if (item == "open-ms" || item == "open-19970715-ms" || item == "cp932")
                variant = Microsoft_CP932;
            else if (item == "nec-vdc")
                flags |= NEC_VDC;
            else if (item == "udc")
                flags |= UDC;
            else if (item == "ibm-vdc")
                flags |= IBM_VDC;
        }
        rule = variant | flags;
    }
    switch (rule & 0xff) {
    case Unicode_JISX0201:
        return new ZJpUnicodeConv_Unicode_JISX0201(rule);
    case JISX0221_JISX0201:
        return new ZJpUnicodeConv_JISX0221_JISX0201(rule);
    case JISX0221_ASCII:
        return new ZJpUnicodeConv_JISX0221_ASCII(rule);
    case Sun_JDK117:
        return new ZJpUnicodeConv_Sun(rule);
    case Microsoft_CP932:
        return new ZJpUnicodeConv_Microsoft(rule);
    default:
        return new ZJpUnicodeConv_Unicode_ASCII(rule);
    }
}

uint ZJpUnicodeConv::fromAsciiCode(uint h, uint l) const
{
    return (h == 0 && l < 0x80) ? l : 0;
}

uint ZJpUnicodeConv::toAsciiCode(uint h, uint l) const
{
    return (h == 0 && l < 0x80) ? l : 0;
}

uint ZJpUnicodeConv::fromJisX0201Latin(uint h, uint l) const
{
    if (h != 0 || l >= 0x80)
        return 0;
    if (l == 0x5c)
        return 0x00a5;
    if (l == 0x7e)
        return 0x203e;
    return l;
}

uint ZJpUnicodeConv::toJisX0201Latin(uint h, uint l) const
{
    if (h == 0 && l < 0x80 && l != 0x5c && l != 0x7e)
        return l;
    if (h == 0x00 && l == 0xa5)
        return 0x5c;
    if (h == 0x20 && l == 0x3e)
        return 0x7e;
    return 0;
}

uint ZJpUnicodeConv::fromJisX0201Kana(uint h, uint l) const
{
    return (h == 0 && l >= 0xa1 && l <= 0xdf) ? 0xff61 + (l - 0xa1) : 0;
}

uint ZJpUnicodeConv::toJisX0201Kana(uint h, uint l) const
{
    const uint u = (h << 8) | l;
    return (u >= 0xff61 && u <= 0xff9f) ? 0xa1 + (u - 0xff61) : 0;
}

uint ZJpUnicodeConv::fromJisX0201(uint h, uint l) const
{
    if (h != 0)
        return 0;
    if (l < 0x80)
        return fromJisX0201Latin(h, l);
    return fromJisX0201Kana(h, l);
}

uint ZJpUnicodeConv::toJisX0201(uint h, uint l) const
{
    if (const uint c = toJisX0201Latin(h, l))
        return c;
    return toJisX0201Kana(h, l);
}

uint ZJpUnicodeConv::fromJisX0208(uint h, uint l) const
{
    if (!inJisRange(h, l))
        return 0;
    if ((rule_ & UDC) && h >= 0x75)
        return 0xe000 + (h - 0x75) * 94 + (l - 0x21);
    if (h == 0x2d && !(rule_ & NEC_VDC))
        return 0;
    return zJisX0208ToUnicode[(h - 0x21) * 94 + (l - 0x21)];
}

uint ZJpUnicodeConv::toJisX0208(uint h, uint l) const
{
    const uint u = (h << 8) | l;
    if ((rule_ & UDC) && u >= 0xe000 && u <= 0xe3ab) {
        const uint i = u - 0xe000;
        return ((0x75 + i / 94) << 8) | (0x21 + i % 94);
    }
    const uint c = lookup(zUnicodeToJisX0208, h, l);
    if (c >= 0x2d21 && c <= 0x2d7c && !(rule_ & NEC_VDC))
        return 0;
    return c;
}

static bool isIbmJisX0212(uint c)
{
    return (c >= 0x7373 && c <= 0x737e) || (c >= 0x7421 && c <= 0x747e);
}

uint ZJpUnicodeConv::fromJisX0212(uint h, uint l) const
{
    if (!inJisRange(h, l))
        return 0;
    if ((rule_ & UDC) && h >= 0x75)
        return 0xe3ac + (h - 0x75) * 94 + (l - 0x21);
    if (isIbmJisX0212((h << 8) | l) && !(rule_ & IBM_VDC))
        return 0;
    return zJisX0212ToUnicode[(h - 0x21) * 94 + (l - 0x21)];
}

uint ZJpUnicodeConv::toJisX0212(uint h, uint l) const
{
    const uint u = (h << 8) | l;
    if ((rule_ & UDC) && u >= 0xe3ac && u <= 0xe757) {
        const uint i = u - 0xe3ac;
        return ((0x75 + i / 94) << 8) | (0x21 + i % 94);
    }
    const uint c = lookup(zUnicodeToJisX0212, h, l);
    if (isIbmJisX0212(c) && !(rule_ & IBM_VDC))
        return 0;
    return c;
}

uint ZJpUnicodeConv::fromSjis(uint a, uint b) const
{
    if (a == 0)
        return fromJisX0201(0, b);
    const bool leadOk = (a >= 0x81 && a <= 0x9f) || (a >= 0xe0 && a <= 0xef);
    const bool trailOk = (b >= 0x40 && b <= 0x7e) || (b >= 0x80 && b <= 0xfc);
    if (!leadOk || !trailOk)
        return 0;
    const uint c = a >= 0xa0 ? 353 : 225;
    uint row, cell;
    if (b <= 0x9e) {
        row = 2 * a - c;
        cell = b - 32 + (b < 0x80 ? 1 : 0);
    } else {
        row = 2 * a - c + 1;
        cell = b - 126;
    }
    return fromJisX0208(row, cell);
}

uint ZJpUnicodeConv::toSjis(uint h, uint l) const
{
    if (const uint c = toJisX0201(h, l))
        return c;
    return jisX0208ToSjis(toJisX0208(h, l));
}

uint ZJpUnicodeConv::jisX0208ToSjis(uint j)
{
    const uint row = j >> 8, cell = j & 0xff;
    if (!inJisRange(row, cell))
        return 0;
    const uint lead = (row - 1) / 2 + (row <= 0x5e ? 0x71 : 0xb1);
    uint trail;
    if (row & 1)
        trail = cell + (cell >= 0x60 ? 0x20 : 0x1f);
    else
        trail = cell + 0x7e;
    return (lead << 8) | trail;
}

uint ZJpUnicodeConv::fromCp932Ibm(uint a, uint b) const
{
    if (!(rule_ & IBM_VDC) && !(rule_ & 0x06))
        return 0;
    if (a < 0xfa || a > 0xfc || b < 0x40 || b > 0xfc)
        return 0;
    return zCp932IbmToUnicode[(a - 0xfa) * 189 + (b - 0x40)];
}

uint ZJpUnicodeConv::toCp932Ibm(uint h, uint l) const
{
    if (!(rule_ & IBM_VDC) && !(rule_ & 0x06))
        return 0;
    const uint u = (h << 8) | l;
    if (!u)
        return 0;
    // The whole table is searched: it has holes (trail byte 0x7F) before its last entry.
    for (uint i = 0; i < 567; ++i) {
        if (zCp932IbmToUnicode[i] == u)
            return ((0xfa + i / 189) << 8) | (0x40 + i % 189);
    }
    return 0;
}

uint ZJpUnicodeConv::fromCp932Nec(uint a, uint b) const
{
    if (!(rule_ & 0x06))
        return 0;
    if (a != 0x87 || b < 0x40 || b > 0x9c)
        return 0;
    return zCp932NecToUnicode[b - 0x40];
}

uint ZJpUnicodeConv::toCp932Nec(uint h, uint l) const
{
    if (!(rule_ & 0x06))
        return 0;
    const uint u = (h << 8) | l;
    if (!u)
        return 0;
    for (uint i = 0; i < 93; ++i) {
        if (zCp932NecToUnicode[i] == u)
            return 0x8740 + i;
    }
    for (uint j = 0; j < 378; ++j) {
        if (zCp932NecIbmToUnicode[j] == u)
            return ((0xed + j / 189) << 8) | (0x40 + j % 189);
    }
    return 0;
}
