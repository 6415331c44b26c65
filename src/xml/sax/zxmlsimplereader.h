#ifndef ZXMLSIMPLEREADER_H
#define ZXMLSIMPLEREADER_H

#include "xml/sax/zxmlreader.h"

#include <memory>

class ZXmlSimpleReaderPrivate;

// A non-validating XML 1.0 reader with namespaces that can parse a document arriving in pieces.
class Z_XML_EXPORT ZXmlSimpleReader : public ZXmlReader
{
public:
    ZXmlSimpleReader();
    ~ZXmlSimpleReader() override;
    ZXmlSimpleReader(const ZXmlSimpleReader &) = delete;
    ZXmlSimpleReader &operator=(const ZXmlSimpleReader &) = delete;

    bool feature(const ZString &name, bool *ok = nullptr) const override;
    void setFeature(const ZString &name, bool value) override;
    bool hasFeature(const ZString &name) const override;
    void *property(const ZString &name, bool *ok = nullptr) const override;
    void setProperty(const ZString &name, void *value) override;
    bool hasProperty(const ZString &name) const override;
    void setEntityResolver(ZXmlEntityResolver *handler) override;
    ZXmlEntityResolver *entityResolver() const override;
    void setDTDHandler(ZXmlDTDHandler *handler) override;
    ZXmlDTDHandler *DTDHandler() const override;
    void setContentHandler(ZXmlContentHandler *handler) override;
    ZXmlContentHandler *contentHandler() const override;
    void setErrorHandler(ZXmlErrorHandler *handler) override;
    ZXmlErrorHandler *errorHandler() const override;
    void setLexicalHandler(ZXmlLexicalHandler *handler) override;
    ZXmlLexicalHandler *lexicalHandler() const override;
    void setDeclHandler(ZXmlDeclHandler *handler) override;
    ZXmlDeclHandler *declHandler() const override;
    bool parse(const ZXmlInputSource &input) override;
    bool parse(const ZXmlInputSource *input) override;
    virtual bool parse(const ZXmlInputSource *input, bool incremental);
    virtual bool parseContinue();

    // Characters one document may draw from entity replacement texts in all (default 1 MiB).
    void setEntityExpansionLimit(int characters);
    int entityExpansionLimit() const;

    // True exactly while skippedEntity() is called for a reference in content.
    bool skippedEntityInContent() const;

private:
    std::unique_ptr<ZXmlSimpleReaderPrivate> d;
    friend class ZXmlSimpleReaderPrivate;
};

#endif // ZXMLSIMPLEREADER_H
