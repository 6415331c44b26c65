#include "xml/sax/zxmlnamespacesupport.h"

#include <map>
#include <vector>

namespace {
const char xmlNamespace[] = "http://www.w3.org/XML/1998/namespace";

struct PrefixLess {
    bool operator()(const ZString &a, const ZString &b) const { return a < b; }
};
using NamespaceMap = std::map<ZString, ZString, PrefixLess>;
}

class ZXmlNamespaceSupportPrivate
{
public:
    ZXmlNamespaceSupportPrivate() { reset(); }
    void reset()
    {
        stack.clear();
        ns.clear();
        ns[ZString::fromLatin1("xml")] = ZString::fromLatin1(xmlNamespace);
    }

    std::vector<NamespaceMap> stack;
    NamespaceMap ns;
};

ZXmlNamespaceSupport::ZXmlNamespaceSupport() : d(new ZXmlNamespaceSupportPrivate) {}
ZXmlNamespaceSupport::~ZXmlNamespaceSupport() = default;

void ZXmlNamespaceSupport::setPrefix(const ZString &pre, const ZString &uri)
{
    d->ns[pre.isNull() ? ZString::fromLatin1("") : pre] = uri;
}

ZString ZXmlNamespaceSupport::prefix(const ZString &uri) const
{
    for (const auto &entry : d->ns) {
        if (!entry.first.isEmpty() && entry.second == uri)
            return entry.first;
    }
    return ZString::fromLatin1("");
}

ZString ZXmlNamespaceSupport::uri(const ZString &prefix) const
{
    const auto it = d->ns.find(prefix.isNull() ? ZString::fromLatin1("") : prefix);
    return it == d->ns.end() ? ZString::fromLatin1("") : it->second;
}

void ZXmlNamespaceSupport::splitName(const ZString &qname, ZString &prefix, ZString &localname) const
{
    const int pos = qname.indexOf(ZLatin1Char(':'));
    if (pos < 0) {
        prefix = qname;
        localname = ZString::fromLatin1("");
        return;
    }
    prefix = qname.left(pos);
    localname = qname.mid(pos + 1);
}

void ZXmlNamespaceSupport::processName(const ZString &qname, bool isAttribute, ZString &nsuri,
                                       ZString &localname) const
{
    const int pos = qname.indexOf(ZLatin1Char(':'));
    if (pos >= 0) {
        nsuri = uri(qname.left(pos));
        localname = qname.mid(pos + 1);
        return;
    }
    nsuri.clear();
    // Unprefixed attributes never take the default namespace.
    if (!isAttribute && !d->ns.empty() && d->ns.begin()->first.isEmpty())
        nsuri = d->ns.begin()->second;
    localname = qname;
}

ZStringList ZXmlNamespaceSupport::prefixes() const
{
    ZStringList list;
    for (const auto &entry : d->ns) {
        if (!entry.first.isEmpty())
            list.append(entry.first);
    }
    return list;
}

ZStringList ZXmlNamespaceSupport::prefixes(const ZString &uri) const
{
    ZStringList list;
    for (const auto &entry : d->ns) {
        if (!entry.first.isEmpty() && entry.second == uri)
            list.append(entry.first);
    }
    return list;
}

void ZXmlNamespaceSupport::pushContext() { d->stack.push_back(d->ns); }

void ZXmlNamespaceSupport::popContext()
{
    d->ns.clear();
    if (!d->stack.empty()) {
        d->ns = std::move(d->stack.back());
        d->stack.pop_back();
    }
}

void ZXmlNamespaceSupport::reset() { d->reset(); }

int ZXmlNamespaceSupport::contextSize() const { return int(d->ns.size()); }
