#include "corelib/text/zbignum_p.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace ZoPrivate {

namespace {

// Powers 5^(4 * 2^i), built on first use and kept for the life of the process. A new
// entry is published with a compare-and-set so that no thread sees a half-built one.
const int Pow5CacheSize = 24;
std::atomic<BigInt *> pow5Cache[Pow5CacheSize];

struct Pow5CacheCleanup
{
    ~Pow5CacheCleanup()
    {
        for (auto &entry : pow5Cache)
            delete entry.exchange(nullptr, std::memory_order_acq_rel);
    }
} pow5CacheCleanup;

const BigInt &pow5CacheEntry(int index)
{
    Z_ASSERT(index < Pow5CacheSize);
    BigInt *entry = pow5Cache[index].load(std::memory_order_acquire);
    if (entry)
        return *entry;
    BigInt *built;
    if (index == 0) {
        built = new BigInt(625);
    } else {
        const BigInt &previous = pow5CacheEntry(index - 1);
        built = new BigInt(previous);
        built->multiply(previous);
    }
    BigInt *expected = nullptr;
    if (pow5Cache[index].compare_exchange_strong(expected, built, std::memory_order_acq_rel,
                                                 std::memory_order_acquire))
        return *built;
    delete built;
    return *expected;
}

typedef unsigned __int128 DoubleWord;
typedef __int128 SignedDoubleWord;

inline int highestBit(zuint64 w) noexcept
{
    return 63 - __builtin_clzll(w);
}

} // namespace

BigInt::BigInt(const BigInt &other) : BigInt()
{
    *this = other;
}

BigInt &BigInt::operator=(const BigInt &other)
{
    if (this != &other) {
        reserve(other.m_size);
        if (other.m_size)
            std::memcpy(m_words, other.m_words, sizeof(Word) * size_t(other.m_size));
        m_size = other.m_size;
    }
    return *this;
}

BigInt::~BigInt()
{
    if (m_words != m_inline)
        std::free(m_words);
}

void BigInt::reserve(int words)
{
    if (words <= m_capacity)
        return;
    int capacity = m_capacity;
    while (capacity < words)
        capacity *= 2;
    auto *grown = static_cast<Word *>(std::malloc(sizeof(Word) * size_t(capacity)));
    if (!grown)
        zBadAlloc();
    if (m_size)
        std::memcpy(grown, m_words, sizeof(Word) * size_t(m_size));
    if (m_words != m_inline)
        std::free(m_words);
    m_words = grown;
    m_capacity = capacity;
}

void BigInt::setUInt64(zuint64 value) noexcept
{
    m_words[0] = value;
    m_size = value ? 1 : 0;
}

int BigInt::bitLength() const noexcept
{
    return m_size ? (m_size - 1) * 64 + highestBit(m_words[m_size - 1]) + 1 : 0;
}

void BigInt::multiplyAdd(zuint64 factor, zuint64 addend)
{
    Word carry = addend;
    for (int i = 0; i < m_size; ++i) {
        const DoubleWord p = DoubleWord(m_words[i]) * factor + carry;
        m_words[i] = Word(p);
        carry = Word(p >> 64);
    }
    if (carry) {
        reserve(m_size + 1);
        m_words[m_size++] = carry;
    }
}

void BigInt::multiply(const BigInt &other)
{
    if (m_size == 0)
        return;
    if (other.m_size == 0) {
        m_size = 0;
        return;
    }
    if (other.m_size == 1) {
        multiplyAdd(other.m_words[0], 0);
        return;
    }
    if (m_size == 1) {
        const Word factor = m_words[0];
        *this = other;
        multiplyAdd(factor, 0);
        return;
    }
    BigInt product;
    const int n = m_size + other.m_size;
    product.reserve(n);
    std::memset(product.m_words, 0, sizeof(Word) * size_t(n));
    for (int i = 0; i < m_size; ++i) {
        const Word a = m_words[i];
        if (!a)
            continue;
        Word carry = 0;
        Word *out = product.m_words + i;
        for (int j = 0; j < other.m_size; ++j) {
            const DoubleWord p = DoubleWord(a) * other.m_words[j] + out[j] + carry;
            out[j] = Word(p);
            carry = Word(p >> 64);
        }
        out[other.m_size] = carry;
    }
    product.m_size = n;
    product.trim();
    *this = product;
}

void BigInt::multiplyByPow5(int exponent)
{
    static const zuint32 small[4] = { 1, 5, 25, 125 };
    Z_ASSERT(exponent >= 0);
    if (exponent & 3)
        multiplyAdd(small[exponent & 3], 0);
    exponent >>= 2;
    for (int i = 0; exponent; exponent >>= 1, ++i) {
        if (exponent & 1)
            multiply(pow5CacheEntry(i));
    }
}

void BigInt::shiftLeft(int bits)
{
    if (m_size == 0 || bits == 0)
        return;
    const int wordShift = bits >> 6;
    const int bitShift = bits & 63;
    reserve(m_size + wordShift + 1);
    if (bitShift == 0) {
        std::memmove(m_words + wordShift, m_words, sizeof(Word) * size_t(m_size));
        m_size += wordShift;
    } else {
        m_words[m_size + wordShift] = 0;
        for (int i = m_size - 1; i >= 0; --i) {
            m_words[i + wordShift + 1] |= m_words[i] >> (64 - bitShift);
            m_words[i + wordShift] = m_words[i] << bitShift;
        }
        m_size += wordShift + 1;
    }
    if (wordShift)
        std::memset(m_words, 0, sizeof(Word) * size_t(wordShift));
    trim();
}

void BigInt::subtract(const BigInt &other) noexcept
{
    Z_ASSERT(compare(*this, other) >= 0);
    Word borrow = 0;
    for (int i = 0; i < m_size; ++i) {
        const Word b = i < other.m_size ? other.m_words[i] : 0;
        if (i >= other.m_size && !borrow)
            break;
        const Word w = m_words[i];
        const Word d = w - b - borrow;
        borrow = (w < b || (w == b && borrow)) ? 1 : 0;
        m_words[i] = d;
    }
    trim();
}

int BigInt::normalizingShift() const noexcept
{
    Z_ASSERT(m_size > 0);
    return (59 - highestBit(m_words[m_size - 1])) & 63;
}

int BigInt::takeQuotientDigit(const BigInt &divisor) noexcept
{
    const int n = divisor.m_size;
    Z_ASSERT(n > 0 && m_size <= n);
    if (m_size < n)
        return 0;
    // Words below the divisor's lowest non-zero word do not change (a power-of-two scale
    // is a single word).
    int low = 0;
    while (divisor.m_words[low] == 0)
        ++low;
    Word q = m_words[n - 1] / (divisor.m_words[n - 1] + 1);
    Z_ASSERT(q <= 9);
    if (q) {
        Word carry = 0, borrow = 0;
        for (int i = low; i < n; ++i) {
            const DoubleWord p = DoubleWord(divisor.m_words[i]) * q + carry;
            carry = Word(p >> 64);
            const Word sub = Word(p);
            const Word w = m_words[i];
            m_words[i] = w - sub - borrow;
            borrow = (w < sub || (w == sub && borrow)) ? 1 : 0;
        }
        trim();
    }
    if (compare(*this, divisor) >= 0) {
        ++q;
        Word borrow = 0;
        for (int i = low; i < n; ++i) {
            const Word sub = divisor.m_words[i];
            const Word w = m_words[i];
            m_words[i] = w - sub - borrow;
            borrow = (w < sub || (w == sub && borrow)) ? 1 : 0;
        }
        trim();
    }
    Z_ASSERT(compare(*this, divisor) < 0);
    return int(q);
}

int BigInt::compare(const BigInt &a, const BigInt &b) noexcept
{
    if (a.m_size != b.m_size)
        return a.m_size < b.m_size ? -1 : 1;
    for (int i = a.m_size - 1; i >= 0; --i) {
        if (a.m_words[i] != b.m_words[i])
            return a.m_words[i] < b.m_words[i] ? -1 : 1;
    }
    return 0;
}

int BigInt::comparePlus(const BigInt &a, const BigInt &b, const BigInt &c) noexcept
{
    // Cheap decisions from the sizes first; the sum has at most one more word.
    const int n = zMax(a.m_size, b.m_size);
    if (n + 1 < c.m_size)
        return -1;
    if (n > c.m_size)
        return 1;
    // c - a - b from the top word down. What the words below can still add lies strictly
    // between -2 and 1 units of the current word, so the sign is usually known at once.
    SignedDoubleWord acc = 0;
    for (int i = c.m_size - 1; i >= 0; --i) {
        acc = acc * SignedDoubleWord(DoubleWord(1) << 64) + SignedDoubleWord(c.m_words[i])
              - (i < a.m_size ? SignedDoubleWord(a.m_words[i]) : 0)
              - (i < b.m_size ? SignedDoubleWord(b.m_words[i]) : 0);
        if (acc >= 2)
            return -1;
        if (acc <= -1)
            return 1;
    }
    return acc == 0 ? 0 : -1;
}

double BigInt::approximateRatio(const BigInt &a, const BigInt &b) noexcept
{
    Z_ASSERT(b.m_size > 0);
    if (a.m_size == 0)
        return 0;
    // The top two words of each, aligned on word boundaries.
    auto top = [](const BigInt &x) {
        double d = double(x.m_words[x.m_size - 1]);
        if (x.m_size > 1)
            d = d * 18446744073709551616.0 + double(x.m_words[x.m_size - 2]);
        return d;
    };
    const int wordDiff = (a.m_size - zMin(a.m_size, 2)) - (b.m_size - zMin(b.m_size, 2));
    if (wordDiff > 15)
        return 1e300;
    if (wordDiff < -15)
        return 0;
    return std::ldexp(top(a) / top(b), 64 * wordDiff);
}

} // namespace ZoPrivate
