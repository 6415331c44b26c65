#ifndef ZXMLREADER_H
#define ZXMLREADER_H

#include "xml/zxmlglobal.h"
#include "corelib/text/zstring.h"

class ZXmlAttributes;
class ZXmlInputSource;
class ZXmlParseException;

// Where the reader is: one-based line and column of the character being looked at.
class Z_XML_EXPORT ZXmlLocator
{
public:
    ZXmlLocator();
    virtual ~ZXmlLocator();
    virtual int columnNumber() const = 0;
    virtual int lineNumber() const = 0;
};

// Every bool operation of a handler: true goes on, false stops the parse with errorString().
class Z_XML_EXPORT ZXmlContentHandler
{
public:
    virtual ~ZXmlContentHandler();
    virtual void setDocumentLocator(ZXmlLocator *locator) = 0;
    virtual bool startDocument() = 0;
    virtual bool endDocument() = 0;
    virtual bool startPrefixMapping(const ZString &prefix, const ZString &uri) = 0;
    virtual bool endPrefixMapping(const ZString &prefix) = 0;
    virtual bool startElement(const ZString &namespaceURI, const ZString &localName,
                              const ZString &qName, const ZXmlAttributes &atts) = 0;
    virtual bool endElement(const ZString &namespaceURI, const ZString &localName,
                            const ZString &qName) = 0;
    virtual bool characters(const ZString &ch) = 0;
    virtual bool ignorableWhitespace(const ZString &ch) = 0;
    virtual bool processingInstruction(const ZString &target, const ZString &data) = 0;
    virtual bool skippedEntity(const ZString &name) = 0;
    virtual ZString errorString() const = 0;
};

class Z_XML_EXPORT ZXmlErrorHandler
{
public:
    virtual ~ZXmlErrorHandler();
    virtual bool warning(const ZXmlParseException &exception) = 0;
    virtual bool error(const ZXmlParseException &exception) = 0;
    virtual bool fatalError(const ZXmlParseException &exception) = 0;
    virtual ZString errorString() const = 0;
};

class Z_XML_EXPORT ZXmlDTDHandler
{
public:
    virtual ~ZXmlDTDHandler();
    virtual bool notationDecl(const ZString &name, const ZString &publicId, const ZString &systemId) = 0;
    virtual bool unparsedEntityDecl(const ZString &name, const ZString &publicId,
                                    const ZString &systemId, const ZString &notationName) = 0;
    virtual ZString errorString() const = 0;
};

class Z_XML_EXPORT ZXmlEntityResolver
{
public:
    virtual ~ZXmlEntityResolver();
    // The reader takes ownership of a source handed back in ret.
    virtual bool resolveEntity(const ZString &publicId, const ZString &systemId,
                               ZXmlInputSource *&ret) = 0;
    virtual ZString errorString() const = 0;
};

class Z_XML_EXPORT ZXmlLexicalHandler
{
public:
    virtual ~ZXmlLexicalHandler();
    virtual bool startDTD(const ZString &name, const ZString &publicId, const ZString &systemId) = 0;
    virtual bool endDTD() = 0;
    virtual bool startEntity(const ZString &name) = 0;
    virtual bool endEntity(const ZString &name) = 0;
    virtual bool startCDATA() = 0;
    virtual bool endCDATA() = 0;
    virtual bool comment(const ZString &ch) = 0;
    virtual ZString errorString() const = 0;
};

class Z_XML_EXPORT ZXmlDeclHandler
{
public:
    virtual ~ZXmlDeclHandler();
    virtual bool attributeDecl(const ZString &eName, const ZString &aName, const ZString &type,
                               const ZString &valueDefault, const ZString &value) = 0;
    virtual bool internalEntityDecl(const ZString &name, const ZString &value) = 0;
    virtual bool externalEntityDecl(const ZString &name, const ZString &publicId,
                                    const ZString &systemId) = 0;
    virtual ZString errorString() const = 0;
};

class Z_XML_EXPORT ZXmlReader
{
public:
    virtual ~ZXmlReader();
    virtual bool feature(const ZString &name, bool *ok = nullptr) const = 0;
    virtual void setFeature(const ZString &name, bool value) = 0;
    virtual bool hasFeature(const ZString &name) const = 0;
    virtual void *property(const ZString &name, bool *ok = nullptr) const = 0;
    virtual void setProperty(const ZString &name, void *value) = 0;
    virtual bool hasProperty(const ZString &name) const = 0;
    virtual void setEntityResolver(ZXmlEntityResolver *handler) = 0;
    virtual ZXmlEntityResolver *entityResolver() const = 0;
    virtual void setDTDHandler(ZXmlDTDHandler *handler) = 0;
    virtual ZXmlDTDHandler *DTDHandler() const = 0;
    virtual void setContentHandler(ZXmlContentHandler *handler) = 0;
    virtual ZXmlContentHandler *contentHandler() const = 0;
    virtual void setErrorHandler(ZXmlErrorHandler *handler) = 0;
    virtual ZXmlErrorHandler *errorHandler() const = 0;
    virtual void setLexicalHandler(ZXmlLexicalHandler *handler) = 0;
    virtual ZXmlLexicalHandler *lexicalHandler() const = 0;
    virtual void setDeclHandler(ZXmlDeclHandler *handler) = 0;
    virtual ZXmlDeclHandler *declHandler() const = 0;
    virtual bool parse(const ZXmlInputSource *input) = 0;
    virtual bool parse(const ZXmlInputSource &input) = 0;
};

#endif // ZXMLREADER_H
