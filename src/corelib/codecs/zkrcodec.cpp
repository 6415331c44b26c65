#include "corelib/codecs/zkrcodec_p.h"

#include <algorithm>

namespace {

constexpr int HangulFirst = 1410;
constexpr int HangulLast = 3759;
constexpr int SymbolLast = 1114;
constexpr int HanjaFirst = 3854;
constexpr int ExtensionCount = 8822;
constexpr int ExtensionNarrowFirst = 5696; // first position of rows 0xA1-0xC6

ushort lookupPair(const ZKrCodePair *begin, const ZKrCodePair *end, ushort u)
{
    const ZKrCodePair *it = std::lower_bound(begin, end, u,
        [](const ZKrCodePair &p, ushort v) { return p.unicode < v; });
    return (it != end && it->unicode == u) ? it->code : 0;
}

// Decoding shared by both codecs: one lead byte may be held between calls.
template <typename PairDecoder>
ZString decode(const char *in, int length, ZTextCodec::ConverterState *state,
               uchar firstLead, PairDecoder pair)
{
    const ushort replacement = (state && (state->flags & ZTextCodec::InvalidAsZero)) ? 0 : 0xfffd;
    uchar lead = 0;
    if (state && state->pendingCount == 1)
        lead = uchar(state->stateData[0]);
    if (length < 0 || !in)
        length = 0;
    ZString result(length + 1, Zo::Uninitialized);
    ushort *out = reinterpret_cast<ushort *>(result.data());
    int n = 0;
    int invalid = 0;
    for (int i = 0; i < length; ++i) {
        const uchar b = uchar(in[i]);
        if (!lead) {
            if (b < 0x80) {
                out[n++] = b;
            } else if (b >= firstLead && b <= 0xfe) {
                lead = b;
            } else {
                out[n++] = replacement;
                ++invalid;
            }
            continue;
        }
        // The trail byte is consumed with the lead even when it breaks the pair.
        const int u = pair(lead, b);
        lead = 0;
        if (u < 0) {
            out[n++] = replacement;
            ++invalid;
        } else {
            out[n++] = u ? ushort(u) : ushort(0xfffd);
        }
    }
    result.resize(n);
    if (state) {
        state->invalidCount += invalid;
        state->pendingCount = lead ? 1 : 0;
        state->stateData[0] = lead;
    }
    return result;
}

// Encoding shared by both codecs; extra() gives a two-byte code beyond KS X 1001 or 0.
template <typename Extra>
ZByteArray encode(const ZChar *in, int length, ZTextCodec::ConverterState *state, Extra extra)
{
    const char replacement = (state && (state->flags & ZTextCodec::InvalidAsZero)) ? '\0' : '?';
    if (length < 0 || !in)
        length = 0;
    ZByteArray result(2 * length + 1, Zo::Uninitialized);
    uchar *d = reinterpret_cast<uchar *>(result.data());
    int n = 0;
    int invalid = 0;
    for (int i = 0; i < length; ++i) {
        const ushort u = in[i].unicode();
        if (u < 0x80) {
            d[n++] = uchar(u);
            continue;
        }
        ushort code = zUnicodeToKsc5601(u);
        if (code)
            code |= 0x8080;
        else
            code = extra(u);
        if (code) {
            d[n++] = uchar(code >> 8);
            d[n++] = uchar(code);
        } else {
            d[n++] = uchar(replacement);
            ++invalid;
        }
    }
    result.resize(n);
    if (state)
        state->invalidCount += invalid;
    return result;
}

} // namespace

ushort zKsc5601ToUnicode(uint lead, uint trail)
{
    const uint code = (lead << 8) | trail;
    if (code < 0xa100 || code >= 0xfe00 || lead == 0xc9 || trail < 0xa1 || trail > 0xfe)
        return 0;
    const int i = int(lead - 0xa1) * 94 + int(trail - 0xa1);
    if (i >= HangulFirst && i <= HangulLast)
        return zKsc5601HangulTable[i - HangulFirst];
    if (i >= HanjaFirst)
        return zKsc5601HanjaTable[i - HanjaFirst];
    if (i <= SymbolLast)
        return zKsc5601SymbolTable[i];
    return 0;
}

ushort zUnicodeToKsc5601(ushort u)
{
    if (u >= 0xac00 && u <= 0xd7a3) {
        const ushort *end = zKsc5601HangulTable + (HangulLast - HangulFirst + 1);
        const ushort *it = std::lower_bound(zKsc5601HangulTable, end, u);
        if (it == end || *it != u)
            return 0;
        const int p = int(it - zKsc5601HangulTable);
        return ushort(((0x30 + p / 94) << 8) | (0x21 + p % 94));
    }
    if ((u >= 0x4e00 && u <= 0x9fff) || (u >= 0xf900 && u <= 0xfa0b))
        return lookupPair(zKsc5601IdeographPairs, zKsc5601IdeographPairs + 4888, u);
    return lookupPair(zKsc5601OtherPairs, zKsc5601OtherPairs + 986, u);
}

// --- EUC-KR ---

ZByteArray ZEucKrCodec::name() const
{
    return ZByteArray("EUC-KR");
}

ZList<ZByteArray> ZEucKrCodec::aliases() const
{
    return ZList<ZByteArray>();
}

int ZEucKrCodec::mib() const
{
    return 38;
}

ZString ZEucKrCodec::convertToUnicode(const char *in, int length, ConverterState *state) const
{
    return decode(in, length, state, 0xa1, [](uchar a, uchar b) -> int {
        if (b < 0xa1 || b > 0xfe)
            return -1;
        return zKsc5601ToUnicode(a, b);
    });
}

ZByteArray ZEucKrCodec::convertFromUnicode(const ZChar *in, int length, ConverterState *state) const
{
    return encode(in, length, state, [](ushort) -> ushort { return 0; });
}

// --- windows-949 ---

static int uhcTrailIndex(uchar t)
{
    if (t >= 0x41 && t <= 0x5a)
        return t - 0x41;
    if (t >= 0x61 && t <= 0x7a)
        return t - 0x47;
    if (t >= 0x81 && t <= 0xfe)
        return t - 0x4d;
    return -1;
}

ZByteArray ZCP949Codec::name() const
{
    return ZByteArray("windows-949");
}

ZList<ZByteArray> ZCP949Codec::aliases() const
{
    ZList<ZByteArray> list;
    list.append(ZByteArray("CP949"));
    return list;
}

int ZCP949Codec::mib() const
{
    return -949;
}

ZString ZCP949Codec::convertToUnicode(const char *in, int length, ConverterState *state) const
{
    return decode(in, length, state, 0x81, [](uchar a, uchar t) -> int {
        if (a >= 0xa1 && t >= 0xa1 && t <= 0xfe)
            return zKsc5601ToUnicode(a, t);
        const int k = uhcTrailIndex(t);
        if (k < 0)
            return -1;
        const int p = (a <= 0xa0 ? (a - 0x81) * 178 : (a - 0x81) * 84 + 3008) + k;
        if (p < 0 || p >= ExtensionCount)
            return -1;
        return zUhcExtensionTable[p];
    });
}

ZByteArray ZCP949Codec::convertFromUnicode(const ZChar *in, int length, ConverterState *state) const
{
    return encode(in, length, state, [](ushort u) -> ushort {
        const ushort *end = zUhcExtensionTable + ExtensionCount;
        const ushort *it = std::lower_bound(zUhcExtensionTable, end, u);
        if (it == end || *it != u)
            return 0;
        const int p = int(it - zUhcExtensionTable);
        const bool narrow = p >= ExtensionNarrowFirst;
        const int perRow = narrow ? 84 : 178;
        const int q = narrow ? p - 3008 : p;
        const int k = q % perRow;
        const int trail = k <= 25 ? k + 0x41 : k <= 51 ? k + 0x47 : k + 0x4d;
        return ushort(((0x81 + q / perRow) << 8) | trail);
    });
}
