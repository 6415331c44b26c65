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
        undo.clear();
        ns.clear();
        ns[ZString::fromLatin1("xml")] = ZString::fromLatin1(xmlNamespace);
    }

    // A context is kept as the changes made since its push, so pushing copies nothing.
    struct Change {
        ZString prefix;
        bool existed;
        ZString oldUri;
    };
    std::vector<std::vector<Change>> undo;
    NamespaceMap ns;
};

ZXmlNamespaceSupport::ZXmlNamespaceSupport() : d(new ZXmlNamespaceSupportPrivate) {}
ZXmlNamespaceSupport::~ZXmlNamespaceSupport() = default;

void ZXmlNamespaceSupport::setPrefix(const ZString &pre, const ZString &uri)
{
    const ZString key = pre.isNull() ? ZString::fromLatin1("") : pre;
    if (!d->undo.empty()) {
        std::vector<ZXmlNamespaceSupportPrivate::Change> &changes = d->undo.back();
        bool recorded = false;
        for (const auto &c : changes)
            recorded = recorded || c.prefix == key;
        if (!recorded) {
            const auto it = d->ns.find(key);
            changes.push_back({ key, it != d->ns.end(), it != d->ns.end() ? it->second : ZString() });
        }
    }
    d->ns[key] = uri;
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

void ZXmlNamespaceSupport::pushContext() { d->undo.emplace_back(); }

void ZXmlNamespaceSupport::popContext()
{
    if (d->undo.empty()) {
        d->ns.clear();
        return;
    }
    const std::vector<ZXmlNamespaceSupportPrivate::Change> changes = std::move(d->undo.back());
    d->undo.pop_back();
    for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
        if (it->existed)
            d->ns[it->prefix] = it->oldUri;
        else
            d->ns.erase(it->prefix);
    }
}

void ZXmlNamespaceSupport::reset() { d->reset(); }

int ZXmlNamespaceSupport::contextSize() const { return int(d->ns.size()); }
