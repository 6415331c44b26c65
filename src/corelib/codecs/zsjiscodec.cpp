#include "corelib/codecs/zsjiscodec_p.h"

#include "corelib/codecs/zjpunicode_p.h"

ZSjisCodec::ZSjisCodec()
    : conv(ZJpUnicodeConv::create())
{
}

ZSjisCodec::~ZSjisCodec()
{
    delete conv;
}

ZByteArray ZSjisCodec::name() const
{
    return ZByteArray("Shift_JIS");
}

ZList<ZByteArray> ZSjisCodec::aliases() const
{
    ZList<ZByteArray> list;
    list.append(ZByteArray("SJIS"));
    list.append(ZByteArray("MS_Kanji"));
    return list;
}

int ZSjisCodec::mib() const
{
    return 17;
}

static inline bool isLeadByte(uint b)
{
    return (b >= 0x81 && b <= 0x9f) || (b >= 0xe0 && b <= 0xfc);
}

ZString ZSjisCodec::convertToUnicode(const char *in, int length, ConverterState *state) const
{
    const ushort replacement = (state && (state->flags & InvalidAsZero)) ? 0 : 0xfffd;
    int held = 0;
    uint lead = 0;
    if (state) {
        held = state->pendingCount;
        lead = state->stateData[0];
    }
    if (length < 0 || !in)
        length = 0;

    ZString result(length + 1, Zo::Uninitialized);
    ushort *out = reinterpret_cast<ushort *>(result.data());
    ushort *const start = out;
    int invalid = 0;
    for (int i = 0; i < length; ++i) {
        const uint b = uchar(in[i]);
        if (held == 0) {
            if (b == 0x00) {
                *out++ = 0xfffd;
            } else if (b < 0x80) {
                *out++ = ushort(b);
            } else if (b >= 0xa1 && b <= 0xdf) {
                const uint u = conv->fromJisX0201(0, b);
                *out++ = ushort(u ? u : 0xfffd);
            } else if (isLeadByte(b)) {
                lead = b;
                held = 1;
            } else {
                *out++ = replacement;
                ++invalid;
            }
            continue;
        }
        held = 0;
        if (b < 0x40 || b == 0x7f || b > 0xfc) {
            *out++ = replacement;
            ++invalid;
            continue;
        }
        // The extension tables cover only these leads; skipping the calls elsewhere
        // keeps the common path to one table look-up.
        uint u = lead >= 0xfa ? conv->fromCp932Ibm(lead, b) : 0;
        if (!u && lead == 0x87)
            u = conv->fromCp932Nec(lead, b);
        // Leads 0xF0-0xFC are the user-defined area: no character unless an extension maps it.
        if (!u && (lead < 0xf0 || lead > 0xfc))
            u = conv->fromSjis(lead, b);
        *out++ = ushort(u ? u : 0xfffd);
    }
    result.truncate(int(out - start));
    if (state) {
        state->pendingCount = held;
        state->stateData[0] = held ? lead : 0;
        state->invalidCount += invalid;
    }
    return result;
}

ZByteArray ZSjisCodec::convertFromUnicode(const ZChar *in, int length, ConverterState *state) const
{
    const char replacement = (state && (state->flags & InvalidAsZero)) ? '\0' : '?';
    if (length < 0 || !in)
        length = 0;
    ZByteArray result(2 * length + 1, Zo::Uninitialized);
    uchar *out = reinterpret_cast<uchar *>(result.data());
    uchar *const start = out;
    int invalid = 0;
    for (int i = 0; i < length; ++i) {
        const uint u = in[i].unicode();
        const uint h = u >> 8, l = u & 0xff;
        uint c;
        if (u < 0x80) {
            *out++ = uchar(u);
        } else if ((c = conv->toJisX0201(h, l)) != 0) {
            *out++ = uchar(c);
        } else if ((c = ZJpUnicodeConv::jisX0208ToSjis(conv->toJisX0208(h, l))) != 0
                   || (c = conv->toCp932Ibm(h, l)) != 0
                   || (c = conv->toCp932Nec(h, l)) != 0) {
            *out++ = uchar(c >> 8);
            *out++ = uchar(c & 0xff);
        } else if (conv->toJisX0212(h, l)) {
            // A JIS X 0212 character has no Shift_JIS code: it is written as the white square.
            *out++ = 0x81;
            *out++ = 0xa0;
        } else {
            *out++ = uchar(replacement);
            ++invalid;
        }
    }
    result.truncate(int(out - start));
    if (state)
        state->invalidCount += invalid;
    return result;
}
