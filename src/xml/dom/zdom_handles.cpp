#include "xml/dom/zdom_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/xml/zxmlutils_p.h"

#include <atomic>
#include <cstdio>

namespace {

// Process-wide; an atomic so that threads each using their own documents may change it.
std::atomic<int> currentPolicy{ZDomImplementation::KeepInvalidData};

ZDomImplementation::InvalidDataPolicy policy()
{
    return ZDomImplementation::InvalidDataPolicy(currentPolicy.load(std::memory_order_relaxed));
}

// Either fails (reject) or drops every occurrence of the sequence (strip).
ZString screenSequence(ZString text, ZLatin1String seq, bool *ok)
{
    int i;
    while ((i = text.indexOf(seq)) != -1) {
        if (policy() == ZDomImplementation::RejectInvalidData) {
            *ok = false;
            return ZString();
        }
        text.remove(i, int(seq.size()));
    }
    *ok = true;
    return text;
}

template <typename P>
inline P *ref(P *p)
{
    if (p)
        p->ref.ref();
    return p;
}

// The implementation, list and map handles share plain counted records.
template <typename P>
inline void dropRecord(P *p)
{
    if (p && !p->ref.deref())
        delete p;
}

template <typename P>
inline void assignRecord(P *&impl, P *other)
{
    ref(other);
    dropRecord(impl);
    impl = other;
}

} // namespace

namespace ZDomScreen {

void splitQualifiedName(const ZString &qName, ZString &prefix, ZString &name, bool hasURI)
{
    const int i = qName.indexOf(ZLatin1Char(':'));
    if (i == -1) {
        prefix = hasURI ? ZString(ZLatin1String("")) : ZString();
        name = qName;
    } else {
        prefix = qName.left(i);
        name = qName.mid(i + 1);
    }
}

ZString xmlName(const ZString &_name, bool *ok, bool namespaces)
{
    ZString name, prefix;
    if (namespaces)
        splitQualifiedName(_name, prefix, name, true);
    else
        name = _name;
    if (name.isEmpty()) {
        *ok = false;
        return ZString();
    }
    if (policy() == ZDomImplementation::KeepInvalidData) {
        *ok = true;
        return _name;
    }
    ZString result;
    bool firstChar = true;
    for (int i = 0; i < name.size(); ++i) {
        const ZChar c = name.at(i);
        const bool accepted = firstChar
            ? (ZXmlUtils::isLetter(c) || c == ZLatin1Char('_') || c == ZLatin1Char(':'))
            : ZXmlUtils::isNameChar(c);
        if (accepted) {
            result.append(c);
            firstChar = false;
        } else if (policy() == ZDomImplementation::RejectInvalidData) {
            *ok = false;
            return ZString();
        }
    }
    if (result.isEmpty()) {
        *ok = false;
        return ZString();
    }
    *ok = true;
    if (namespaces && !prefix.isEmpty())
        return prefix + ZLatin1Char(':') + result;
    return result;
}

ZString charData(const ZString &data, bool *ok)
{
    if (policy() == ZDomImplementation::KeepInvalidData) {
        *ok = true;
        return data;
    }
    ZString result;
    result.reserve(data.size());
    for (int i = 0; i < data.size(); ++i) {
        const ZChar c = data.at(i);
        if (ZXmlUtils::isChar(c)) {
            result.append(c);
        } else if (policy() == ZDomImplementation::RejectInvalidData) {
            *ok = false;
            return ZString();
        }
    }
    *ok = true;
    return result;
}

ZString comment(const ZString &data, bool *ok)
{
    if (policy() == ZDomImplementation::KeepInvalidData) {
        *ok = true;
        return data;
    }
    ZString d = charData(data, ok);
    return *ok ? screenSequence(d, ZLatin1String("--"), ok) : ZString();
}

ZString cdataSection(const ZString &data, bool *ok)
{
    if (policy() == ZDomImplementation::KeepInvalidData) {
        *ok = true;
        return data;
    }
    ZString d = charData(data, ok);
    return *ok ? screenSequence(d, ZLatin1String("]]>"), ok) : ZString();
}

ZString piData(const ZString &data, bool *ok)
{
    if (policy() == ZDomImplementation::KeepInvalidData) {
        *ok = true;
        return data;
    }
    ZString d = charData(data, ok);
    return *ok ? screenSequence(d, ZLatin1String("?>"), ok) : ZString();
}

static ZString screenQuotes(ZString d, bool *ok)
{
    if (d.contains(ZLatin1Char('\'')) && d.contains(ZLatin1Char('"'))) {
        if (policy() == ZDomImplementation::RejectInvalidData) {
            *ok = false;
            return ZString();
        }
        d.remove(ZLatin1Char('\''));
    }
    *ok = true;
    return d;
}

ZString publicId(const ZString &data, bool *ok)
{
    if (policy() == ZDomImplementation::KeepInvalidData) {
        *ok = true;
        return data;
    }
    ZString d = data;
    if (!ZXmlUtils::isPublicID(d)) {
        if (policy() == ZDomImplementation::RejectInvalidData) {
            *ok = false;
            return ZString();
        }
        d = ZString();
    }
    return screenQuotes(d, ok);
}

ZString systemLiteral(const ZString &data, bool *ok)
{
    if (policy() == ZDomImplementation::KeepInvalidData) {
        *ok = true;
        return data;
    }
    return screenQuotes(data, ok);
}

} // namespace ZDomScreen

// ---- ZDomImplementation

ZDomImplementation::ZDomImplementation() : impl(nullptr) {}

ZDomImplementation::ZDomImplementation(ZDomImplementationPrivate *p) : impl(ref(p)) {}

ZDomImplementation::ZDomImplementation(const ZDomImplementation &other) : impl(ref(other.impl)) {}

ZDomImplementation &ZDomImplementation::operator=(const ZDomImplementation &other)
{
    assignRecord(impl, other.impl);
    return *this;
}

ZDomImplementation::~ZDomImplementation()
{
    dropRecord(impl);
}

bool ZDomImplementation::hasFeature(const ZString &feature, const ZString &version) const
{
    return feature == ZLatin1String("XML")
        && (version.isEmpty() || version == ZLatin1String("1.0"));
}

ZDomDocumentType ZDomImplementation::createDocumentType(const ZString &qName, const ZString &publicId,
                                                        const ZString &systemId)
{
    bool ok;
    const ZString name = ZDomScreen::xmlName(qName, &ok, true);
    if (!ok)
        return ZDomDocumentType();
    const ZString pub = ZDomScreen::publicId(publicId, &ok);
    if (!ok)
        return ZDomDocumentType();
    const ZString sys = ZDomScreen::systemLiteral(systemId, &ok);
    if (!ok)
        return ZDomDocumentType();
    auto *dt = new ZDomDocumentTypePrivate(nullptr, nullptr);
    dt->name = name;
    if (!systemId.isNull()) {
        dt->publicId = pub;
        dt->systemId = sys;
    }
    ZDomDocumentType result(dt);
    dt->ref.deref();
    return result;
}

ZDomDocument ZDomImplementation::createDocument(const ZString &nsURI, const ZString &qName,
                                                const ZDomDocumentType &doctype)
{
    ZDomDocument doc(doctype);
    ZDomElement root = doc.createElementNS(nsURI, qName);
    if (root.isNull())
        return ZDomDocument();
    doc.appendChild(root);
    return doc;
}

bool ZDomImplementation::isNull()
{
    return impl == nullptr;
}

ZDomImplementation::InvalidDataPolicy ZDomImplementation::invalidDataPolicy()
{
    return policy();
}

void ZDomImplementation::setInvalidDataPolicy(InvalidDataPolicy p)
{
    currentPolicy.store(p, std::memory_order_relaxed);
}

// ---- ZDomNode

ZDomNode::ZDomNode() : impl(nullptr) {}

ZDomNode::ZDomNode(ZDomNodePrivate *p) : impl(ref(p)) {}

ZDomNode::ZDomNode(const ZDomNode &other) : impl(ref(other.impl)) {}

ZDomNode &ZDomNode::operator=(const ZDomNode &other)
{
    ref(other.impl);
    ZDomNodePrivate *old = impl;
    impl = other.impl;
    ZDomNodePrivate::release(old);
    return *this;
}

ZDomNode::~ZDomNode()
{
    ZDomNodePrivate::release(impl);
}

ZString ZDomNode::nodeName() const
{
    if (!impl)
        return ZString();
    if (!impl->prefix.isEmpty())
        return impl->prefix + ZLatin1Char(':') + impl->name;
    return impl->name;
}

ZString ZDomNode::nodeValue() const { return impl ? impl->value : ZString(); }

void ZDomNode::setNodeValue(const ZString &v)
{
    if (impl)
        impl->setNodeValue(v);
}

ZDomNode::NodeType ZDomNode::nodeType() const { return impl ? impl->nodeType() : NodeBase; }

ZDomNode ZDomNode::parentNode() const { return ZDomNode(impl ? impl->parent() : nullptr); }

ZDomNodeList ZDomNode::childNodes() const
{
    if (!impl)
        return ZDomNodeList();
    auto *l = new ZDomNodeListPrivate(impl);
    ZDomNodeList list(l);
    l->ref.deref();
    return list;
}

ZDomNode ZDomNode::firstChild() const { return ZDomNode(impl ? impl->first : nullptr); }
ZDomNode ZDomNode::lastChild() const { return ZDomNode(impl ? impl->last : nullptr); }
ZDomNode ZDomNode::previousSibling() const { return ZDomNode(impl ? impl->prev : nullptr); }
ZDomNode ZDomNode::nextSibling() const { return ZDomNode(impl ? impl->next : nullptr); }

ZDomNamedNodeMap ZDomNode::attributes() const
{
    if (!impl || !impl->isElement())
        return ZDomNamedNodeMap();
    return ZDomNamedNodeMap(static_cast<ZDomElementPrivate *>(impl)->attributes);
}

ZDomDocument ZDomNode::ownerDocument() const
{
    return ZDomDocument(impl ? impl->ownerDocument() : nullptr);
}

ZDomNode ZDomNode::cloneNode(bool deep) const
{
    return ZDomNode(impl ? impl->cloneNode(deep) : nullptr);
}

void ZDomNode::normalize()
{
    if (impl)
        impl->normalize();
}

bool ZDomNode::isSupported(const ZString &feature, const ZString &version) const
{
    ZDomImplementation i;
    return i.hasFeature(feature, version);
}

ZString ZDomNode::namespaceURI() const { return impl ? impl->namespaceURI : ZString(); }
ZString ZDomNode::prefix() const { return impl ? impl->prefix : ZString(); }

void ZDomNode::setPrefix(const ZString &pre)
{
    if (impl && !impl->prefix.isNull() && (impl->isAttr() || impl->isElement()))
        impl->prefix = pre;
}

ZString ZDomNode::localName() const
{
    if (!impl || impl->createdWithoutNamespaces)
        return ZString();
    return impl->name;
}

bool ZDomNode::hasAttributes() const
{
    return impl && impl->isElement() && static_cast<ZDomElementPrivate *>(impl)->attributes->length() > 0;
}

ZDomNode ZDomNode::insertBefore(const ZDomNode &newChild, const ZDomNode &refChild)
{
    return ZDomNode(impl ? impl->insertBefore(newChild.impl, refChild.impl) : nullptr);
}

ZDomNode ZDomNode::insertAfter(const ZDomNode &newChild, const ZDomNode &refChild)
{
    return ZDomNode(impl ? impl->insertAfter(newChild.impl, refChild.impl) : nullptr);
}

ZDomNode ZDomNode::replaceChild(const ZDomNode &newChild, const ZDomNode &oldChild)
{
    if (!impl || !newChild.impl || !oldChild.impl)
        return ZDomNode();
    return ZDomNode(impl->replaceChild(newChild.impl, oldChild.impl));
}

ZDomNode ZDomNode::removeChild(const ZDomNode &oldChild)
{
    if (!impl || !oldChild.impl)
        return ZDomNode();
    return ZDomNode(impl->removeChild(oldChild.impl));
}

ZDomNode ZDomNode::appendChild(const ZDomNode &newChild)
{
    if (!impl) {
        zWarning("Calling appendChild() on a null node does nothing.");
        return ZDomNode();
    }
    return ZDomNode(impl->appendChild(newChild.impl));
}

bool ZDomNode::hasChildNodes() const { return impl && impl->first; }
bool ZDomNode::isNull() const { return impl == nullptr; }

void ZDomNode::clear()
{
    ZDomNodePrivate *old = impl;
    impl = nullptr;
    ZDomNodePrivate::release(old);
}

ZDomNode ZDomNode::namedItem(const ZString &name) const
{
    return ZDomNode(impl ? impl->namedItem(name) : nullptr);
}

int ZDomNode::lineNumber() const { return impl ? impl->lineNumber : -1; }
int ZDomNode::columnNumber() const { return impl ? impl->columnNumber : -1; }

#define ZDOM_KIND(Is, To, Class, test)                                                                 \
    bool ZDomNode::Is() const { return impl && impl->test(); }                                         \
    Class ZDomNode::To() const { return Class(impl && impl->test() ? impl : nullptr); }

ZDOM_KIND(isAttr, toAttr, ZDomAttr, isAttr)
ZDOM_KIND(isCDATASection, toCDATASection, ZDomCDATASection, isCDATASection)
ZDOM_KIND(isDocumentFragment, toDocumentFragment, ZDomDocumentFragment, isDocumentFragment)
ZDOM_KIND(isDocument, toDocument, ZDomDocument, isDocument)
ZDOM_KIND(isDocumentType, toDocumentType, ZDomDocumentType, isDocumentType)
ZDOM_KIND(isElement, toElement, ZDomElement, isElement)
ZDOM_KIND(isEntityReference, toEntityReference, ZDomEntityReference, isEntityReference)
ZDOM_KIND(isText, toText, ZDomText, isText)
ZDOM_KIND(isEntity, toEntity, ZDomEntity, isEntity)
ZDOM_KIND(isNotation, toNotation, ZDomNotation, isNotation)
ZDOM_KIND(isProcessingInstruction, toProcessingInstruction, ZDomProcessingInstruction, isProcessingInstruction)
ZDOM_KIND(isCharacterData, toCharacterData, ZDomCharacterData, isCharacterData)
ZDOM_KIND(isComment, toComment, ZDomComment, isComment)

#undef ZDOM_KIND

namespace {

enum class Step { FirstChild, LastChild, Next, Previous };

ZDomElement findElement(ZDomNodePrivate *impl, Step start, const ZString &tagName)
{
    if (!impl)
        return ZDomElement();
    ZDomNodePrivate *p = start == Step::FirstChild ? impl->first
        : start == Step::LastChild                 ? impl->last
        : start == Step::Next                      ? impl->next
                                                   : impl->prev;
    const bool forward = start == Step::FirstChild || start == Step::Next;
    for (; p; p = forward ? p->next : p->prev) {
        if (p->isElement() && (tagName.isEmpty() || p->name == tagName))
            return ZDomElement(p);
    }
    return ZDomElement();
}

} // namespace

ZDomElement ZDomNode::firstChildElement(const ZString &tagName) const
{
    return findElement(impl, Step::FirstChild, tagName);
}

ZDomElement ZDomNode::lastChildElement(const ZString &tagName) const
{
    return findElement(impl, Step::LastChild, tagName);
}

ZDomElement ZDomNode::nextSiblingElement(const ZString &tagName) const
{
    return findElement(impl, Step::Next, tagName);
}

ZDomElement ZDomNode::previousSiblingElement(const ZString &tagName) const
{
    return findElement(impl, Step::Previous, tagName);
}

// ---- ZDomNodeList

ZDomNodeList::ZDomNodeList() : impl(nullptr) {}

ZDomNodeList::ZDomNodeList(ZDomNodeListPrivate *p) : impl(ref(p)) {}

ZDomNodeList::ZDomNodeList(const ZDomNodeList &other) : impl(ref(other.impl)) {}

ZDomNodeList &ZDomNodeList::operator=(const ZDomNodeList &other)
{
    assignRecord(impl, other.impl);
    return *this;
}

ZDomNodeList::~ZDomNodeList()
{
    dropRecord(impl);
}

bool ZDomNodeList::operator==(const ZDomNodeList &other) const
{
    if (impl == other.impl)
        return true;
    if (!impl || !other.impl)
        return false;
    return impl->root == other.impl->root && impl->tagName == other.impl->tagName;
}

ZDomNode ZDomNodeList::item(int index) const
{
    if (!impl || !impl->maybeRefresh() || index < 0 || size_t(index) >= impl->items.size())
        return ZDomNode();
    return ZDomNode(impl->items[size_t(index)]);
}

int ZDomNodeList::length() const
{
    if (!impl || !impl->maybeRefresh())
        return 0;
    return int(impl->items.size());
}

// ---- ZDomNamedNodeMap

ZDomNamedNodeMap::ZDomNamedNodeMap() : impl(nullptr) {}

ZDomNamedNodeMap::ZDomNamedNodeMap(ZDomNamedNodeMapPrivate *p) : impl(ref(p)) {}

ZDomNamedNodeMap::ZDomNamedNodeMap(const ZDomNamedNodeMap &other) : impl(ref(other.impl)) {}

ZDomNamedNodeMap &ZDomNamedNodeMap::operator=(const ZDomNamedNodeMap &other)
{
    assignRecord(impl, other.impl);
    return *this;
}

ZDomNamedNodeMap::~ZDomNamedNodeMap()
{
    dropRecord(impl);
}

ZDomNode ZDomNamedNodeMap::namedItem(const ZString &name) const
{
    return ZDomNode(impl ? impl->namedItem(name) : nullptr);
}

ZDomNode ZDomNamedNodeMap::setNamedItem(const ZDomNode &newNode)
{
    return ZDomNode(impl ? impl->setNamedItem(newNode.privateNode()) : nullptr);
}

ZDomNode ZDomNamedNodeMap::removeNamedItem(const ZString &name)
{
    if (!impl)
        return ZDomNode();
    // The removed node comes back in a handle before the map's counts go.
    ZDomNodePrivate *p = impl->namedItem(name);
    ZDomNode keep(p);
    return ZDomNode(impl->removeNamedItem(name));
}

ZDomNode ZDomNamedNodeMap::item(int index) const
{
    return ZDomNode(impl ? impl->item(index) : nullptr);
}

ZDomNode ZDomNamedNodeMap::namedItemNS(const ZString &nsURI, const ZString &localName) const
{
    return ZDomNode(impl ? impl->namedItemNS(nsURI, localName) : nullptr);
}

ZDomNode ZDomNamedNodeMap::setNamedItemNS(const ZDomNode &newNode)
{
    return ZDomNode(impl ? impl->setNamedItemNS(newNode.privateNode()) : nullptr);
}

ZDomNode ZDomNamedNodeMap::removeNamedItemNS(const ZString &nsURI, const ZString &localName)
{
    if (!impl)
        return ZDomNode();
    ZDomNodePrivate *p = impl->namedItemNS(nsURI, localName);
    if (!p)
        return ZDomNode();
    ZDomNode keep(p);
    if (impl->forwardsToOwner)
        return ZDomNode(impl->removeNamedItem(p->nodeName()));
    // Only the attribute of that namespace leaves, not others sharing its local name.
    impl->removeEntry(p);
    return keep;
}

int ZDomNamedNodeMap::length() const { return impl ? impl->length() : 0; }
bool ZDomNamedNodeMap::contains(const ZString &name) const { return impl && impl->contains(name); }

// ---- node kinds

ZString ZDomDocumentType::name() const { return impl ? impl->nodeName() : ZString(); }

ZDomNamedNodeMap ZDomDocumentType::entities() const
{
    return ZDomNamedNodeMap(impl ? static_cast<ZDomDocumentTypePrivate *>(impl)->entities : nullptr);
}

ZDomNamedNodeMap ZDomDocumentType::notations() const
{
    return ZDomNamedNodeMap(impl ? static_cast<ZDomDocumentTypePrivate *>(impl)->notations : nullptr);
}

ZDomDocumentType::ZDomDocumentType() = default;

ZString ZDomDocumentType::publicId() const
{
    return impl ? static_cast<ZDomDocumentTypePrivate *>(impl)->publicId : ZString();
}

ZString ZDomDocumentType::systemId() const
{
    return impl ? static_cast<ZDomDocumentTypePrivate *>(impl)->systemId : ZString();
}

ZString ZDomDocumentType::internalSubset() const
{
    return impl ? static_cast<ZDomDocumentTypePrivate *>(impl)->internalSubset : ZString();
}

static ZDomCharacterDataPrivate *cd(ZDomNodePrivate *p) { return static_cast<ZDomCharacterDataPrivate *>(p); }

ZString ZDomCharacterData::substringData(unsigned long offset, unsigned long count)
{
    return impl ? cd(impl)->substringData(offset, count) : ZString();
}

void ZDomCharacterData::appendData(const ZString &arg)
{
    if (impl)
        cd(impl)->appendData(arg);
}

void ZDomCharacterData::insertData(unsigned long offset, const ZString &arg)
{
    if (impl)
        cd(impl)->insertData(offset, arg);
}

void ZDomCharacterData::deleteData(unsigned long offset, unsigned long count)
{
    if (impl)
        cd(impl)->deleteData(offset, count);
}

void ZDomCharacterData::replaceData(unsigned long offset, unsigned long count, const ZString &arg)
{
    if (impl)
        cd(impl)->replaceData(offset, count, arg);
}

int ZDomCharacterData::length() const { return impl ? cd(impl)->dataLength() : 0; }
ZString ZDomCharacterData::data() const { return impl ? impl->nodeValue() : ZString(); }

void ZDomCharacterData::setData(const ZString &d)
{
    if (impl)
        impl->setNodeValue(d);
}

ZDomNode::NodeType ZDomCharacterData::nodeType() const
{
    return impl ? impl->nodeType() : NodeCharacterData;
}

ZDomText ZDomText::splitText(int offset)
{
    if (!impl)
        return ZDomText();
    return ZDomText(static_cast<ZDomTextPrivate *>(impl)->splitText(offset));
}

ZString ZDomAttr::name() const { return impl ? impl->nodeName() : ZString(); }
bool ZDomAttr::specified() const { return impl && static_cast<ZDomAttrPrivate *>(impl)->specified; }

ZDomElement ZDomAttr::ownerElement() const
{
    if (!impl || !impl->parent() || !impl->parent()->isElement())
        return ZDomElement();
    return ZDomElement(impl->parent());
}

ZString ZDomAttr::value() const { return impl ? impl->nodeValue() : ZString(); }

void ZDomAttr::setValue(const ZString &v)
{
    if (!impl)
        return;
    impl->setNodeValue(v);
    static_cast<ZDomAttrPrivate *>(impl)->specified = true;
}

static ZDomElementPrivate *el(ZDomNodePrivate *p) { return static_cast<ZDomElementPrivate *>(p); }

ZString ZDomElement::attribute(const ZString &name, const ZString &defValue) const
{
    return impl ? el(impl)->attribute(name, defValue) : defValue;
}

void ZDomElement::setAttribute(const ZString &name, const ZString &value)
{
    if (impl)
        el(impl)->setAttribute(name, value);
}

void ZDomElement::setAttribute(const ZString &name, zlonglong value)
{
    setAttribute(name, ZString::number(value));
}

void ZDomElement::setAttribute(const ZString &name, zulonglong value)
{
    setAttribute(name, ZString::number(value));
}

void ZDomElement::setAttribute(const ZString &name, float value)
{
    setAttribute(name, ZString::number(double(value), 'g', 6));
}

void ZDomElement::setAttribute(const ZString &name, double value)
{
    char buf[256];
    const int n = std::snprintf(buf, sizeof buf, "%.16g", value);
    setAttribute(name, n > 0 ? ZString::fromLatin1(buf) : ZString::number(value, 'g', 6));
}

void ZDomElement::removeAttribute(const ZString &name)
{
    if (impl)
        el(impl)->removeAttribute(name);
}

ZDomAttr ZDomElement::attributeNode(const ZString &name)
{
    return ZDomAttr(impl ? el(impl)->attributeNode(name) : nullptr);
}

ZDomAttr ZDomElement::setAttributeNode(const ZDomAttr &newAttr)
{
    if (!impl || newAttr.isNull())
        return ZDomAttr();
    return ZDomAttr(el(impl)->setAttributeNode(static_cast<ZDomAttrPrivate *>(newAttr.privateNode())));
}

ZDomAttr ZDomElement::removeAttributeNode(const ZDomAttr &oldAttr)
{
    if (!impl || oldAttr.isNull())
        return ZDomAttr();
    ZDomAttr keep(el(impl)->attributeNode(oldAttr.name()));
    return ZDomAttr(el(impl)->removeAttributeNode(static_cast<ZDomAttrPrivate *>(oldAttr.privateNode())));
}

ZDomNodeList ZDomElement::elementsByTagName(const ZString &tagname) const
{
    auto *l = new ZDomNodeListPrivate(impl, tagname.isNull() ? ZString(ZLatin1String("")) : tagname);
    ZDomNodeList list(l);
    l->ref.deref();
    return list;
}

bool ZDomElement::hasAttribute(const ZString &name) const { return impl && el(impl)->hasAttribute(name); }

ZString ZDomElement::attributeNS(const ZString nsURI, const ZString &localName, const ZString &defValue) const
{
    return impl ? el(impl)->attributeNS(nsURI, localName, defValue) : defValue;
}

void ZDomElement::setAttributeNS(const ZString nsURI, const ZString &qName, const ZString &value)
{
    if (impl)
        el(impl)->setAttributeNS(nsURI, qName, value);
}

void ZDomElement::setAttributeNS(const ZString nsURI, const ZString &qName, zlonglong value)
{
    setAttributeNS(nsURI, qName, ZString::number(value));
}

void ZDomElement::setAttributeNS(const ZString nsURI, const ZString &qName, zulonglong value)
{
    setAttributeNS(nsURI, qName, ZString::number(value));
}

void ZDomElement::setAttributeNS(const ZString nsURI, const ZString &qName, double value)
{
    setAttributeNS(nsURI, qName, ZString::number(value, 'g', 6));
}

void ZDomElement::removeAttributeNS(const ZString &nsURI, const ZString &localName)
{
    if (!impl)
        return;
    ZDomNodePrivate *n = el(impl)->attributeNodeNS(nsURI, localName);
    if (n)
        el(impl)->attributes->removeEntry(n);
}

ZDomAttr ZDomElement::attributeNodeNS(const ZString &nsURI, const ZString &localName)
{
    return ZDomAttr(impl ? el(impl)->attributeNodeNS(nsURI, localName) : nullptr);
}

ZDomAttr ZDomElement::setAttributeNodeNS(const ZDomAttr &newAttr)
{
    if (!impl || newAttr.isNull())
        return ZDomAttr();
    return ZDomAttr(el(impl)->setAttributeNodeNS(static_cast<ZDomAttrPrivate *>(newAttr.privateNode())));
}

ZDomNodeList ZDomElement::elementsByTagNameNS(const ZString &nsURI, const ZString &localName) const
{
    auto *l = new ZDomNodeListPrivate(impl, localName.isNull() ? ZString(ZLatin1String("")) : localName,
                                      nsURI.isNull() ? ZString(ZLatin1String("")) : nsURI);
    ZDomNodeList list(l);
    l->ref.deref();
    return list;
}

bool ZDomElement::hasAttributeNS(const ZString &nsURI, const ZString &localName) const
{
    return impl && el(impl)->hasAttributeNS(nsURI, localName);
}

ZString ZDomElement::tagName() const { return impl ? impl->nodeName() : ZString(); }

void ZDomElement::setTagName(const ZString &name)
{
    if (impl)
        impl->name = name;
}

ZDomNamedNodeMap ZDomElement::attributes() const
{
    return ZDomNamedNodeMap(impl ? el(impl)->attributes : nullptr);
}

ZString ZDomElement::text() const { return impl ? el(impl)->text() : ZString(); }

ZString ZDomNotation::publicId() const
{
    return impl ? static_cast<ZDomNotationPrivate *>(impl)->publicId : ZString();
}

ZString ZDomNotation::systemId() const
{
    return impl ? static_cast<ZDomNotationPrivate *>(impl)->systemId : ZString();
}

ZString ZDomEntity::publicId() const
{
    return impl ? static_cast<ZDomEntityPrivate *>(impl)->publicId : ZString();
}

ZString ZDomEntity::systemId() const
{
    return impl ? static_cast<ZDomEntityPrivate *>(impl)->systemId : ZString();
}

ZString ZDomEntity::notationName() const
{
    return impl ? static_cast<ZDomEntityPrivate *>(impl)->notationName : ZString();
}

ZString ZDomProcessingInstruction::target() const { return impl ? impl->nodeName() : ZString(); }
ZString ZDomProcessingInstruction::data() const { return impl ? impl->nodeValue() : ZString(); }

void ZDomProcessingInstruction::setData(const ZString &d)
{
    if (impl)
        impl->setNodeValue(d);
}
