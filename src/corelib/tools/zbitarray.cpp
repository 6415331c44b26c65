#include "corelib/tools/zbitarray.h"

#include <cstring>

// Storage layout (see the header): byte 0 is the padding count plus 8, data from byte 1.
// Every operation that may touch the unused high bits of the last byte clears them again.

static inline uchar *bitData(ZByteArray &d) { return reinterpret_cast<uchar *>(d.data()); }
static inline const uchar *bitData(const ZByteArray &d) { return reinterpret_cast<const uchar *>(d.constData()); }

static inline uchar lowBitsMask(int n) { return uchar((1u << n) - 1u); }

ZBitArray::ZBitArray(int size, bool value)
    : d(size <= 0 ? 0 : 1 + (size + 7) / 8, Zo::Uninitialized)
{
    Z_ASSERT_X(size >= 0, "ZBitArray::ZBitArray", "Size must be greater than or equal to 0.");
    if (size <= 0)
        return;

    uchar *c = bitData(d);
    std::memset(c + 1, value ? 0xff : 0, size_t(d.size() - 1));
    *c = uchar(d.size() * 8 - size);
    if (value && (size & 7))
        c[d.size() - 1] &= lowBitsMask(size & 7);
}

int ZBitArray::count(bool on) const
{
    if (d.size() <= 1)
        return on ? 0 : size();

    // The padding bits are zero, so counting whole bytes counts the set bits.
    int n = 0;
    const uchar *bits = bitData(d) + 1;
    const uchar *const end = bitData(d) + d.size();
    for (; end - bits >= 8; bits += 8) {
        zuint64 v;
        std::memcpy(&v, bits, 8);
        n += __builtin_popcountll(v);
    }
    if (end - bits >= 4) {
        zuint32 v;
        std::memcpy(&v, bits, 4);
        n += __builtin_popcount(v);
        bits += 4;
    }
    if (end - bits >= 2) {
        zuint16 v;
        std::memcpy(&v, bits, 2);
        n += __builtin_popcount(v);
        bits += 2;
    }
    if (end - bits >= 1)
        n += __builtin_popcount(*bits);
    return on ? n : size() - n;
}

void ZBitArray::resize(int size)
{
    if (size <= 0) {
        d.resize(0);
        return;
    }
    const int s = d.size();
    d.resize(1 + (size + 7) / 8);
    uchar *c = bitData(d);
    // Clear every byte the storage gained, so that growing adds clear bits and bits cut
    // off by an earlier shrink never come back.
    if (d.size() > s)
        std::memset(c + s, 0, size_t(d.size() - s));
    if (size & 7)
        c[1 + size / 8] &= lowBitsMask(size & 7);
    *c = uchar(d.size() * 8 - size);
}

bool ZBitArray::testBit(int i) const
{
    Z_ASSERT(uint(i) < uint(size()));
    return (bitData(d)[1 + (i >> 3)] & (1 << (i & 7))) != 0;
}

void ZBitArray::setBit(int i)
{
    Z_ASSERT(uint(i) < uint(size()));
    bitData(d)[1 + (i >> 3)] |= uchar(1 << (i & 7));
}

void ZBitArray::clearBit(int i)
{
    Z_ASSERT(uint(i) < uint(size()));
    bitData(d)[1 + (i >> 3)] &= uchar(~(1 << (i & 7)));
}

bool ZBitArray::toggleBit(int i)
{
    Z_ASSERT(uint(i) < uint(size()));
    const uchar b = uchar(1 << (i & 7));
    uchar *p = bitData(d) + 1 + (i >> 3);
    const uchar c = *p & b;
    *p ^= b;
    return c != 0;
}

bool ZBitArray::fill(bool value, int size)
{
    *this = ZBitArray(size < 0 ? this->size() : size, value);
    return true;
}

void ZBitArray::fill(bool value, int begin, int end)
{
    while (begin < end && (begin & 7))
        setBit(begin++, value);
    const int len = end - begin;
    if (len <= 0)
        return;
    const int bytes = len / 8;
    if (bytes > 0)
        std::memset(bitData(d) + 1 + begin / 8, value ? 0xff : 0, size_t(bytes));
    begin += bytes * 8;
    while (begin < end)
        setBit(begin++, value);
}

ZBitArray &ZBitArray::operator&=(const ZBitArray &other)
{
    resize(zMax(size(), other.size()));
    uchar *a = bitData(d) + 1;
    const int total = d.size() - 1;
    const int common = zMax(other.d.size() - 1, 0);
    const uchar *b = bitData(other.d) + 1;
    for (int i = 0; i < common; ++i)
        a[i] &= b[i];
    // Bits past the end of the shorter operand are ANDed with zero.
    if (total > common)
        std::memset(a + common, 0, size_t(total - common));
    return *this;
}

ZBitArray &ZBitArray::operator|=(const ZBitArray &other)
{
    resize(zMax(size(), other.size()));
    uchar *a = bitData(d) + 1;
    const uchar *b = bitData(other.d) + 1;
    for (int i = 0, n = other.d.size() - 1; i < n; ++i)
        a[i] |= b[i];
    return *this;
}

ZBitArray &ZBitArray::operator^=(const ZBitArray &other)
{
    resize(zMax(size(), other.size()));
    uchar *a = bitData(d) + 1;
    const uchar *b = bitData(other.d) + 1;
    for (int i = 0, n = other.d.size() - 1; i < n; ++i)
        a[i] ^= b[i];
    return *this;
}

ZBitArray ZBitArray::operator~() const
{
    const int sz = size();
    ZBitArray a(sz);
    if (sz == 0)
        return a;
    const uchar *src = bitData(d) + 1;
    uchar *dst = bitData(a.d) + 1;
    const int n = d.size() - 1;
    for (int i = 0; i < n; ++i)
        dst[i] = uchar(~src[i]);
    if (sz & 7)
        dst[n - 1] &= lowBitsMask(sz & 7);
    return a;
}

ZBitArray operator&(const ZBitArray &a1, const ZBitArray &a2)
{
    ZBitArray tmp = a1;
    tmp &= a2;
    return tmp;
}

ZBitArray operator|(const ZBitArray &a1, const ZBitArray &a2)
{
    ZBitArray tmp = a1;
    tmp |= a2;
    return tmp;
}

ZBitArray operator^(const ZBitArray &a1, const ZBitArray &a2)
{
    ZBitArray tmp = a1;
    tmp ^= a2;
    return tmp;
}
