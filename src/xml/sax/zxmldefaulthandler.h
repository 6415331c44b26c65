#ifndef ZXMLDEFAULTHANDLER_H
#define ZXMLDEFAULTHANDLER_H

#include "xml/sax/zxmlreader.h"

// Accepts every event; subclasses override what they need.
class Z_XML_EXPORT ZXmlDefaultHandler : public ZXmlContentHandler,
                                        public ZXmlErrorHandler,
                                        public ZXmlDTDHandler,
                                        public ZXmlEntityResolver,
                                        public ZXmlLexicalHandler,
                                        public ZXmlDeclHandler
{
public:
    ZXmlDefaultHandler();
    ~ZXmlDefaultHandler() override;

    void setDocumentLocator(ZXmlLocator *locator) override;
    bool startDocument() override;
    bool endDocument() override;
    bool startPrefixMapping(const ZString &prefix, const ZString &uri) override;
    bool endPrefixMapping(const ZString &prefix) override;
    bool startElement(const ZString &namespaceURI, const ZString &localName, const ZString &qName,
                      const ZXmlAttributes &atts) override;
    bool endElement(const ZString &namespaceURI, const ZString &localName, const ZString &qName) override;
    bool characters(const ZString &ch) override;
    bool ignorableWhitespace(const ZString &ch) override;
    bool processingInstruction(const ZString &target, const ZString &data) override;
    bool skippedEntity(const ZString &name) override;

    bool warning(const ZXmlParseException &exception) override;
    bool error(const ZXmlParseException &exception) override;
    bool fatalError(const ZXmlParseException &exception) override;

    bool notationDecl(const ZString &name, const ZString &publicId, const ZString &systemId) override;
    bool unparsedEntityDecl(const ZString &name, const ZString &publicId, const ZString &systemId,
                            const ZString &notationName) override;

    bool resolveEntity(const ZString &publicId, const ZString &systemId, ZXmlInputSource *&ret) override;

    bool startDTD(const ZString &name, const ZString &publicId, const ZString &systemId) override;
    bool endDTD() override;
    bool startEntity(const ZString &name) override;
    bool endEntity(const ZString &name) override;
    bool startCDATA() override;
    bool endCDATA() override;
    bool comment(const ZString &ch) override;

    bool attributeDecl(const ZString &eName, const ZString &aName, const ZString &type,
                       const ZString &valueDefault, const ZString &value) override;
    bool internalEntityDecl(const ZString &name, const ZString &value) override;
    bool externalEntityDecl(const ZString &name, const ZString &publicId, const ZString &systemId) override;

    ZString errorString() const override;
};

#endif // ZXMLDEFAULTHANDLER_H
