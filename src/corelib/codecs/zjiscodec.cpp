#include "corelib/codecs/zjiscodec_p.h"

#include "corelib/codecs/zjpunicode_p.h"

#include <string.h>

namespace {

enum CharacterSet {
    Ascii = 0,
    JisX0201Latin = 1,
    JisX0201Kana = 2,
    JisX0208_1978 = 3,
    JisX0208_1983 = 4,
    JisX0212 = 5,
    Unknown = 6
};

const uchar Esc = 0x1b;
const uchar So = 0x0e;
const uchar Si = 0x0f;

inline bool isIntermediate(uint b)
{
    return b && strchr("()*+-./", int(b)) != nullptr;
}

} // namespace

ZJisCodec::ZJisCodec()
    : conv(ZJpUnicodeConv::create())
{
}

ZJisCodec::~ZJisCodec()
{
    delete conv;
}

ZByteArray ZJisCodec::name() const
{
    return ZByteArray("ISO-2022-JP");
}

ZList<ZByteArray> ZJisCodec::aliases() const
{
    ZList<ZByteArray> list;
    list.append(ZByteArray("JIS7"));
    return list;
}

int ZJisCodec::mib() const
{
    return 39;
}

// State: pendingCount held bytes packed into stateData[0] (first byte most significant),
// the current set in the low byte of stateData[1] and the set saved by SO in its second
// byte, and stateData[2] set while an escape sequence is being read.
ZString ZJisCodec::convertToUnicode(const char *in, int length, ConverterState *state) const
{
    const ushort replacement = (state && (state->flags & InvalidAsZero)) ? 0 : 0xfffd;
    int held = 0;
    uint heldBytes = 0;
    uint set = Ascii, saved = Ascii;
    bool escape = false;
    if (state) {
        held = state->pendingCount;
        heldBytes = state->stateData[0];
        set = state->stateData[1] & 0xff;
        saved = (state->stateData[1] >> 8) & 0xff;
        escape = state->stateData[2] != 0;
    }
    if (length < 0 || !in)
        length = 0;

    ZString result(length + 1, Zo::Uninitialized);
    ushort *out = reinterpret_cast<ushort *>(result.data());
    ushort *const start = out;
    int invalid = 0;
    for (int i = 0; i < length; ++i) {
        const uint b = uchar(in[i]);
        if (escape) {
            // Until a designation completes, nothing decodes.
            set = Unknown;
            bool more = false;
            if (held == 0) {
                more = b == '$' || isIntermediate(b);
            } else if (held == 1 && heldBytes == '$') {
                if (isIntermediate(b))
                    more = true;
                else if (b == 0x40)
                    set = JisX0208_1978;
                else if (b == 'B')
                    set = JisX0208_1983;
            } else if (held == 1 && heldBytes == '(') {
                if (b == 'B')
                    set = Ascii;
                else if (b == 'I')
                    set = JisX0201Kana;
                else if (b == 'J')
                    set = JisX0201Latin;
            } else if (held == 2 && heldBytes == (('$' << 8) | '(') && b == 'D') {
                set = JisX0212;
            }
            if (more) {
                heldBytes = (heldBytes << 8) | b;
                ++held;
            } else {
                escape = false;
                held = 0;
                heldBytes = 0;
            }
            continue;
        }
        if (b == Esc || b == So || b == Si) {
            held = 0;
            heldBytes = 0;
            if (b == Esc) {
                escape = true;
            } else if (b == So) {
                saved = set;
                set = JisX0201Kana;
            } else {
                set = (saved == Ascii || saved == JisX0201Latin) ? saved : uint(Ascii);
            }
            continue;
        }
        if (held == 0) {
            uint u = 0;
            switch (set) {
            case Ascii:
                u = b < 0x80 ? b : conv->fromJisX0201(0, b);
                *out++ = ushort((u || b == 0) ? u : 0xfffd);
                break;
            case JisX0201Latin:
                u = conv->fromJisX0201(0, b);
                *out++ = ushort((u || b == 0) ? u : 0xfffd);
                break;
            case JisX0201Kana:
                u = conv->fromJisX0201(0, b | 0x80);
                *out++ = ushort(u ? u : 0xfffd);
                break;
            case JisX0208_1978:
            case JisX0208_1983:
            case JisX0212:
                heldBytes = b;
                held = 1;
                break;
            default:
                *out++ = 0xfffd;
                break;
            }
            continue;
        }
        uint u;
        if (set == JisX0208_1978 || set == JisX0208_1983) {
            u = conv->fromJisX0208(heldBytes & 0x7f, b & 0x7f);
            *out++ = ushort(u ? u : 0xfffd);
        } else if (set == JisX0212) {
            u = conv->fromJisX0212(heldBytes & 0x7f, b & 0x7f);
            *out++ = ushort(u ? u : 0xfffd);
        } else {
            *out++ = replacement;
            ++invalid;
        }
        held = 0;
        heldBytes = 0;
    }
    result.truncate(int(out - start));
    if (state) {
        state->pendingCount = held;
        state->stateData[0] = heldBytes;
        state->stateData[1] = set | (saved << 8);
        state->stateData[2] = escape ? 1 : 0;
        state->invalidCount += invalid;
    }
    return result;
}

ZByteArray ZJisCodec::convertFromUnicode(const ZChar *in, int length, ConverterState *state) const
{
    static const char *const designations[] = {
        "\033(B", "\033(J", "\033(I", "\033$@", "\033$B", "\033$(D", "\033(B"
    };
    const uchar replacement = (state && (state->flags & InvalidAsZero)) ? 0 : '?';
    if (length < 0 || !in)
        length = 0;

    ZByteArray result;
    result.reserve(length * 3 + 4);
    uint current = Ascii;
    int invalid = 0;
    for (int i = 0; i < length; ++i) {
        const uint u = in[i].unicode();
        const uint h = u >> 8, l = u & 0xff;
        uint set;
        uint code;
        uint c;
        if (u < 0x80) {
            set = (current == JisX0201Latin && u != 0x5c && u != 0x7e) ? uint(JisX0201Latin) : uint(Ascii);
            code = u;
        } else if ((c = conv->toJisX0201(h, l)) != 0) {
            if (c > 0x7f) {
                set = JisX0201Kana;
                code = c & 0x7f;
            } else {
                set = (current != Ascii || c == 0x5c || c == 0x7e) ? uint(JisX0201Latin) : uint(Ascii);
                code = c;
            }
        } else if ((c = conv->toJisX0208(h, l)) != 0) {
            set = JisX0208_1983;
            code = c;
        } else if ((c = conv->toJisX0212(h, l)) != 0) {
            set = JisX0212;
            code = c;
        } else {
            set = Unknown;
            code = replacement;
            ++invalid;
        }
        if (set != current) {
            result.append(designations[set]);
            current = set;
        }
        if (code > 0xff)
            result.append(char(code >> 8));
        result.append(char(code & 0xff));
    }
    if (current != Ascii)
        result.append(designations[Ascii]);
    if (state)
        state->invalidCount += invalid;
    return result;
}
