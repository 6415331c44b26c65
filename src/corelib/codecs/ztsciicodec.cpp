#include "corelib/codecs/ztsciicodec_p.h"

ZByteArray ZTsciiCodec::name() const
{
    return ZByteArray("TSCII");
}

int ZTsciiCodec::mib() const
{
    return 2107;
}

ZString ZTsciiCodec::convertToUnicode(const char *in, int length, ConverterState *state) const
{
    const ushort replacement = (state && (state->flags & InvalidAsZero)) ? 0 : 0xfffd;
    if (length < 0 || !in)
        length = 0;
    ZString result(3 * length, Zo::Uninitialized);
    ushort *out = reinterpret_cast<ushort *>(result.data());
    int n = 0;
    int invalid = 0;
    for (int i = 0; i < length; ++i) {
        const uchar b = uchar(in[i]);
        if (b < 0x80) {
            out[n++] = b;
        } else if (b >= 0xfe) {
            out[n++] = replacement;
            ++invalid;
        } else {
            const ushort *row = zTsciiToUnicode[b - 0x80];
            int last = 2;
            while (last >= 0 && !row[last])
                --last;
            for (int k = 0; k <= last; ++k) {
                if (row[k]) {
                    out[n++] = row[k];
                } else {
                    out[n++] = replacement;
                    ++invalid;
                }
            }
        }
    }
    result.resize(n);
    if (state)
        state->invalidCount += invalid;
    return result;
}

static int findByte(ushort a, ushort b, ushort c)
{
    const ushort key[3] = {a, b, c};
    int low = 0;
    int high = zTsciiEncodeCount - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const ushort *v = zTsciiFromUnicode[middle].values;
        int cmp = 0;
        for (int k = 0; k < 3 && !cmp; ++k)
            cmp = v[k] < key[k] ? -1 : v[k] > key[k] ? 1 : 0;
        if (cmp > 0)
            high = middle - 1;
        else if (cmp < 0)
            low = middle + 1;
        else
            return zTsciiFromUnicode[middle].byte;
    }
    return -1;
}

static int sequenceLength(int byte)
{
    const ushort *row = zTsciiToUnicode[byte - 0x80];
    return row[2] ? 3 : row[1] ? 2 : 1;
}

ZByteArray ZTsciiCodec::convertFromUnicode(const ZChar *in, int length, ConverterState *state) const
{
    const char replacement = (state && (state->flags & InvalidAsZero)) ? '\0' : '?';
    if (length < 0 || !in)
        length = 0;
    ZByteArray result(length, Zo::Uninitialized);
    char *d = result.data();
    int n = 0;
    int invalid = 0;
    int i = 0;
    while (i < length) {
        const ushort c0 = in[i].unicode();
        if (c0 < 0x80) {
            d[n++] = char(c0);
            ++i;
            continue;
        }
        // Positions past the end count as 0; the longest sequence with a byte wins.
        const ushort c1 = i + 1 < length ? in[i + 1].unicode() : 0;
        const ushort c2 = i + 2 < length ? in[i + 2].unicode() : 0;
        int b = findByte(c0, c1, c2);
        if (b < 0)
            b = findByte(c0, c1, 0);
        if (b < 0)
            b = findByte(c0, 0, 0);
        // Step over the characters the byte stands for, not the zeros after them: a
        // zero key slot may be a real U+0000 that follows.
        const int used = b < 0 ? 1 : sequenceLength(b);
        if (b < 0) {
            d[n++] = replacement;
            ++invalid;
            ++i;
        } else {
            d[n++] = char(b);
            i += used;
        }
    }
    result.resize(n);
    if (state)
        state->invalidCount += invalid;
    return result;
}
