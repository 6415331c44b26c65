#include "xml/sax/zxmldefaulthandler.h"

ZXmlLocator::ZXmlLocator() = default;
ZXmlLocator::~ZXmlLocator() = default;
ZXmlContentHandler::~ZXmlContentHandler() = default;
ZXmlErrorHandler::~ZXmlErrorHandler() = default;
ZXmlDTDHandler::~ZXmlDTDHandler() = default;
ZXmlEntityResolver::~ZXmlEntityResolver() = default;
ZXmlLexicalHandler::~ZXmlLexicalHandler() = default;
ZXmlDeclHandler::~ZXmlDeclHandler() = default;
ZXmlReader::~ZXmlReader() = default;

ZXmlDefaultHandler::ZXmlDefaultHandler() = default;
ZXmlDefaultHandler::~ZXmlDefaultHandler() = default;

void ZXmlDefaultHandler::setDocumentLocator(ZXmlLocator *) {}
bool ZXmlDefaultHandler::startDocument() { return true; }
bool ZXmlDefaultHandler::endDocument() { return true; }
bool ZXmlDefaultHandler::startPrefixMapping(const ZString &, const ZString &) { return true; }
bool ZXmlDefaultHandler::endPrefixMapping(const ZString &) { return true; }
bool ZXmlDefaultHandler::startElement(const ZString &, const ZString &, const ZString &,
                                      const ZXmlAttributes &) { return true; }
bool ZXmlDefaultHandler::endElement(const ZString &, const ZString &, const ZString &) { return true; }
bool ZXmlDefaultHandler::characters(const ZString &) { return true; }
bool ZXmlDefaultHandler::ignorableWhitespace(const ZString &) { return true; }
bool ZXmlDefaultHandler::processingInstruction(const ZString &, const ZString &) { return true; }
bool ZXmlDefaultHandler::skippedEntity(const ZString &) { return true; }
bool ZXmlDefaultHandler::warning(const ZXmlParseException &) { return true; }
bool ZXmlDefaultHandler::error(const ZXmlParseException &) { return true; }
bool ZXmlDefaultHandler::fatalError(const ZXmlParseException &) { return true; }
bool ZXmlDefaultHandler::notationDecl(const ZString &, const ZString &, const ZString &) { return true; }
bool ZXmlDefaultHandler::unparsedEntityDecl(const ZString &, const ZString &, const ZString &,
                                            const ZString &) { return true; }

// No source: the reader treats the entity as not resolved.
bool ZXmlDefaultHandler::resolveEntity(const ZString &, const ZString &, ZXmlInputSource *&ret)
{
    ret = nullptr;
    return true;
}

bool ZXmlDefaultHandler::startDTD(const ZString &, const ZString &, const ZString &) { return true; }
bool ZXmlDefaultHandler::endDTD() { return true; }
bool ZXmlDefaultHandler::startEntity(const ZString &) { return true; }
bool ZXmlDefaultHandler::endEntity(const ZString &) { return true; }
bool ZXmlDefaultHandler::startCDATA() { return true; }
bool ZXmlDefaultHandler::endCDATA() { return true; }
bool ZXmlDefaultHandler::comment(const ZString &) { return true; }
bool ZXmlDefaultHandler::attributeDecl(const ZString &, const ZString &, const ZString &,
                                       const ZString &, const ZString &) { return true; }
bool ZXmlDefaultHandler::internalEntityDecl(const ZString &, const ZString &) { return true; }
bool ZXmlDefaultHandler::externalEntityDecl(const ZString &, const ZString &, const ZString &) { return true; }

ZString ZXmlDefaultHandler::errorString() const
{
    return ZString::fromLatin1("error triggered by consumer");
}
