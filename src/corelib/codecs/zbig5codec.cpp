#include "corelib/codecs/zbig5codec_p.h"

#include <algorithm>

namespace {

const ushort ReplacementCharacter = 0xfffd;

const ZBig5Pair *findPair(const ZBig5Pair *begin, int count, ushort key)
{
    const ZBig5Pair *end = begin + count;
    const ZBig5Pair *it = std::lower_bound(begin, end, key,
                                           [](const ZBig5Pair &p, ushort k) { return p.key < k; });
    return it != end && it->key == key ? it : nullptr;
}

ZString decode(const char *in, int length, ZTextCodec::ConverterState *state, bool hkscs)
{
    const ushort replacement = (state && (state->flags & ZTextCodec::InvalidAsZero)) ? 0 : ReplacementCharacter;
    uint held = 0;
    int n = 0;
    // A held byte that is no lead byte cannot come from us: it is dropped, not indexed with.
    const uint stored = state ? state->stateData[0] & 0xff : 0;
    if (state && state->pendingCount == 1 && stored >= 0x81 && stored <= 0xfe) {
        held = stored;
        n = 1;
    }
    int invalid = 0;
    ZString result;
    for (int i = 0; i < length; ++i) {
        const uint b = uchar(in[i]);
        if (n == 0) {
            if (b < 0x80) {
                result += ZChar(ushort(b));
            } else if (b >= 0x81 && b <= 0xfe) {
                held = b;
                n = 1;
            } else {
                result += ZChar(replacement);
                ++invalid;
            }
            continue;
        }
        n = 0;
        if (!((b >= 0x40 && b <= 0x7e) || (b >= 0xa1 && b <= 0xfe))) {
            result += ZChar(replacement);
            ++invalid;
            continue;
        }
        const ushort code = ushort(held << 8 | b);
        ushort u;
        if (const ZBig5Pair *p = hkscs ? nullptr : findPair(zBig5DecodeOverrides, zBig5DecodeOverrideCount, code))
            u = p->value;
        else
            u = zBig5Table[(held - 0x81) * 157 + (b < 0xa1 ? b - 0x40 : b - 0x62)];
        if (u == ReplacementCharacter) {
            result += ZChar(replacement);
            ++invalid;
        } else {
            // 0: a character beyond 16 bits, which this table does not carry.
            result += ZChar(u ? u : ReplacementCharacter);
        }
    }
    if (state) {
        state->invalidCount += invalid;
        state->pendingCount = n;
        state->stateData[0] = n ? held : 0;
        state->stateData[1] = 0;
    }
    return result;
}

ZByteArray encode(const ZChar *in, int length, ZTextCodec::ConverterState *state, bool hkscs)
{
    const char replacement = (state && (state->flags & ZTextCodec::InvalidAsZero)) ? '\0' : '?';
    if (length < 0)
        length = 0;
    ZByteArray result(2 * length + 1, Zo::Uninitialized);
    uchar *out = reinterpret_cast<uchar *>(result.data());
    uchar *const begin = out;
    int invalid = 0;
    for (int i = 0; i < length; ++i) {
        const ushort u = in[i].unicode();
        if (u < 0x80) {
            *out++ = uchar(u);
            continue;
        }
        ushort code;
        if (const ZBig5Pair *p = hkscs ? nullptr : findPair(zBig5EncodeOverrides, zBig5EncodeOverrideCount, u))
            code = p->value;
        else
            code = zBig5EncodeTable[u];
        if (code >= 0x8100) {
            *out++ = uchar(code >> 8);
            *out++ = uchar(code);
        } else {
            *out++ = uchar(replacement);
            ++invalid;
        }
    }
    result.resize(int(out - begin));
    if (state)
        state->invalidCount += invalid;
    return result;
}

} // namespace

ZByteArray ZBig5Codec::name() const
{
    return ZByteArray("Big5");
}

ZList<ZByteArray> ZBig5Codec::aliases() const
{
    ZList<ZByteArray> list;
    list.append(ZByteArray("Big5-ETen"));
    list.append(ZByteArray("CP950"));
    return list;
}

int ZBig5Codec::mib() const
{
    return 2026;
}

ZString ZBig5Codec::convertToUnicode(const char *in, int length, ConverterState *state) const
{
    return decode(in, length, state, false);
}

ZByteArray ZBig5Codec::convertFromUnicode(const ZChar *in, int length, ConverterState *state) const
{
    return encode(in, length, state, false);
}

ZByteArray ZBig5hkscsCodec::name() const
{
    return ZByteArray("Big5-HKSCS");
}

int ZBig5hkscsCodec::mib() const
{
    return 2101;
}

ZString ZBig5hkscsCodec::convertToUnicode(const char *in, int length, ConverterState *state) const
{
    return decode(in, length, state, true);
}

ZByteArray ZBig5hkscsCodec::convertFromUnicode(const ZChar *in, int length, ConverterState *state) const
{
    return encode(in, length, state, true);
}
