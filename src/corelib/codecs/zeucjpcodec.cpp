#include "corelib/codecs/zeucjpcodec_p.h"

#include "corelib/codecs/zjpunicode_p.h"

ZEucJpCodec::ZEucJpCodec()
    : conv(ZJpUnicodeConv::create())
{
}

ZEucJpCodec::~ZEucJpCodec()
{
    delete conv;
}

ZByteArray ZEucJpCodec::name() const
{
    return ZByteArray("EUC-JP");
}

ZList<ZByteArray> ZEucJpCodec::aliases() const
{
    return ZList<ZByteArray>();
}

int ZEucJpCodec::mib() const
{
    return 18;
}

static inline bool isEucByte(uint b)
{
    return b >= 0xa1 && b <= 0xfe;
}

ZString ZEucJpCodec::convertToUnicode(const char *in, int length, ConverterState *state) const
{
    const ushort replacement = (state && (state->flags & InvalidAsZero)) ? 0 : 0xfffd;
    int held = 0;
    uint first = 0, second = 0;
    if (state) {
        held = state->pendingCount;
        first = state->stateData[0];
        second = state->stateData[1];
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
            if (b < 0x80) {
                *out++ = ushort(b);
            } else if (b == 0x8e || b == 0x8f || isEucByte(b)) {
                first = b;
                held = 1;
            } else {
                *out++ = replacement;
                ++invalid;
            }
        } else if (held == 1 && first == 0x8f) {
            if (isEucByte(b)) {
                second = b;
                held = 2;
            } else {
                *out++ = replacement;
                ++invalid;
                held = 0;
            }
        } else if (held == 1) {
            uint u = 0;
            bool ok;
            if (first == 0x8e) {
                ok = b >= 0xa1 && b <= 0xdf;
                if (ok)
                    u = conv->fromJisX0201(0, b);
            } else {
                ok = isEucByte(b);
                if (ok)
                    u = conv->fromJisX0208(first & 0x7f, b & 0x7f);
            }
            if (ok) {
                *out++ = ushort(u ? u : 0xfffd);
            } else {
                *out++ = replacement;
                ++invalid;
            }
            held = 0;
        } else {
            if (isEucByte(b)) {
                const uint u = conv->fromJisX0212(second & 0x7f, b & 0x7f);
                *out++ = ushort(u ? u : 0xfffd);
            } else {
                *out++ = replacement;
                ++invalid;
            }
            held = 0;
        }
    }
    result.truncate(int(out - start));
    if (state) {
        state->pendingCount = held;
        state->stateData[0] = held ? first : 0;
        state->stateData[1] = held == 2 ? second : 0;
        state->invalidCount += invalid;
    }
    return result;
}

ZByteArray ZEucJpCodec::convertFromUnicode(const ZChar *in, int length, ConverterState *state) const
{
    const char replacement = (state && (state->flags & InvalidAsZero)) ? '\0' : '?';
    if (length < 0 || !in)
        length = 0;
    ZByteArray result(3 * length + 1, Zo::Uninitialized);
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
            if (c > 0x7f)
                *out++ = 0x8e;
            *out++ = uchar(c);
        } else if ((c = conv->toJisX0208(h, l)) != 0) {
            *out++ = uchar((c >> 8) | 0x80);
            *out++ = uchar((c & 0xff) | 0x80);
        } else if ((c = conv->toJisX0212(h, l)) != 0) {
            *out++ = 0x8f;
            *out++ = uchar((c >> 8) | 0x80);
            *out++ = uchar((c & 0xff) | 0x80);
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
