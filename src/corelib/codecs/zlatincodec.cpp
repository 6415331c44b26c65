#include "corelib/codecs/zlatincodec_p.h"

// Neither codec carries anything between calls; a state only collects the invalid count
// and supplies InvalidAsZero.

static inline char replacementByte(const ZTextCodec::ConverterState *state)
{
    return (state && (state->flags & ZTextCodec::InvalidAsZero)) ? '\0' : '?';
}

static ZString widenLatin1(const char *in, int length)
{
    if (!in)
        return ZString();
    if (length < 0)
        length = 0;
    ZString str(length, Zo::Uninitialized);
    ushort *out = reinterpret_cast<ushort *>(str.data());
    for (int i = 0; i < length; ++i)
        out[i] = uchar(in[i]);
    return str;
}

// --- ZLatin1Codec ---

ZLatin1Codec::~ZLatin1Codec() {}

ZByteArray ZLatin1Codec::name() const
{
    return ZByteArray("ISO-8859-1");
}

ZList<ZByteArray> ZLatin1Codec::aliases() const
{
    ZList<ZByteArray> list;
    list.append(ZByteArray("latin1"));
    list.append(ZByteArray("CP819"));
    list.append(ZByteArray("IBM819"));
    list.append(ZByteArray("iso-ir-100"));
    list.append(ZByteArray("csISOLatin1"));
    return list;
}

int ZLatin1Codec::mib() const
{
    return 4;
}

ZString ZLatin1Codec::convertToUnicode(const char *in, int length, ConverterState *) const
{
    return widenLatin1(in, length);
}

ZByteArray ZLatin1Codec::convertFromUnicode(const ZChar *in, int length, ConverterState *state) const
{
    const char replacement = replacementByte(state);
    if (length < 0)
        length = 0;
    ZByteArray r(length, Zo::Uninitialized);
    char *d = r.data();
    int invalid = 0;
    for (int i = 0; i < length; ++i) {
        const ushort u = in[i].unicode();
        if (u > 0xff) {
            d[i] = replacement;
            ++invalid;
        } else {
            d[i] = char(u);
        }
    }
    if (state)
        state->invalidCount += invalid;
    return r;
}

// --- ZLatin15Codec ---

ZLatin15Codec::~ZLatin15Codec() {}

ZByteArray ZLatin15Codec::name() const
{
    return ZByteArray("ISO-8859-15");
}

ZList<ZByteArray> ZLatin15Codec::aliases() const
{
    ZList<ZByteArray> list;
    list.append(ZByteArray("latin9"));
    return list;
}

int ZLatin15Codec::mib() const
{
    return 111;
}

ZString ZLatin15Codec::convertToUnicode(const char *in, int length, ConverterState *) const
{
    ZString str = widenLatin1(in, length);
    if (str.isEmpty())
        return str;
    ushort *uc = reinterpret_cast<ushort *>(str.data());
    for (int i = 0; i < str.length(); ++i) {
        switch (uc[i]) {
        case 0xa4: uc[i] = 0x20ac; break;
        case 0xa6: uc[i] = 0x0160; break;
        case 0xa8: uc[i] = 0x0161; break;
        case 0xb4: uc[i] = 0x017d; break;
        case 0xb8: uc[i] = 0x017e; break;
        case 0xbc: uc[i] = 0x0152; break;
        case 0xbd: uc[i] = 0x0153; break;
        case 0xbe: uc[i] = 0x0178; break;
        default: break;
        }
    }
    return str;
}

ZByteArray ZLatin15Codec::convertFromUnicode(const ZChar *in, int length, ConverterState *state) const
{
    const char replacement = replacementByte(state);
    if (length < 0)
        length = 0;
    ZByteArray r(length, Zo::Uninitialized);
    char *d = r.data();
    int invalid = 0;
    for (int i = 0; i < length; ++i) {
        const ushort u = in[i].unicode();
        int c;
        if (u < 0xa4) {
            c = u;
        } else {
            switch (u) {
            case 0x20ac: c = 0xa4; break;
            case 0x0152: c = 0xbc; break;
            case 0x0153: c = 0xbd; break;
            case 0x0160: c = 0xa6; break;
            case 0x0161: c = 0xa8; break;
            case 0x0178: c = 0xbe; break;
            case 0x017d: c = 0xb4; break;
            case 0x017e: c = 0xb8; break;
            // The Latin-1 characters whose bytes were taken over.
            case 0xa4: case 0xa6: case 0xa8: case 0xb4:
            case 0xb8: case 0xbc: case 0xbd: case 0xbe:
                c = -1;
                break;
            default:
                c = u <= 0xff ? int(u) : -1;
                break;
            }
        }
        if (c < 0) {
            d[i] = replacement;
            ++invalid;
        } else {
            d[i] = char(c);
        }
    }
    if (state) {
        state->pendingCount = 0;
        state->invalidCount += invalid;
    }
    return r;
}
