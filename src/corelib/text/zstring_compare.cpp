#include "corelib/text/zstring.h"

#include "corelib/text/zstringalgorithms_p.h"
#include "corelib/text/zstringmatcher.h"
#include "corelib/text/zstringmatcher_p.h"
#include "corelib/tools/zvarlengtharray.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

/*
   Comparing and searching strings.

   1. Forward text search: a unit scan for one-unit needles, the Boyer-Moore skip
      table for haystacks over 500 units with needles over 5 units, otherwise a
      rolling hash. The hash of a window is the sum of value(k) << (distance from the
      window end), wrapping at 32 bits; a value is the unit, or its folded value.
      Needles of up to 5 units skip the hash: a scan for the first unit (without case,
      for the first two folded values) followed by at most 4 unit compares is cheaper,
      and finds the same position.
   2. The backward search uses the mirrored hash (value(k) << distance from the
      window start).
   3. A hash hit is confirmed unit by unit. Without case the confirmation folds the
      window's first unit with the unit before it, as the hash and the skip-table
      search do, so all three paths agree on where a match may start.
*/

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "word compare locates the lower unit first");

namespace ZoPrivate {

int compareUnitRange(const ushort *a, const ushort *b, zsizetype n) noexcept
{
    zsizetype i = 0;
    // Four units per 64-bit word; on a difference the lowest differing unit decides.
    for (; i + 4 <= n; i += 4) {
        zuint64 x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) {
            const int k = __builtin_ctzll(x ^ y) >> 4;
            return int(a[i + k]) - int(b[i + k]);
        }
    }
    for (; i < n; ++i) {
        if (a[i] != b[i])
            return int(a[i]) - int(b[i]);
    }
    return 0;
}

int compareUnitRange(const ushort *a, const uchar *b, zsizetype n) noexcept
{
    for (zsizetype i = 0; i < n; ++i) {
        if (a[i] != b[i])
            return int(a[i]) - int(b[i]);
    }
    return 0;
}

static inline const ushort *units(const ZChar *c) noexcept
{
    return reinterpret_cast<const ushort *>(c);
}

int compareUnits(const ZChar *a, int alen, const ZChar *b, int blen) noexcept
{
    if (a == b && alen == blen)
        return 0;
    const int r = compareUnitRange(units(a), units(b), zMin(alen, blen));
    return r ? r : alen - blen;
}

int compareUnits(const ZChar *a, int alen, const char *latin1, int blen) noexcept
{
    const int r = compareUnitRange(units(a), reinterpret_cast<const uchar *>(latin1), zMin(alen, blen));
    return r ? r : alen - blen;
}

bool unitsEqual(const ZChar *a, const ZChar *b, int n) noexcept
{
    return a == b || n <= 0 || std::memcmp(a, b, size_t(n) * 2) == 0;
}

// Lower-cases the four ASCII units of a word (every unit below 0x80).
static inline zuint64 asciiLower(zuint64 w) noexcept
{
    const zuint64 aboveAt = w + 0x003f003f003f003fULL;      // bit 7 set from 'A' on
    const zuint64 aboveZ = w + 0x0025002500250025ULL;       // bit 7 set above 'Z'
    return w | (((aboveAt & ~aboveZ) & 0x0080008000800080ULL) >> 2);
}

int compareFolded(const ZChar *a, int alen, const ZChar *b, int blen) noexcept
{
    if (a == b)
        return alen - blen;
    const int n = zMin(alen, blen);
    ushort lastA = 0;
    ushort lastB = 0;
    int i = 0;
    // Four ASCII units at a time: lower-cased words that agree need no table lookup.
    for (; i + 4 <= n; i += 4) {
        zuint64 x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (((x | y) & 0xff80ff80ff80ff80ULL) || asciiLower(x) != asciiLower(y))
            break;
        lastA = a[i + 3].unicode();
        lastB = b[i + 3].unicode();
    }
    for (; i < n; ++i) {
        const ushort ua = a[i].unicode();
        const ushort ub = b[i].unicode();
        if (ua == ub && !ZChar::isSurrogate(ua)) {
            lastA = lastB = ua;
            continue;
        }
        const uint fa = foldCaseTracked(ua, lastA);
        const uint fb = foldCaseTracked(ub, lastB);
        if (fa != fb)
            return int(fa) - int(fb);
    }
    if (alen == blen)
        return 0;
    return alen < blen ? -1 : 1;
}

int compareFolded(const ZChar *a, int alen, const char *latin1, int blen) noexcept
{
    const int n = zMin(alen, blen);
    for (int i = 0; i < n; ++i) {
        const uint fa = foldUnit(a[i].unicode());
        const uint fb = foldUnit(uchar(latin1[i]));
        if (fa != fb)
            return int(fa) - int(fb);
    }
    if (alen == blen)
        return 0;
    return alen < blen ? -1 : 1;
}

int findCharForward(const ZChar *text, int len, ZChar c, int from, Zo::CaseSensitivity cs) noexcept
{
    if (from < 0)
        from = zMax(from + len, 0);
    if (from >= len)
        return -1;
    const ushort *s = units(text);
    int i = from;
    if (cs == Zo::CaseSensitive) {
        const ushort u = c.unicode();
#if defined(__SSE2__)
        const __m128i wanted = _mm_set1_epi16(short(u));
        for (; i + 8 <= len; i += 8) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
            const int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(chunk, wanted));
            if (mask)
                return i + (__builtin_ctz(uint(mask)) >> 1);
        }
#endif
        for (; i < len; ++i) {
            if (s[i] == u)
                return i;
        }
        return -1;
    }
    const uint f = foldUnit(c.unicode());
    for (; i < len; ++i) {
        if (foldUnit(s[i]) == f)
            return i;
    }
    return -1;
}

int findCharBackward(const ZChar *text, int len, ZChar c, int from, Zo::CaseSensitivity cs) noexcept
{
    if (from < 0)
        from += len;
    if (from < 0 || from >= len)
        return -1;
    const ushort *s = units(text);
    if (cs == Zo::CaseSensitive) {
        const ushort u = c.unicode();
        for (int i = from; i >= 0; --i) {
            if (s[i] == u)
                return i;
        }
        return -1;
    }
    const uint f = foldUnit(c.unicode());
    for (int i = from; i >= 0; --i) {
        if (foldUnit(s[i]) == f)
            return i;
    }
    return -1;
}

namespace {

// Folded values joined across the window start, as the hash sees them.
bool foldedWindowEqual(const ZChar *haystack, int p, const ZChar *needle, int nlen) noexcept
{
    for (int k = 0; k < nlen; ++k) {
        if (ZUnicodeTables::foldCaseAt(haystack, p + k, 0) != ZUnicodeTables::foldCaseAt(needle, k, 0))
            return false;
    }
    return true;
}

struct ExactValue
{
    static inline uint at(const ZChar *s, zsizetype i) noexcept { return s[i].unicode(); }
    static inline bool equal(const ZChar *h, int p, const ZChar *n, int nlen) noexcept
    { return compareUnitRange(units(h + p), units(n), nlen) == 0; }
};

struct FoldedValue
{
    static inline uint at(const ZChar *s, zsizetype i) noexcept
    {
        const ushort u = s[i].unicode();
        if (u < 0x80)
            return foldUnit(u);
        return ZUnicodeTables::foldCaseAt(s, i, 0);
    }
    static inline bool equal(const ZChar *h, int p, const ZChar *n, int nlen) noexcept
    { return foldedWindowEqual(h, p, n, nlen); }
};

int findShortExact(const ZChar *haystack, int hlen, int from, const ZChar *needle, int nlen) noexcept
{
    const int last = hlen - nlen;
    const ZChar first = needle[0];
    for (int p = from; p <= last; ++p) {
        p = findCharForward(haystack, last + 1, first, p, Zo::CaseSensitive);
        if (p < 0)
            return -1;
        if (compareUnitRange(units(haystack + p + 1), units(needle + 1), nlen - 1) == 0)
            return p;
    }
    return -1;
}

// Folded values of h[p + k] and n[k] for k in [from, nlen), the window start joined
// as in foldedWindowEqual; ASCII pairs need no table.
bool foldedTailEqual(const ZChar *h, int p, const ZChar *n, int from, int nlen) noexcept
{
    for (int k = from; k < nlen; ++k) {
        const ushort hu = h[p + k].unicode();
        const ushort nu = n[k].unicode();
        if ((hu | nu) < 0x80) {
            if (foldUnit(hu) != foldUnit(nu))
                return false;
        } else if (FoldedValue::at(h, p + k) != FoldedValue::at(n, k)) {
            return false;
        }
    }
    return true;
}

// Without case, needles of 2 to 5 units: candidates are the positions whose first two
// folded values match the needle's, then the rest is compared. Runs of eight ASCII
// positions are filtered at once; anything else (a non-ASCII unit may fold to ASCII, a
// low surrogate joins the unit before it) takes the unit-by-unit test.
int findShortFolded(const ZChar *haystack, int hlen, int from, const ZChar *needle, int nlen) noexcept
{
    Z_ASSERT(nlen >= 2);
    const int last = hlen - nlen;
    int p = from;
#if defined(__SSE2__)
    const ushort *h = units(haystack);
    const uint f0 = FoldedValue::at(needle, 0);
    const uint f1 = FoldedValue::at(needle, 1);
    // An ASCII unit matches a folded ASCII value in either case, and nothing else.
    auto variants = [](uint f, __m128i &lower, __m128i &upper) {
        const ushort l = f < 0x80 ? ushort(f) : ushort(0xffff);
        const ushort u = (l >= 'a' && l <= 'z') ? ushort(l - 0x20) : l;
        lower = _mm_set1_epi16(short(l));
        upper = _mm_set1_epi16(short(u));
    };
    __m128i lower0, upper0, lower1, upper1;
    variants(f0, lower0, upper0);
    variants(f1, lower1, upper1);
    const __m128i nonAscii = _mm_set1_epi16(short(0xff80));
    const __m128i zero = _mm_setzero_si128();
    // Positions p..p+7 read units up to p+8, which stays below hlen as nlen >= 2.
    while (p + 8 <= last + 1) {
        const __m128i c0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(h + p));
        const __m128i c1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(h + p + 1));
        const __m128i high = _mm_and_si128(_mm_or_si128(c0, c1), nonAscii);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, zero)) != 0xffff) {
            for (const int end = p + 8; p < end; ++p) {
                if (foldedTailEqual(haystack, p, needle, 0, nlen))
                    return p;
            }
            continue;
        }
        const __m128i m0 = _mm_or_si128(_mm_cmpeq_epi16(c0, lower0), _mm_cmpeq_epi16(c0, upper0));
        const __m128i m1 = _mm_or_si128(_mm_cmpeq_epi16(c1, lower1), _mm_cmpeq_epi16(c1, upper1));
        uint mask = uint(_mm_movemask_epi8(_mm_and_si128(m0, m1)));
        while (mask) {
            const int bit = __builtin_ctz(mask);
            if (foldedTailEqual(haystack, p + (bit >> 1), needle, 2, nlen))
                return p + (bit >> 1);
            mask &= ~(3u << bit);
        }
        p += 8;
    }
#endif
    for (; p <= last; ++p) {
        if (foldedTailEqual(haystack, p, needle, 0, nlen))
            return p;
    }
    return -1;
}

template <typename V>
int rollingHashForward(const ZChar *haystack, int hlen, int from, const ZChar *needle, int nlen) noexcept
{
    const uint shift = uint(nlen - 1);
    uint hashNeedle = 0;
    uint hashHaystack = 0;
    for (int k = 0; k < nlen; ++k) {
        hashNeedle = (hashNeedle << 1) + V::at(needle, k);
        hashHaystack = (hashHaystack << 1) + V::at(haystack, from + k);
    }
    const int last = hlen - nlen;
    for (int p = from;; ++p) {
        if (hashHaystack == hashNeedle && V::equal(haystack, p, needle, nlen))
            return p;
        if (p == last)
            return -1;
        if (shift < 32)
            hashHaystack -= V::at(haystack, p) << shift;
        hashHaystack = (hashHaystack << 1) + V::at(haystack, p + nlen);
    }
}

template <typename V>
int rollingHashBackward(const ZChar *haystack, int from, const ZChar *needle, int nlen) noexcept
{
    const uint shift = uint(nlen - 1);
    uint hashNeedle = 0;
    uint hashHaystack = 0;
    for (int k = nlen - 1; k >= 0; --k) {
        hashNeedle = (hashNeedle << 1) + V::at(needle, k);
        hashHaystack = (hashHaystack << 1) + V::at(haystack, from + k);
    }
    for (int p = from;; --p) {
        if (hashHaystack == hashNeedle && V::equal(haystack, p, needle, nlen))
            return p;
        if (p == 0)
            return -1;
        if (shift < 32)
            hashHaystack -= V::at(haystack, p + nlen - 1) << shift;
        hashHaystack = (hashHaystack << 1) + V::at(haystack, p - 1);
    }
}

} // namespace

int findTextForward(const ZChar *haystack, int hlen, int from, const ZChar *needle, int nlen,
                    Zo::CaseSensitivity cs) noexcept
{
    if (from < 0)
        from += hlen;
    if (from < 0 || zint64(from) + nlen > hlen)
        return -1;
    if (nlen == 0)
        return from;
    if (nlen == 1)
        return findCharForward(haystack, hlen, needle[0], from, cs);
    if (hlen > 500 && nlen > 5)
        return findWithBoyerMoore(haystack, hlen, from, needle, nlen, cs);
    if (cs == Zo::CaseSensitive) {
        if (nlen <= 5)
            return findShortExact(haystack, hlen, from, needle, nlen);
        return rollingHashForward<ExactValue>(haystack, hlen, from, needle, nlen);
    }
    if (nlen <= 5)
        return findShortFolded(haystack, hlen, from, needle, nlen);
    return rollingHashForward<FoldedValue>(haystack, hlen, from, needle, nlen);
}

int findTextBackward(const ZChar *haystack, int hlen, int from, const ZChar *needle, int nlen,
                     Zo::CaseSensitivity cs) noexcept
{
    Z_ASSERT(from >= 0 && zint64(from) + nlen <= hlen);
    Z_UNUSED(hlen);
    if (nlen == 0)
        return from;
    if (cs == Zo::CaseSensitive)
        return rollingHashBackward<ExactValue>(haystack, from, needle, nlen);
    return rollingHashBackward<FoldedValue>(haystack, from, needle, nlen);
}

int lastIndexOfText(const ZChar *haystack, int hlen, int from, const ZChar *needle, int nlen,
                    Zo::CaseSensitivity cs) noexcept
{
    if (nlen == 1)
        return findCharBackward(haystack, hlen, needle[0], from, cs);
    if (from < 0)
        from += hlen;
    if (from == hlen && nlen == 0)
        return from;
    if (from < 0 || from >= hlen || nlen > hlen)
        return -1;
    if (from > hlen - nlen)
        from = hlen - nlen;
    return findTextBackward(haystack, hlen, from, needle, nlen, cs);
}

int countText(const ZChar *haystack, int hlen, const ZChar *needle, int nlen, Zo::CaseSensitivity cs) noexcept
{
    int num = 0;
    int i = -1;
    if (hlen > 500 && nlen > 5) {
        const ZStringMatcher matcher(needle, nlen, cs);
        while ((i = matcher.indexIn(haystack, hlen, i + 1)) != -1)
            ++num;
    } else {
        while ((i = findTextForward(haystack, hlen, i + 1, needle, nlen, cs)) != -1)
            ++num;
    }
    return num;
}

int countChar(const ZChar *text, int len, ZChar c, Zo::CaseSensitivity cs) noexcept
{
    int num = 0;
    const ushort *s = units(text);
    if (cs == Zo::CaseSensitive) {
        const ushort u = c.unicode();
        for (int i = 0; i < len; ++i)
            num += s[i] == u;
    } else {
        const uint f = foldUnit(c.unicode());
        for (int i = 0; i < len; ++i)
            num += foldUnit(s[i]) == f;
    }
    return num;
}

namespace {

bool foldedUnitsEqual(const ZChar *a, const ZChar *b, int n) noexcept
{
    ushort lastA = 0;
    ushort lastB = 0;
    for (int i = 0; i < n; ++i) {
        if (foldCaseTracked(a[i].unicode(), lastA) != foldCaseTracked(b[i].unicode(), lastB))
            return false;
    }
    return true;
}

bool latin1UnitsEqual(const ZChar *a, const char *b, int n, Zo::CaseSensitivity cs) noexcept
{
    const uchar *bytes = reinterpret_cast<const uchar *>(b);
    if (cs == Zo::CaseSensitive)
        return compareUnitRange(units(a), bytes, n) == 0;
    for (int i = 0; i < n; ++i) {
        if (foldUnit(a[i].unicode()) != foldUnit(bytes[i]))
            return false;
    }
    return true;
}

} // namespace

bool startsWithText(const ZChar *haystack, int hlen, const ZChar *needle, int nlen,
                    Zo::CaseSensitivity cs) noexcept
{
    if (!haystack)
        return !needle;
    if (hlen == 0)
        return nlen == 0;
    if (nlen > hlen)
        return false;
    if (cs == Zo::CaseSensitive)
        return unitsEqual(haystack, needle, nlen);
    return foldedUnitsEqual(haystack, needle, nlen);
}

bool endsWithText(const ZChar *haystack, int hlen, const ZChar *needle, int nlen,
                  Zo::CaseSensitivity cs) noexcept
{
    if (!haystack)
        return !needle;
    if (hlen == 0)
        return nlen == 0;
    if (nlen > hlen)
        return false;
    const ZChar *tail = haystack + hlen - nlen;
    if (cs == Zo::CaseSensitive)
        return unitsEqual(tail, needle, nlen);
    return foldedUnitsEqual(tail, needle, nlen);
}

bool startsWithLatin1(const ZChar *haystack, int hlen, const char *needle, int nlen,
                      Zo::CaseSensitivity cs) noexcept
{
    if (!haystack)
        return !needle;
    if (hlen == 0)
        return !needle || !*needle;
    if (nlen > hlen)
        return false;
    return latin1UnitsEqual(haystack, needle, nlen, cs);
}

bool endsWithLatin1(const ZChar *haystack, int hlen, const char *needle, int nlen,
                    Zo::CaseSensitivity cs) noexcept
{
    if (!haystack)
        return !needle;
    if (hlen == 0)
        return !needle || !*needle;
    if (nlen > hlen)
        return false;
    return latin1UnitsEqual(haystack + hlen - nlen, needle, nlen, cs);
}

} // namespace ZoPrivate

using namespace ZoPrivate;

namespace {

// A null string stands for no text in the prefix and suffix tests.
inline const ZChar *textOrNull(const ZString &s) noexcept
{
    return s.isNull() ? nullptr : s.constData();
}

inline bool latin1IsEmpty(ZLatin1String s) noexcept
{
    return !s.latin1() || !*s.latin1();
}

// Latin-1 needles are widened once; short ones stay on the stack.
struct WidenedLatin1
{
    explicit WidenedLatin1(ZLatin1String s) : buffer(zMax(s.size(), 0))
    {
        if (s.latin1() && s.size() > 0)
            widenLatin1(buffer.data(), s.latin1(), s.size());
    }
    const ZChar *data() const { return buffer.data(); }
    int size() const { return buffer.size(); }

    ZVarLengthArray<ZChar, 256> buffer;
};

} // namespace

int ZString::compare_helper(const ZChar *data1, int length1, const ZChar *data2, int length2,
                            Zo::CaseSensitivity cs) noexcept
{
    if (cs == Zo::CaseSensitive)
        return compareUnits(data1, length1, data2, length2);
    return compareFolded(data1, length1, data2, length2);
}

int ZString::compare_helper(const ZChar *data1, int length1, const char *data2, int length2,
                            Zo::CaseSensitivity cs)
{
    if (length2 == -1)
        length2 = data2 ? int(std::strlen(data2)) : -1;
    // ASCII decodes unit for unit, so only other text needs the decoder.
    if (data2 && length2 >= 0) {
        int i = 0;
        while (i < length2 && uchar(data2[i]) < 0x80)
            ++i;
        if (i == length2)
            return compare_helper(data1, length1, ZLatin1String(data2, length2), cs);
    }
    const ZString s2 = fromUtf8(data2, length2);
    return compare_helper(data1, length1, s2.constData(), s2.size(), cs);
}

int ZString::compare_helper(const ZChar *data1, int length1, const ZByteArray &data2, Zo::CaseSensitivity cs)
{
    return compare_helper(data1, length1, data2.constData(),
                          int(zstrnlen(data2.constData(), uint(data2.size()))), cs);
}

int ZString::compare_helper(const ZChar *data1, int length1, ZLatin1String data2,
                            Zo::CaseSensitivity cs) noexcept
{
    if (!data2.latin1())
        return length1;
    if (cs == Zo::CaseSensitive)
        return compareUnits(data1, length1, data2.latin1(), data2.size());
    return compareFolded(data1, length1, data2.latin1(), data2.size());
}

int ZString::compare(const ZString &s, Zo::CaseSensitivity cs) const noexcept
{
    return compare_helper(constData(), size(), s.constData(), s.size(), cs);
}

int ZString::compare(ZLatin1String other, Zo::CaseSensitivity cs) const noexcept
{
    return compare_helper(constData(), size(), other, cs);
}

// No collation service takes part here: the order is that of the units.
int ZString::localeAwareCompare(const ZString &s) const noexcept
{
    return compareUnits(constData(), size(), s.constData(), s.size());
}

bool operator==(const ZString &s1, const ZString &s2) noexcept
{
    return s1.size() == s2.size() && unitsEqual(s1.constData(), s2.constData(), s1.size());
}

bool operator<(const ZString &s1, const ZString &s2) noexcept
{
    return compareUnits(s1.constData(), s1.size(), s2.constData(), s2.size()) < 0;
}

bool ZString::operator==(ZLatin1String s) const noexcept
{
    if (size() != s.size())
        return false;
    if (isEmpty())
        return true;
    return compare_helper(constData(), size(), s) == 0;
}

bool ZString::operator<(ZLatin1String s) const noexcept
{
    if (latin1IsEmpty(s))
        return false;
    return compare_helper(constData(), size(), s) < 0;
}

bool ZString::operator>(ZLatin1String s) const noexcept
{
    if (latin1IsEmpty(s))
        return !isEmpty();
    return compare_helper(constData(), size(), s) > 0;
}

int ZString::indexOf(ZChar c, int from, Zo::CaseSensitivity cs) const noexcept
{
    return findCharForward(constData(), size(), c, from, cs);
}

int ZString::indexOf(const ZString &s, int from, Zo::CaseSensitivity cs) const noexcept
{
    return findTextForward(constData(), size(), from, s.constData(), s.size(), cs);
}

int ZString::indexOf(ZLatin1String s, int from, Zo::CaseSensitivity cs) const
{
    const WidenedLatin1 needle(s);
    return findTextForward(constData(), size(), from, needle.data(), needle.size(), cs);
}

int ZString::lastIndexOf(ZChar c, int from, Zo::CaseSensitivity cs) const noexcept
{
    return findCharBackward(constData(), size(), c, from, cs);
}

int ZString::lastIndexOf(const ZString &s, int from, Zo::CaseSensitivity cs) const noexcept
{
    return lastIndexOfText(constData(), size(), from, s.constData(), s.size(), cs);
}

int ZString::lastIndexOf(ZLatin1String s, int from, Zo::CaseSensitivity cs) const
{
    const WidenedLatin1 needle(s);
    return lastIndexOfText(constData(), size(), from, needle.data(), needle.size(), cs);
}

int ZString::count(ZChar c, Zo::CaseSensitivity cs) const noexcept
{
    return countChar(constData(), size(), c, cs);
}

int ZString::count(const ZString &s, Zo::CaseSensitivity cs) const noexcept
{
    return countText(constData(), size(), s.constData(), s.size(), cs);
}

bool ZString::startsWith(const ZString &s, Zo::CaseSensitivity cs) const noexcept
{
    return startsWithText(textOrNull(*this), size(), textOrNull(s), s.size(), cs);
}

bool ZString::startsWith(ZLatin1String s, Zo::CaseSensitivity cs) const noexcept
{
    return startsWithLatin1(textOrNull(*this), size(), s.latin1(), s.size(), cs);
}

bool ZString::startsWith(ZChar c, Zo::CaseSensitivity cs) const noexcept
{
    if (isEmpty())
        return false;
    const ZChar first = constData()[0];
    return cs == Zo::CaseSensitive ? first == c : foldUnit(first.unicode()) == foldUnit(c.unicode());
}

bool ZString::endsWith(const ZString &s, Zo::CaseSensitivity cs) const noexcept
{
    return endsWithText(textOrNull(*this), size(), textOrNull(s), s.size(), cs);
}

bool ZString::endsWith(ZLatin1String s, Zo::CaseSensitivity cs) const noexcept
{
    return endsWithLatin1(textOrNull(*this), size(), s.latin1(), s.size(), cs);
}

bool ZString::endsWith(ZChar c, Zo::CaseSensitivity cs) const noexcept
{
    if (isEmpty())
        return false;
    const ZChar last = constData()[size() - 1];
    return cs == Zo::CaseSensitive ? last == c : foldUnit(last.unicode()) == foldUnit(c.unicode());
}
