#include "xml/dom/zdom_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/io/zbuffer.h"
#include "corelib/text/zbytearray.h"
#include "xml/sax/zxmlattributes.h"
#include "xml/sax/zxmlinputsource.h"
#include "xml/sax/zxmlparseexception.h"
#include "xml/sax/zxmlsimplereader.h"

// ---- the private document

ZDomDocumentPrivate::ZDomDocumentPrivate()
    : ZDomNodePrivate(nullptr, nullptr), impl(new ZDomImplementationPrivate)
{
    name = ZString(ZLatin1String("#document"));
    type = new ZDomDocumentTypePrivate(this, this);
    type->name = ZLatin1String("");
}

ZDomDocumentPrivate::ZDomDocumentPrivate(const ZString &aname)
    : ZDomNodePrivate(nullptr, nullptr), impl(new ZDomImplementationPrivate)
{
    name = ZString(ZLatin1String("#document"));
    type = new ZDomDocumentTypePrivate(this, this);
    type->name = aname;
}

ZDomDocumentPrivate::ZDomDocumentPrivate(ZDomDocumentTypePrivate *dt)
    : ZDomNodePrivate(nullptr, nullptr), impl(new ZDomImplementationPrivate)
{
    name = ZString(ZLatin1String("#document"));
    if (dt) {
        dt->ref.ref();
        type = dt;
    } else {
        type = new ZDomDocumentTypePrivate(this, this);
        type->name = ZLatin1String("");
    }
}

ZDomDocumentPrivate::ZDomDocumentPrivate(ZDomDocumentPrivate *source, bool deep)
    : ZDomNodePrivate(source, deep), impl(new ZDomImplementationPrivate)
{
    ZDomNodePrivate *t = source->type->cloneNode(true);
    t->ref.ref();
    t->setParent(this);
    type = static_cast<ZDomDocumentTypePrivate *>(t);
}

static void dropType(ZDomDocumentPrivate *d)
{
    ZDomDocumentTypePrivate *t = d->type;
    d->type = nullptr;
    if (!t)
        return;
    // A type that outlives its document (held by a handle) must not name it as parent.
    if (t->parent() == d) {
        t->hasParent = false;
        t->owner = nullptr;
    }
    ZDomNodePrivate::release(t);
}

static void dropImplementation(ZDomDocumentPrivate *d)
{
    if (d->impl && !d->impl->ref.deref())
        delete d->impl;
    d->impl = nullptr;
}

ZDomDocumentPrivate::~ZDomDocumentPrivate()
{
    dropType(this);
    dropImplementation(this);
}

void ZDomDocumentPrivate::clear()
{
    dropImplementation(this);
    dropType(this);
    ZDomNodePrivate::clear();
}

ZDomElementPrivate *ZDomDocumentPrivate::documentElement() const
{
    for (ZDomNodePrivate *p = first; p; p = p->next) {
        if (p->isElement())
            return static_cast<ZDomElementPrivate *>(p);
    }
    return nullptr;
}

// Every create hands the node back unheld: its first holder takes it.
template <typename T>
static T *unheld(T *n)
{
    n->ref.deref();
    return n;
}

ZDomElementPrivate *ZDomDocumentPrivate::createElement(const ZString &tagName)
{
    bool ok;
    const ZString fixed = ZDomScreen::xmlName(tagName, &ok, false);
    return ok ? unheld(new ZDomElementPrivate(this, nullptr, fixed)) : nullptr;
}

ZDomElementPrivate *ZDomDocumentPrivate::createElementNS(const ZString &nsURI, const ZString &qName)
{
    bool ok;
    const ZString fixed = ZDomScreen::xmlName(qName, &ok, true);
    return ok ? unheld(new ZDomElementPrivate(this, nullptr, nsURI, fixed)) : nullptr;
}

ZDomDocumentFragmentPrivate *ZDomDocumentPrivate::createDocumentFragment()
{
    return unheld(new ZDomDocumentFragmentPrivate(this, nullptr));
}

ZDomTextPrivate *ZDomDocumentPrivate::createTextNode(const ZString &data)
{
    bool ok;
    const ZString fixed = ZDomScreen::charData(data, &ok);
    return ok ? unheld(new ZDomTextPrivate(this, nullptr, fixed)) : nullptr;
}

ZDomCommentPrivate *ZDomDocumentPrivate::createComment(const ZString &data)
{
    bool ok;
    const ZString fixed = ZDomScreen::comment(data, &ok);
    return ok ? unheld(new ZDomCommentPrivate(this, nullptr, fixed)) : nullptr;
}

ZDomCDATASectionPrivate *ZDomDocumentPrivate::createCDATASection(const ZString &data)
{
    bool ok;
    const ZString fixed = ZDomScreen::cdataSection(data, &ok);
    return ok ? unheld(new ZDomCDATASectionPrivate(this, nullptr, fixed)) : nullptr;
}

ZDomProcessingInstructionPrivate *ZDomDocumentPrivate::createProcessingInstruction(const ZString &target,
                                                                                  const ZString &data)
{
    bool ok;
    const ZString fixedData = ZDomScreen::piData(data, &ok);
    if (!ok)
        return nullptr;
    const ZString fixedTarget = ZDomScreen::xmlName(target, &ok, false);
    if (!ok)
        return nullptr;
    return unheld(new ZDomProcessingInstructionPrivate(this, nullptr, fixedTarget, fixedData));
}

ZDomAttrPrivate *ZDomDocumentPrivate::createAttribute(const ZString &aname)
{
    bool ok;
    const ZString fixed = ZDomScreen::xmlName(aname, &ok, false);
    return ok ? unheld(new ZDomAttrPrivate(this, nullptr, fixed)) : nullptr;
}

ZDomAttrPrivate *ZDomDocumentPrivate::createAttributeNS(const ZString &nsURI, const ZString &qName)
{
    bool ok;
    const ZString fixed = ZDomScreen::xmlName(qName, &ok, true);
    return ok ? unheld(new ZDomAttrPrivate(this, nullptr, nsURI, fixed)) : nullptr;
}

ZDomEntityReferencePrivate *ZDomDocumentPrivate::createEntityReference(const ZString &aname)
{
    bool ok;
    const ZString fixed = ZDomScreen::xmlName(aname, &ok, false);
    return ok ? unheld(new ZDomEntityReferencePrivate(this, nullptr, fixed)) : nullptr;
}

ZDomNodePrivate *ZDomDocumentPrivate::importNode(ZDomNodePrivate *n, bool deep)
{
    if (!n)
        return nullptr;
    ZDomNodePrivate *copy = nullptr;
    switch (n->nodeType()) {
    case ZDomNode::NodeAttribute:
        copy = n->cloneNode(true);
        break;
    case ZDomNode::NodeDocumentFragment:
    case ZDomNode::NodeElement:
    case ZDomNode::NodeEntity:
    case ZDomNode::NodeNotation:
    case ZDomNode::NodeProcessingInstruction:
    case ZDomNode::NodeText:
    case ZDomNode::NodeCDataSection:
    case ZDomNode::NodeComment:
        copy = n->cloneNode(deep);
        break;
    case ZDomNode::NodeEntityReference:
        copy = n->cloneNode(false);
        break;
    default:
        return nullptr;
    }
    copy->ref.ref();
    copy->setOwnerDocument(this);
    copy->ref.deref();
    return copy;
}

// ---- loading

bool ZDomDocumentPrivate::setContent(ZXmlInputSource *source, bool namespaceProcessing, ZString *errorMsg,
                                     int *errorLine, int *errorColumn)
{
    ZXmlSimpleReader reader;
    reader.setFeature(ZLatin1String("http://xml.org/sax/features/namespaces"), namespaceProcessing);
    reader.setFeature(ZLatin1String("http://xml.org/sax/features/namespace-prefixes"), !namespaceProcessing);
    reader.setFeature(ZLatin1String("http://zo-project.org/xml/features/report-whitespace-only-CharData"), false);
    return setContent(source, &reader, &reader, errorMsg, errorLine, errorColumn);
}

bool ZDomDocumentPrivate::setContent(ZXmlInputSource *source, ZXmlReader *reader, ZXmlSimpleReader *ownReader,
                                     ZString *errorMsg, int *errorLine, int *errorColumn)
{
    clear();
    impl = new ZDomImplementationPrivate;
    type = new ZDomDocumentTypePrivate(this, this);
    type->name = ZLatin1String("");

    const bool namespaceProcessing =
        reader->feature(ZLatin1String("http://xml.org/sax/features/namespaces"))
        && !reader->feature(ZLatin1String("http://xml.org/sax/features/namespace-prefixes"));

    ZDomHandler handler(this, ownReader, namespaceProcessing);
    reader->setContentHandler(&handler);
    reader->setErrorHandler(&handler);
    reader->setLexicalHandler(&handler);
    reader->setDeclHandler(&handler);
    reader->setDTDHandler(&handler);

    const bool ok = reader->parse(source);
    // The handler dies here; a caller's reader must not keep pointing at it.
    reader->setContentHandler(nullptr);
    reader->setErrorHandler(nullptr);
    reader->setLexicalHandler(nullptr);
    reader->setDeclHandler(nullptr);
    reader->setDTDHandler(nullptr);
    if (!ok) {
        if (errorMsg)
            *errorMsg = handler.errorMsg;
        if (errorLine)
            *errorLine = handler.errorLine;
        if (errorColumn)
            *errorColumn = handler.errorColumn;
        return false;
    }
    return true;
}

ZDomHandler::ZDomHandler(ZDomDocumentPrivate *d, ZXmlSimpleReader *r, bool namespaceProcessing)
    : doc(d), node(d), nsProcessing(namespaceProcessing), reader(r)
{
}

ZDomHandler::~ZDomHandler() = default;

void ZDomHandler::setDocumentLocator(ZXmlLocator *l)
{
    locator = l;
}

void ZDomHandler::place(ZDomNodePrivate *n)
{
    if (locator)
        n->setSourcePosition(locator->lineNumber(), locator->columnNumber());
    // A fresh node under the node being built: link it without climbing to the document.
    node->linkLast(n);
    ++doc->treeVersion;
}

bool ZDomHandler::endDocument()
{
    return node == doc;
}

bool ZDomHandler::startElement(const ZString &nsURI, const ZString &, const ZString &qName,
                               const ZXmlAttributes &atts)
{
    ZDomElementPrivate *e = nsProcessing ? doc->createElementNS(nsURI, qName) : doc->createElement(qName);
    if (!e)
        return false;
    place(e);
    node = e;
    for (int i = 0; i < atts.length(); ++i) {
        if (nsProcessing)
            e->setAttributeNS(atts.uri(i), atts.qName(i), atts.value(i));
        else
            e->setAttribute(atts.qName(i), atts.value(i));
    }
    return true;
}

bool ZDomHandler::endElement(const ZString &, const ZString &, const ZString &)
{
    if (!node || node == doc)
        return false;
    node = node->parent();
    return true;
}

bool ZDomHandler::characters(const ZString &ch)
{
    if (node == doc)
        return false;
    ZDomNodePrivate *n;
    if (cdata) {
        n = doc->createCDATASection(ch);
    } else if (!entityName.isEmpty()) {
        auto *e = new ZDomEntityPrivate(doc, nullptr, entityName, ZString(), ZString(), ZString());
        e->value = ch;
        doc->type->appendChild(e);
        e->ref.deref();
        n = doc->createEntityReference(entityName);
    } else {
        n = doc->createTextNode(ch);
    }
    if (!n) {
        zWarning("ZDomDocument: character data refused by the invalid-data policy was skipped");
        return true;
    }
    place(n);
    return true;
}

bool ZDomHandler::processingInstruction(const ZString &target, const ZString &data)
{
    ZDomNodePrivate *n = doc->createProcessingInstruction(target, data);
    if (!n)
        return false;
    place(n);
    return true;
}

bool ZDomHandler::skippedEntity(const ZString &name)
{
    if (reader && !reader->skippedEntityInContent())
        return true;
    ZDomNodePrivate *n = doc->createEntityReference(name);
    if (n)
        place(n);
    return true;
}

bool ZDomHandler::fatalError(const ZXmlParseException &exception)
{
    errorMsg = exception.message();
    errorLine = exception.lineNumber();
    errorColumn = exception.columnNumber();
    return ZXmlDefaultHandler::fatalError(exception);
}

bool ZDomHandler::startCDATA()
{
    cdata = true;
    return true;
}

bool ZDomHandler::endCDATA()
{
    cdata = false;
    return true;
}

bool ZDomHandler::startEntity(const ZString &name)
{
    entityName = name;
    return true;
}

bool ZDomHandler::endEntity(const ZString &)
{
    entityName.clear();
    return true;
}

bool ZDomHandler::startDTD(const ZString &name, const ZString &publicId, const ZString &systemId)
{
    doc->type->name = name;
    doc->type->publicId = publicId;
    doc->type->systemId = systemId;
    return true;
}

bool ZDomHandler::comment(const ZString &ch)
{
    ZDomNodePrivate *n = doc->createComment(ch);
    if (!n) {
        zWarning("ZDomDocument: a comment refused by the invalid-data policy was skipped");
        return true;
    }
    place(n);
    return true;
}

bool ZDomHandler::externalEntityDecl(const ZString &name, const ZString &publicId, const ZString &systemId)
{
    return unparsedEntityDecl(name, publicId, systemId, ZString());
}

bool ZDomHandler::notationDecl(const ZString &name, const ZString &publicId, const ZString &systemId)
{
    auto *n = new ZDomNotationPrivate(doc, nullptr, name, publicId, systemId);
    doc->type->appendChild(n);
    n->ref.deref();
    return true;
}

bool ZDomHandler::unparsedEntityDecl(const ZString &name, const ZString &publicId, const ZString &systemId,
                                     const ZString &notationName)
{
    auto *e = new ZDomEntityPrivate(doc, nullptr, name, publicId, systemId, notationName);
    doc->type->appendChild(e);
    e->ref.deref();
    return true;
}

// ---- ZDomDocument

ZDomDocument::ZDomDocument() = default;

ZDomDocument::ZDomDocument(const ZString &name)
{
    impl = new ZDomDocumentPrivate(name);
}

ZDomDocument::ZDomDocument(const ZDomDocumentType &doctype)
{
    impl = new ZDomDocumentPrivate(static_cast<ZDomDocumentTypePrivate *>(doctype.privateNode()));
}

ZDomDocumentPrivate *ZDomDocument::documentPrivate()
{
    if (!impl)
        impl = new ZDomDocumentPrivate();
    return static_cast<ZDomDocumentPrivate *>(impl);
}

static ZDomDocumentPrivate *dp(ZDomNodePrivate *p) { return static_cast<ZDomDocumentPrivate *>(p); }

bool ZDomDocument::setContent(const ZString &text, bool namespaceProcessing, ZString *errorMsg, int *errorLine,
                              int *errorColumn)
{
    ZXmlInputSource source;
    source.setData(text);
    return documentPrivate()->setContent(&source, namespaceProcessing, errorMsg, errorLine, errorColumn);
}

bool ZDomDocument::setContent(const ZByteArray &text, bool namespaceProcessing, ZString *errorMsg,
                              int *errorLine, int *errorColumn)
{
    // The bytes go to the source whole: it detects their encoding as it would from a buffer
    // device, and the reader then takes the text in blocks rather than unit by unit.
    ZXmlInputSource source;
    source.setData(text);
    return documentPrivate()->setContent(&source, namespaceProcessing, errorMsg, errorLine, errorColumn);
}

bool ZDomDocument::setContent(ZIODevice *dev, bool namespaceProcessing, ZString *errorMsg, int *errorLine,
                              int *errorColumn)
{
    ZXmlInputSource source(dev);
    return documentPrivate()->setContent(&source, namespaceProcessing, errorMsg, errorLine, errorColumn);
}

bool ZDomDocument::setContent(ZXmlInputSource *source, bool namespaceProcessing, ZString *errorMsg,
                              int *errorLine, int *errorColumn)
{
    return documentPrivate()->setContent(source, namespaceProcessing, errorMsg, errorLine, errorColumn);
}

bool ZDomDocument::setContent(const ZString &text, ZString *errorMsg, int *errorLine, int *errorColumn)
{
    return setContent(text, false, errorMsg, errorLine, errorColumn);
}

bool ZDomDocument::setContent(const ZByteArray &text, ZString *errorMsg, int *errorLine, int *errorColumn)
{
    return setContent(text, false, errorMsg, errorLine, errorColumn);
}

bool ZDomDocument::setContent(ZIODevice *dev, ZString *errorMsg, int *errorLine, int *errorColumn)
{
    return setContent(dev, false, errorMsg, errorLine, errorColumn);
}

bool ZDomDocument::setContent(ZXmlInputSource *source, ZXmlReader *reader, ZString *errorMsg, int *errorLine,
                              int *errorColumn)
{
    return documentPrivate()->setContent(source, reader, nullptr, errorMsg, errorLine, errorColumn);
}

ZDomDocumentType ZDomDocument::doctype() const
{
    return ZDomDocumentType(impl ? dp(impl)->type : nullptr);
}

ZDomImplementation ZDomDocument::implementation() const
{
    return ZDomImplementation(impl ? dp(impl)->impl : nullptr);
}

ZDomElement ZDomDocument::documentElement() const
{
    return ZDomElement(impl ? dp(impl)->documentElement() : nullptr);
}

ZDomElement ZDomDocument::createElement(const ZString &tagName)
{
    return ZDomElement(documentPrivate()->createElement(tagName));
}

ZDomElement ZDomDocument::createElementNS(const ZString &nsURI, const ZString &qName)
{
    return ZDomElement(documentPrivate()->createElementNS(nsURI, qName));
}

ZDomDocumentFragment ZDomDocument::createDocumentFragment()
{
    return ZDomDocumentFragment(documentPrivate()->createDocumentFragment());
}

ZDomText ZDomDocument::createTextNode(const ZString &data)
{
    return ZDomText(documentPrivate()->createTextNode(data));
}

ZDomComment ZDomDocument::createComment(const ZString &data)
{
    return ZDomComment(documentPrivate()->createComment(data));
}

ZDomCDATASection ZDomDocument::createCDATASection(const ZString &data)
{
    return ZDomCDATASection(documentPrivate()->createCDATASection(data));
}

ZDomProcessingInstruction ZDomDocument::createProcessingInstruction(const ZString &target, const ZString &data)
{
    return ZDomProcessingInstruction(documentPrivate()->createProcessingInstruction(target, data));
}

ZDomAttr ZDomDocument::createAttribute(const ZString &name)
{
    return ZDomAttr(documentPrivate()->createAttribute(name));
}

ZDomAttr ZDomDocument::createAttributeNS(const ZString &nsURI, const ZString &qName)
{
    return ZDomAttr(documentPrivate()->createAttributeNS(nsURI, qName));
}

ZDomEntityReference ZDomDocument::createEntityReference(const ZString &name)
{
    return ZDomEntityReference(documentPrivate()->createEntityReference(name));
}

ZDomNode ZDomDocument::importNode(const ZDomNode &importedNode, bool deep)
{
    return ZDomNode(documentPrivate()->importNode(importedNode.privateNode(), deep));
}

ZDomNodeList ZDomDocument::elementsByTagName(const ZString &tagname) const
{
    auto *l = new ZDomNodeListPrivate(impl, tagname.isNull() ? ZString(ZLatin1String("")) : tagname);
    ZDomNodeList list(l);
    l->ref.deref();
    return list;
}

ZDomNodeList ZDomDocument::elementsByTagNameNS(const ZString &nsURI, const ZString &localName)
{
    auto *l = new ZDomNodeListPrivate(impl, localName.isNull() ? ZString(ZLatin1String("")) : localName,
                                      nsURI.isNull() ? ZString(ZLatin1String("")) : nsURI);
    ZDomNodeList list(l);
    l->ref.deref();
    return list;
}

ZDomElement ZDomDocument::elementById(const ZString &)
{
    zWarning("elementById() is not implemented and will always return a null node.");
    return ZDomElement();
}
