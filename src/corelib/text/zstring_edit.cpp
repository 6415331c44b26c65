#include "corelib/text/zstring.h"
#include "corelib/text/zstringalgorithms_p.h"

#include "corelib/text/zstringlist.h"
#include "corelib/text/zstringmatcher.h"
#include "corelib/text/zstringmatcher_p.h"
#include "corelib/text/zunicodetables_p.h"
#include "corelib/tools/zvarlengtharray.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Editing rules shared by the members below:
//  1. Every edit makes the data owned first (detach, resize or reallocData); a shared
//     or borrowed buffer is never written.
//  2. An argument may point into this string's own buffer. Such text is copied to a
//     scratch block before the buffer can move or change, so the edit uses the text as
//     it stood before the call.
//  3. Exact replacements of text run in one sweep, so each unit moves at most once per
//     call. Folded ones run in passes of a bounded number of positions, each unit moving
//     at most once per pass: the folded search looks at the unit before its start, so
//     its hits depend on the text as edited so far.

namespace {

typedef ZVarLengthArray<ushort, 256> UnitBuffer;

inline bool pointsInto(const ZStringData *d, const void *p)
{
    const ushort *u = static_cast<const ushort *>(p);
    return u >= d->data() && u < d->data() + d->alloc;
}

using ZoPrivate::foldUnit;

void widen(ushort *out, const char *s, int len)
{
    for (int i = 0; i < len; ++i)
        out[i] = uchar(s[i]);
}

// The shared search workers, under the names this file uses.
inline int findChar(const ZChar *text, int len, ZChar c, int from, Zo::CaseSensitivity cs)
{
    return ZoPrivate::findCharForward(text, len, c, from, cs);
}

inline int findText(const ZChar *h, int hlen, int from, const ZChar *n, int nlen, Zo::CaseSensitivity cs)
{
    return ZoPrivate::findTextForward(h, hlen, from, n, nlen, cs);
}

inline bool ownsBuffer(const ZStringData *d)
{
    return d->offset == zptrdiff(sizeof(ZStringData));
}

// Growable list of unit positions: the first 256 live inline, then the heap.
class PositionList
{
public:
    PositionList() = default;
    PositionList(const PositionList &) = delete;
    PositionList &operator=(const PositionList &) = delete;
    ~PositionList()
    {
        if (m_data != m_inline)
            std::free(m_data);
    }

    void append(uint v)
    {
        if (m_size == m_capacity)
            grow();
        m_data[m_size++] = v;
    }
    int size() const { return m_size; }
    void clear() { m_size = 0; }
    uint operator[](int i) const { return m_data[i]; }

private:
    void grow()
    {
        if (m_capacity > INT_MAX / 2)
            zBadAlloc();
        const int capacity = m_capacity * 2;
        uint *p;
        if (m_data == m_inline) {
            p = static_cast<uint *>(std::malloc(size_t(capacity) * sizeof(uint)));
            Z_CHECK_PTR(p);
            std::memcpy(p, m_inline, size_t(m_size) * sizeof(uint));
        } else {
            p = static_cast<uint *>(std::realloc(m_data, size_t(capacity) * sizeof(uint)));
            Z_CHECK_PTR(p);
        }
        m_data = p;
        m_capacity = capacity;
    }

    uint m_inline[256];
    uint *m_data = m_inline;
    int m_size = 0;
    int m_capacity = 256;
};

// Case-sensitive search for the replacement: short patterns go to the shared vector
// worker, longer ones use the matcher's skip table built once for the whole call.
class ExactFinder
{
public:
    ExactFinder(const ZChar *needle, int nlen)
        : m_needle(needle), m_nlen(nlen), m_matcher(needle, nlen > 5 ? nlen : 0, Zo::CaseSensitive)
    {
    }
    int next(const ZChar *text, int len, int from) const
    {
        if (m_nlen > 5)
            return m_matcher.indexIn(text, len, from);
        return ZoPrivate::findTextForward(text, len, from, m_needle, m_nlen, Zo::CaseSensitive);
    }

private:
    const ZChar *m_needle;
    int m_nlen;
    ZStringMatcher m_matcher;
};

} // namespace

ZString &ZString::insert(int i, const ZChar *unicode, int size)
{
    if (i < 0 || size <= 0 || !unicode)
        return *this;
    if (pointsInto(d, unicode)) {
        UnitBuffer copy(size);
        std::memcpy(copy.data(), unicode, size_t(size) * sizeof(ushort));
        return insert(i, reinterpret_cast<const ZChar *>(copy.data()), size);
    }
    expand(zMax(d->size, i) + size - 1);
    ushort *p = d->data();
    std::memmove(p + i + size, p + i, size_t(d->size - i - size) * sizeof(ushort));
    std::memcpy(p + i, unicode, size_t(size) * sizeof(ushort));
    return *this;
}

ZString &ZString::insert(int i, ZLatin1String str)
{
    const char *s = str.latin1();
    if (i < 0 || !s || !*s || str.size() <= 0)
        return *this;
    const int len = str.size();
    expand(zMax(d->size, i) + len - 1);
    ushort *p = d->data();
    std::memmove(p + i + len, p + i, size_t(d->size - i - len) * sizeof(ushort));
    widen(p + i, s, len);
    return *this;
}

ZString &ZString::insert(int i, ZChar c)
{
    if (i < 0)
        i += d->size;
    if (i < 0)
        return *this;
    expand(zMax(i, d->size));
    ushort *p = d->data();
    std::memmove(p + i + 1, p + i, size_t(d->size - 1 - i) * sizeof(ushort));
    p[i] = c.unicode();
    return *this;
}

ZString &ZString::append(const ZString &str)
{
    if (str.isNull())
        return *this;
    if (isNull()) {
        *this = str;
        return *this;
    }
    // `str` may be this very string: read it through its header after any reallocation.
    const int n = str.d->size;
    if (d->ref.isShared() || uint(d->size) + uint(n) + 1u > d->alloc)
        reallocData(uint(d->size) + uint(n) + 1u, true);
    std::memcpy(d->data() + d->size, str.d->data(), size_t(n) * sizeof(ushort));
    d->size += n;
    d->data()[d->size] = 0;
    return *this;
}

ZString &ZString::append(const ZChar *unicode, int size)
{
    if (!unicode || size <= 0)
        return *this;
    if (d->ref.isShared() || uint(d->size) + uint(size) + 1u > d->alloc) {
        if (pointsInto(d, unicode)) {
            // The reallocation may move or release the text we are asked to copy.
            UnitBuffer copy(size);
            std::memcpy(copy.data(), unicode, size_t(size) * sizeof(ushort));
            reallocData(uint(d->size) + uint(size) + 1u, true);
            std::memcpy(d->data() + d->size, copy.data(), size_t(size) * sizeof(ushort));
            d->size += size;
            d->data()[d->size] = 0;
            return *this;
        }
        reallocData(uint(d->size) + uint(size) + 1u, true);
    }
    std::memmove(d->data() + d->size, unicode, size_t(size) * sizeof(ushort));
    d->size += size;
    d->data()[d->size] = 0;
    return *this;
}

ZString &ZString::append(ZLatin1String str)
{
    const char *s = str.latin1();
    if (!s)
        return *this;
    const int len = zMax(str.size(), 0);
    if (d->ref.isShared() || uint(d->size) + uint(len) + 1u > d->alloc)
        reallocData(uint(d->size) + uint(len) + 1u, true);
    widen(d->data() + d->size, s, len);
    d->size += len;
    d->data()[d->size] = 0;
    return *this;
}

ZString &ZString::remove(int pos, int len)
{
    if (pos < 0)
        pos += d->size;
    if (pos < 0 || pos >= d->size)
        return *this;
    if (len >= d->size - pos) {
        resize(pos);
    } else if (len > 0) {
        detach();
        ushort *p = d->data();
        std::memmove(p + pos, p + pos + len, size_t(d->size - pos - len + 1) * sizeof(ushort));
        d->size -= len;
    }
    return *this;
}

ZString &ZString::remove(const ZString &str, Zo::CaseSensitivity cs)
{
    // A copy keeps the needle intact when it is this string.
    const ZString needle(str);
    const int n = needle.size();
    if (!n)
        return *this;
    int i = 0;
    while ((i = findText(constData(), size(), i, needle.constData(), n, cs)) != -1)
        remove(i, n);
    return *this;
}

ZString &ZString::remove(ZChar c, Zo::CaseSensitivity cs)
{
    const int first = findChar(constData(), size(), c, 0, cs);
    if (first == -1)
        return *this;
    detach();
    ushort *p = d->data();
    const int n = d->size;
    int w = first;
    if (cs == Zo::CaseSensitive) {
        const ushort key = c.unicode();
        for (int r = first + 1; r < n; ++r) {
            if (p[r] != key)
                p[w++] = p[r];
        }
    } else {
        const uint key = foldUnit(c.unicode());
        for (int r = first + 1; r < n; ++r) {
            if (foldUnit(p[r]) != key)
                p[w++] = p[r];
        }
    }
    resize(w);
    return *this;
}

void ZString::replace_helper(uint *indices, int nIndices, int blen, const ZChar *after, int alen)
{
    // The replacement may be part of this string; use it as it was before the call.
    UnitBuffer snapshot(pointsInto(d, after) ? alen : 0);
    if (snapshot.size()) {
        std::memcpy(snapshot.data(), after, size_t(alen) * sizeof(ushort));
        after = reinterpret_cast<const ZChar *>(snapshot.data());
    }
    const size_t abytes = size_t(alen) * sizeof(ushort);

    if (blen == alen) {
        detach();
        ushort *p = d->data();
        for (int i = 0; alen && i < nIndices; ++i)
            std::memcpy(p + indices[i], after, abytes);
    } else if (alen < blen) {
        detach();
        ushort *p = d->data();
        uint to = indices[0];
        if (alen)
            std::memcpy(p + to, after, abytes);
        to += uint(alen);
        uint movestart = indices[0] + uint(blen);
        for (int i = 1; i < nIndices; ++i) {
            const uint msize = indices[i] - movestart;
            if (msize > 0) {
                std::memmove(p + to, p + movestart, msize * sizeof(ushort));
                to += msize;
            }
            if (alen) {
                std::memcpy(p + to, after, abytes);
                to += uint(alen);
            }
            movestart = indices[i] + uint(blen);
        }
        const uint msize = uint(d->size) - movestart;
        if (msize > 0)
            std::memmove(p + to, p + movestart, msize * sizeof(ushort));
        resize(d->size - nIndices * (blen - alen));
    } else {
        const int adjust = alen - blen;
        const zint64 newSize = zint64(d->size) + zint64(nIndices) * adjust;
        if (newSize >= zint64(INT_MAX))
            zBadAlloc();
        int moveend = d->size;
        resize(int(newSize));
        ushort *p = d->data();
        for (int k = nIndices - 1; k >= 0; --k) {
            const int movestart = int(indices[k]) + blen;
            const int insertstart = int(indices[k]) + k * adjust;
            const int moveto = insertstart + alen;
            std::memmove(p + moveto, p + movestart, size_t(moveend - movestart) * sizeof(ushort));
            std::memcpy(p + insertstart, after, abytes);
            moveend = int(indices[k]);
        }
    }
}

ZString &ZString::replace(int pos, int len, const ZChar *unicode, int size)
{
    if (pos < 0 || pos > d->size)
        return *this;
    if (len > d->size - pos)
        len = d->size - pos;
    // A negative length replaces nothing, a missing text inserts nothing.
    if (len < 0)
        len = 0;
    if (!unicode || size < 0)
        size = 0;
    uint index = uint(pos);
    replace_helper(&index, 1, len, unicode, size);
    return *this;
}

ZString &ZString::replace(int pos, int len, const ZString &after)
{
    const ZString copy = after;
    return replace(pos, len, copy.constData(), copy.length());
}

ZString &ZString::replace(int pos, int len, ZChar after)
{
    return replace(pos, len, &after, 1);
}

ZString &ZString::replace(const ZChar *before, int blen, const ZChar *after, int alen,
                          Zo::CaseSensitivity cs)
{
    blen = zMax(blen, 0);
    alen = zMax(alen, 0);
    if (d->size == 0) {
        if (blen)
            return *this;
    } else if (cs == Zo::CaseSensitive && before == after && blen == alen) {
        return *this;
    }
    if (alen == 0 && blen == 0)
        return *this;

    // Later passes search and copy again: text that lives in this buffer would have
    // moved or changed by then.
    UnitBuffer beforeCopy(pointsInto(d, before) ? blen : 0);
    if (beforeCopy.size()) {
        std::memcpy(beforeCopy.data(), before, size_t(blen) * sizeof(ushort));
        before = reinterpret_cast<const ZChar *>(beforeCopy.data());
    }
    UnitBuffer afterCopy(pointsInto(d, after) ? alen : 0);
    if (afterCopy.size()) {
        std::memcpy(afterCopy.data(), after, size_t(alen) * sizeof(ushort));
        after = reinterpret_cast<const ZChar *>(afterCopy.data());
    }

    if (cs == Zo::CaseSensitive && blen > 0) {
        // An exact search never looks before its start, so every hit can be taken from
        // the text as it stands, and the whole edit needs one sweep.
        const ExactFinder finder(before, blen);
        const ZChar *src = constData();
        const int n = d->size;
        int q = finder.next(src, n, 0);
        if (q == -1)
            return *this;
        const ushort *in = reinterpret_cast<const ushort *>(src);
        const size_t abytes = size_t(alen) * sizeof(ushort);

        if (alen <= blen) {
            // Compact with a read and a write cursor; a shared or borrowed buffer is
            // copied into a new block on the way instead of being detached first.
            const bool inPlace = !d->ref.isShared() && ownsBuffer(d);
            Data *x = d;
            if (!inPlace) {
                x = Data::allocate(size_t(n) + 1u, d->detachFlags());
                Z_CHECK_PTR(x);
            }
            ushort *out = x->data();
            int r = 0;
            int w = 0;
            do {
                const int keep = q - r;
                if (keep && out + w != in + r)
                    std::memmove(out + w, in + r, size_t(keep) * sizeof(ushort));
                w += keep;
                if (alen)
                    std::memcpy(out + w, after, abytes);
                w += alen;
                r = q + blen;
            } while ((q = finder.next(src, n, r)) != -1);
            if (r < n && out + w != in + r)
                std::memmove(out + w, in + r, size_t(n - r) * sizeof(ushort));
            w += n - r;
            if (inPlace) {
                resize(w);
            } else {
                x->size = w;
                out[w] = 0;
                if (!d->ref.deref())
                    Data::deallocate(d);
                d = x;
                // Give back room the way resize() does after an in-place edit.
                if (w == 0)
                    resize(0);
                else if (!d->capacityReserved && uint(w) + 1u < uint(d->alloc >> 1))
                    reallocData(uint(w) + 1u, true);
            }
            return *this;
        }

        PositionList positions;
        do {
            positions.append(uint(q));
        } while ((q = finder.next(src, n, q + blen)) != -1);
        const int count = positions.size();
        const int adjust = alen - blen;
        const zint64 newSize = zint64(n) + zint64(count) * adjust;
        if (newSize >= zint64(INT_MAX))
            zBadAlloc();
        const int size = int(newSize);

        if (!d->ref.isShared() && ownsBuffer(d) && uint(size) + 1u <= d->alloc) {
            // Room enough: fill from the back, each unit moves once.
            ushort *p = d->data();
            int moveend = n;
            for (int k = count - 1; k >= 0; --k) {
                const int movestart = int(positions[k]) + blen;
                const int insertstart = int(positions[k]) + k * adjust;
                std::memmove(p + insertstart + alen, p + movestart, size_t(moveend - movestart) * sizeof(ushort));
                std::memcpy(p + insertstart, after, abytes);
                moveend = int(positions[k]);
            }
            d->size = size;
            p[size] = 0;
            return *this;
        }

        // Build the result once in a new block, with the room resize() would give it.
        Data *x = Data::allocate(size_t(size) + 1u, d->detachFlags() | ZArrayData::Grow);
        Z_CHECK_PTR(x);
        ushort *out = x->data();
        int r = 0;
        for (int k = 0; k < count; ++k) {
            const int keep = int(positions[k]) - r;
            std::memcpy(out, in + r, size_t(keep) * sizeof(ushort));
            out += keep;
            std::memcpy(out, after, abytes);
            out += alen;
            r = int(positions[k]) + blen;
        }
        std::memcpy(out, in + r, size_t(n - r) * sizeof(ushort));
        x->size = size;
        x->data()[size] = 0;
        if (!d->ref.deref())
            Data::deallocate(d);
        d = x;
        return *this;
    }

    const ZStringMatcher matcher(before, blen, cs);
    int index = 0;
    for (;;) {
        uint indices[1024];
        int pos = 0;
        while (pos < 1023) {
            index = matcher.indexIn(constData(), size(), index);
            if (index == -1)
                break;
            indices[pos++] = uint(index);
            index += blen ? blen : 1;
        }
        if (!pos)
            break;
        replace_helper(indices, pos, blen, after, alen);
        if (index == -1)
            break;
        index += pos * (alen - blen);
    }
    return *this;
}

ZString &ZString::replace(const ZString &before, const ZString &after, Zo::CaseSensitivity cs)
{
    return replace(before.constData(), before.size(), after.constData(), after.size(), cs);
}

ZString &ZString::replace(ZLatin1String before, ZLatin1String after, Zo::CaseSensitivity cs)
{
    const int blen = zMax(before.size(), 0);
    const int alen = zMax(after.size(), 0);
    UnitBuffer b(blen);
    UnitBuffer a(alen);
    widen(b.data(), before.latin1(), blen);
    widen(a.data(), after.latin1(), alen);
    return replace(reinterpret_cast<const ZChar *>(b.data()), blen,
                   reinterpret_cast<const ZChar *>(a.data()), alen, cs);
}

ZString &ZString::replace(ZLatin1String before, const ZString &after, Zo::CaseSensitivity cs)
{
    const int blen = zMax(before.size(), 0);
    UnitBuffer b(blen);
    widen(b.data(), before.latin1(), blen);
    return replace(reinterpret_cast<const ZChar *>(b.data()), blen, after.constData(), after.size(), cs);
}

ZString &ZString::replace(const ZString &before, ZLatin1String after, Zo::CaseSensitivity cs)
{
    const int alen = zMax(after.size(), 0);
    UnitBuffer a(alen);
    widen(a.data(), after.latin1(), alen);
    return replace(before.constData(), before.size(), reinterpret_cast<const ZChar *>(a.data()), alen, cs);
}

ZString &ZString::replace(ZChar c, ZLatin1String after, Zo::CaseSensitivity cs)
{
    const int alen = zMax(after.size(), 0);
    UnitBuffer a(alen);
    widen(a.data(), after.latin1(), alen);
    return replace(&c, 1, reinterpret_cast<const ZChar *>(a.data()), alen, cs);
}

ZString &ZString::replace(ZChar ch, const ZString &after, Zo::CaseSensitivity cs)
{
    if (after.d->size == 0)
        return remove(ch, cs);
    if (after.d->size == 1)
        return replace(ch, after.at(0), cs);
    if (d->size == 0)
        return *this;

    // A copy keeps the replacement alive and unchanged when it is this string.
    const ZString a(after);
    if (cs == Zo::CaseSensitive)
        return replace(&ch, 1, a.constData(), a.size(), cs);
    const ushort key = cs == Zo::CaseSensitive ? ch.unicode() : ushort(foldUnit(ch.unicode()));
    int index = 0;
    while (index < d->size) {
        uint indices[1024];
        int pos = 0;
        const ushort *p = d->data();
        if (cs == Zo::CaseSensitive) {
            for (; pos < 1023 && index < d->size; ++index) {
                if (p[index] == key)
                    indices[pos++] = uint(index);
            }
        } else {
            for (; pos < 1023 && index < d->size; ++index) {
                if (foldUnit(p[index]) == key)
                    indices[pos++] = uint(index);
            }
        }
        if (!pos)
            break;
        replace_helper(indices, pos, 1, a.constData(), a.size());
        index += pos * (a.size() - 1);
    }
    return *this;
}

ZString &ZString::replace(ZChar before, ZChar after, Zo::CaseSensitivity cs)
{
    if (d->size == 0)
        return *this;
    detach();
    ushort *p = d->data();
    const int n = d->size;
    const ushort a = after.unicode();
    if (cs == Zo::CaseSensitive) {
        const ushort b = before.unicode();
        for (int i = 0; i < n; ++i) {
            if (p[i] == b)
                p[i] = a;
        }
    } else {
        const uint b = foldUnit(before.unicode());
        for (int i = 0; i < n; ++i) {
            if (foldUnit(p[i]) == b)
                p[i] = a;
        }
    }
    return *this;
}

ZString ZString::section(const ZString &sep, int start, int end, SectionFlags flags) const
{
    const ZStringList sections = split(sep, KeepEmptySegments,
                                       (flags & IgnoreSeparatorCase) ? Zo::CaseInsensitive : Zo::CaseSensitive);
    const int sectionsSize = sections.size();
    if (sectionsSize == 0)
        return ZString();
    const bool skipEmpty = flags & SkipEmptySections;
    if (start < 0 || end < 0) {
        int fields = sectionsSize;
        if (skipEmpty) {
            fields = 0;
            for (int i = 0; i < sectionsSize; ++i) {
                if (!sections.at(i).isEmpty())
                    ++fields;
            }
        }
        if (start < 0)
            start += fields;
        if (end < 0)
            end += fields;
    }

    ZString ret;
    int first = start;
    int last = end;
    bool firstSeen = false;
    int x = 0;
    for (int i = 0; x <= end && i < sectionsSize; ++i) {
        const ZString &part = sections.at(i);
        const bool empty = part.isEmpty();
        if (x >= start) {
            if (x == start && !firstSeen) {
                first = i;
                firstSeen = true;
            }
            if (x == end)
                last = i;
            if (x > start)
                ret += sep;
            ret += part;
        }
        if (!empty || !skipEmpty)
            ++x;
    }
    if ((flags & KeepLeadingSeparator) && first)
        ret.prepend(sep);
    if ((flags & KeepTrailingSeparator) && last < sectionsSize - 1)
        ret += sep;
    return ret;
}

ZString ZString::left(int n) const
{
    if (uint(n) >= uint(d->size))
        return *this;
    return ZString(constData(), n);
}

ZString ZString::right(int n) const
{
    if (uint(n) >= uint(d->size))
        return *this;
    return ZString(constData() + d->size - n, n);
}

ZString ZString::mid(int position, int n) const
{
    const int size = d->size;
    if (position > size)
        return ZString();
    if (position < 0) {
        if (n < 0 || zint64(n) + position >= size)
            return *this;
        if (n + position <= 0)
            return ZString();
        n += position;
        position = 0;
    } else if (uint(n) > uint(size - position)) {
        n = size - position;
    }
    if (position == 0 && n == size)
        return *this;
    return ZString(constData() + position, n);
}

ZString ZString::trimmed() const
{
    const int n = d->size;
    if (n == 0)
        return *this;
    const ZChar *s = constData();
    if (!s[0].isSpace() && !s[n - 1].isSpace())
        return *this;
    int start = 0;
    int end = n - 1;
    while (start <= end && s[start].isSpace())
        ++start;
    if (start > end)
        return ZString(s, 0);
    while (s[end].isSpace())
        --end;
    return ZString(s + start, end - start + 1);
}

ZString ZString::simplified() const
{
    if (d->size == 0)
        return *this;
    const ZChar *src = constData();
    const ZChar *const srcEnd = src + d->size;
    const ZChar *b = src;
    while (b < srcEnd && b->isSpace())
        ++b;
    if (b == srcEnd)
        return ZString(src, 0);
    const ZChar *e = srcEnd;
    while (e[-1].isSpace())
        --e;

    // Find the first run of white space that is not a single U+0020.
    const ZChar *p = b;
    for (; p < e; ++p) {
        if (p->isSpace() && (p->unicode() != ' ' || p[1].isSpace()))
            break;
    }
    if (p == e) {
        if (b == src && e == srcEnd)
            return *this;
        return ZString(b, int(e - b));
    }

    ZString result(int(e - b), Zo::Uninitialized);
    ushort *out = result.d->data();
    const size_t head = size_t(p - b);
    std::memcpy(out, b, head * sizeof(ushort));
    out += head;
    while (p < e) {
        if (p->isSpace()) {
            *out++ = ' ';
            while (p->isSpace())
                ++p;
        } else {
            *out++ = (p++)->unicode();
        }
    }
    result.resize(int(out - result.d->data()));
    return result;
}

namespace {

// Every position of the unit u, in one sweep: a search call per hit costs more than the
// short parts between hits.
void collectUnit(const ZChar *text, int len, ushort u, PositionList &out)
{
    const ushort *s = reinterpret_cast<const ushort *>(text);
    int i = 0;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi16(short(u));
    for (; i + 8 <= len; i += 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
        // Two mask bits per unit; keep one.
        uint mask = uint(_mm_movemask_epi8(_mm_cmpeq_epi16(chunk, wanted))) & 0x5555u;
        while (mask) {
            out.append(uint(i + (__builtin_ctz(mask) >> 1)));
            mask &= mask - 1;
        }
    }
#endif
    for (; i < len; ++i) {
        if (s[i] == u)
            out.append(uint(i));
    }
}

// Builds the parts between separators found at `ends`. Each part is what mid() gives,
// so a part that spans the whole string shares it.
ZStringList splitAt(const ZString &str, const PositionList &ends, int seplen, ZString::SplitBehavior behavior)
{
    const bool keepEmpty = behavior == ZString::KeepEmptySegments;
    const ZChar *s = str.constData();
    const int n = str.size();
    const int count = ends.size();
    ZStringList list;
    list.reserve(count + 1);
    int start = 0;
    for (int k = 0; k <= count; ++k) {
        const int end = k < count ? int(ends[k]) : n;
        const int len = end - start;
        if (len || keepEmpty) {
            ZString part = (start == 0 && len == n) ? str : ZString(s + start, len);
            // Moved in through a shared null: no reference count round trip per part.
            list.append(ZString());
            list.last().swap(part);
        }
        start = end + seplen;
    }
    return list;
}

} // namespace

ZStringList ZString::split(const ZString &sep, SplitBehavior behavior, Zo::CaseSensitivity cs) const
{
    // Separators first, so that the list is sized once.
    PositionList ends;
    const ZChar *s = constData();
    const int n = size();
    const int seplen = sep.size();
    if (cs == Zo::CaseSensitive && seplen > 0) {
        // Hits of the first unit, kept where the rest follows and no earlier hit overlaps;
        // taken a window at a time so that a text full of them needs little scratch space.
        const ZChar *p = sep.constData();
        const size_t restBytes = size_t(seplen - 1) * sizeof(ushort);
        const auto restMatches = [&](const ZChar *at) {
            if (seplen > 8)
                return std::memcmp(at, p + 1, restBytes) == 0;
            // A call costs more than comparing a few units here.
            for (int j = 0; j < seplen - 1; ++j) {
                if (at[j] != p[j + 1])
                    return false;
            }
            return true;
        };
        const int lastStart = n - seplen;
        PositionList candidates;
        int next = 0;
        for (int from = 0; from <= lastStart; from += 4096) {
            const int count = zMin(4096, lastStart - from + 1);
            candidates.clear();
            collectUnit(s + from, count, p[0].unicode(), candidates);
            for (int k = 0; k < candidates.size(); ++k) {
                const int c = from + int(candidates[k]);
                if (c >= next && restMatches(s + c + 1)) {
                    ends.append(uint(c));
                    next = c + seplen;
                }
            }
        }
        return splitAt(*this, ends, seplen, behavior);
    }
    int start = 0;
    int extra = 0;
    int end;
    while ((end = findText(s, n, start + extra, sep.constData(), seplen, cs)) != -1) {
        ends.append(uint(end));
        start = end + seplen;
        extra = seplen == 0 ? 1 : 0;
    }
    return splitAt(*this, ends, seplen, behavior);
}

ZStringList ZString::split(ZChar sep, SplitBehavior behavior, Zo::CaseSensitivity cs) const
{
    PositionList ends;
    const ZChar *s = constData();
    const int n = size();
    if (cs == Zo::CaseSensitive) {
        collectUnit(s, n, sep.unicode(), ends);
    } else {
        int end = -1;
        while ((end = findChar(s, n, sep, end + 1, cs)) != -1)
            ends.append(uint(end));
    }
    return splitAt(*this, ends, 1, behavior);
}
