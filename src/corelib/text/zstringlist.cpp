#include "corelib/text/zstringlist.h"

#include "corelib/text/zstringmatcher.h"
#include "corelib/text/zunicodetables_p.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <string_view>
#include <unordered_set>

namespace {

// Ordinal order: units compared as unsigned numbers, then the lengths.
bool lessThanOrdinal(const ZString &a, const ZString &b)
{
    const int n = zMin(a.size(), b.size());
    const ZChar *pa = a.constData();
    const ZChar *pb = b.constData();
    for (int i = 0; i < n; ++i) {
        if (pa[i].unicode() != pb[i].unicode())
            return pa[i].unicode() < pb[i].unicode();
    }
    return a.size() < b.size();
}

// Folded comparison; a low surrogate after a high one folds as the pair.
int compareFolded(const ZString &a, const ZString &b)
{
    const ZChar *pa = a.constData();
    const ZChar *pb = b.constData();
    if (pa == pb)
        return a.size() - b.size();
    const int n = zMin(a.size(), b.size());
    for (int i = 0; i < n; ++i) {
        const uint fa = ZUnicodeTables::foldCaseAt(pa, i, 0);
        const uint fb = ZUnicodeTables::foldCaseAt(pb, i, 0);
        if (fa != fb)
            return int(fa) - int(fb);
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool unitsEqual(const ZString &a, const ZString &b)
{
    return a.size() == b.size()
        && std::memcmp(a.constData(), b.constData(), size_t(a.size()) * sizeof(ushort)) == 0;
}

struct StringHash
{
    size_t operator()(const ZString &s) const noexcept
    {
        return std::hash<std::u16string_view>()(
            std::u16string_view(reinterpret_cast<const char16_t *>(s.constData()), size_t(s.size())));
    }
};

struct StringEqual
{
    bool operator()(const ZString &a, const ZString &b) const noexcept { return unitsEqual(a, b); }
};

} // namespace

namespace ZoPrivate {

void ZStringList_sort(ZStringList *that, Zo::CaseSensitivity cs)
{
    if (cs == Zo::CaseSensitive)
        std::sort(that->begin(), that->end(), lessThanOrdinal);
    else
        std::sort(that->begin(), that->end(),
                  [](const ZString &a, const ZString &b) { return compareFolded(a, b) < 0; });
}

ZStringList ZStringList_filter(const ZStringList *that, const ZString &str, Zo::CaseSensitivity cs)
{
    // One skip table for the whole list.
    const ZStringMatcher matcher(str.constData(), str.size(), cs);
    ZStringList res;
    for (int i = 0; i < that->size(); ++i) {
        const ZString &s = that->at(i);
        if (str.isEmpty() || matcher.indexIn(s.constData(), s.size(), 0) != -1)
            res.append(s);
    }
    return res;
}

bool ZStringList_contains(const ZStringList *that, const ZString &str, Zo::CaseSensitivity cs)
{
    for (int i = 0; i < that->size(); ++i) {
        const ZString &s = that->at(i);
        if (s.size() != str.size())
            continue;
        if (cs == Zo::CaseSensitive ? unitsEqual(str, s) : compareFolded(str, s) == 0)
            return true;
    }
    return false;
}

void ZStringList_replaceInStrings(ZStringList *that, const ZString &before, const ZString &after,
                                  Zo::CaseSensitivity cs)
{
    // Copies: before or after may be an element of this list.
    const ZString b(before);
    const ZString a(after);
    for (int i = 0; i < that->size(); ++i)
        (*that)[i].replace(b, a, cs);
}

ZString ZStringList_join(const ZStringList *that, const ZChar *sep, int seplen)
{
    const int count = that->size();
    zint64 total = 0;
    for (int i = 0; i < count; ++i)
        total += that->at(i).size();
    if (count)
        total += zint64(seplen) * (count - 1);
    if (total == 0)
        return ZString();
    if (total >= zint64(INT_MAX))
        zBadAlloc();

    ZString res;
    res.reserve(int(total));
    for (int i = 0; i < count; ++i) {
        if (i)
            res.append(sep, seplen);
        res.append(that->at(i).constData(), that->at(i).size());
    }
    return res;
}

int ZStringList_removeDuplicates(ZStringList *that)
{
    const int n = that->size();
    int j = 0;
    std::unordered_set<ZString, StringHash, StringEqual> seen;
    seen.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        const ZString s = that->at(i);
        if (!seen.insert(s).second)
            continue;
        if (j != i)
            (*that)[j] = s;
        ++j;
    }
    if (n != j)
        that->erase(that->begin() + j, that->end());
    return n - j;
}

} // namespace ZoPrivate
