// Attributes and namespaces of the XML stream reader.
//
// 1. Namespace declarations never reach attributeStack when namespace processing is on:
//    the attribute action turns them into bindings of the tag being read.
// 2. A namespace attribute defaulted in the DTD applies only when the tag itself did not
//    declare the same prefix: the written declaration wins.
// 3. Start tags with many attributes use hash sets for the duplicate check and for the
//    defaults, so that a tag with n attributes costs O(n), not O(n^2).

#include "corelib/xml/zxmlstream_p.h"
#include "corelib/xml/zxmlutils_p.h"

#include <unordered_map>
#include <unordered_set>

namespace {

// Attribute checks compare pairs below this count and hash above it.
constexpr int LinearAttributeLimit = 8;

struct RefHash
{
    size_t operator()(const ZStringRef &s) const noexcept
    {
        size_t h = 1469598103934665603ull;
        const ZChar *p = s.unicode();
        for (int i = 0; i < s.size(); ++i)
            h = (h ^ p[i].unicode()) * 1099511628211ull;
        return h;
    }
};

struct RefEqual
{
    bool operator()(const ZStringRef &a, const ZStringRef &b) const noexcept { return a == b; }
};

// Key of an attribute for the duplicate check: (namespace, local name[, qualified name]).
struct AttributeKey
{
    ZStringRef ns;
    ZStringRef local;
    ZStringRef qualified;
    bool operator==(const AttributeKey &o) const
    {
        return ns == o.ns && local == o.local && qualified == o.qualified;
    }
};

struct AttributeKeyHash
{
    size_t operator()(const AttributeKey &k) const noexcept
    {
        RefHash h;
        return h(k.ns) * 31 + h(k.local) * 7 + h(k.qualified);
    }
};

inline bool samePrefix(const ZStringRef &a, const ZStringRef &b)
{
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() && b.isEmpty();
    return a == b;
}

} // namespace

ZStringRef ZXmlStreamReaderPrivate::namespaceForPrefix(const ZStringRef &prefix)
{
    for (int j = bindings.size() - 1; j >= 0; --j) {
        const ZXmlStreamNamespaceBinding &b = bindings.at(j);
        if (samePrefix(b.prefix, prefix))
            return b.namespaceUri;
    }
    if (namespaceProcessing && !prefix.isEmpty())
        raiseWellFormedError(tr("Namespace prefix '%1' not declared").arg(prefix.toString()));
    return ZStringRef();
}

// Pushes the binding of a namespace attribute (prefix null for xmlns="...") after the
// checks of Namespaces in XML; false when the declaration is illegal.
bool ZXmlStreamReaderPrivate::applyNamespaceDeclaration(const ZStringRef &declaredPrefix,
                                                        const ZStringRef &localName,
                                                        const ZStringRef &uri)
{
    const bool isDefault = declaredPrefix.isEmpty();
    bool illegal;
    if (isDefault) {
        illegal = uri == xmlnsNamespaceUri() || uri == xmlNamespaceUri();
    } else {
        const bool isXmlPrefix = localName == ZLatin1String("xml");
        const bool isXmlUri = uri == xmlNamespaceUri();
        illegal = (isXmlPrefix != isXmlUri) || uri == xmlnsNamespaceUri() || uri.isEmpty()
            || localName == ZLatin1String("xmlns");
    }
    if (illegal) {
        raiseWellFormedError(tr("Illegal namespace declaration."));
        return false;
    }
    addBinding(isDefault ? ZStringRef() : localName, uri);
    return true;
}

// Collapses the spaces of a non-CDATA value into a copy at the end of the working text.
void ZXmlStreamReaderPrivate::normalizeAttributeValue(Symbol &value)
{
    const int start = textBuffer.size();
    const int from = value.position;
    const int n = value.length;
    textBuffer.reserve(start + n);
    bool lastWasSpace = true;   // drops leading spaces
    for (int i = 0; i < n; ++i) {
        const ZChar c = textBuffer.at(from + i);
        if (c == ZLatin1Char(' ')) {
            if (lastWasSpace)
                continue;
            lastWasSpace = true;
        } else {
            lastWasSpace = false;
        }
        textBuffer.append(c);
    }
    int end = textBuffer.size();
    while (end > start && textBuffer.at(end - 1) == ZLatin1Char(' '))
        --end;
    textBuffer.truncate(end);
    value.position = start;
    value.length = end - start;
    value.prefixLength = 0;
}

bool ZXmlStreamReaderPrivate::attributeAction()
{
    Symbol &key = sym(1);
    Symbol &value = sym(5);
    if (!nameKnownValid && !checkName(1, true))
        return false;
    const ZStringRef prefixRef = symbolPrefix(1);
    const ZStringRef localName = symbolLocalName(1);
    // In the XML declaration no element is open: its pseudo-attributes are never
    // namespace declarations (applyXmlDeclaration rejects unknown ones).
    const bool inStartTag = !qualifiedName.isNull() && !tags.isEmpty();

    if (namespaceProcessing && inStartTag && prefixRef.isEmpty()
        && localName == ZLatin1String("xmlns")) {
        applyNamespaceDeclaration(ZStringRef(), localName, symbolText(5));
        return type != ZXmlStreamReader::Invalid;
    }

    RawAttribute raw;
    raw.key = key;
    raw.value = value;
    if (inStartTag && !dtdAttributeIndex.isEmpty()) {
        const ZString k = qualifiedName.toString() + ZLatin1Char(' ') + symbolText(1).toString();
        const auto it = dtdAttributeIndex.constFind(k);
        if (it != dtdAttributeIndex.constEnd() && !dtdAttributes[size_t(it.value())].isCDATA)
            normalizeAttributeValue(raw.value);
    }

    if (namespaceProcessing && inStartTag && prefixRef == ZLatin1String("xmlns")) {
        const Symbol &v = raw.value;
        applyNamespaceDeclaration(prefixRef, localName, ZStringRef(&textBuffer, v.position, v.length));
        return type != ZXmlStreamReader::Invalid;
    }
    attributeStack.push_back(raw);
    return true;
}

void ZXmlStreamReaderPrivate::resolveStartTag()
{
    ZXmlStreamTag &tag = tags.top();
    const int firstOwnBinding = tag.namespaceDeclarationsSize;
    const int count = int(attributeStack.size());
    const bool many = count > LinearAttributeLimit;

    auto rawQualifiedName = [this](const RawAttribute &a) {
        return ZStringRef(&textBuffer, a.key.position, a.key.length);
    };
    // Qualified names written on the tag, for the default checks of long tags.
    std::unordered_set<ZStringRef, RefHash, RefEqual> written;
    if (many) {
        written.reserve(size_t(count));
        for (const RawAttribute &a : attributeStack)
            written.insert(rawQualifiedName(a));
    }
    auto isWritten = [&](const ZString &qname) {
        if (many)
            return written.count(ZStringRef(&qname)) != 0;
        for (const RawAttribute &a : attributeStack) {
            if (rawQualifiedName(a) == qname)
                return true;
        }
        return false;
    };

    const auto defaults = dtdElementDefaults.isEmpty() ? dtdElementDefaults.constEnd()
                                                       : dtdElementDefaults.constFind(qualifiedName.toString());
    const bool hasDefaults = defaults != dtdElementDefaults.constEnd();

    // 1. Namespace declarations defaulted in the DTD. Defaults have distinct names, so
    //    only the declarations written on the tag need checking.
    if (namespaceProcessing && hasDefaults) {
        const int writtenEnd = bindings.size();
        const bool manyWritten = writtenEnd - firstOwnBinding > LinearAttributeLimit;
        std::unordered_set<ZStringRef, RefHash, RefEqual> writtenPrefixes;
        bool writtenDefaultNs = false;
        if (manyWritten) {
            for (int j = firstOwnBinding; j < writtenEnd; ++j) {
                const ZStringRef &p = bindings.at(j).prefix;
                if (p.isEmpty())
                    writtenDefaultNs = true;
                else
                    writtenPrefixes.insert(p);
            }
        }
        for (int index : defaults.value()) {
            const DtdAttribute &d = dtdAttributes[size_t(index)];
            if (!d.isNamespaceAttribute || d.qualifiedName.isNull())
                continue;
            const bool isDefaultNs = d.prefix.isEmpty();
            const ZStringRef declared = isDefaultNs ? ZStringRef() : ZStringRef(&d.localName);
            bool declaredOnTag = false;
            if (manyWritten) {
                declaredOnTag = isDefaultNs ? writtenDefaultNs : writtenPrefixes.count(declared) != 0;
            } else {
                for (int j = firstOwnBinding; j < writtenEnd && !declaredOnTag; ++j)
                    declaredOnTag = samePrefix(bindings.at(j).prefix, declared);
            }
            if (declaredOnTag)
                continue;
            if (!applyNamespaceDeclaration(declared, ZStringRef(&d.localName), ZStringRef(&d.defaultValue)))
                return;
        }
    }

    // 2. The element's namespace.
    const ZStringRef elementNs = namespaceForPrefix(prefix);
    if (type == ZXmlStreamReader::Invalid)
        return;
    tag.namespaceDeclaration.prefix = prefix;
    tag.namespaceDeclaration.namespaceUri = elementNs;
    namespaceUri = elementNs;

    // Large tags with many in-scope prefixes: look prefixes up in a table, innermost wins.
    std::unordered_map<ZStringRef, ZStringRef, RefHash, RefEqual> prefixTable;
    const bool usePrefixTable = many && bindings.size() > LinearAttributeLimit;
    if (usePrefixTable) {
        for (int j = 0; j < bindings.size(); ++j) {
            const ZXmlStreamNamespaceBinding &b = bindings.at(j);
            if (!b.prefix.isEmpty())
                prefixTable[b.prefix] = b.namespaceUri;
        }
    }
    auto lookup = [&](const ZStringRef &p) {
        if (usePrefixTable) {
            const auto it = prefixTable.find(p);
            if (it != prefixTable.end())
                return it->second;
        }
        return namespaceForPrefix(p);
    };

    // 3. The written attributes, with the duplicate check.
    attributes.resize(count);
    std::unordered_set<AttributeKey, AttributeKeyHash> seen;
    if (many)
        seen.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const RawAttribute &raw = attributeStack[size_t(i)];
        const Symbol &k = raw.key;
        const ZStringRef qname(&textBuffer, k.position, k.length);
        const ZStringRef local = k.prefixLength
            ? ZStringRef(&textBuffer, k.position + k.prefixLength, k.length - k.prefixLength) : qname;
        ZStringRef ns;
        if (k.prefixLength > 0) {
            ns = lookup(ZStringRef(&textBuffer, k.position, k.prefixLength - 1));
            if (type == ZXmlStreamReader::Invalid)
                return;
        }
        ZXmlStreamAttribute &attribute = attributes[i];
        attribute.m_name = ZXmlStreamStringRef(local);
        attribute.m_qualifiedName = ZXmlStreamStringRef(qname);
        attribute.m_value = ZXmlStreamStringRef(ZStringRef(&textBuffer, raw.value.position, raw.value.length));
        attribute.m_namespaceUri = k.prefixLength > 0 ? ZXmlStreamStringRef(ns) : ZXmlStreamStringRef();
        attribute.m_isDefault = 0;

        AttributeKey key{ns, local, namespaceProcessing ? ZStringRef() : qname};
        bool duplicate = false;
        if (many) {
            duplicate = !seen.insert(key).second;
        } else {
            for (int j = 0; j < i && !duplicate; ++j) {
                const ZXmlStreamAttribute &other = attributes.at(j);
                duplicate = other.name() == local && other.namespaceUri() == ns
                    && (namespaceProcessing || other.qualifiedName() == qname);
            }
        }
        if (duplicate) {
            raiseWellFormedError(tr("Attribute redefined."));
            return;
        }
    }

    // 4. Defaults of attributes not written on the tag.
    if (hasDefaults) {
        for (int index : defaults.value()) {
            const DtdAttribute &d = dtdAttributes[size_t(index)];
            if ((namespaceProcessing && d.isNamespaceAttribute) || d.qualifiedName.isNull())
                continue;
            if (isWritten(d.qualifiedName))
                continue;
            ZXmlStreamAttribute attribute;
            attribute.m_name = ZXmlStreamStringRef(d.localName);
            attribute.m_qualifiedName = ZXmlStreamStringRef(d.qualifiedName);
            attribute.m_value = ZXmlStreamStringRef(d.defaultValue);
            if (!d.prefix.isEmpty()) {
                const ZStringRef ns = lookup(ZStringRef(&d.prefix));
                if (type == ZXmlStreamReader::Invalid)
                    return;
                attribute.m_namespaceUri = ZXmlStreamStringRef(ns);
            }
            attribute.m_isDefault = 1;
            attributes.append(attribute);
        }
    }

    // 5.
    attributeStack.clear();
}

void ZXmlStreamReaderPrivate::publishNamespaceDeclarations()
{
    if (tags.isEmpty())
        return;
    const int first = tags.top().namespaceDeclarationsSize;
    for (int j = first; j < bindings.size(); ++j) {
        const ZXmlStreamNamespaceBinding &b = bindings.at(j);
        ZXmlStreamNamespaceDeclaration d;
        d.m_prefix = ZXmlStreamStringRef(b.prefix);
        d.m_namespaceUri = ZXmlStreamStringRef(b.namespaceUri);
        publicNamespaceDeclarations.append(d);
    }
}
