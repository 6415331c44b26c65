#ifndef ZBIGNUM_P_H
#define ZBIGNUM_P_H

// Unsigned arbitrary-precision integers for the exact steps of the decimal conversions.
// Small numbers (every double and its scaled bounds) live in an inline buffer; longer
// ones (long decimal mantissas) move to the C heap, and a refused block ends in zBadAlloc.

#include "corelib/global/zglobal.h"

namespace ZoPrivate {

class BigInt
{
public:
    BigInt() noexcept : m_words(m_inline), m_size(0), m_capacity(InlineWords) {}
    explicit BigInt(zuint64 value) noexcept : BigInt() { setUInt64(value); }
    BigInt(const BigInt &other);
    BigInt &operator=(const BigInt &other);
    ~BigInt();

    void setUInt64(zuint64 value) noexcept;
    bool isZero() const noexcept { return m_size == 0; }
    int bitLength() const noexcept;
    // The value as a native 128-bit integer; requires bitLength() <= 128.
    unsigned __int128 toUInt128() const noexcept
    {
        unsigned __int128 v = 0;
        for (int i = m_size - 1; i >= 0; --i)
            v = (v << 64) | m_words[i];
        return v;
    }

    // this = this * factor + addend
    void multiplyAdd(zuint64 factor, zuint64 addend);
    void multiply(const BigInt &other);
    void multiplyByPow5(int exponent);
    void shiftLeft(int bits);
    // Requires this >= other.
    void subtract(const BigInt &other) noexcept;

    // One quotient digit: requires this < 10 * divisor and the divisor's top word in
    // [2^59, 2^60), so that the estimate from the top words is at most one too small.
    int takeQuotientDigit(const BigInt &divisor) noexcept;
    // Bits to shift a divisor (and everything scaled with it) for takeQuotientDigit.
    int normalizingShift() const noexcept;

    static int compare(const BigInt &a, const BigInt &b) noexcept;
    // Compares a + b with c.
    static int comparePlus(const BigInt &a, const BigInt &b, const BigInt &c) noexcept;
    // a / b as a double, only roughly (for step sizes); b must not be zero.
    static double approximateRatio(const BigInt &a, const BigInt &b) noexcept;

private:
    typedef zuint64 Word;
    enum { InlineWords = 20 };
    void reserve(int words);
    void trim() noexcept { while (m_size > 0 && m_words[m_size - 1] == 0) --m_size; }

    Word *m_words;
    int m_size;
    int m_capacity;
    Word m_inline[InlineWords];
};

} // namespace ZoPrivate

#endif
