#include "corelib/codecs/zsimplecodec_p.h"

ZSimpleTextCodec::ZSimpleTextCodec(int row)
    : forwardIndex(row), reverseMap(nullptr)
{
    Z_ASSERT(row >= 0 && row < ZSimpleCodecRowCount);
}

ZSimpleTextCodec::~ZSimpleTextCodec()
{
    delete reverseMap.load();
}

ZByteArray ZSimpleTextCodec::name() const
{
    return ZByteArray(zSimpleCodecRows[forwardIndex].name);
}

ZList<ZByteArray> ZSimpleTextCodec::aliases() const
{
    ZList<ZByteArray> list;
    for (const char *alias : zSimpleCodecRows[forwardIndex].aliases) {
        if (!alias)
            break;
        list.append(ZByteArray(alias));
    }
    return list;
}

int ZSimpleTextCodec::mib() const
{
    return zSimpleCodecRows[forwardIndex].mib;
}

ZString ZSimpleTextCodec::convertToUnicode(const char *in, int length, ConverterState *) const
{
    if (!in || length <= 0)
        return ZString();
    const ushort *values = zSimpleCodecRows[forwardIndex].values;
    ZString str(length, Zo::Uninitialized);
    ushort *out = reinterpret_cast<ushort *>(str.data());
    for (int i = 0; i < length; ++i) {
        const uchar b = uchar(in[i]);
        out[i] = b < 0x80 ? b : values[b - 0x80];
    }
    return str;
}

static ZByteArray *buildReverseTable(const ushort *values)
{
    int m = 0;
    for (int i = 0; i < 128; ++i) {
        if (values[i] < 0xfffd && values[i] > m)
            m = values[i];
    }
    ZByteArray *table = new ZByteArray(m + 1, '\0');
    char *t = table->data();
    for (int i = 0; i <= zMin(127, m); ++i)
        t[i] = char(i);
    // In byte order, so that for a character listed twice the higher byte wins.
    for (int b = 0x80; b <= 0xff; ++b) {
        const ushort v = values[b - 0x80];
        if (v < m + 1)
            t[v] = char(b);
    }
    return table;
}

const ZByteArray &ZSimpleTextCodec::reverseTable() const
{
    ZByteArray *table = reverseMap.loadAcquire();
    if (table)
        return *table;
    ZByteArray *fresh = buildReverseTable(zSimpleCodecRows[forwardIndex].values);
    if (reverseMap.testAndSetOrdered(nullptr, fresh))
        return *fresh;
    // Another thread installed its table first.
    delete fresh;
    return *reverseMap.loadAcquire();
}

ZByteArray ZSimpleTextCodec::convertFromUnicode(const ZChar *in, int length, ConverterState *state) const
{
    const char replacement = (state && (state->flags & InvalidAsZero)) ? '\0' : '?';
    if (length < 0)
        length = 0;
    const ZByteArray &table = reverseTable();
    const uchar *t = reinterpret_cast<const uchar *>(table.constData());
    const int tableSize = table.size();

    ZByteArray r(length, Zo::Uninitialized);
    char *d = r.data();
    int invalid = 0;
    for (int i = 0; i < length; ++i) {
        const ushort u = in[i].unicode();
        if (u < 0x80) {
            d[i] = char(u);
            continue;
        }
        const uchar b = u < tableSize ? t[u] : 0;
        if (b) {
            d[i] = char(b);
        } else {
            d[i] = replacement;
            ++invalid;
        }
    }
    if (state)
        state->invalidCount += invalid;
    return r;
}
