#ifndef ZSTRINGALGORITHMS_P_H
#define ZSTRINGALGORITHMS_P_H

// Comparison and search workers over UTF-16 unit ranges, shared by the string, its
// references, its lists and its editing members.
//
// 1. A "folded value" is the simple case folding of a unit. Where a low surrogate
//    directly follows a high surrogate of the same text, the low one takes the folding
//    of the combined code point instead (the high one folds to itself).
// 2. Only Zo::CaseSensitive selects the exact path; any other value folds.
// 3. Positions out of range give -1 (or false), never an error.

#include "corelib/global/zglobal.h"
#include "corelib/global/zonamespace.h"
#include "corelib/text/zchar.h"
#include "corelib/text/zunicodetables_p.h"

namespace ZoPrivate {

inline uint foldUnit(ushort u) noexcept
{
    if (u < 0x80)
        return (u >= 'A' && u <= 'Z') ? uint(u) + 0x20 : uint(u);
    return ZUnicodeTables::foldCase(uint(u));
}

// Folds u given the unit before it in the same text (0 at the start); updates `last`.
inline uint foldCaseTracked(ushort u, ushort &last) noexcept
{
    const ushort prev = last;
    last = u;
    if (ZChar::isLowSurrogate(u) && ZChar::isHighSurrogate(prev))
        return ZUnicodeTables::foldCase(ZChar::surrogateToUcs4(prev, u));
    return foldUnit(u);
}

// Difference of the first differing pair of units (as unsigned 16-bit values), or 0.
int compareUnitRange(const ushort *a, const ushort *b, zsizetype n) noexcept;
int compareUnitRange(const ushort *a, const uchar *b, zsizetype n) noexcept;

// Three-way comparison: the first differing unit, else the length difference.
int compareUnits(const ZChar *a, int alen, const ZChar *b, int blen) noexcept;
int compareUnits(const ZChar *a, int alen, const char *latin1, int blen) noexcept;
bool unitsEqual(const ZChar *a, const ZChar *b, int n) noexcept;

// Comparison of folded values: the first difference, else 0 when both end together,
// -1 when the first ends first and 1 otherwise.
int compareFolded(const ZChar *a, int alen, const ZChar *b, int blen) noexcept;
int compareFolded(const ZChar *a, int alen, const char *latin1, int blen) noexcept;

int findCharForward(const ZChar *text, int len, ZChar c, int from, Zo::CaseSensitivity cs) noexcept;
int findCharBackward(const ZChar *text, int len, ZChar c, int from, Zo::CaseSensitivity cs) noexcept;

// `from` may be anything; a negative one counts from the end.
int findTextForward(const ZChar *haystack, int hlen, int from, const ZChar *needle, int nlen,
                    Zo::CaseSensitivity cs) noexcept;
// Requires 0 <= from <= hlen - nlen.
int findTextBackward(const ZChar *haystack, int hlen, int from, const ZChar *needle, int nlen,
                     Zo::CaseSensitivity cs) noexcept;
// The backward search with the string's clamping of `from` (negative counts from the end).
int lastIndexOfText(const ZChar *haystack, int hlen, int from, const ZChar *needle, int nlen,
                    Zo::CaseSensitivity cs) noexcept;

// Overlapping occurrences; an empty needle counts hlen + 1.
int countText(const ZChar *haystack, int hlen, const ZChar *needle, int nlen, Zo::CaseSensitivity cs) noexcept;
int countChar(const ZChar *text, int len, ZChar c, Zo::CaseSensitivity cs) noexcept;

// A null haystack or needle pointer stands for no text at all, unlike an empty range.
bool startsWithText(const ZChar *haystack, int hlen, const ZChar *needle, int nlen,
                    Zo::CaseSensitivity cs) noexcept;
bool endsWithText(const ZChar *haystack, int hlen, const ZChar *needle, int nlen,
                  Zo::CaseSensitivity cs) noexcept;
bool startsWithLatin1(const ZChar *haystack, int hlen, const char *needle, int nlen,
                      Zo::CaseSensitivity cs) noexcept;
bool endsWithLatin1(const ZChar *haystack, int hlen, const char *needle, int nlen,
                    Zo::CaseSensitivity cs) noexcept;

} // namespace ZoPrivate

#endif // ZSTRINGALGORITHMS_P_H
