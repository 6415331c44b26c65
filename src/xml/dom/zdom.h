#ifndef ZDOM_H
#define ZDOM_H

#include "xml/zxmlglobal.h"
#include "corelib/text/zstring.h"

class ZByteArray;
class ZIODevice;
class ZTextStream;
class ZXmlInputSource;
class ZXmlReader;

class ZDomNodePrivate;
class ZDomDocumentPrivate;
class ZDomDocumentTypePrivate;
class ZDomNodeListPrivate;
class ZDomNamedNodeMapPrivate;
class ZDomImplementationPrivate;

class ZDomAttr;
class ZDomCDATASection;
class ZDomCharacterData;
class ZDomComment;
class ZDomDocument;
class ZDomDocumentFragment;
class ZDomDocumentType;
class ZDomElement;
class ZDomEntity;
class ZDomEntityReference;
class ZDomNamedNodeMap;
class ZDomNodeList;
class ZDomNotation;
class ZDomProcessingInstruction;
class ZDomText;

class Z_XML_EXPORT ZDomImplementation
{
public:
    enum InvalidDataPolicy { KeepInvalidData = 0, StripInvalidData = 1, RejectInvalidData = 2 };

    ZDomImplementation();
    ZDomImplementation(const ZDomImplementation &other);
    ZDomImplementation &operator=(const ZDomImplementation &other);
    ~ZDomImplementation();
    bool operator==(const ZDomImplementation &other) const { return impl == other.impl; }
    bool operator!=(const ZDomImplementation &other) const { return impl != other.impl; }

    bool hasFeature(const ZString &feature, const ZString &version) const;
    ZDomDocumentType createDocumentType(const ZString &qName, const ZString &publicId, const ZString &systemId);
    ZDomDocument createDocument(const ZString &nsURI, const ZString &qName, const ZDomDocumentType &doctype);
    bool isNull();

    // One setting for the whole process, read by every create operation.
    static InvalidDataPolicy invalidDataPolicy();
    static void setInvalidDataPolicy(InvalidDataPolicy policy);

private:
    explicit ZDomImplementation(ZDomImplementationPrivate *p);
    ZDomImplementationPrivate *impl;
    friend class ZDomDocument;
};

class Z_XML_EXPORT ZDomNode
{
public:
    enum NodeType {
        NodeElement = 1,
        NodeAttribute = 2,
        NodeText = 3,
        NodeCDataSection = 4,
        NodeEntityReference = 5,
        NodeEntity = 6,
        NodeProcessingInstruction = 7,
        NodeComment = 8,
        NodeDocument = 9,
        NodeDocumentType = 10,
        NodeDocumentFragment = 11,
        NodeNotation = 12,
        NodeBase = 21,
        NodeCharacterData = 22
    };
    enum EncodingPolicy { EncodingFromDeclaration = 1, EncodingFromStream = 2 };

    ZDomNode();
    ZDomNode(const ZDomNode &other);
    ZDomNode &operator=(const ZDomNode &other);
    bool operator==(const ZDomNode &other) const { return impl == other.impl; }
    bool operator!=(const ZDomNode &other) const { return impl != other.impl; }
    ~ZDomNode();

    ZDomNode insertBefore(const ZDomNode &newChild, const ZDomNode &refChild);
    ZDomNode insertAfter(const ZDomNode &newChild, const ZDomNode &refChild);
    ZDomNode replaceChild(const ZDomNode &newChild, const ZDomNode &oldChild);
    ZDomNode removeChild(const ZDomNode &oldChild);
    ZDomNode appendChild(const ZDomNode &newChild);
    bool hasChildNodes() const;
    ZDomNode cloneNode(bool deep = true) const;
    void normalize();
    bool isSupported(const ZString &feature, const ZString &version) const;

    ZString nodeName() const;
    NodeType nodeType() const;
    ZDomNode parentNode() const;
    ZDomNodeList childNodes() const;
    ZDomNode firstChild() const;
    ZDomNode lastChild() const;
    ZDomNode previousSibling() const;
    ZDomNode nextSibling() const;
    ZDomNamedNodeMap attributes() const;
    ZDomDocument ownerDocument() const;
    ZString namespaceURI() const;
    ZString localName() const;
    bool hasAttributes() const;

    ZString nodeValue() const;
    void setNodeValue(const ZString &value);
    ZString prefix() const;
    void setPrefix(const ZString &pre);

    bool isAttr() const;
    bool isCDATASection() const;
    bool isDocumentFragment() const;
    bool isDocument() const;
    bool isDocumentType() const;
    bool isElement() const;
    bool isEntityReference() const;
    bool isText() const;
    bool isEntity() const;
    bool isNotation() const;
    bool isProcessingInstruction() const;
    bool isCharacterData() const;
    bool isComment() const;

    ZDomNode namedItem(const ZString &name) const;
    bool isNull() const;
    void clear();

    ZDomAttr toAttr() const;
    ZDomCDATASection toCDATASection() const;
    ZDomDocumentFragment toDocumentFragment() const;
    ZDomDocument toDocument() const;
    ZDomDocumentType toDocumentType() const;
    ZDomElement toElement() const;
    ZDomEntityReference toEntityReference() const;
    ZDomText toText() const;
    ZDomEntity toEntity() const;
    ZDomNotation toNotation() const;
    ZDomProcessingInstruction toProcessingInstruction() const;
    ZDomCharacterData toCharacterData() const;
    ZDomComment toComment() const;

    void save(ZTextStream &stream, int indent, EncodingPolicy policy = EncodingFromDeclaration) const;

    ZDomElement firstChildElement(const ZString &tagName = ZString()) const;
    ZDomElement nextSiblingElement(const ZString &tagName = ZString()) const;
    ZDomElement lastChildElement(const ZString &tagName = ZString()) const;
    ZDomElement previousSiblingElement(const ZString &tagName = ZString()) const;

    int lineNumber() const;
    int columnNumber() const;

    // Library-internal: a handle on a private node (takes a count).
    explicit ZDomNode(ZDomNodePrivate *p);
    ZDomNodePrivate *privateNode() const { return impl; }

protected:
    ZDomNodePrivate *impl;
};

Z_XML_EXPORT ZTextStream &operator<<(ZTextStream &stream, const ZDomNode &node);

class Z_XML_EXPORT ZDomNodeList
{
public:
    ZDomNodeList();
    ZDomNodeList(const ZDomNodeList &other);
    ZDomNodeList &operator=(const ZDomNodeList &other);
    bool operator==(const ZDomNodeList &other) const;
    bool operator!=(const ZDomNodeList &other) const { return !operator==(other); }
    ~ZDomNodeList();

    ZDomNode item(int index) const;
    ZDomNode at(int index) const { return item(index); }
    int length() const;
    int count() const { return length(); }
    int size() const { return length(); }
    bool isEmpty() const { return length() == 0; }

    explicit ZDomNodeList(ZDomNodeListPrivate *p);

private:
    ZDomNodeListPrivate *impl;
};

class Z_XML_EXPORT ZDomNamedNodeMap
{
public:
    ZDomNamedNodeMap();
    ZDomNamedNodeMap(const ZDomNamedNodeMap &other);
    ZDomNamedNodeMap &operator=(const ZDomNamedNodeMap &other);
    bool operator==(const ZDomNamedNodeMap &other) const { return impl == other.impl; }
    bool operator!=(const ZDomNamedNodeMap &other) const { return impl != other.impl; }
    ~ZDomNamedNodeMap();

    ZDomNode namedItem(const ZString &name) const;
    ZDomNode setNamedItem(const ZDomNode &newNode);
    ZDomNode removeNamedItem(const ZString &name);
    ZDomNode item(int index) const;
    ZDomNode namedItemNS(const ZString &nsURI, const ZString &localName) const;
    ZDomNode setNamedItemNS(const ZDomNode &newNode);
    ZDomNode removeNamedItemNS(const ZString &nsURI, const ZString &localName);

    int length() const;
    int count() const { return length(); }
    int size() const { return length(); }
    bool isEmpty() const { return length() == 0; }
    bool contains(const ZString &name) const;

    explicit ZDomNamedNodeMap(ZDomNamedNodeMapPrivate *p);

private:
    ZDomNamedNodeMapPrivate *impl;
};

class Z_XML_EXPORT ZDomDocumentType : public ZDomNode
{
public:
    ZDomDocumentType();
    ZDomDocumentType(const ZDomDocumentType &other) = default;
    ZDomDocumentType &operator=(const ZDomDocumentType &other) = default;

    ZString name() const;
    ZDomNamedNodeMap entities() const;
    ZDomNamedNodeMap notations() const;
    ZString publicId() const;
    ZString systemId() const;
    ZString internalSubset() const;
    NodeType nodeType() const { return NodeDocumentType; }

    explicit ZDomDocumentType(ZDomNodePrivate *p) : ZDomNode(p) {}
};

class Z_XML_EXPORT ZDomDocument : public ZDomNode
{
public:
    ZDomDocument();
    explicit ZDomDocument(const ZString &name);
    explicit ZDomDocument(const ZDomDocumentType &doctype);
    ZDomDocument(const ZDomDocument &other) = default;
    ZDomDocument &operator=(const ZDomDocument &other) = default;

    ZDomElement createElement(const ZString &tagName);
    ZDomDocumentFragment createDocumentFragment();
    ZDomText createTextNode(const ZString &data);
    ZDomComment createComment(const ZString &data);
    ZDomCDATASection createCDATASection(const ZString &data);
    ZDomProcessingInstruction createProcessingInstruction(const ZString &target, const ZString &data);
    ZDomAttr createAttribute(const ZString &name);
    ZDomEntityReference createEntityReference(const ZString &name);
    ZDomNodeList elementsByTagName(const ZString &tagname) const;
    ZDomNode importNode(const ZDomNode &importedNode, bool deep);
    ZDomElement createElementNS(const ZString &nsURI, const ZString &qName);
    ZDomAttr createAttributeNS(const ZString &nsURI, const ZString &qName);
    ZDomNodeList elementsByTagNameNS(const ZString &nsURI, const ZString &localName);
    ZDomElement elementById(const ZString &elementId);

    ZDomDocumentType doctype() const;
    ZDomImplementation implementation() const;
    ZDomElement documentElement() const;

    NodeType nodeType() const { return NodeDocument; }

    bool setContent(const ZByteArray &text, bool namespaceProcessing, ZString *errorMsg = nullptr,
                    int *errorLine = nullptr, int *errorColumn = nullptr);
    bool setContent(const ZString &text, bool namespaceProcessing, ZString *errorMsg = nullptr,
                    int *errorLine = nullptr, int *errorColumn = nullptr);
    bool setContent(ZIODevice *dev, bool namespaceProcessing, ZString *errorMsg = nullptr,
                    int *errorLine = nullptr, int *errorColumn = nullptr);
    bool setContent(ZXmlInputSource *source, bool namespaceProcessing, ZString *errorMsg = nullptr,
                    int *errorLine = nullptr, int *errorColumn = nullptr);
    bool setContent(const ZByteArray &text, ZString *errorMsg = nullptr, int *errorLine = nullptr,
                    int *errorColumn = nullptr);
    bool setContent(const ZString &text, ZString *errorMsg = nullptr, int *errorLine = nullptr,
                    int *errorColumn = nullptr);
    bool setContent(ZIODevice *dev, ZString *errorMsg = nullptr, int *errorLine = nullptr,
                    int *errorColumn = nullptr);
    bool setContent(ZXmlInputSource *source, ZXmlReader *reader, ZString *errorMsg = nullptr,
                    int *errorLine = nullptr, int *errorColumn = nullptr);

    ZString toString(int indent = 1) const;
    ZByteArray toByteArray(int indent = 1) const;

    explicit ZDomDocument(ZDomNodePrivate *p) : ZDomNode(p) {}

private:
    ZDomDocumentPrivate *documentPrivate();
};

class Z_XML_EXPORT ZDomDocumentFragment : public ZDomNode
{
public:
    ZDomDocumentFragment() = default;
    NodeType nodeType() const { return NodeDocumentFragment; }
    explicit ZDomDocumentFragment(ZDomNodePrivate *p) : ZDomNode(p) {}
};

class Z_XML_EXPORT ZDomCharacterData : public ZDomNode
{
public:
    ZDomCharacterData() = default;

    ZString substringData(unsigned long offset, unsigned long count);
    void appendData(const ZString &arg);
    void insertData(unsigned long offset, const ZString &arg);
    void deleteData(unsigned long offset, unsigned long count);
    void replaceData(unsigned long offset, unsigned long count, const ZString &arg);
    int length() const;
    ZString data() const;
    void setData(const ZString &data);
    NodeType nodeType() const;

    explicit ZDomCharacterData(ZDomNodePrivate *p) : ZDomNode(p) {}
};

class Z_XML_EXPORT ZDomText : public ZDomCharacterData
{
public:
    ZDomText() = default;
    ZDomText splitText(int offset);
    NodeType nodeType() const { return NodeText; }
    explicit ZDomText(ZDomNodePrivate *p) : ZDomCharacterData(p) {}
};

class Z_XML_EXPORT ZDomComment : public ZDomCharacterData
{
public:
    ZDomComment() = default;
    NodeType nodeType() const { return NodeComment; }
    explicit ZDomComment(ZDomNodePrivate *p) : ZDomCharacterData(p) {}
};

class Z_XML_EXPORT ZDomCDATASection : public ZDomText
{
public:
    ZDomCDATASection() = default;
    NodeType nodeType() const { return NodeCDataSection; }
    explicit ZDomCDATASection(ZDomNodePrivate *p) : ZDomText(p) {}
};

class Z_XML_EXPORT ZDomAttr : public ZDomNode
{
public:
    ZDomAttr() = default;
    ZString name() const;
    bool specified() const;
    ZDomElement ownerElement() const;
    ZString value() const;
    void setValue(const ZString &value);
    NodeType nodeType() const { return NodeAttribute; }
    explicit ZDomAttr(ZDomNodePrivate *p) : ZDomNode(p) {}
};

class Z_XML_EXPORT ZDomElement : public ZDomNode
{
public:
    ZDomElement() = default;

    ZString attribute(const ZString &name, const ZString &defValue = ZString()) const;
    void setAttribute(const ZString &name, const ZString &value);
    void setAttribute(const ZString &name, zlonglong value);
    void setAttribute(const ZString &name, zulonglong value);
    void setAttribute(const ZString &name, int value) { setAttribute(name, zlonglong(value)); }
    void setAttribute(const ZString &name, uint value) { setAttribute(name, zulonglong(value)); }
    void setAttribute(const ZString &name, float value);
    void setAttribute(const ZString &name, double value);
    void removeAttribute(const ZString &name);
    ZDomAttr attributeNode(const ZString &name);
    ZDomAttr setAttributeNode(const ZDomAttr &newAttr);
    ZDomAttr removeAttributeNode(const ZDomAttr &oldAttr);
    ZDomNodeList elementsByTagName(const ZString &tagname) const;
    bool hasAttribute(const ZString &name) const;

    ZString attributeNS(const ZString nsURI, const ZString &localName, const ZString &defValue = ZString()) const;
    void setAttributeNS(const ZString nsURI, const ZString &qName, const ZString &value);
    void setAttributeNS(const ZString nsURI, const ZString &qName, int value) { setAttributeNS(nsURI, qName, zlonglong(value)); }
    void setAttributeNS(const ZString nsURI, const ZString &qName, uint value) { setAttributeNS(nsURI, qName, zulonglong(value)); }
    void setAttributeNS(const ZString nsURI, const ZString &qName, zlonglong value);
    void setAttributeNS(const ZString nsURI, const ZString &qName, zulonglong value);
    void setAttributeNS(const ZString nsURI, const ZString &qName, double value);
    void removeAttributeNS(const ZString &nsURI, const ZString &localName);
    ZDomAttr attributeNodeNS(const ZString &nsURI, const ZString &localName);
    ZDomAttr setAttributeNodeNS(const ZDomAttr &newAttr);
    ZDomNodeList elementsByTagNameNS(const ZString &nsURI, const ZString &localName) const;
    bool hasAttributeNS(const ZString &nsURI, const ZString &localName) const;

    ZString tagName() const;
    void setTagName(const ZString &name);
    ZDomNamedNodeMap attributes() const;
    NodeType nodeType() const { return NodeElement; }
    ZString text() const;

    explicit ZDomElement(ZDomNodePrivate *p) : ZDomNode(p) {}
};

class Z_XML_EXPORT ZDomNotation : public ZDomNode
{
public:
    ZDomNotation() = default;
    ZString publicId() const;
    ZString systemId() const;
    NodeType nodeType() const { return NodeNotation; }
    explicit ZDomNotation(ZDomNodePrivate *p) : ZDomNode(p) {}
};

class Z_XML_EXPORT ZDomEntity : public ZDomNode
{
public:
    ZDomEntity() = default;
    ZString publicId() const;
    ZString systemId() const;
    ZString notationName() const;
    NodeType nodeType() const { return NodeEntity; }
    explicit ZDomEntity(ZDomNodePrivate *p) : ZDomNode(p) {}
};

class Z_XML_EXPORT ZDomEntityReference : public ZDomNode
{
public:
    ZDomEntityReference() = default;
    NodeType nodeType() const { return NodeEntityReference; }
    explicit ZDomEntityReference(ZDomNodePrivate *p) : ZDomNode(p) {}
};

class Z_XML_EXPORT ZDomProcessingInstruction : public ZDomNode
{
public:
    ZDomProcessingInstruction() = default;
    ZString target() const;
    ZString data() const;
    void setData(const ZString &d);
    NodeType nodeType() const { return NodeProcessingInstruction; }
    explicit ZDomProcessingInstruction(ZDomNodePrivate *p) : ZDomNode(p) {}
};

#endif // ZDOM_H
