#include "corelib/xml/zxmlstreamscope_p.h"

ZXmlStreamScopeStack::ZXmlStreamScopeStack()
{
    tagStrings.reserve(32);
    tags.reserve(16);
    ZXmlStreamNamespaceBinding &xml = bindings.push();
    xml.prefix = storeTagString(ZLatin1String("xml"));
    xml.namespaceUri = storeTagString(xmlNamespaceUri());
    tagStringsInitialSize = tagStringsSize;
}

ZXmlStreamScopeStack::~ZXmlStreamScopeStack() = default;

ZLatin1String ZXmlStreamScopeStack::xmlNamespaceUri()
{
    return ZLatin1String("http://www.w3.org/XML/1998/namespace");
}

ZLatin1String ZXmlStreamScopeStack::xmlnsNamespaceUri()
{
    return ZLatin1String("http://www.w3.org/2000/xmlns/");
}

ZStringRef ZXmlStreamScopeStack::storeTagString(const ZStringRef &s)
{
    if (s.string() == &tagStrings) {
        // The source may lie past tagStringsSize, in the part we cut below.
        const ZString copy = s.toString();
        return storeTagString(copy);
    }
    const int pos = tagStringsSize;
    const int size = s.size();
    if (pos < tagStrings.size())
        tagStrings.truncate(pos);
    if (size)
        tagStrings.append(s.unicode(), size);
    tagStringsSize += size;
    return ZStringRef(&tagStrings, pos, size);
}

ZStringRef ZXmlStreamScopeStack::storeTagString(const ZString &s)
{
    return storeTagString(ZStringRef(&s));
}

ZStringRef ZXmlStreamScopeStack::storeTagString(ZLatin1String s)
{
    return storeTagString(ZString(s));
}

ZXmlStreamNamespaceBinding &ZXmlStreamScopeStack::addBinding(const ZStringRef &prefix, const ZStringRef &uri)
{
    ZXmlStreamNamespaceBinding b;
    b.prefix = prefix.isNull() ? ZStringRef() : storeTagString(prefix);
    b.namespaceUri = storeTagString(uri);
    ZXmlStreamNamespaceBinding &entry = bindings.push();
    entry = b;
    return entry;
}

ZXmlStreamTag &ZXmlStreamScopeStack::pushTag()
{
    ZXmlStreamTag &tag = tags.push();
    tag = ZXmlStreamTag();
    tag.tagStackStringStorageSize = tagStringsSize;
    tag.namespaceDeclarationsSize = bindings.size();
    return tag;
}

ZXmlStreamTag &ZXmlStreamScopeStack::popTag()
{
    ZXmlStreamTag &tag = tags.pop();
    tagStringsSize = tag.tagStackStringStorageSize;
    bindings.resize(tag.namespaceDeclarationsSize);
    tagsDone = tags.isEmpty();
    return tag;
}

void ZXmlStreamScopeStack::resetScopes()
{
    tags.clear();
    bindings.resize(1);
    tagStringsSize = tagStringsInitialSize;
    tagsDone = false;
}
