#ifndef ZSTRINGLIST_H
#define ZSTRINGLIST_H

#include "corelib/global/zglobal.h"
#include "corelib/global/zonamespace.h"
#include "corelib/tools/zlist.h"
#include "corelib/text/zstring.h"

#include <initializer_list>

class ZRegularExpression;
class ZStringList;

// Out-of-line bodies of the list's members, so every library shares one copy.
namespace ZoPrivate {
Z_CORE_EXPORT void ZStringList_sort(ZStringList *that, Zo::CaseSensitivity cs);
Z_CORE_EXPORT ZStringList ZStringList_filter(const ZStringList *that, const ZString &str,
                                             Zo::CaseSensitivity cs);
Z_CORE_EXPORT bool ZStringList_contains(const ZStringList *that, const ZString &str, Zo::CaseSensitivity cs);
Z_CORE_EXPORT void ZStringList_replaceInStrings(ZStringList *that, const ZString &before, const ZString &after,
                                                Zo::CaseSensitivity cs);
Z_CORE_EXPORT ZString ZStringList_join(const ZStringList *that, const ZChar *sep, int seplen);
Z_CORE_EXPORT int ZStringList_removeDuplicates(ZStringList *that);
Z_CORE_EXPORT ZStringList ZStringList_filter(const ZStringList *that, const ZRegularExpression &re);
Z_CORE_EXPORT void ZStringList_replaceInStrings(ZStringList *that, const ZRegularExpression &re,
                                                const ZString &after);
Z_CORE_EXPORT int ZStringList_indexOf(const ZStringList *that, const ZRegularExpression &re, int from);
Z_CORE_EXPORT int ZStringList_lastIndexOf(const ZStringList *that, const ZRegularExpression &re, int from);
} // namespace ZoPrivate

// A list of strings: a ZList<ZString> with text operations on its elements.
class ZStringList : public ZList<ZString>
{
public:
    inline ZStringList() noexcept {}
    inline explicit ZStringList(const ZString &i) { append(i); }
    inline ZStringList(const ZList<ZString> &l) : ZList<ZString>(l) {}
    inline ZStringList(ZList<ZString> &&l) noexcept : ZList<ZString>(std::move(l)) {}
    inline ZStringList(std::initializer_list<ZString> args) : ZList<ZString>(args) {}

    // Equal elements may change their relative order.
    inline void sort(Zo::CaseSensitivity cs = Zo::CaseSensitive) { ZoPrivate::ZStringList_sort(this, cs); }
    // Keeps the first occurrence of each string; returns how many were removed.
    inline int removeDuplicates() { return ZoPrivate::ZStringList_removeDuplicates(this); }

    inline ZString join(const ZString &sep) const
    { return ZoPrivate::ZStringList_join(this, sep.constData(), sep.length()); }
    inline ZString join(ZChar sep) const { return ZoPrivate::ZStringList_join(this, &sep, 1); }

    inline ZStringList filter(const ZString &str, Zo::CaseSensitivity cs = Zo::CaseSensitive) const
    { return ZoPrivate::ZStringList_filter(this, str, cs); }
    inline bool contains(const ZString &str, Zo::CaseSensitivity cs = Zo::CaseSensitive) const
    { return ZoPrivate::ZStringList_contains(this, str, cs); }
    inline ZStringList &replaceInStrings(const ZString &before, const ZString &after,
                                         Zo::CaseSensitivity cs = Zo::CaseSensitive)
    {
        ZoPrivate::ZStringList_replaceInStrings(this, before, after, cs);
        return *this;
    }

    // Searches for an element the expression matches entirely.
    using ZList<ZString>::indexOf;
    using ZList<ZString>::lastIndexOf;
    inline int indexOf(const ZRegularExpression &re, int from = 0) const
    { return ZoPrivate::ZStringList_indexOf(this, re, from); }
    inline int lastIndexOf(const ZRegularExpression &re, int from = -1) const
    { return ZoPrivate::ZStringList_lastIndexOf(this, re, from); }
    inline ZStringList filter(const ZRegularExpression &re) const { return ZoPrivate::ZStringList_filter(this, re); }
    inline ZStringList &replaceInStrings(const ZRegularExpression &re, const ZString &after)
    {
        ZoPrivate::ZStringList_replaceInStrings(this, re, after);
        return *this;
    }

    inline ZStringList operator+(const ZStringList &other) const
    {
        ZStringList n = *this;
        n += other;
        return n;
    }
    inline ZStringList &operator<<(const ZString &str) { append(str); return *this; }
    inline ZStringList &operator<<(const ZStringList &l) { *this += l; return *this; }
    inline ZStringList &operator<<(const ZList<ZString> &l) { *this += l; return *this; }
};

Z_DECLARE_TYPEINFO(ZStringList, Z_RELOCATABLE_TYPE);

#endif // ZSTRINGLIST_H
