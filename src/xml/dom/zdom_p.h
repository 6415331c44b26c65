#ifndef ZDOM_P_H
#define ZDOM_P_H

#include "xml/dom/zdom.h"
#include "xml/sax/zxmldefaulthandler.h"
#include "corelib/thread/zatomic.h"

#include <vector>

class ZTextStream;
class ZXmlSimpleReader;
class ZDomNamedNodeMapPrivate;

class ZDomImplementationPrivate
{
public:
    ZBasicAtomicInt ref = 1;
};

// Counts live in the node: handles, the parent (per linked child), an owning attribute map
// (per entry), a node list (its root), a document (its type and implementation). A node that
// is not in a child list also holds its owner document, so the document outlives it.
class ZDomNodePrivate
{
public:
    ZDomNodePrivate(ZDomDocumentPrivate *doc, ZDomNodePrivate *parent = nullptr);
    ZDomNodePrivate(ZDomNodePrivate *source, bool deep);
    virtual ~ZDomNodePrivate();

    ZString nodeName() const { return name; }
    ZString nodeValue() const { return value; }
    virtual void setNodeValue(const ZString &v) { value = v; }

    ZDomDocumentPrivate *ownerDocument();
    // Owner without a parent; takes a count on the document and gives back any held one.
    void setOwnerDocument(ZDomDocumentPrivate *doc);
    void setParent(ZDomNodePrivate *p);
    ZDomNodePrivate *parent() const { return hasParent ? owner : nullptr; }
    // What removal and a parent's destruction leave: no parent, no siblings, held by doc.
    void detach(ZDomDocumentPrivate *doc);

    ZDomNodePrivate *namedItem(const ZString &n);

    virtual ZDomNodePrivate *insertBefore(ZDomNodePrivate *newChild, ZDomNodePrivate *refChild);
    virtual ZDomNodePrivate *insertAfter(ZDomNodePrivate *newChild, ZDomNodePrivate *refChild);
    virtual ZDomNodePrivate *replaceChild(ZDomNodePrivate *newChild, ZDomNodePrivate *oldChild);
    virtual ZDomNodePrivate *removeChild(ZDomNodePrivate *oldChild);
    virtual ZDomNodePrivate *appendChild(ZDomNodePrivate *newChild);

    // A copy with no children and a count of one; cloneNode adds the children without recursion.
    virtual ZDomNodePrivate *cloneShallow() = 0;
    ZDomNodePrivate *cloneNode(bool deep = true);
    // The copy with a count of one and no owner yet.
    ZDomNodePrivate *cloneTree(bool deep);
    void normalize();
    virtual void clear();

    virtual ZDomNode::NodeType nodeType() const { return ZDomNode::NodeBase; }
    virtual void save(ZTextStream &s, int depth, int indent) const;

    void setSourcePosition(int line, int column) { lineNumber = line; columnNumber = column; }

    bool isAttr() const { return nodeType() == ZDomNode::NodeAttribute; }
    bool isCDATASection() const { return nodeType() == ZDomNode::NodeCDataSection; }
    bool isDocumentFragment() const { return nodeType() == ZDomNode::NodeDocumentFragment; }
    bool isDocument() const { return nodeType() == ZDomNode::NodeDocument; }
    bool isDocumentType() const { return nodeType() == ZDomNode::NodeDocumentType; }
    bool isElement() const { return nodeType() == ZDomNode::NodeElement; }
    bool isEntityReference() const { return nodeType() == ZDomNode::NodeEntityReference; }
    bool isText() const
    {
        const ZDomNode::NodeType t = nodeType();
        return t == ZDomNode::NodeText || t == ZDomNode::NodeCDataSection;
    }
    bool isEntity() const { return nodeType() == ZDomNode::NodeEntity; }
    bool isNotation() const { return nodeType() == ZDomNode::NodeNotation; }
    bool isProcessingInstruction() const { return nodeType() == ZDomNode::NodeProcessingInstruction; }
    bool isCharacterData() const
    {
        const ZDomNode::NodeType t = nodeType();
        return t == ZDomNode::NodeText || t == ZDomNode::NodeComment || t == ZDomNode::NodeCharacterData;
    }
    bool isComment() const { return nodeType() == ZDomNode::NodeComment; }

    // Internal links without checks, for the builders that know the node is fresh.
    void linkLast(ZDomNodePrivate *child);
    void spliceAfter(ZDomNodePrivate *runFirst, ZDomNodePrivate *runLast, ZDomNodePrivate *after);
    ZDomNodePrivate *insertNear(ZDomNodePrivate *newChild, ZDomNodePrivate *refChild, bool afterRef);
    void bumpTreeVersion(ZDomDocumentPrivate *doc);

    // Gives back one count; the last one destroys the node (subtrees without recursion).
    static void release(ZDomNodePrivate *n);

    ZBasicAtomicInt ref = 1;
    ZDomNodePrivate *prev = nullptr;
    ZDomNodePrivate *next = nullptr;
    ZDomNodePrivate *owner = nullptr;
    ZDomNodePrivate *first = nullptr;
    ZDomNodePrivate *last = nullptr;

    ZString name;
    ZString value;
    ZString prefix;
    ZString namespaceURI;
    bool createdWithoutNamespaces = true;
    bool hasParent = false;
    bool holdsOwner = false;

    int lineNumber = -1;
    int columnNumber = -1;

private:
    void releaseChildren(ZDomDocumentPrivate *survivorsDoc, bool keepParentLink);
    bool refuses(ZDomNodePrivate *newChild, ZDomNodePrivate *refChild) const;
};

class ZDomNodeListPrivate
{
public:
    ZDomNodeListPrivate(ZDomNodePrivate *root, const ZString &tagName = ZString(),
                        const ZString &namespaceURI = ZString());
    ~ZDomNodeListPrivate();
    bool maybeRefresh();
    void refresh();

    ZBasicAtomicInt ref = 1;
    ZDomNodePrivate *root;
    ZString tagName;
    ZString nsURI;
    std::vector<ZDomNodePrivate *> items;
    int snapshotVersion = 0;
};

class ZDomNamedNodeMapPrivate
{
public:
    explicit ZDomNamedNodeMapPrivate(ZDomNodePrivate *owner) : ownerNode(owner) {}
    ~ZDomNamedNodeMapPrivate();

    ZDomNodePrivate *namedItem(const ZString &name) const;
    ZDomNodePrivate *namedItemNS(const ZString &nsURI, const ZString &localName) const;
    ZDomNodePrivate *setNamedItem(ZDomNodePrivate *node);
    ZDomNodePrivate *setNamedItemNS(ZDomNodePrivate *node);
    ZDomNodePrivate *removeNamedItem(const ZString &name);
    // Takes out exactly this node (an entry of a forwarding map leaving with its child).
    void removeEntry(ZDomNodePrivate *node);
    void removeEntriesNamed(const ZString &name);
    void addEntry(ZDomNodePrivate *node) { entries.push_back(node); }
    ZDomNodePrivate *item(int index) const;
    int length() const { return int(entries.size()); }
    bool contains(const ZString &name) const { return namedItem(name) != nullptr; }
    bool containsNS(const ZString &nsURI, const ZString &localName) const
    {
        return namedItemNS(nsURI, localName) != nullptr;
    }
    ZDomNamedNodeMapPrivate *clone(ZDomNodePrivate *newOwner) const;
    void clearEntries();

    ZBasicAtomicInt ref = 1;
    // Insertion order; lookups by name take the latest entry.
    std::vector<ZDomNodePrivate *> entries;
    // Cleared when the owner goes, so a map handle that outlives it turns inert.
    ZDomNodePrivate *ownerNode;
    bool forwardsToOwner = false;
};

class ZDomDocumentTypePrivate : public ZDomNodePrivate
{
public:
    ZDomDocumentTypePrivate(ZDomDocumentPrivate *doc, ZDomNodePrivate *parent = nullptr);
    ~ZDomDocumentTypePrivate() override;

    ZDomNodePrivate *insertBefore(ZDomNodePrivate *newChild, ZDomNodePrivate *refChild) override;
    ZDomNodePrivate *insertAfter(ZDomNodePrivate *newChild, ZDomNodePrivate *refChild) override;
    ZDomNodePrivate *replaceChild(ZDomNodePrivate *newChild, ZDomNodePrivate *oldChild) override;
    ZDomNodePrivate *removeChild(ZDomNodePrivate *oldChild) override;
    ZDomNodePrivate *appendChild(ZDomNodePrivate *newChild) override;
    ZDomNodePrivate *cloneShallow() override;
    ZDomNode::NodeType nodeType() const override { return ZDomNode::NodeDocumentType; }
    void save(ZTextStream &s, int depth, int indent) const override;

    void enter(ZDomNodePrivate *node);
    void rebuildMaps();

    ZDomNamedNodeMapPrivate *entities;
    ZDomNamedNodeMapPrivate *notations;
    ZString publicId;
    ZString systemId;
    ZString internalSubset;
};

class ZDomDocumentFragmentPrivate : public ZDomNodePrivate
{
public:
    using ZDomNodePrivate::ZDomNodePrivate;
    ZDomDocumentFragmentPrivate(ZDomDocumentPrivate *doc, ZDomNodePrivate *parent = nullptr)
        : ZDomNodePrivate(doc, parent) { name = ZString(ZLatin1String("#document-fragment")); }
    ZDomNodePrivate *cloneShallow() override { return new ZDomDocumentFragmentPrivate(this, false); }
    ZDomNode::NodeType nodeType() const override { return ZDomNode::NodeDocumentFragment; }
};

class ZDomCharacterDataPrivate : public ZDomNodePrivate
{
public:
    using ZDomNodePrivate::ZDomNodePrivate;
    ZDomCharacterDataPrivate(ZDomDocumentPrivate *doc, ZDomNodePrivate *parent, const ZString &data)
        : ZDomNodePrivate(doc, parent)
    {
        value = data;
        name = ZString(ZLatin1String("#character-data"));
    }
    int dataLength() const { return value.length(); }
    ZString substringData(unsigned long offset, unsigned long count) const;
    void appendData(const ZString &arg) { value += arg; }
    void insertData(unsigned long offset, const ZString &arg);
    void deleteData(unsigned long offset, unsigned long count);
    void replaceData(unsigned long offset, unsigned long count, const ZString &arg);
    ZDomNodePrivate *cloneShallow() override { return new ZDomCharacterDataPrivate(this, false); }
    ZDomNode::NodeType nodeType() const override { return ZDomNode::NodeCharacterData; }
};

class ZDomTextPrivate : public ZDomCharacterDataPrivate
{
public:
    using ZDomCharacterDataPrivate::ZDomCharacterDataPrivate;
    ZDomTextPrivate(ZDomDocumentPrivate *doc, ZDomNodePrivate *parent, const ZString &data)
        : ZDomCharacterDataPrivate(doc, parent, data) { name = ZString(ZLatin1String("#text")); }
    ZDomTextPrivate *splitText(int offset);
    ZDomNodePrivate *cloneShallow() override { return new ZDomTextPrivate(this, false); }
    ZDomNode::NodeType nodeType() const override { return ZDomNode::NodeText; }
    void save(ZTextStream &s, int depth, int indent) const override;
};

class ZDomCDATASectionPrivate : public ZDomTextPrivate
{
public:
    using ZDomTextPrivate::ZDomTextPrivate;
    ZDomCDATASectionPrivate(ZDomDocumentPrivate *doc, ZDomNodePrivate *parent, const ZString &data)
        : ZDomTextPrivate(doc, parent, data) { name = ZString(ZLatin1String("#cdata-section")); }
    ZDomNodePrivate *cloneShallow() override { return new ZDomCDATASectionPrivate(this, false); }
    ZDomNode::NodeType nodeType() const override { return ZDomNode::NodeCDataSection; }
    void save(ZTextStream &s, int depth, int indent) const override;
};

class ZDomCommentPrivate : public ZDomCharacterDataPrivate
{
public:
    using ZDomCharacterDataPrivate::ZDomCharacterDataPrivate;
    ZDomCommentPrivate(ZDomDocumentPrivate *doc, ZDomNodePrivate *parent, const ZString &data)
        : ZDomCharacterDataPrivate(doc, parent, data) { name = ZString(ZLatin1String("#comment")); }
    ZDomNodePrivate *cloneShallow() override { return new ZDomCommentPrivate(this, false); }
    ZDomNode::NodeType nodeType() const override { return ZDomNode::NodeComment; }
    void save(ZTextStream &s, int depth, int indent) const override;
};

class ZDomAttrPrivate : public ZDomNodePrivate
{
public:
    ZDomAttrPrivate(ZDomDocumentPrivate *doc, ZDomNodePrivate *parent, const ZString &name);
    ZDomAttrPrivate(ZDomDocumentPrivate *doc, ZDomNodePrivate *parent, const ZString &nsURI,
                    const ZString &qName);
    ZDomAttrPrivate(ZDomAttrPrivate *source, bool deep) : ZDomNodePrivate(source, deep), specified(source->specified) {}
    void setNodeValue(const ZString &v) override;
    ZDomNodePrivate *cloneShallow() override { return new ZDomAttrPrivate(this, false); }
    ZDomNode::NodeType nodeType() const override { return ZDomNode::NodeAttribute; }
    void save(ZTextStream &s, int depth, int indent) const override;

    bool specified = false;
};

class ZDomElementPrivate : public ZDomNodePrivate
{
public:
    ZDomElementPrivate(ZDomDocumentPrivate *doc, ZDomNodePrivate *parent, const ZString &name);
    ZDomElementPrivate(ZDomDocumentPrivate *doc, ZDomNodePrivate *parent, const ZString &nsURI,
                       const ZString &qName);
    ZDomElementPrivate(ZDomElementPrivate *source, bool deep);
    ~ZDomElementPrivate() override;

    ZString attribute(const ZString &name, const ZString &defValue) const;
    ZString attributeNS(const ZString &nsURI, const ZString &localName, const ZString &defValue) const;
    void setAttribute(const ZString &name, const ZString &value);
    void setAttributeNS(const ZString &nsURI, const ZString &qName, const ZString &newValue);
    void removeAttribute(const ZString &name);
    ZDomAttrPrivate *attributeNode(const ZString &name);
    ZDomAttrPrivate *attributeNodeNS(const ZString &nsURI, const ZString &localName);
    ZDomAttrPrivate *setAttributeNode(ZDomAttrPrivate *newAttr);
    ZDomAttrPrivate *setAttributeNodeNS(ZDomAttrPrivate *newAttr);
    ZDomAttrPrivate *removeAttributeNode(ZDomAttrPrivate *oldAttr);
    bool hasAttribute(const ZString &name) const { return attributes->contains(name); }
    bool hasAttributeNS(const ZString &nsURI, const ZString &localName) const
    {
        return attributes->containsNS(nsURI, localName);
    }
    ZString text() const;

    ZDomNodePrivate *cloneShallow() override { return new ZDomElementPrivate(this, false); }
    ZDomNode::NodeType nodeType() const override { return ZDomNode::NodeElement; }
    void save(ZTextStream &s, int depth, int indent) const override;

    ZDomNamedNodeMapPrivate *attributes;
};

class ZDomNotationPrivate : public ZDomNodePrivate
{
public:
    ZDomNotationPrivate(ZDomDocumentPrivate *doc, ZDomNodePrivate *parent, const ZString &name,
                        const ZString &pub, const ZString &sys);
    ZDomNotationPrivate(ZDomNotationPrivate *source, bool deep)
        : ZDomNodePrivate(source, deep), systemId(source->systemId), publicId(source->publicId) {}
    ZDomNodePrivate *cloneShallow() override { return new ZDomNotationPrivate(this, false); }
    ZDomNode::NodeType nodeType() const override { return ZDomNode::NodeNotation; }
    void save(ZTextStream &s, int depth, int indent) const override;

    ZString systemId;
    ZString publicId;
};

class ZDomEntityPrivate : public ZDomNodePrivate
{
public:
    ZDomEntityPrivate(ZDomDocumentPrivate *doc, ZDomNodePrivate *parent, const ZString &name,
                      const ZString &pub, const ZString &sys, const ZString &notation);
    ZDomEntityPrivate(ZDomEntityPrivate *source, bool deep)
        : ZDomNodePrivate(source, deep), systemId(source->systemId), publicId(source->publicId),
          notationName(source->notationName) {}
    ZDomNodePrivate *cloneShallow() override { return new ZDomEntityPrivate(this, false); }
    ZDomNode::NodeType nodeType() const override { return ZDomNode::NodeEntity; }
    void save(ZTextStream &s, int depth, int indent) const override;

    ZString systemId;
    ZString publicId;
    ZString notationName;
};

class ZDomEntityReferencePrivate : public ZDomNodePrivate
{
public:
    using ZDomNodePrivate::ZDomNodePrivate;
    ZDomEntityReferencePrivate(ZDomDocumentPrivate *doc, ZDomNodePrivate *parent, const ZString &name)
        : ZDomNodePrivate(doc, parent) { this->name = name; }
    ZDomNodePrivate *cloneShallow() override { return new ZDomEntityReferencePrivate(this, false); }
    ZDomNode::NodeType nodeType() const override { return ZDomNode::NodeEntityReference; }
    void save(ZTextStream &s, int depth, int indent) const override;
};

class ZDomProcessingInstructionPrivate : public ZDomNodePrivate
{
public:
    using ZDomNodePrivate::ZDomNodePrivate;
    ZDomProcessingInstructionPrivate(ZDomDocumentPrivate *doc, ZDomNodePrivate *parent,
                                     const ZString &target, const ZString &data)
        : ZDomNodePrivate(doc, parent)
    {
        name = target;
        value = data;
    }
    ZDomNodePrivate *cloneShallow() override { return new ZDomProcessingInstructionPrivate(this, false); }
    ZDomNode::NodeType nodeType() const override { return ZDomNode::NodeProcessingInstruction; }
    void save(ZTextStream &s, int depth, int indent) const override;
};

class ZDomDocumentPrivate : public ZDomNodePrivate
{
public:
    ZDomDocumentPrivate();
    explicit ZDomDocumentPrivate(const ZString &name);
    explicit ZDomDocumentPrivate(ZDomDocumentTypePrivate *dt);
    ZDomDocumentPrivate(ZDomDocumentPrivate *source, bool deep);
    ~ZDomDocumentPrivate() override;

    bool setContent(ZXmlInputSource *source, ZXmlReader *reader, ZXmlSimpleReader *ownReader,
                    ZString *errorMsg, int *errorLine, int *errorColumn);
    bool setContent(ZXmlInputSource *source, bool namespaceProcessing, ZString *errorMsg,
                    int *errorLine, int *errorColumn);

    ZDomElementPrivate *createElement(const ZString &tagName);
    ZDomElementPrivate *createElementNS(const ZString &nsURI, const ZString &qName);
    ZDomDocumentFragmentPrivate *createDocumentFragment();
    ZDomTextPrivate *createTextNode(const ZString &data);
    ZDomCommentPrivate *createComment(const ZString &data);
    ZDomCDATASectionPrivate *createCDATASection(const ZString &data);
    ZDomProcessingInstructionPrivate *createProcessingInstruction(const ZString &target, const ZString &data);
    ZDomAttrPrivate *createAttribute(const ZString &name);
    ZDomAttrPrivate *createAttributeNS(const ZString &nsURI, const ZString &qName);
    ZDomEntityReferencePrivate *createEntityReference(const ZString &name);
    ZDomNodePrivate *importNode(ZDomNodePrivate *importedNode, bool deep);

    ZDomElementPrivate *documentElement() const;
    void saveDocument(ZTextStream &s, int indent, ZDomNode::EncodingPolicy policy) const;

    ZDomNodePrivate *cloneShallow() override { return new ZDomDocumentPrivate(this, false); }
    void clear() override;
    ZDomNode::NodeType nodeType() const override { return ZDomNode::NodeDocument; }

    ZDomImplementationPrivate *impl = nullptr;
    ZDomDocumentTypePrivate *type = nullptr;
    int treeVersion = 1;
};

// Turns the reader's events into nodes of one document.
class ZDomHandler : public ZXmlDefaultHandler
{
public:
    ZDomHandler(ZDomDocumentPrivate *d, ZXmlSimpleReader *reader, bool namespaceProcessing);
    ~ZDomHandler() override;

    bool endDocument() override;
    bool startElement(const ZString &nsURI, const ZString &localName, const ZString &qName,
                      const ZXmlAttributes &atts) override;
    bool endElement(const ZString &nsURI, const ZString &localName, const ZString &qName) override;
    bool characters(const ZString &ch) override;
    bool processingInstruction(const ZString &target, const ZString &data) override;
    bool skippedEntity(const ZString &name) override;
    bool fatalError(const ZXmlParseException &exception) override;
    bool startCDATA() override;
    bool endCDATA() override;
    bool startEntity(const ZString &) override;
    bool endEntity(const ZString &) override;
    bool startDTD(const ZString &name, const ZString &publicId, const ZString &systemId) override;
    bool comment(const ZString &ch) override;
    bool externalEntityDecl(const ZString &name, const ZString &publicId, const ZString &systemId) override;
    bool notationDecl(const ZString &name, const ZString &publicId, const ZString &systemId) override;
    bool unparsedEntityDecl(const ZString &name, const ZString &publicId, const ZString &systemId,
                            const ZString &notationName) override;
    void setDocumentLocator(ZXmlLocator *locator) override;

    ZString errorMsg;
    int errorLine = 0;
    int errorColumn = 0;

private:
    void place(ZDomNodePrivate *n);

    ZDomDocumentPrivate *doc;
    ZDomNodePrivate *node;
    ZString entityName;
    bool cdata = false;
    bool nsProcessing;
    ZXmlLocator *locator = nullptr;
    ZXmlSimpleReader *reader;
};

namespace ZDomScreen {
// Each returns the screened text and sets ok under the process-wide invalid-data policy.
ZString xmlName(const ZString &name, bool *ok, bool namespaces);
ZString charData(const ZString &data, bool *ok);
ZString comment(const ZString &data, bool *ok);
ZString cdataSection(const ZString &data, bool *ok);
ZString piData(const ZString &data, bool *ok);
ZString publicId(const ZString &data, bool *ok);
ZString systemLiteral(const ZString &data, bool *ok);
void splitQualifiedName(const ZString &qName, ZString &prefix, ZString &name, bool hasURI);
}

#endif // ZDOM_P_H
