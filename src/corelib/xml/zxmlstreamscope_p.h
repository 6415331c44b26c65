#ifndef ZXMLSTREAMSCOPE_P_H
#define ZXMLSTREAMSCOPE_P_H

// Private to Zo5Core: the stack of open elements and namespace bindings that
// the XML stream reader and writer share.
//
// 1. Every name, prefix and URI of an open tag or binding lives in one string,
//    tagStrings; entries refer to it by position and length (ZStringRef over
//    &tagStrings), so growing the string never leaves a dangling view.
// 2. pushTag records tagStringsSize and the number of bindings; popTag rewinds
//    both, so popping frees storage by moving a length back.
// 3. bindings[0] is the built-in "xml" binding; reset keeps it and nothing else.

#include "corelib/global/zglobal.h"
#include "corelib/text/zstring.h"
#include "corelib/text/zstringref.h"

#include <cstdlib>
#include <cstring>
#include <type_traits>

// A stack of trivially copyable entries that grows by realloc; a failed
// allocation goes to zBadAlloc.
template <typename T>
class ZXmlStreamSimpleStack
{
    static_assert(std::is_trivially_copyable<T>::value, "entries are moved with realloc");
    T *data = nullptr;
    int tos = -1;
    int cap = 0;

public:
    ZXmlStreamSimpleStack() = default;
    ~ZXmlStreamSimpleStack() { std::free(data); }
    ZXmlStreamSimpleStack(const ZXmlStreamSimpleStack &) = delete;
    ZXmlStreamSimpleStack &operator=(const ZXmlStreamSimpleStack &) = delete;

    void reserve(int extra)
    {
        if (extra <= 0 || tos + extra + 1 <= cap)
            return;
        const long long needed = static_cast<long long>(tos) + extra + 1;
        long long grown = 2LL * cap;
        if (grown < needed)
            grown = needed;
        if (grown > (1LL << 30) / static_cast<long long>(sizeof(T)))
            zBadAlloc();
        T *p = static_cast<T *>(std::realloc(static_cast<void *>(data), size_t(grown) * sizeof(T)));
        Z_CHECK_PTR(p);
        data = p;
        cap = int(grown);
    }

    T &push() { reserve(1); return data[++tos]; }
    T &rawPush() { return data[++tos]; }          // caller reserved room
    const T &top() const { return data[tos]; }
    T &top() { return data[tos]; }
    T &pop() { return data[tos--]; }
    T &operator[](int index) { return data[index]; }
    const T &at(int index) const { return data[index]; }
    int size() const { return tos + 1; }
    void resize(int s) { tos = s - 1; }         // only shrinks, or regrows over kept entries
    bool isEmpty() const { return tos < 0; }
    void clear() { tos = -1; }
    int capacity() const { return cap; }
};

// A namespace binding; prefix is null for a default-namespace declaration.
struct ZXmlStreamNamespaceBinding
{
    ZStringRef prefix;
    ZStringRef namespaceUri;
};

struct ZXmlStreamTag
{
    ZStringRef name;                   // local name (the writer: the name as passed)
    ZStringRef qualifiedName;          // not filled by the writer
    ZXmlStreamNamespaceBinding namespaceDeclaration;
    int tagStackStringStorageSize;     // tagStringsSize at push
    int namespaceDeclarationsSize;     // bindings to keep when the tag is popped
};

class ZXmlStreamScopeStack
{
public:
    ZXmlStreamScopeStack();
    ~ZXmlStreamScopeStack();
    ZXmlStreamScopeStack(const ZXmlStreamScopeStack &) = delete;
    ZXmlStreamScopeStack &operator=(const ZXmlStreamScopeStack &) = delete;

    // Copies s to tagStrings[tagStringsSize..] and returns a view of the copy.
    ZStringRef storeTagString(const ZStringRef &s);
    ZStringRef storeTagString(const ZString &s);
    ZStringRef storeTagString(ZLatin1String s);

    // Pushes a binding with copies of prefix and uri; a null prefix stays null.
    ZXmlStreamNamespaceBinding &addBinding(const ZStringRef &prefix, const ZStringRef &uri);

    ZXmlStreamTag &pushTag();
    ZXmlStreamTag &popTag();

    // Back to the state after construction: no tags, only the "xml" binding,
    // storage rewound to tagStringsInitialSize.
    void resetScopes();

    // The namespace names that Namespaces in XML reserves for xml and xmlns.
    static ZLatin1String xmlNamespaceUri();
    static ZLatin1String xmlnsNamespaceUri();

    ZString tagStrings;
    int tagStringsSize = 0;
    int tagStringsInitialSize = 0;
    ZXmlStreamSimpleStack<ZXmlStreamNamespaceBinding> bindings;
    ZXmlStreamSimpleStack<ZXmlStreamTag> tags;
    bool tagsDone = false;
};

#endif // ZXMLSTREAMSCOPE_P_H
