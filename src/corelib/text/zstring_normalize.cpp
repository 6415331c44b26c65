// Unicode normalisation of strings.
//
//  1. Every step works in place on one string, on UTF-16 units: a high surrogate
//     followed by a low surrogate is one code point, any other surrogate stands alone.
//  2. The string is detached only before the first unit that actually changes, so
//     text that is already normalised keeps sharing its data.
//  3. A code point assigned after the requested version passes through untouched: it
//     is not decomposed, counts as class 0 when ordering and blocks composition.

#include "corelib/text/zstring_normalize_p.h"
#include "corelib/text/zunicodetables_p.h"
#include "corelib/tools/zvarlengtharray.h"

#include <algorithm>
#include <cstring>

namespace {

using ZUnicodeTables::nextCodePoint;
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

inline bool newerThan(uint c, ZChar::UnicodeVersion version)
{
    return properties(c)->unicodeVersion > uint(version);
}

// Maps each corrected character to its earlier form, compacting in place (an earlier
// mapping is never longer in UTF-16 than the character; the generator checks this).
void applyCorrections(ZString *str, ZChar::UnicodeVersion version, int from)
{
    using namespace ZUnicodeTables;
    const int length = str->size();
    const ushort *s = units(str);
    ushort *d = nullptr;
    int r = from;
    int w = from;
    while (r < length) {
        const int start = r;
        uint c = nextCodePoint(s, length, &r);
        bool corrected = false;
        for (int n = 0; n < normalizationCorrectionCount; ++n) {
            const NormalizationCorrection &corr = normalizationCorrections[n];
            if (corr.ucs4 == c && corr.version > int(version)) {
                c = corr.oldMapping;
                corrected = true;
                break;
            }
        }
        if (!corrected && w == start) {
            w = r;
            continue;
        }
        if (!d) {
            d = writableUnits(str);
            s = d;
        }
        if (corrected) {
            w += writeCodePoint(d + w, c);
        } else {
            for (int k = start; k < r; ++k)
                d[w++] = d[k];
        }
    }
    if (w != length)
        str->resize(w);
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

// Appends the complete decomposition of c: each character of a mapping is decomposed in turn.
void appendDecomposition(ZString *out, uint c, bool canonical, ZChar::UnicodeVersion version)
{
    if (!newerThan(c, version)) {
        unsigned short buffer[3];
        int length = 0;
        int tag = ZChar::NoDecomposition;
        const unsigned short *mapping = ZUnicodeTables::decomposition(c, buffer, &length, &tag);
        if (mapping && (!canonical || tag == ZChar::Canonical)) {
            int pos = 0;
            while (pos < length)
                appendDecomposition(out, nextCodePoint(mapping, length, &pos), canonical, version);
            return;
        }
    }
    ushort units[2];
    const int n = writeCodePoint(units, c);
    for (int i = 0; i < n; ++i)
        out->append(ZChar(units[i]));
}

bool decomposes(uint c, bool canonical, ZChar::UnicodeVersion version)
{
    if (newerThan(c, version))
        return false;
    unsigned short buffer[3];
    int length = 0;
    int tag = ZChar::NoDecomposition;
    return ZUnicodeTables::decomposition(c, buffer, &length, &tag)
        && (!canonical || tag == ZChar::Canonical);
}

// Rewrites the range from the first decomposable code point on in one go, so long text
// costs linear time.
void decomposeRange(ZString *str, bool canonical, ZChar::UnicodeVersion version, int from)
{
    const ushort *s = units(str);
    const int length = str->size();
    int pos = from;
    int first = -1;
    while (pos < length) {
        const int start = pos;
        if (decomposes(nextCodePoint(s, length, &pos), canonical, version)) {
            first = start;
            break;
        }
    }
    if (first < 0)
        return;

    ZString out;
    out.reserve(2 * (length - first));
    pos = first;
    while (pos < length)
        appendDecomposition(&out, nextCodePoint(s, length, &pos), canonical, version);
    str->replace(first, length - first, out.constData(), out.size());
}

uint combiningClass(uint c, ZChar::UnicodeVersion version)
{
    const ZUnicodeTables::Properties *p = properties(c);
    return p->unicodeVersion > uint(version) ? 0 : p->combiningClass;
}

// Canonical ordering: a stable sort by class of every run of marks between starters
// (class 0, which includes characters newer than the version). Runs out of order are
// sorted as a whole, so no input makes this quadratic; the length never changes.
void reorderCombiningMarks(ZString *str, ZChar::UnicodeVersion version, int from)
{
    const int length = str->size();
    int pos = from;
    while (pos < length) {
        const ushort *s = units(str);
        // Find the next run of at least two marks that is out of order.
        const int runStart = pos;
        int count = 0;
        uint last = 0;
        bool sorted = true;
        while (pos < length) {
            int after = pos;
            const uint cls = combiningClass(nextCodePoint(s, length, &after), version);
            if (cls == 0)
                break;
            if (cls < last)
                sorted = false;
            last = cls;
            ++count;
            pos = after;
        }
        if (!sorted) {
            // Class in the top bits, code point (at most 21 bits) below.
            ZVarLengthArray<uint, 64> marks(count);
            int r = runStart;
            for (int k = 0; k < count; ++k) {
                const uint c = nextCodePoint(s, length, &r);
                marks[k] = combiningClass(c, version) << 21 | c;
            }
            std::stable_sort(marks.data(), marks.data() + count,
                             [](uint x, uint y) { return (x >> 21) < (y >> 21); });
            ushort *d = writableUnits(str);
            int w = runStart;
            for (int k = 0; k < count; ++k)
                w += writeCodePoint(d + w, marks[k] & 0x1fffff);
        }
        if (pos == runStart) {
            // Step over the starter.
            nextCodePoint(s, length, &pos);
        }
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

// Compacts the range in place: r reads, w writes, and positions of the state refer to
// the written text. A composition never adds more units than it removes.
void composeRange(ZString *str, ZChar::UnicodeVersion version, int from)
{
    const int length = str->size();
    if (from < 0 || length - from < 2)
        return;

    const ushort *s = units(str);
    ushort *d = nullptr;  // set, detaching, at the first change
    int starter = -1;
    uint starterChar = 0;
    int next = -1;
    uint lastCombining = 255;
    int r = from;
    int w = from;
    while (r < length) {
        const int i = w;
        const int start = r;
        const uint c = nextCodePoint(s, length, &r);
        const ZUnicodeTables::Properties *p = properties(c);
        const bool newer = p->unicodeVersion > uint(version);
        const uint combining = p->combiningClass;
        if (!newer && (i == next || combining > lastCombining) && starter >= from) {
            const uint composite = composePair(starterChar, c);
            if (composite) {
                if (!d) {
                    d = writableUnits(str);
                    s = d;
                }
                const int delta = unitCount(composite) - unitCount(starterChar);
                if (delta != 0) {
                    const int tail = starter + unitCount(starterChar);
                    std::memmove(d + tail + delta, d + tail, size_t(w - tail) * sizeof(ushort));
                    w += delta;
                    next += delta;
                }
                writeCodePoint(d + starter, composite);
                starterChar = composite;
                continue;
            }
        }
        if (w != start) {
            if (!d) {
                d = writableUnits(str);
                s = d;
            }
            for (int k = start; k < r; ++k)
                d[w + k - start] = d[k];
        }
        w += r - start;
        if (newer) {
            starter = -1;
            next = -1;
            lastCombining = 255;
            continue;
        }
        if (combining == 0) {
            starter = i;
            starterChar = c;
            next = w;
        }
        lastCombining = combining;
    }
    if (w != length)
        str->resize(w);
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
