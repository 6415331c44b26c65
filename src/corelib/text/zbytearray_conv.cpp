// Byte array conversions: numbers in the C conventions, Base64, hex, percent
// encoding, zlib compression behind a length header, and the CRC-16 checksum.

#include "corelib/text/zbytearray.h"

#include "corelib/global/zlogging.h"
#include "corelib/text/zhexdigit_p.h"
#include "corelib/text/zlocale_data_p.h"
#include "corelib/text/zlocale_tools_p.h"
#include "corelib/text/zstring.h"
#include "corelib/tools/zarraydata_p.h"

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <zlib.h>

namespace {

// Digits from the least significant end; bases outside 2..36 fall back to 10.
ZByteArray formatDigits(zuint64 value, int base, bool negative)
{
    if (base < 2 || base > 36)
        base = 10;
    char buffer[66];
    char *p = buffer + sizeof buffer;
    do {
        const int digit = int(value % zuint64(base));
        *--p = char(digit < 10 ? '0' + digit : 'a' + digit - 10);
        value /= zuint64(base);
    } while (value);
    if (negative)
        *--p = '-';
    return ZByteArray(p, int(buffer + sizeof buffer - p));
}

const char base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const char base64UrlAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Worst-case buffer sizes are computed in 64 bits; a result a byte array cannot hold
// is an allocation failure, not a wrapped size.
inline int bufferSize(zint64 n)
{
    if (n > zint64(std::numeric_limits<int>::max()) - 32)
        zBadAlloc();
    return int(n);
}

inline bool isUnreserved(uchar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
        || c == '-' || c == '.' || c == '_' || c == '~';
}


// A byte that is not a hex digit enters the value with its own code.
inline int percentDigit(uchar c)
{
    const int v = ZoPrivate::hexDigitValue(c);
    return v < 0 ? c : v;
}

inline bool inSet(uchar c, const char *set)
{
    return c != 0 && std::strchr(set, c) != nullptr;
}

} // namespace

// Workers of the percent conversions, also used inside the library.
Z_CORE_EXPORT void decodePercentInPlace(ZByteArray *ba, char percent)
{
    if (ba->isEmpty())
        return;
    char *data = ba->data();
    const int len = ba->size();
    int out = 0;
    for (int i = 0; i < len; ++i) {
        if (data[i] == percent && i + 2 < len) {
            const int hi = percentDigit(uchar(data[i + 1]));
            const int lo = percentDigit(uchar(data[i + 2]));
            data[out++] = char(((hi << 4) | lo) & 0xff);
            i += 2;
        } else {
            data[out++] = data[i];
        }
    }
    ba->truncate(out);
}

Z_CORE_EXPORT void encodePercentInPlace(ZByteArray *ba, const ZByteArray &exclude,
                                        const ZByteArray &include, char percent)
{
    static const char hexUpper[] = "0123456789ABCDEF";
    if (ba->isEmpty())
        return;
    // The sets end at their first zero byte.
    const ZByteArray excl(exclude.constData());
    const ZByteArray incl(include.constData());
    const int len = ba->size();
    const char *in = ba->constData();
    ZByteArray out;
    char *o = nullptr;
    int written = 0;
    for (int i = 0; i < len; ++i) {
        const uchar c = uchar(in[i]);
        const bool keep = (isUnreserved(c) || inSet(c, excl.constData())) && !inSet(c, incl.constData());
        if (keep) {
            if (o)
                o[written++] = char(c);
            continue;
        }
        if (!o) {
            // The first byte that needs encoding: room for every byte tripled.
            out = ZByteArray(bufferSize(zint64(len) * 3), Zo::Uninitialized);
            o = out.data();
            std::memcpy(o, in, size_t(i));
            written = i;
        }
        o[written++] = percent;
        o[written++] = hexUpper[c >> 4];
        o[written++] = hexUpper[c & 0xf];
    }
    if (o) {
        out.truncate(written);
        *ba = out;
    }
}

Z_CORE_EXPORT void decodePercent(ZByteArray *ba)
{
    decodePercentInPlace(ba, '%');
}

Z_CORE_EXPORT void encodePercent(ZByteArray *ba, const ZByteArray &exclude, const ZByteArray &include)
{
    encodePercentInPlace(ba, exclude, include, '%');
}

Z_CORE_EXPORT void normalizePercentEncoding(ZByteArray *ba, const char *exclude)
{
    decodePercentInPlace(ba, '%');
    encodePercentInPlace(ba, ZByteArray(exclude), ZByteArray(), '%');
}

// Integer readers

zlonglong ZByteArray::toLongLong(bool *ok, int base) const
{
    return ZLocaleData::bytearrayToLongLong(nulTerminated().constData(), base, ok);
}

zulonglong ZByteArray::toULongLong(bool *ok, int base) const
{
    return ZLocaleData::bytearrayToUnsLongLong(nulTerminated().constData(), base, ok);
}

namespace {

template <typename T>
T signedInRange(const ZByteArray &ba, bool *ok, int base)
{
    bool valid = false;
    const zlonglong v = ba.toLongLong(&valid, base);
    if (!valid || v < zlonglong(std::numeric_limits<T>::min()) || v > zlonglong(std::numeric_limits<T>::max())) {
        if (ok)
            *ok = false;
        return 0;
    }
    if (ok)
        *ok = true;
    return T(v);
}

template <typename T>
T unsignedInRange(const ZByteArray &ba, bool *ok, int base)
{
    bool valid = false;
    const zulonglong v = ba.toULongLong(&valid, base);
    if (!valid || v > zulonglong(std::numeric_limits<T>::max())) {
        if (ok)
            *ok = false;
        return 0;
    }
    if (ok)
        *ok = true;
    return T(v);
}

} // namespace

short ZByteArray::toShort(bool *ok, int base) const { return signedInRange<short>(*this, ok, base); }
ushort ZByteArray::toUShort(bool *ok, int base) const { return unsignedInRange<ushort>(*this, ok, base); }
int ZByteArray::toInt(bool *ok, int base) const { return signedInRange<int>(*this, ok, base); }
uint ZByteArray::toUInt(bool *ok, int base) const { return unsignedInRange<uint>(*this, ok, base); }
long ZByteArray::toLong(bool *ok, int base) const { return signedInRange<long>(*this, ok, base); }
ulong ZByteArray::toULong(bool *ok, int base) const { return unsignedInRange<ulong>(*this, ok, base); }

double ZByteArray::toDouble(bool *ok) const
{
    return ZLocaleData::bytearrayToDouble(nulTerminated().constData(), ok);
}

float ZByteArray::toFloat(bool *ok) const
{
    bool valid = false;
    const double d = toDouble(&valid);
    if (!valid) {
        if (ok)
            *ok = false;
        return 0.0f;
    }
    if (std::isfinite(d) && std::fabs(d) > double(FLT_MAX)) {
        if (ok)
            *ok = false;
        return 0.0f;
    }
    if (ok)
        *ok = true;
    return float(d);
}

// Number writers

ZByteArray &ZByteArray::setNum(zlonglong n, int base)
{
    const bool negative = n < 0 && base == 10;
    // The magnitude in unsigned arithmetic, so that the most negative value works too.
    const zuint64 digits = negative ? zuint64(0) - zuint64(n) : zuint64(n);
    *this = formatDigits(digits, base, negative);
    return *this;
}

ZByteArray &ZByteArray::setNum(zulonglong n, int base)
{
    *this = formatDigits(n, base, false);
    return *this;
}

ZByteArray &ZByteArray::setNum(int n, int base)
{
    return base == 10 ? setNum(zlonglong(n), base) : setNum(zulonglong(uint(n)), base);
}

ZByteArray &ZByteArray::setNum(uint n, int base) { return setNum(zulonglong(n), base); }

ZByteArray &ZByteArray::setNum(short n, int base)
{
    return base == 10 ? setNum(zlonglong(n), base) : setNum(zulonglong(ushort(n)), base);
}

ZByteArray &ZByteArray::setNum(ushort n, int base) { return setNum(zulonglong(n), base); }

ZByteArray &ZByteArray::setNum(double n, char f, int prec)
{
    const bool upper = f >= 'A' && f <= 'Z';
    if (upper)
        f = char(f - 'A' + 'a');
    if (f != 'e' && f != 'g')
        f = 'f';
    char text[ZoDoubleTextSize];
    const int length = zo_formatDouble(n, f, prec, upper, text);
    if (length >= 0) {
        *this = ZByteArray(text, length);
        return *this;
    }
    ZLocaleData::DoubleForm form;
    switch (f) {
    case 'e': form = ZLocaleData::ExponentForm; break;
    case 'g': form = ZLocaleData::SignificantDigitsForm; break;
    default: form = ZLocaleData::DecimalForm; break;
    }
    *this = ZLocaleData::forCLocale()->formatDouble(n, prec, form, -1, upper ? ZLocaleData::UppercaseText : 0u)
                .toLatin1();
    return *this;
}

ZByteArray &ZByteArray::setNum(float n, char f, int prec) { return setNum(double(n), f, prec); }

ZByteArray ZByteArray::number(int n, int base) { ZByteArray s; s.setNum(n, base); return s; }
ZByteArray ZByteArray::number(uint n, int base) { ZByteArray s; s.setNum(n, base); return s; }
ZByteArray ZByteArray::number(zlonglong n, int base) { ZByteArray s; s.setNum(n, base); return s; }
ZByteArray ZByteArray::number(zulonglong n, int base) { ZByteArray s; s.setNum(n, base); return s; }
ZByteArray ZByteArray::number(double n, char f, int prec) { ZByteArray s; s.setNum(n, f, prec); return s; }

// Base64

ZByteArray ZByteArray::toBase64() const
{
    return toBase64(Base64Options());
}

ZByteArray ZByteArray::toBase64(Base64Options options) const
{
    const char *alphabet = (options & Base64UrlAlphabet) ? base64UrlAlphabet : base64Alphabet;
    const bool pad = !(options & Base64OmitPadding);
    const int n = size();
    ZByteArray out(bufferSize(zint64(n) * 4 / 3 + 3), Zo::Uninitialized);
    const uchar *in = reinterpret_cast<const uchar *>(constData());
    char *o = out.data();
    int i = 0;
    for (; i + 2 < n; i += 3) {
        const uint group = (uint(in[i]) << 16) | (uint(in[i + 1]) << 8) | in[i + 2];
        *o++ = alphabet[(group >> 18) & 0x3f];
        *o++ = alphabet[(group >> 12) & 0x3f];
        *o++ = alphabet[(group >> 6) & 0x3f];
        *o++ = alphabet[group & 0x3f];
    }
    if (i < n) {
        const bool two = i + 1 < n;
        const uint group = (uint(in[i]) << 16) | (two ? uint(in[i + 1]) << 8 : 0);
        *o++ = alphabet[(group >> 18) & 0x3f];
        *o++ = alphabet[(group >> 12) & 0x3f];
        if (two)
            *o++ = alphabet[(group >> 6) & 0x3f];
        else if (pad)
            *o++ = '=';
        if (pad)
            *o++ = '=';
    }
    out.truncate(int(o - out.constData()));
    return out;
}

ZByteArray ZByteArray::fromBase64(const ZByteArray &base64)
{
    return fromBase64(base64, Base64Options());
}

ZByteArray ZByteArray::fromBase64(const ZByteArray &base64, Base64Options options)
{
    const bool url = options & Base64UrlAlphabet;
    const int n = base64.size();
    const int capacity = int(zint64(n) * 3 / 4);
    ZByteArray out(capacity, Zo::Uninitialized);
    char *o = capacity ? out.data() : nullptr;
    uint buffer = 0;
    int bits = 0;
    int written = 0;
    for (int i = 0; i < n; ++i) {
        const uchar c = uchar(base64.at(i));
        int v;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 52;
        else if (c == (url ? '-' : '+'))
            v = 62;
        else if (c == (url ? '_' : '/'))
            v = 63;
        else
            continue;
        buffer = (buffer << 6) | uint(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            o[written++] = char((buffer >> bits) & 0xff);
            buffer &= (1u << bits) - 1;
        }
    }
    out.truncate(written);
    return out;
}

// Hex

ZByteArray ZByteArray::toHex() const
{
    static const char hexLower[] = "0123456789abcdef";
    const int n = size();
    ZByteArray out(bufferSize(zint64(n) * 2), Zo::Uninitialized);
    char *o = out.data();
    const uchar *in = reinterpret_cast<const uchar *>(constData());
    for (int i = 0; i < n; ++i) {
        *o++ = hexLower[in[i] >> 4];
        *o++ = hexLower[in[i] & 0xf];
    }
    return out;
}

ZByteArray ZByteArray::fromHex(const ZByteArray &hexEncoded)
{
    const int n = hexEncoded.size();
    const int capacity = int((zint64(n) + 1) / 2);
    ZByteArray out(capacity, Zo::Uninitialized);
    uchar *result = capacity ? reinterpret_cast<uchar *>(out.data()) + capacity : nullptr;
    bool odd = true;
    for (int i = n - 1; i >= 0; --i) {
        const int v = ZoPrivate::hexDigitValue(uchar(hexEncoded.at(i)));
        if (v < 0)
            continue;
        if (odd) {
            *--result = uchar(v);
            odd = false;
        } else {
            *result |= uchar(v << 4);
            odd = true;
        }
    }
    if (capacity)
        out.remove(0, int(result - reinterpret_cast<const uchar *>(out.constData())));
    return out;
}

// Percent encoding

ZByteArray ZByteArray::fromPercentEncoding(const ZByteArray &input, char percent)
{
    if (input.isNull())
        return ZByteArray();
    if (input.isEmpty())
        return ZByteArray("");
    ZByteArray tmp = input;
    decodePercentInPlace(&tmp, percent);
    return tmp;
}

ZByteArray ZByteArray::toPercentEncoding(const ZByteArray &exclude, const ZByteArray &include,
                                         char percent) const
{
    if (isNull())
        return ZByteArray();
    if (isEmpty())
        return ZByteArray("");
    ZByteArray include2 = include;
    if (percent != '%' && isUnreserved(uchar(percent)))
        include2 += percent;
    ZByteArray result = *this;
    encodePercentInPlace(&result, exclude, include2, percent);
    return result;
}

// Checksum

zuint16 zChecksum(const char *data, uint len)
{
    // Nibble table of the reflected polynomial 0x8408: entry i is i * 0x1081.
    static const zuint16 crcTable[16] = {
        0x0000, 0x1081, 0x2102, 0x3183, 0x4204, 0x5285, 0x6306, 0x7387,
        0x8408, 0x9489, 0xa50a, 0xb58b, 0xc60c, 0xd68d, 0xe70e, 0xf78f
    };
    zuint16 crc = 0xffff;
    const uchar *p = reinterpret_cast<const uchar *>(data);
    while (len--) {
        const uchar c = *p++;
        crc = zuint16(((crc >> 4) & 0x0fff) ^ crcTable[((crc ^ c) & 15)]);
        crc = zuint16(((crc >> 4) & 0x0fff) ^ crcTable[((crc ^ (c >> 4)) & 15)]);
    }
    return zuint16(~crc & 0xffff);
}

// Compression

ZByteArray zCompress(const uchar *data, int nbytes, int compressionLevel)
{
    if (nbytes == 0)
        return ZByteArray(4, '\0');
    if (!data) {
        zWarning("zCompress: Data is null");
        return ZByteArray();
    }
    if (compressionLevel < -1 || compressionLevel > 9)
        compressionLevel = -1;

    ulong len = ulong(nbytes) + ulong(nbytes) / 100 + 13;
    ZByteArray bazip;
    int res;
    do {
        bazip.resize(int(len + 4));
        res = ::compress2(reinterpret_cast<uchar *>(bazip.data()) + 4, &len, data, ulong(nbytes),
                          compressionLevel);
        switch (res) {
        case Z_OK:
            bazip.resize(int(len + 4));
            bazip[0] = char((uint(nbytes) >> 24) & 0xff);
            bazip[1] = char((uint(nbytes) >> 16) & 0xff);
            bazip[2] = char((uint(nbytes) >> 8) & 0xff);
            bazip[3] = char(uint(nbytes) & 0xff);
            break;
        case Z_MEM_ERROR:
            zWarning("zCompress: Z_MEM_ERROR: Not enough memory");
            bazip.resize(0);
            break;
        case Z_BUF_ERROR:
            len *= 2;
            break;
        }
    } while (res == Z_BUF_ERROR);
    return bazip;
}

namespace {

const size_t MaxUncompressedLength = size_t(1) << 31;

// Frees the raw block when a decompression path gives up.
struct RawBlock
{
    ZByteArrayData *p = nullptr;
    ~RawBlock() { std::free(static_cast<void *>(p)); }
};

bool resizeBlock(RawBlock &block, size_t len)
{
    if (len >= MaxUncompressedLength - 16) {
        zWarning("zUncompress: Input data is corrupted");
        return false;
    }
    void *p = std::realloc(static_cast<void *>(block.p), sizeof(ZByteArrayData) + len + 1);
    if (!p) {
        zWarning("zUncompress: could not allocate enough memory to uncompress data");
        return false;
    }
    block.p = static_cast<ZByteArrayData *>(p);
    return true;
}

} // namespace

ZByteArray zUncompress(const uchar *data, int nbytes)
{
    if (!data) {
        zWarning("zUncompress: Data is null");
        return ZByteArray();
    }
    if (nbytes <= 4) {
        if (nbytes < 4 || (data[0] != 0 || data[1] != 0 || data[2] != 0 || data[3] != 0))
            zWarning("zUncompress: Input data is corrupted");
        return ZByteArray();
    }
    const ulong expectedSize = (ulong(data[0]) << 24) | (ulong(data[1]) << 16) | (ulong(data[2]) << 8)
                             | ulong(data[3]);
    ulong len = zMax(expectedSize, 1ul);
    RawBlock block;

    for (;;) {
        if (!resizeBlock(block, len))
            return ZByteArray();
        ulong alloc = len;
        const int res = ::uncompress(reinterpret_cast<uchar *>(block.p) + sizeof(ZByteArrayData), &len,
                                     data + 4, ulong(nbytes - 4));
        switch (res) {
        case Z_OK: {
            if (len != alloc && !resizeBlock(block, len))
                return ZByteArray();
            ZByteArrayData *header = block.p;
            ZArrayDataOps::initializeHeader(header, len + 1u, sizeof(ZByteArrayData), ZArrayData::Default);
            header->size = int(len);
            header->data()[len] = '\0';
            block.p = nullptr;
            return ZByteArray(ZByteArrayDataPtr{ header });
        }
        case Z_MEM_ERROR:
            zWarning("zUncompress: Z_MEM_ERROR: Not enough memory");
            return ZByteArray();
        case Z_BUF_ERROR:
            len = alloc * 2;
            continue;
        case Z_DATA_ERROR:
            zWarning("zUncompress: Z_DATA_ERROR: Input data is corrupted");
            return ZByteArray();
        default:
            // No other result is expected of uncompress; treat it as corrupt input.
            zWarning("zUncompress: Input data is corrupted");
            return ZByteArray();
        }
    }
}
