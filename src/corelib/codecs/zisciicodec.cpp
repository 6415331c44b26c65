#include "corelib/codecs/zisciicodec_p.h"

namespace {

struct Script
{
    char name[10];
    ushort base;
};

const Script scripts[ZIsciiCodec::ScriptCount] = {
    {"iscii-dev", 0x0900}, {"iscii-bng", 0x0980}, {"iscii-pnj", 0x0a00},
    {"iscii-gjr", 0x0a80}, {"iscii-ori", 0x0b00}, {"iscii-tml", 0x0b80},
    {"iscii-tlg", 0x0c00}, {"iscii-knd", 0x0c80}, {"iscii-mlm", 0x0d00},
};

constexpr uchar NoCharacter = 0xff;
constexpr uchar Invisible = 0xd9;
constexpr uchar Halant = 0xe8;
constexpr uchar Nukta = 0xe9;
constexpr int ViramaOffset = 0x4d;

// Offset into the script's block of each byte from 0xA0. 0xAD is the vowel AI (offset
// 0x10), the letter the encoder writes it for, not the consonant TTHA of 0xBE.
const uchar toOffset[96] = {
    0x00, 0x01, 0x02, 0x03, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0e, 0x0f, 0x10, 0x0d, 0x12,
    0x13, 0x14, 0x11, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x1b, 0x1c, 0x1d, 0x1e, 0x1f, 0x20, 0x21,
    0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x2b, 0x2c, 0x2d, 0x2e, 0x2f, 0x5f, 0x30,
    0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0xff, 0x3e, 0x3f, 0x40, 0x41, 0x42, 0x43,
    0x46, 0x47, 0x48, 0x45, 0x4a, 0x4b, 0x4c, 0x49, 0x4d, 0x3c, 0x64, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x6b, 0x6c, 0x6d, 0x6e, 0x6f, 0x00, 0x00, 0x00, 0x00, 0x00,
};

// Byte of each offset into the block; 0x01 marks the offsets written as two bytes.
constexpr uchar Pair = 0x01;
const uchar fromOffset[128] = {
    0x00, 0xa1, 0xa2, 0xa3, 0x00, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0x00, 0xae, 0xab, 0xac,
    0xad, 0xb2, 0xaf, 0xb0, 0xb1, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xbb, 0xbc, 0xbd,
    0xbe, 0xbf, 0xc0, 0xc1, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xcb, 0xcc, 0xcd,
    0xcf, 0xd0, 0xd1, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0x00, 0x00, 0xe9, 0x00, 0xda, 0xdb,
    0xdc, 0xdd, 0xde, 0xdf, 0x00, 0xe3, 0xe0, 0xe1, 0xe2, 0xe7, 0xe4, 0xe5, 0xe6, 0xe8, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, Pair, Pair, Pair, Pair, Pair, Pair, Pair, 0xce,
    0x00, 0x00, 0x00, 0x00, 0xea, Pair, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa,
};

struct PairEntry
{
    uchar offset;
    uchar first, second;
};

// Consonants with a nukta, and the double danda.
const PairEntry pairs[] = {
    {0x58, 0xb3, Nukta}, {0x59, 0xb4, Nukta}, {0x5a, 0xb5, Nukta}, {0x5b, 0xba, Nukta},
    {0x5c, 0xbf, Nukta}, {0x5d, 0xc0, Nukta}, {0x5e, 0xc9, Nukta}, {0x65, 0xea, 0xea},
};

} // namespace

ZIsciiCodec::ZIsciiCodec(int script)
    : idx(script)
{
    Z_ASSERT(script >= 0 && script < ScriptCount);
}

ZByteArray ZIsciiCodec::name() const
{
    return ZByteArray(scripts[idx].name);
}

int ZIsciiCodec::mib() const
{
    return -3000 - idx;
}

ZString ZIsciiCodec::convertToUnicode(const char *in, int length, ConverterState *state) const
{
    bool halant = state && state->stateData[0];
    if (length < 0 || !in)
        length = 0;
    const ushort base = scripts[idx].base;
    ZString result(length, Zo::Uninitialized);
    ushort *out = reinterpret_cast<ushort *>(result.data());
    for (int i = 0; i < length; ++i) {
        const uchar b = uchar(in[i]);
        if (b < 0xa0) {
            out[i] = b;
        } else if (halant && (b == Invisible || b == Nukta)) {
            out[i] = 0x200d;
        } else if (halant && b == Halant) {
            out[i] = 0x200c;
        } else {
            const uchar o = toOffset[b - 0xa0];
            // The invisible consonant has no character; its offset would land past the
            // script's block.
            out[i] = o == NoCharacter ? ushort(0xfffd) : ushort(base + o);
        }
        halant = b == Halant;
    }
    if (state)
        state->stateData[0] = halant ? 1 : 0;
    return result;
}

ZByteArray ZIsciiCodec::convertFromUnicode(const ZChar *in, int length, ConverterState *state) const
{
    const char replacement = (state && (state->flags & InvalidAsZero)) ? '\0' : '?';
    bool halant = state && state->stateData[0];
    if (length < 0 || !in)
        length = 0;
    const ushort base = scripts[idx].base;
    ZByteArray result(2 * length, Zo::Uninitialized);
    char *d = result.data();
    int n = 0;
    int invalid = 0;
    for (int i = 0; i < length; ++i) {
        const ushort c = in[i].unicode();
        if (c < 0xa0) {
            d[n++] = char(c);
            continue;
        }
        const int p = int(c) - int(base);
        if (p >= 1 && p <= 0x7f) {
            const uchar b = fromOffset[p];
            if (b == Pair) {
                for (const PairEntry &e : pairs) {
                    if (e.offset == p) {
                        d[n++] = char(e.first);
                        d[n++] = char(e.second);
                    }
                }
            } else if (b) {
                d[n++] = char(b);
            } else {
                d[n++] = replacement;
                ++invalid;
            }
        } else if (c == 0x200c || c == 0x200d) {
            // A joiner only means something right after a halant.
            if (halant)
                d[n++] = char(c == 0x200c ? Halant : Nukta);
        } else {
            d[n++] = replacement;
            ++invalid;
        }
        halant = p == ViramaOffset;
    }
    result.resize(n);
    if (state) {
        state->invalidCount += invalid;
        state->stateData[0] = halant ? 1 : 0;
    }
    return result;
}
