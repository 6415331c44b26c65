// Nameprep (the stringprep profile for domain-name labels) over generated tables.

#include "corelib/io/zurlidna_p.h"
#include "corelib/io/zurlidna_tables_p.h"
#include "corelib/text/zstring_normalize_p.h"

#include <algorithm>

namespace {

using ZNameprepTables::NameprepMapping;
using ZNameprepTables::NameprepRange;

bool inRanges(const NameprepRange *table, int count, uint ucs4)
{
    const NameprepRange *end = table + count;
    const NameprepRange *it = std::lower_bound(table, end, ucs4,
        [](const NameprepRange &r, uint c) { return r.last < c; });
    return it != end && it->first <= ucs4;
}

const NameprepMapping *caseFoldingOf(uint ucs4)
{
    const NameprepMapping *begin = ZNameprepTables::caseFolding;
    const NameprepMapping *end = begin + ZNameprepTables::caseFoldingCount;
    const NameprepMapping *it = std::lower_bound(begin, end, ucs4,
        [](const NameprepMapping &m, uint c) { return m.ucs4 < c; });
    return it != end && it->ucs4 == ucs4 ? it : nullptr;
}

// Code point at i; a high surrogate followed by a low one makes one code point, any other
// surrogate stands for itself.
inline uint codePointAt(const ushort *s, int i, int size, int *units)
{
    const uint c = s[i];
    if (ZChar::isHighSurrogate(c) && i + 1 < size && ZChar::isLowSurrogate(s[i + 1])) {
        *units = 2;
        return ZChar::surrogateToUcs4(ushort(c), s[i + 1]);
    }
    *units = 1;
    return c;
}

inline bool isUnassignedIn32(uint ucs4)
{
    const ZChar::UnicodeVersion v = ZChar::unicodeVersion(ucs4);
    return v == ZChar::Unicode_Unassigned || v > ZChar::Unicode_3_2;
}

inline const ushort *unitsOf(const ZString &s)
{
    return reinterpret_cast<const ushort *>(s.constData());
}

inline ushort *writableUnitsOf(ZString &s)
{
    return reinterpret_cast<ushort *>(s.data());
}

// Drops table B.1 characters from `first` on; false on a code point unassigned in 3.2
// and on a broken surrogate, which dropping a character could otherwise join to its
// partner into a code point nothing checked.
bool dropMappedToNothing(ZString &text, int first)
{
    const int size = text.size();
    ushort *d = nullptr;
    const ushort *s = unitsOf(text);
    int w = first;
    for (int i = first; i < size;) {
        int n;
        const uint cp = codePointAt(s, i, size, &n);
        if (isUnassignedIn32(cp) || (n == 1 && ZChar::isSurrogate(cp)))
            return false;
        if (!inRanges(ZNameprepTables::mappedToNothing, ZNameprepTables::mappedToNothingCount, cp)) {
            if (w != i) {
                if (!d) {
                    d = writableUnitsOf(text);
                    s = d;
                }
                for (int k = 0; k < n; ++k)
                    d[w + k] = s[i + k];
            }
            w += n;
        }
        i += n;
    }
    text.truncate(w);
    return true;
}

// Table B.2 from `first` on (A to Z lowered directly).
void applyCaseFolding(ZString &text, int first)
{
    const int size = text.size();
    const ushort *s = unitsOf(text);
    int i = first;
    const NameprepMapping *mapping = nullptr;
    int n = 1;
    // Lower in place until the first character that needs a replacement.
    for (; i < size; i += n) {
        const uint cp = codePointAt(s, i, size, &n);
        if (uint(cp - 'A') < 26u) {
            writableUnitsOf(text)[i] = ushort(cp + 0x20);
            s = unitsOf(text);
        } else if (cp >= 0x80 && (mapping = caseFoldingOf(cp))) {
            break;
        }
    }
    if (i >= size)
        return;

    const int tailStart = i;
    ZString tail;
    tail.reserve(size - i + 8);
    for (; i < size; i += n) {
        const uint cp = codePointAt(s, i, size, &n);
        if (uint(cp - 'A') < 26u) {
            tail += ZChar(ushort(cp + 0x20));
        } else if (cp >= 0x80 && (mapping = caseFoldingOf(cp))) {
            for (int k = 0; k < 4 && mapping->units[k]; ++k)
                tail += ZChar(mapping->units[k]);
        } else {
            tail.append(reinterpret_cast<const ZChar *>(s + i), n);
        }
    }
    text.truncate(tailStart);
    text += tail;
}

} // namespace

void zo_nameprepLabel(ZString &text, int from)
{
    if (from < 0)
        from = 0;
    const int size = text.size();

    // 1. ASCII is only lowered; most labels end here.
    int first = from;
    for (; first < size; ++first) {
        const ushort c = unitsOf(text)[first];
        if (c >= 0x80)
            break;
        if (uint(c - 'A') < 26u)
            writableUnitsOf(text)[first] = ushort(c + 0x20);
    }
    if (first >= size)
        return;

    // 2. and 3. Unassigned code points fail, B.1 goes, B.2 maps.
    if (!dropMappedToNothing(text, first)) {
        text.truncate(from);
        return;
    }
    applyCaseFolding(text, first);

    // 4. The character before the first non-ASCII one may combine with what follows.
    normalizeInPlace(&text, ZString::NFKC, ZChar::Unicode_3_2, std::max(from, first - 1));

    // 5. Prohibited output and broken surrogates.
    const ushort *s = unitsOf(text);
    const int length = text.size();
    for (int i = first; i < length;) {
        int n;
        const uint cp = codePointAt(s, i, length, &n);
        if ((n == 1 && ZChar::isHighSurrogate(cp))
            || inRanges(ZNameprepTables::prohibitedOutput, ZNameprepTables::prohibitedOutputCount, cp)) {
            text.truncate(from);
            return;
        }
        i += n;
    }

    // 6. A label with right-to-left characters holds no left-to-right ones and starts and
    // ends with a right-to-left character.
    bool seenL = false;
    bool seenRAL = false;
    for (int i = from; i < length && !(seenL && seenRAL);) {
        int n;
        const uint cp = codePointAt(s, i, length, &n);
        if (inRanges(ZNameprepTables::bidiL, ZNameprepTables::bidiLCount, cp))
            seenL = true;
        else if (inRanges(ZNameprepTables::bidiRandAL, ZNameprepTables::bidiRandALCount, cp))
            seenRAL = true;
        i += n;
    }
    if (!seenRAL)
        return;
    if (seenL
        || !inRanges(ZNameprepTables::bidiRandAL, ZNameprepTables::bidiRandALCount, s[from])
        || !inRanges(ZNameprepTables::bidiRandAL, ZNameprepTables::bidiRandALCount, s[length - 1])) {
        text.truncate(from);
    }
}
