// Unicode normalisation of strings.
//
//  1. Every step works in place on one string, on UTF-16 units: a high surrogate
//     followed by a low surrogate is one code point, any other surrogate stands alone.
//  2. The string is detached only before the first unit that actually changes, so
//     text that is already normalised keeps sharing its data.
//  3. A code point assigned after the requested version passes through untouched: it
//     is not decomposed, counts as class 0 when ordering and blocks composition.

#include "corelib/tools/zstring_normalize_p.h"
#include "corelib/tools/zunicodetables_p.h"

#include <cstring>

namespace {

using ZUnicodeTables::properties;

inline const ushort *units(const ZString *s)
{
    return reinterpret_cast<const ushort *>(s->constData());
}

// Detaches and returns writable units.
inline ushort *writableUnits(ZString *s)
{
    return reinterpret_cast<ushort *>(s->data());
}

inline int writeCodePoint(ushort *out, uint c)
{
    if (ZChar::requiresSurrogates(c)) {
        out[0] = ZChar::highSurrogate(c);
        out[1] = ZChar::lowSurrogate(c);
        return 2;
    }
    out[0] = ushort(c);
    return 1;
}

inline int unitCount(uint c)
{
    return ZChar::requiresSurrogates(c) ? 2 : 1;
}

// The code point starting at *pos, which moves behind it.
inline uint nextCodePoint(const ushort *s, int length, int *pos)
{
    uint c = s[(*pos)++];
    if (ZChar::isHighSurrogate(c) && *pos < length && ZChar::isLowSurrogate(s[*pos]))
        c = ZChar::surrogateToUcs4(ushort(c), s[(*pos)++]);
    return c;
}

inline bool newerThan(uint c, ZChar::UnicodeVersion version)
{
    return properties(c)->unicodeVersion > uint(version);
}

// Replaces `len` units at `pos` by `count` units (which must not point into *s).
void replaceUnits(ZString *s, int pos, int len, const ushort *after, int count)
{
    const int oldSize = s->size();
    const int newSize = oldSize - len + count;
    if (newSize > oldSize)
        s->resize(newSize);
    ushort *d = writableUnits(s);
    std::memmove(d + pos + count, d + pos + len, size_t(oldSize - pos - len) * sizeof(ushort));
    if (count)
        std::memcpy(d + pos, after, size_t(count) * sizeof(ushort));
    if (newSize < oldSize)
        s->resize(newSize);
}

void applyCorrections(ZString *s, ZChar::UnicodeVersion version, int from)
{
    using namespace ZUnicodeTables;
    for (int n = 0; n < normalizationCorrectionCount; ++n) {
        const NormalizationCorrection &corr = normalizationCorrections[n];
        if (corr.version <= int(version))
            continue;
        ushort target[2];
        const int targetLen = writeCodePoint(target, corr.ucs4);
        ushort mapping[2];
        const int mappingLen = writeCodePoint(mapping, corr.oldMapping);
        int pos = from;
        while (pos + targetLen <= s->size()) {
            const ushort *d = units(s);
            if (d[pos] == target[0] && (targetLen == 1 || d[pos + 1] == target[1])) {
                replaceUnits(s, pos, targetLen, mapping, mappingLen);
                pos += mappingLen;
            } else {
                ++pos;
            }
        }
    }
}

bool quickCheckNormalized(const ZString *str, ZString::NormalizationForm form, int from,
                          int *lastStable)
{
    const ushort *s = units(str);
    const int length = str->size();
    int end = length;
    // A trailing high surrogate may be completed later; it does not make the text doubtful.
    while (end > from && ZChar::isHighSurrogate(s[end - 1]))
        --end;

    *lastStable = from;
    uint lastCombining = 0;
    for (int i = from; i < end; ++i) {
        uint c = s[i];
        if (c < 0x80) {
            *lastStable = i;
            lastCombining = 0;
            continue;
        }
        const int start = i;
        if (ZChar::isHighSurrogate(c)) {
            if (i + 1 >= length || !ZChar::isLowSurrogate(s[i + 1])) {
                *lastStable = i;
                lastCombining = 0;
                continue;
            }
            ++i;
            c = ZChar::surrogateToUcs4(ushort(c), s[i]);
        }
        const ZUnicodeTables::Properties *p = properties(c);
        const uint combining = p->combiningClass;
        if (combining != 0 && combining < lastCombining)
            return false;
        if (((p->quickCheck >> (2 * int(form))) & 3) != 0)
            return false;
        if (combining == 0)
            *lastStable = start;
        lastCombining = combining;
    }
    if (end != length)
        *lastStable = length - 1;
    return true;
}

void decomposeRange(ZString *str, bool canonical, ZChar::UnicodeVersion version, int from)
{
    unsigned short buffer[3];
    int pos = str->size();
    while (pos > from) {
        const ushort *s = units(str);
        int i = pos - 1;
        uint c = s[i];
        if (ZChar::isLowSurrogate(c) && i > from && ZChar::isHighSurrogate(s[i - 1])) {
            --i;
            c = ZChar::surrogateToUcs4(s[i], ushort(c));
        }
        pos = i;
        if (newerThan(c, version))
            continue;
        int length = 0;
        int tag = ZChar::NoDecomposition;
        const unsigned short *mapping = ZUnicodeTables::decomposition(c, buffer, &length, &tag);
        if (!mapping || (canonical && tag != ZChar::Canonical))
            continue;
        replaceUnits(str, i, unitCount(c), mapping, length);
        // The inserted characters are examined in turn, so the result is complete.
        pos = i + length;
    }
}

uint combiningClass(uint c, ZChar::UnicodeVersion version)
{
    const ZUnicodeTables::Properties *p = properties(c);
    return p->unicodeVersion > uint(version) ? 0 : p->combiningClass;
}

// Canonical ordering as a stable exchange sort; swapping never changes the length.
void reorderCombiningMarks(ZString *str, ZChar::UnicodeVersion version, int from)
{
    const int length = str->size();
    int pos = from;
    while (pos < length - 1) {
        const ushort *s = units(str);
        int p2 = pos;
        const uint u1 = nextCodePoint(s, length, &p2);
        if (p2 >= length)
            break;
        int p3 = p2;
        const uint u2 = nextCodePoint(s, length, &p3);
        const uint c2 = combiningClass(u2, version);
        if (c2 == 0) {
            pos = p3;
            continue;
        }
        if (combiningClass(u1, version) > c2) {
            ushort *d = writableUnits(str);
            const int n = writeCodePoint(d + pos, u2);
            writeCodePoint(d + pos + n, u1);
            if (pos > 0) {
                --pos;
                if (pos > 0 && ZChar::isLowSurrogate(d[pos]) && ZChar::isHighSurrogate(d[pos - 1]))
                    --pos;
            }
            continue;
        }
        pos = p2;
    }
}

uint composeFromTable(uint first, uint second)
{
    using namespace ZUnicodeTables;
    if (second >= CompositionLimit)
        return 0;
    const uint offset = second < CompositionSmallLimit
        ? compositionIndex[compositionIndex[second >> 5] + (second & 0x1f)]
        : compositionIndex[compositionIndex[CompositionSmallBlocks + ((second - CompositionSmallLimit) >> 8)]
                           + (second & 0xff)];
    if (offset == NoComposition)
        return 0;
    const unsigned short *list = compositionList + offset;
    const int count = list[0];
    const unsigned short *entries = list + 1;
    const bool wide = ZChar::requiresSurrogates(first);
    const int stride = wide ? 4 : 2;
    int lo = 0;
    int hi = count;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const unsigned short *e = entries + mid * stride;
        const uint key = wide ? ZChar::surrogateToUcs4(e[0], e[1]) : e[0];
        if (key < first)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == count)
        return 0;
    const unsigned short *e = entries + lo * stride;
    if (wide)
        return ZChar::surrogateToUcs4(e[0], e[1]) == first ? ZChar::surrogateToUcs4(e[2], e[3]) : 0;
    return e[0] == first ? e[1] : 0;
}

uint composePair(uint first, uint second)
{
    constexpr uint SBase = 0xac00, LBase = 0x1100, VBase = 0x1161, TBase = 0x11a7;
    constexpr uint LCount = 19, VCount = 21, TCount = 28, SCount = 11172;
    if (first - LBase <= 0xd7a4 - LBase) {
        if (first - LBase < LCount && second - VBase < VCount)
            return SBase + ((first - LBase) * VCount + (second - VBase)) * TCount;
        const uint sIndex = first - SBase;
        if (sIndex < SCount && sIndex % TCount == 0 && second - TBase - 1 < TCount - 1)
            return first + (second - TBase);
    }
    return composeFromTable(first, second);
}

void composeRange(ZString *str, ZChar::UnicodeVersion version, int from)
{
    int length = str->size();
    if (from < 0 || length - from < 2)
        return;

    int starter = -1;
    uint starterChar = 0;
    int next = -1;
    uint lastCombining = 255;
    int pos = from;
    while (pos < length) {
        const ushort *s = units(str);
        const int i = pos;
        const uint c = nextCodePoint(s, length, &pos);
        const ZUnicodeTables::Properties *p = properties(c);
        if (p->unicodeVersion > uint(version)) {
            starter = -1;
            next = -1;
            lastCombining = 255;
            continue;
        }
        const uint combining = p->combiningClass;
        if ((i == next || combining > lastCombining) && starter >= from) {
            const uint composite = composePair(starterChar, c);
            if (composite) {
                ushort buf[2];
                const int n = writeCodePoint(buf, composite);
                const int delta = n - unitCount(starterChar);
                if (delta == 0)
                    std::memcpy(writableUnits(str) + starter, buf, size_t(n) * sizeof(ushort));
                else
                    replaceUnits(str, starter, unitCount(starterChar), buf, n);
                replaceUnits(str, i + delta, pos - i, nullptr, 0);
                starterChar = composite;
                next += delta;
                pos = i + delta;
                length = str->size();
                continue;
            }
        }
        if (combining == 0) {
            starter = i;
            starterChar = c;
            next = pos;
        }
        lastCombining = combining;
    }
}

} // namespace

void normalizeInPlace(ZString *data, ZString::NormalizationForm form,
                      ZChar::UnicodeVersion version, int from)
{
    if (from < 0)
        from = 0;
    const ushort *s = units(data);
    const int length = data->size();
    int i = from;
    while (i < length && s[i] < 0x80)
        ++i;
    if (i >= length)
        return;
    // The unit before the first non-ASCII one may combine with it.
    if (from < i)
        from = i - 1;

    if (version == ZChar::Unicode_Unassigned)
        version = ZChar::currentUnicodeVersion();
    else if (version <= ZChar::Unicode_4_0)
        applyCorrections(data, version, from);

    int lastStable = from;
    if (quickCheckNormalized(data, form, from, &lastStable))
        return;
    from = lastStable;

    decomposeRange(data, form == ZString::NFD || form == ZString::NFC, version, from);
    reorderCombiningMarks(data, version, from);
    if (form == ZString::NFD || form == ZString::NFKD)
        return;
    composeRange(data, version, from);
}

ZString ZString::normalized(NormalizationForm form, ZChar::UnicodeVersion version) const
{
    ZString copy = *this;
    normalizeInPlace(&copy, form, version, 0);
    return copy;
}
