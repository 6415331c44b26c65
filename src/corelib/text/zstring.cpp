#include "corelib/text/zstring.h"

#include "corelib/codecs/ztextcodec.h"
#include "corelib/codecs/zutfcodec_p.h"
#include "corelib/tools/zarraydata_p.h"
#include "corelib/tools/zvector.h"

#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Storage rules of a string (see zarraydata.h for the header):
//  1. Owned data ends with a zero unit at index size, so alloc >= size + 1.
//  2. offset == sizeof(ZStringData) marks data the string allocated; any other value
//     marks borrowed raw data, which has no guaranteed terminator.
//  3. Every write first makes the data owned (reallocData or resize); shared and
//     borrowed data are never written.

const ZString::Null ZString::null = {};

namespace {

inline bool isOwnedBuffer(const ZStringData *d)
{
    return d->offset == zptrdiff(sizeof(ZStringData));
}

// Every buffer a string allocates: capacity (> 0) units behind the header. Inline
// through the arrays' one allocation path, so the hot conversions pay no option handling.
inline ZStringData *allocateUnits(size_t capacity, ZArrayData::AllocationOptions options = ZArrayData::Default)
{
    auto *x = static_cast<ZStringData *>(
        ZArrayDataOps::allocateBlock(sizeof(ushort), ZStringData::alignment(), capacity, options));
    Z_CHECK_PTR(x);
    return x;
}

// Widens n Latin-1 bytes into units; dst and src do not overlap.
void widenLatin1Units(ushort *dst, const uchar *src, size_t n) noexcept
{
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    if (n >= 16) {
        // An unaligned first block, aligned stores from the first 16-byte boundary of dst
        // on, and a last block that overlaps what is written already.
        auto block = [&](size_t i, bool aligned) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i));
            __m128i *out = reinterpret_cast<__m128i *>(dst + i);
            if (aligned) {
                _mm_store_si128(out, _mm_unpacklo_epi8(bytes, zero));
                _mm_store_si128(out + 1, _mm_unpackhi_epi8(bytes, zero));
            } else {
                _mm_storeu_si128(out, _mm_unpacklo_epi8(bytes, zero));
                _mm_storeu_si128(out + 1, _mm_unpackhi_epi8(bytes, zero));
            }
        };
        block(0, false);
        size_t i = (16u - (zuintptr(dst) & 15u)) / sizeof(ushort);
        for (; i + 16 <= n; i += 16)
            block(i, true);
        if (i < n)
            block(n - 16, false);
        return;
    }
    if (n >= 8) {
        const __m128i head = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(src));
        const __m128i tail = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(src + n - 8));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst), _mm_unpacklo_epi8(head, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + n - 8), _mm_unpacklo_epi8(tail, zero));
        return;
    }
#endif
    for (size_t i = 0; i < n; ++i)
        dst[i] = src[i];
}

} // namespace

ZString::ZString(const ZChar *unicode, int size)
{
    if (!unicode) {
        d = Data::sharedNull();
        return;
    }
    if (size < 0) {
        size = 0;
        while (unicode[size].unicode() != 0)
            ++size;
    }
    if (!size) {
        d = Data::allocate(0);
        return;
    }
    d = allocateUnits(size_t(size) + 1u);
    d->size = size;
    std::memcpy(d->data(), unicode, size_t(size) * sizeof(ushort));
    d->data()[size] = 0;
}

ZString::ZString(ZChar ch)
{
    d = allocateUnits(2);
    d->size = 1;
    d->data()[0] = ch.unicode();
    d->data()[1] = 0;
}

ZString::ZString(int size, ZChar ch)
{
    if (size <= 0) {
        d = Data::allocate(0);
        return;
    }
    d = allocateUnits(size_t(size) + 1u);
    d->size = size;
    ushort *i = d->data() + size;
    *i = 0;
    const ushort value = ch.unicode();
    ushort *b = d->data();
    while (i != b)
        *--i = value;
}

ZString::ZString(int size, Zo::Initialization)
{
    Z_ASSERT(size >= 0);
    d = allocateUnits(size_t(size) + 1u);
    d->size = size;
    d->data()[size] = 0;
}

ZString &ZString::operator=(const ZString &other) noexcept
{
    other.d->ref.ref();
    if (!d->ref.deref())
        Data::deallocate(d);
    d = other.d;
    return *this;
}

ZString &ZString::operator=(ZChar ch)
{
    if (isDetached() && capacity() >= 1 && isOwnedBuffer(d)) {
        // Reuse the buffer we own alone.
        d->data()[0] = ch.unicode();
        d->data()[1] = 0;
        d->size = 1;
    } else {
        *this = ZString(ch);
    }
    return *this;
}

ZString &ZString::operator=(ZLatin1String other)
{
    *this = fromLatin1(other.latin1(), other.size());
    return *this;
}

void ZString::reallocData(uint alloc, bool grow)
{
    size_t capacity = alloc;
    if (grow) {
        capacity = ZArrayDataOps::grownCapacity(sizeof(ushort), sizeof(Data), alloc);
        if (!capacity)
            zBadAlloc();
    }

    if (d->ref.isShared() || !isOwnedBuffer(d)) {
        Data *x = allocateUnits(capacity, d->detachFlags());
        x->size = zMin(int(x->alloc) - 1, d->size);
        std::memcpy(x->data(), d->data(), size_t(x->size) * sizeof(ushort));
        x->data()[x->size] = 0;
        if (!d->ref.deref())
            Data::deallocate(d);
        d = x;
    } else {
        ZArrayData *p = ZArrayDataOps::reallocateBlock(d, sizeof(ushort), capacity, d->cloneFlags());
        Z_CHECK_PTR(p);
        d = static_cast<Data *>(p);
    }
}

void ZString::resize(int size)
{
    if (size < 0)
        size = 0;

    if (!isOwnedBuffer(d) && !d->ref.isShared() && size < d->size) {
        ZArrayDataOps::dropTerminatedRawCopy(d);
        d->size = size;
        return;
    }

    if (size == 0 && !d->capacityReserved) {
        Data *x = Data::allocate(0);
        if (!d->ref.deref())
            Data::deallocate(d);
        d = x;
        return;
    }

    if (d->ref.isShared() || uint(size) + 1u > d->alloc
            || (!d->capacityReserved && size < d->size && uint(size) + 1u < uint(d->alloc >> 1)))
        reallocData(uint(size) + 1u, true);
    if (d->alloc) {
        d->size = size;
        d->data()[size] = 0;
    }
}

void ZString::resize(int size, ZChar fillChar)
{
    const int oldSize = length();
    resize(size);
    const int difference = length() - oldSize;
    if (difference > 0) {
        ushort *p = d->data() + oldSize;
        for (int i = 0; i < difference; ++i)
            p[i] = fillChar.unicode();
    }
}

void ZString::reserve(int asize)
{
    if (d->ref.isShared() || uint(asize) >= d->alloc)
        reallocData(uint(zMax(asize, d->size)) + 1u);
    if (!d->capacityReserved) {
        // cannot set unconditionally, since d could be the shared empty header
        d->capacityReserved = true;
    }
}

void ZString::squeeze()
{
    if (d->ref.isShared() || uint(d->size) + 1u < d->alloc)
        reallocData(uint(d->size) + 1u);
    if (d->capacityReserved) {
        // cannot set unconditionally, since d could be the shared empty header
        d->capacityReserved = false;
    }
}

void ZString::truncate(int pos)
{
    if (pos < d->size)
        resize(pos);
}

void ZString::chop(int n)
{
    if (n > 0)
        resize(d->size - n);
}

ZString &ZString::fill(ZChar ch, int size)
{
    resize(size < 0 ? d->size : size);
    if (d->size) {
        ushort *i = d->data() + d->size;
        ushort *b = d->data();
        while (i != b)
            *--i = ch.unicode();
    }
    return *this;
}

void ZString::expand(int i)
{
    const int sz = d->size;
    resize(zMax(i + 1, sz));
    if (d->size - 1 > sz) {
        ushort *n = d->data() + d->size - 1;
        ushort *e = d->data() + sz;
        while (n != e)
            *--n = ' ';
    }
}

ZString &ZString::append(ZChar ch)
{
    if (d->ref.isShared() || uint(d->size) + 2u > d->alloc)
        reallocData(uint(d->size) + 2u, true);
    d->data()[d->size++] = ch.unicode();
    d->data()[d->size] = 0;
    return *this;
}

ZString &ZString::setUnicode(const ZChar *unicode, int size)
{
    resize(size);
    if (unicode && size)
        std::memcpy(d->data(), unicode, size_t(size) * sizeof(ushort));
    return *this;
}

ZString ZString::fromRawData(const ZChar *unicode, int size)
{
    Data *x;
    if (!unicode) {
        x = Data::sharedNull();
    } else if (!size) {
        x = Data::allocate(0);
    } else {
        x = Data::fromRawData(reinterpret_cast<const ushort *>(unicode), size_t(size));
        Z_CHECK_PTR(x);
    }
    ZStringDataPtr dataPtr = { x };
    return ZString(dataPtr);
}

ZString &ZString::setRawData(const ZChar *unicode, int size)
{
    if (d->ref.isShared() || d->alloc) {
        *this = fromRawData(unicode, size);
    } else {
        ZArrayDataOps::dropTerminatedRawCopy(d);
        if (unicode) {
            d->size = size;
            d->offset = reinterpret_cast<const char *>(unicode) - reinterpret_cast<char *>(d);
        } else {
            d->offset = sizeof(Data);
            d->size = 0;
        }
    }
    return *this;
}

const ushort *ZString::utf16() const
{
    if (isOwnedBuffer(d))
        return d->data();
    // Borrowed data has no terminator. The terminated copy is kept with the header
    // instead of replacing it, so that threads reading one const string never race.
    const void *copy = ZArrayDataOps::terminatedRawCopy(d, sizeof(ushort));
    Z_CHECK_PTR(copy);
    return static_cast<const ushort *>(copy);
}

ZCharRef &ZCharRef::operator=(ZChar c)
{
    if (i >= s.d->size)
        s.expand(i);
    else
        s.detach();
    s.d->data()[i] = c.unicode();
    return *this;
}

// ---- conversions from 8-bit encodings --------------------------------------------

ZString::Data *ZString::fromLatin1_helper(const char *str, int size)
{
    Data *d;
    if (!str) {
        d = Data::sharedNull();
    } else if (size == 0 || (!*str && size < 0)) {
        d = Data::allocate(0);
    } else {
        if (size < 0)
            size = int(strlen(str));
        d = allocateUnits(size_t(size) + 1u);
        d->size = size;
        d->data()[size] = 0;
        widenLatin1Units(d->data(), reinterpret_cast<const uchar *>(str), size_t(size));
    }
    return d;
}

ZString::Data *ZString::fromAscii_helper(const char *str, int size)
{
    ZString s = fromUtf8(str, size);
    s.d->ref.ref();
    return s.d;
}

ZString ZString::fromUtf8_helper(const char *str, int size)
{
    if (!str)
        return ZString();
    Z_ASSERT(size != -1);
    return ZUtf8Converter::decode(str, size);
}

ZString ZString::fromLocal8Bit_helper(const char *str, int size)
{
    if (!str)
        return ZString();
    if (size == 0 || (!*str && size < 0))
        return ZString(ZLatin1String(""));
    if (size < 0)
        size = int(strlen(str));
    if (ZTextCodec *codec = ZTextCodec::codecForLocale())
        return codec->toUnicode(str, size);
    // No registry (after exit, or before the application registered any codec
    // that answers): the local 8-bit encoding of this platform is still UTF-8.
    return fromUtf8(str, size);
}

ZString ZString::fromUtf16(const ushort *unicode, int size)
{
    if (!unicode)
        return ZString();
    if (size < 0) {
        size = 0;
        while (unicode[size] != 0)
            ++size;
    }
    return ZUtf16Converter::decode(reinterpret_cast<const char *>(unicode), size * 2, DetectByteOrder);
}

ZString ZString::fromUcs4(const uint *unicode, int size)
{
    if (!unicode)
        return ZString();
    if (size < 0) {
        size = 0;
        while (unicode[size] != 0)
            ++size;
    }
    return ZUtf32Converter::decode(reinterpret_cast<const char *>(unicode), size * 4, DetectByteOrder);
}

// ---- conversions to other forms --------------------------------------------------

ZByteArray ZString::toLatin1_helper(const ZString &string)
{
    if (Z_UNLIKELY(string.isNull()))
        return ZByteArray();
    return toLatin1_helper(string.constData(), string.length());
}

ZByteArray ZString::toLatin1_helper(const ZChar *data, int length)
{
    ZByteArray ba(length, Zo::Uninitialized);
    char *dst = ba.data();
    const ushort *src = reinterpret_cast<const ushort *>(data);
    for (int i = 0; i < length; ++i)
        dst[i] = src[i] > 0xFF ? '?' : char(src[i]);
    return ba;
}

ZByteArray ZString::toLatin1_helper_inplace(ZString &s)
{
    // The capacity in bytes must still fit the alloc field.
    if (!s.isDetached() || !isOwnedBuffer(s.d) || s.d->ref.isStatic() || !s.d->alloc
            || size_t(s.d->alloc) * 2u > ZArrayDataOps::MaxCapacity)
        return toLatin1_helper(s);

    // Take the buffer over: its capacity now counts bytes, and every byte is written
    // at or before the unit it comes from.
    const int length = s.size();
    Data *header = s.d;
    const bool reserved = header->capacityReserved;
    header->alloc = header->alloc * 2u;
    header->capacityReserved = reserved;
    s.d = Data::sharedNull();

    const ushort *src = header->data();
    char *dst = reinterpret_cast<char *>(header->data());
    for (int i = 0; i < length; ++i)
        dst[i] = src[i] > 0xFF ? '?' : char(src[i]);
    dst[length] = '\0';

    ZByteArrayDataPtr ba = { reinterpret_cast<ZByteArrayData *>(header) };
    return ZByteArray(ba);
}

ZByteArray ZString::toUtf8_helper(const ZString &str)
{
    if (str.isNull())
        return ZByteArray();
    return ZUtf8Converter::encode(str.constData(), str.length());
}

ZByteArray ZString::toLocal8Bit_helper(const ZChar *data, int size)
{
    if (ZTextCodec *codec = ZTextCodec::codecForLocale())
        return codec->fromUnicode(data, size);
    // Without a locale codec: the local 8-bit encoding of this platform is UTF-8.
    return ZUtf8Converter::encode(data, size);
}

ZByteArray ZString::toLocal8Bit() const
{
    return toLocal8Bit_helper(constData(), size());
}

int ZString::toUcs4_helper(const ushort *uc, int length, uint *out)
{
    int count = 0;
    int i = 0;
    while (i < length) {
        const uint u = uc[i++];
        if (ZChar::isHighSurrogate(u) && i < length && ZChar::isLowSurrogate(uc[i])) {
            out[count++] = ZChar::surrogateToUcs4(ushort(u), uc[i]);
            ++i;
        } else if (ZChar::isSurrogate(u)) {
            out[count++] = 0xFFFD;
        } else {
            out[count++] = u;
        }
    }
    return count;
}

ZVector<uint> ZString::toUcs4() const
{
    ZVector<uint> v(length());
    uint *a = v.data();
    const int len = toUcs4_helper(d->data(), length(), a);
    v.resize(len);
    return v;
}
