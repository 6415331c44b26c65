#include "corelib/codecs/zgb18030codec_p.h"

namespace {

const ushort ReplacementCharacter = 0xfffd;
const uint TwoByteCodes = 126 * 191;

inline bool isTrail2(uint b) { return b >= 0x40 && b <= 0xfe && b != 0x7f; }
inline bool isLead(uint b) { return b >= 0x81 && b <= 0xfe; }
inline bool isDigit(uint b) { return b >= 0x30 && b <= 0x39; }

// The user-defined areas are arithmetic; the rest comes from the table. 0xFFFD for a
// code with no character.
ushort decodeTwoByte(uint a, uint t)
{
    if (a >= 0xaa && a <= 0xaf && t >= 0xa1)
        return ushort(0xe000 + (a - 0xaa) * 94 + (t - 0xa1));
    if (a >= 0xf8 && a <= 0xfe && t >= 0xa1)
        return ushort(0xe234 + (a - 0xf8) * 94 + (t - 0xa1));
    if (a >= 0xa1 && a <= 0xa7 && t < 0xa1)
        return ushort(0xe4c6 + (a - 0xa1) * 96 + (t - 0x40) - (t >= 0x80 ? 1 : 0));
    const ushort u = zGbTwoByteTable[(a - 0x81) * 191 + (t - 0x40)];
    return u ? u : ReplacementCharacter;
}

// Appends the character of a four-byte code; false when it has none.
bool decodeFourByte(const uchar *b, ushort *&out)
{
    const uint lin = (b[0] - 0x81) * 12600 + (b[1] - 0x30) * 1260 + (b[2] - 0x81) * 10 + (b[3] - 0x30);
    if (lin < 39420) {
        const ushort u = zGbFourByteTable[lin];
        if (!u)
            return false;
        *out++ = u;
        return true;
    }
    if (lin >= 189000 && lin <= 1237575) {
        const uint u = 0x10000 + (lin - 189000);
        *out++ = ZChar::highSurrogate(u);
        *out++ = ZChar::lowSurrogate(u);
        return true;
    }
    return false;
}

// Writes the code of u (not ASCII) and returns its length, or 0 when it has none. With
// twoByteOnly, four-byte codes count as none.
int encode(uint u, uchar *out, bool twoByteOnly)
{
    if (u >= 0xd800 && u <= 0xdfff)
        return 0;
    uint lin;
    if (u >= 0x10000) {
        if (twoByteOnly || u > 0x10ffff)
            return 0;
        lin = u + 0x1e248;
    } else if (u >= 0xe000 && u <= 0xe765) {
        uint a, t;
        if (u < 0xe234) {
            a = 0xaa + (u - 0xe000) / 94;
            t = 0xa1 + (u - 0xe000) % 94;
        } else if (u < 0xe4c6) {
            a = 0xf8 + (u - 0xe234) / 94;
            t = 0xa1 + (u - 0xe234) % 94;
        } else {
            a = 0xa1 + (u - 0xe4c6) / 96;
            t = 0x40 + (u - 0xe4c6) % 96;
            if (t >= 0x7f)
                ++t; // the trail bytes skip 0x7F
        }
        out[0] = uchar(a);
        out[1] = uchar(t);
        return 2;
    } else {
        uint code = zGbEncodeTable[u];
        if (!code)
            return 0;
        --code;
        if (code < TwoByteCodes) {
            out[0] = uchar(0x81 + code / 191);
            out[1] = uchar(0x40 + code % 191);
            return 2;
        }
        if (twoByteOnly)
            return 0;
        lin = code - TwoByteCodes;
    }
    out[0] = uchar(0x81 + lin / 12600);
    out[1] = uchar(0x30 + (lin / 1260) % 10);
    out[2] = uchar(0x81 + (lin / 10) % 126);
    out[3] = uchar(0x30 + lin % 10);
    return 4;
}

struct Replacements
{
    explicit Replacements(const ZTextCodec::ConverterState *state)
        : zero(state && (state->flags & ZTextCodec::InvalidAsZero)) {}
    ushort character() const { return zero ? 0 : ReplacementCharacter; }
    char byte() const { return zero ? '\0' : '?'; }
    bool zero;
};

// The two-byte decoders: GBK takes any GB lead and trail, GB2312 only 0xA1-0xFE for both.
ZString decodeTwoByteCodec(const char *in, int length, ZTextCodec::ConverterState *state, bool euc)
{
    const Replacements repl(state);
    uint held = 0;
    int n = 0;
    // A held byte that is no lead byte cannot come from us: it is dropped, not indexed with.
    if (state && state->pendingCount == 1 && isLead(state->stateData[0] & 0xff)) {
        held = state->stateData[0] & 0xff;
        n = 1;
    }
    if (length < 0)
        length = 0;
    ZString result(length + n, Zo::Uninitialized);
    ushort *out = reinterpret_cast<ushort *>(result.data());
    ushort *const begin = out;
    int invalid = 0;
    for (int i = 0; i < length; ++i) {
        const uint b = uchar(in[i]);
        if (n == 0) {
            if (b < 0x80) {
                *out++ = ushort(b);
            } else if (euc ? (b >= 0xa1 && b <= 0xfe) : isLead(b)) {
                held = b;
                n = 1;
            } else {
                *out++ = repl.character();
                ++invalid;
            }
            continue;
        }
        n = 0;
        if (euc ? (b >= 0xa1 && b <= 0xfe) : isTrail2(b)) {
            *out++ = decodeTwoByte(held, b);
        } else {
            *out++ = repl.character();
            ++invalid;
        }
    }
    result.resize(int(out - begin));
    if (state) {
        state->invalidCount += invalid;
        state->pendingCount = n;
        state->stateData[0] = n ? held : 0;
        state->stateData[1] = 0;
    }
    return result;
}

ZByteArray encodeTwoByteCodec(const ZChar *in, int length, ZTextCodec::ConverterState *state, bool euc)
{
    const Replacements repl(state);
    if (length < 0)
        length = 0;
    ZByteArray result(2 * length + 1, Zo::Uninitialized);
    uchar *out = reinterpret_cast<uchar *>(result.data());
    uchar *const begin = out;
    int invalid = 0;
    for (int i = 0; i < length; ++i) {
        const uint u = in[i].unicode();
        if (u < 0x80) {
            *out++ = uchar(u);
            continue;
        }
        uchar code[4];
        if (encode(u, code, true) == 2 && (!euc || (code[0] >= 0xa1 && code[1] >= 0xa1))) {
            *out++ = code[0];
            *out++ = code[1];
        } else {
            *out++ = uchar(repl.byte());
            ++invalid;
        }
    }
    result.resize(int(out - begin));
    if (state)
        state->invalidCount += invalid;
    return result;
}

} // namespace

ZByteArray ZGb18030Codec::name() const
{
    return ZByteArray("GB18030");
}

int ZGb18030Codec::mib() const
{
    return 114;
}

ZString ZGb18030Codec::convertToUnicode(const char *in, int length, ConverterState *state) const
{
    const Replacements repl(state);
    uchar held[4] = {0, 0, 0, 0};
    int n = 0;
    if (state && state->pendingCount > 0 && state->pendingCount < 4) {
        n = state->pendingCount;
        for (int k = 0; k < n; ++k)
            held[k] = uchar(state->stateData[0] >> (24 - 8 * k));
        if (!isLead(held[0]))
            n = 0; // not a state of ours: dropped, not indexed with
    }
    if (length < 0)
        length = 0;
    // Each byte yields at most one unit, except that a four-byte code can complete with
    // fewer than four bytes of this call.
    ZString result(length + n, Zo::Uninitialized);
    ushort *out = reinterpret_cast<ushort *>(result.data());
    ushort *const begin = out;
    int invalid = 0;
    for (int i = 0; i < length; ++i) {
        const uint b = uchar(in[i]);
        switch (n) {
        case 0:
            if (b < 0x80) {
                *out++ = ushort(b);
            } else if (isLead(b)) {
                held[n++] = uchar(b);
            } else {
                *out++ = repl.character();
                ++invalid;
            }
            break;
        case 1:
            if (isTrail2(b)) {
                *out++ = decodeTwoByte(held[0], b);
                n = 0;
            } else if (isDigit(b)) {
                held[n++] = uchar(b);
            } else {
                *out++ = repl.character();
                ++invalid;
                n = 0;
            }
            break;
        case 2:
            if (isLead(b)) {
                held[n++] = uchar(b);
            } else {
                *out++ = repl.character();
                ++invalid;
                n = 0;
            }
            break;
        default:
            held[3] = uchar(b);
            if (!isDigit(b) || !decodeFourByte(held, out)) {
                *out++ = repl.character();
                ++invalid;
            }
            n = 0;
            break;
        }
    }
    result.resize(int(out - begin));
    if (state) {
        state->invalidCount += invalid;
        state->pendingCount = n;
        uint packed = 0;
        for (int k = 0; k < n; ++k)
            packed |= uint(held[k]) << (24 - 8 * k);
        state->stateData[0] = packed;
    }
    return result;
}

ZByteArray ZGb18030Codec::convertFromUnicode(const ZChar *in, int length, ConverterState *state) const
{
    const Replacements repl(state);
    int high = -1;
    if (state && state->pendingCount == 1)
        high = int(state->stateData[0]);
    if (length < 0)
        length = 0;
    ZByteArray result(4 * length + 1, Zo::Uninitialized);
    uchar *out = reinterpret_cast<uchar *>(result.data());
    uchar *const begin = out;
    int invalid = 0;
    for (int i = 0; i < length; ++i) {
        const uint u = in[i].unicode();
        if (high >= 0) {
            const uint h = uint(high);
            high = -1;
            if (ZChar::isLowSurrogate(u)) {
                const int len = encode(ZChar::surrogateToUcs4(ushort(h), ushort(u)), out, false);
                if (len) {
                    out += len;
                } else {
                    *out++ = uchar(repl.byte());
                    ++invalid;
                }
                continue;
            }
            *out++ = uchar(repl.byte());
            ++invalid;
        }
        if (u < 0x80) {
            *out++ = uchar(u);
        } else if (ZChar::isHighSurrogate(u)) {
            high = int(u);
        } else if (const int len = encode(u, out, false)) {
            out += len;
        } else {
            *out++ = uchar(repl.byte());
            ++invalid;
        }
    }
    result.resize(int(out - begin));
    if (state) {
        state->invalidCount += invalid;
        state->stateData[0] = uint(high);
        state->pendingCount = high >= 0 ? 1 : 0;
    }
    return result;
}

ZByteArray ZGbkCodec::name() const
{
    return ZByteArray("GBK");
}

ZList<ZByteArray> ZGbkCodec::aliases() const
{
    ZList<ZByteArray> list;
    list.append(ZByteArray("CP936"));
    list.append(ZByteArray("MS936"));
    list.append(ZByteArray("windows-936"));
    return list;
}

int ZGbkCodec::mib() const
{
    return 113;
}

ZString ZGbkCodec::convertToUnicode(const char *in, int length, ConverterState *state) const
{
    return decodeTwoByteCodec(in, length, state, false);
}

ZByteArray ZGbkCodec::convertFromUnicode(const ZChar *in, int length, ConverterState *state) const
{
    return encodeTwoByteCodec(in, length, state, false);
}

ZByteArray ZGb2312Codec::name() const
{
    return ZByteArray("GB2312");
}

int ZGb2312Codec::mib() const
{
    return 2025;
}

ZString ZGb2312Codec::convertToUnicode(const char *in, int length, ConverterState *state) const
{
    return decodeTwoByteCodec(in, length, state, true);
}

ZByteArray ZGb2312Codec::convertFromUnicode(const ZChar *in, int length, ConverterState *state) const
{
    return encodeTwoByteCodec(in, length, state, true);
}
