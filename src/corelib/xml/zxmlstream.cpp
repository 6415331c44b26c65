#include "corelib/xml/zxmlstream.h"
#include "corelib/xml/zxmlstream_p.h"

#include "corelib/codecs/ztextcodec.h"
#include "corelib/global/zlogging.h"
#include "corelib/io/ziodevice.h"

#include <cstring>

// ---- value types ----

ZXmlStreamAttribute::ZXmlStreamAttribute() : reserved(nullptr), m_isDefault(false) {}

ZXmlStreamAttribute::ZXmlStreamAttribute(const ZString &namespaceUri, const ZString &name, const ZString &value)
    : m_name(name), m_namespaceUri(namespaceUri), m_qualifiedName(name), m_value(value), reserved(nullptr),
      m_isDefault(false)
{
}

ZXmlStreamAttribute::ZXmlStreamAttribute(const ZString &qualifiedName, const ZString &value)
    : m_qualifiedName(qualifiedName), m_value(value), reserved(nullptr), m_isDefault(false)
{
    const int colon = qualifiedName.indexOf(ZLatin1Char(':'));
    m_name = ZXmlStreamStringRef(ZStringRef(&qualifiedName, colon + 1, qualifiedName.size() - colon - 1));
}

ZXmlStreamAttribute::ZXmlStreamAttribute(const ZXmlStreamAttribute &other) : reserved(nullptr)
{
    *this = other;
}

ZXmlStreamAttribute &ZXmlStreamAttribute::operator=(const ZXmlStreamAttribute &other)
{
    m_name = other.m_name;
    m_namespaceUri = other.m_namespaceUri;
    m_qualifiedName = other.m_qualifiedName;
    m_value = other.m_value;
    m_isDefault = other.m_isDefault;
    return *this;
}

ZXmlStreamAttribute::~ZXmlStreamAttribute() {}

bool ZXmlStreamAttribute::operator==(const ZXmlStreamAttribute &other) const
{
    if (value() != other.value())
        return false;
    if (namespaceUri().isNull())
        return qualifiedName() == other.qualifiedName();
    return namespaceUri() == other.namespaceUri() && name() == other.name();
}

ZStringRef ZXmlStreamAttributes::value(const ZString &namespaceUri, const ZString &name) const
{
    for (const ZXmlStreamAttribute &a : *this) {
        if (a.name() == name && a.namespaceUri() == namespaceUri)
            return a.value();
    }
    return ZStringRef();
}

ZStringRef ZXmlStreamAttributes::value(const ZString &namespaceUri, ZLatin1String name) const
{
    for (const ZXmlStreamAttribute &a : *this) {
        if (name == a.name() && a.namespaceUri() == namespaceUri)
            return a.value();
    }
    return ZStringRef();
}

ZStringRef ZXmlStreamAttributes::value(ZLatin1String namespaceUri, ZLatin1String name) const
{
    for (const ZXmlStreamAttribute &a : *this) {
        if (name == a.name() && namespaceUri == a.namespaceUri())
            return a.value();
    }
    return ZStringRef();
}

ZStringRef ZXmlStreamAttributes::value(const ZString &qualifiedName) const
{
    for (const ZXmlStreamAttribute &a : *this) {
        if (a.qualifiedName() == qualifiedName)
            return a.value();
    }
    return ZStringRef();
}

ZStringRef ZXmlStreamAttributes::value(ZLatin1String qualifiedName) const
{
    for (const ZXmlStreamAttribute &a : *this) {
        if (qualifiedName == a.qualifiedName())
            return a.value();
    }
    return ZStringRef();
}

void ZXmlStreamAttributes::append(const ZString &namespaceUri, const ZString &name, const ZString &value)
{
    append(ZXmlStreamAttribute(namespaceUri, name, value));
}

void ZXmlStreamAttributes::append(const ZString &qualifiedName, const ZString &value)
{
    append(ZXmlStreamAttribute(qualifiedName, value));
}

ZXmlStreamNamespaceDeclaration::ZXmlStreamNamespaceDeclaration() : reserved(nullptr) {}
ZXmlStreamNamespaceDeclaration::ZXmlStreamNamespaceDeclaration(const ZString &prefix, const ZString &namespaceUri)
    : m_prefix(prefix), m_namespaceUri(namespaceUri), reserved(nullptr)
{
}
ZXmlStreamNamespaceDeclaration::ZXmlStreamNamespaceDeclaration(const ZXmlStreamNamespaceDeclaration &other)
    : m_prefix(other.m_prefix), m_namespaceUri(other.m_namespaceUri), reserved(nullptr)
{
}
ZXmlStreamNamespaceDeclaration &ZXmlStreamNamespaceDeclaration::operator=(const ZXmlStreamNamespaceDeclaration &other)
{
    m_prefix = other.m_prefix;
    m_namespaceUri = other.m_namespaceUri;
    return *this;
}
ZXmlStreamNamespaceDeclaration::~ZXmlStreamNamespaceDeclaration() {}

ZXmlStreamNotationDeclaration::ZXmlStreamNotationDeclaration() : reserved(nullptr) {}
ZXmlStreamNotationDeclaration::ZXmlStreamNotationDeclaration(const ZXmlStreamNotationDeclaration &other)
    : m_name(other.m_name), m_systemId(other.m_systemId), m_publicId(other.m_publicId), reserved(nullptr)
{
}
ZXmlStreamNotationDeclaration &ZXmlStreamNotationDeclaration::operator=(const ZXmlStreamNotationDeclaration &other)
{
    m_name = other.m_name;
    m_systemId = other.m_systemId;
    m_publicId = other.m_publicId;
    return *this;
}
ZXmlStreamNotationDeclaration::~ZXmlStreamNotationDeclaration() {}

ZXmlStreamEntityDeclaration::ZXmlStreamEntityDeclaration() : reserved(nullptr) {}
ZXmlStreamEntityDeclaration::ZXmlStreamEntityDeclaration(const ZXmlStreamEntityDeclaration &other)
    : m_name(other.m_name), m_notationName(other.m_notationName), m_systemId(other.m_systemId),
      m_publicId(other.m_publicId), m_value(other.m_value), reserved(nullptr)
{
}
ZXmlStreamEntityDeclaration &ZXmlStreamEntityDeclaration::operator=(const ZXmlStreamEntityDeclaration &other)
{
    m_name = other.m_name;
    m_notationName = other.m_notationName;
    m_systemId = other.m_systemId;
    m_publicId = other.m_publicId;
    m_value = other.m_value;
    return *this;
}
ZXmlStreamEntityDeclaration::~ZXmlStreamEntityDeclaration() {}

ZXmlStreamEntityResolver::~ZXmlStreamEntityResolver() {}
ZString ZXmlStreamEntityResolver::resolveEntity(const ZString &, const ZString &) { return ZString(); }
ZString ZXmlStreamEntityResolver::resolveUndeclaredEntity(const ZString &) { return ZString(); }

// ---- reader ----

ZXmlStreamReader::ZXmlStreamReader() : d_ptr(new ZXmlStreamReaderPrivate(this)) {}

ZXmlStreamReader::ZXmlStreamReader(ZIODevice *device) : d_ptr(new ZXmlStreamReaderPrivate(this))
{
    setDevice(device);
}

ZXmlStreamReader::ZXmlStreamReader(const ZByteArray &data) : d_ptr(new ZXmlStreamReaderPrivate(this))
{
    d_ptr->pendingBytes = data;
}

ZXmlStreamReader::ZXmlStreamReader(const ZString &data) : d_ptr(new ZXmlStreamReaderPrivate(this))
{
    Z_D(ZXmlStreamReader);
    d->pendingBytes = d->codec->fromUnicode(data);
    d->decoder = d->codec->makeDecoder();
    d->encodingLocked = true;
}

ZXmlStreamReader::ZXmlStreamReader(const char *data) : d_ptr(new ZXmlStreamReaderPrivate(this))
{
    d_ptr->pendingBytes = ZByteArray(data);
}

ZXmlStreamReader::~ZXmlStreamReader()
{
    delete d_ptr;
}

void ZXmlStreamReader::setDevice(ZIODevice *device)
{
    Z_D(ZXmlStreamReader);
    d->reset();
    d->device = device;
}

ZIODevice *ZXmlStreamReader::device() const
{
    return d_func()->device;
}

void ZXmlStreamReader::addData(const ZByteArray &data)
{
    Z_D(ZXmlStreamReader);
    if (d->device) {
        zWarning("ZXmlStreamReader: addData() with device()");
        return;
    }
    d->pendingBytes += data;
}

void ZXmlStreamReader::addData(const ZString &data)
{
    Z_D(ZXmlStreamReader);
    d->lockEncoding();
    addData(d->codec->fromUnicode(data));
}

void ZXmlStreamReader::addData(const char *data)
{
    addData(ZByteArray(data));
}

void ZXmlStreamReader::clear()
{
    Z_D(ZXmlStreamReader);
    d->reset();
    d->device = nullptr;
}

bool ZXmlStreamReader::atEnd() const
{
    const ZXmlStreamReaderPrivate *d = d_func();
    if (d->inputExhausted
        && (d->type == EndDocument || (d->type == Invalid && d->error == PrematureEnd))) {
        if (d->device)
            return d->device->atEnd();
        return d->pendingBytes.isEmpty();
    }
    return d->inputExhausted || d->type == Invalid;
}

ZXmlStreamReader::TokenType ZXmlStreamReader::readNext()
{
    Z_D(ZXmlStreamReader);
    if (d->type != Invalid) {
        if (!d->xmlDeclChecked) {
            if (!d->checkXmlDeclStart())
                return d->type;
        }
        d->parse();
        if (d->inputExhausted && d->type != EndDocument && d->type != Invalid)
            d->raiseError(PrematureEnd);
        else if (!d->inputExhausted && d->type == EndDocument)
            d->raiseWellFormedError(ZXmlStreamReaderPrivate::tr("Extra content at end of document."));
    } else if (d->error == PrematureEnd) {
        d->type = NoToken;
        d->inputExhausted = false;
        d->lookahead = -1;
        return readNext();
    }
    return d->type;
}

bool ZXmlStreamReader::readNextStartElement()
{
    while (readNext() != Invalid) {
        if (isEndElement())
            return false;
        if (isStartElement())
            return true;
    }
    return false;
}

void ZXmlStreamReader::skipCurrentElement()
{
    int depth = 1;
    while (depth && readNext() != Invalid) {
        if (isEndElement())
            --depth;
        else if (isStartElement())
            ++depth;
    }
}

ZXmlStreamReader::TokenType ZXmlStreamReader::tokenType() const
{
    return d_func()->type;
}

ZString ZXmlStreamReader::tokenString() const
{
    static const char *const names[] = {"NoToken", "Invalid", "StartDocument", "EndDocument", "StartElement",
                                        "EndElement", "Characters", "Comment", "DTD", "EntityReference",
                                        "ProcessingInstruction"};
    return ZLatin1String(names[d_func()->type]);
}

void ZXmlStreamReader::setNamespaceProcessing(bool enable)
{
    d_func()->namespaceProcessing = enable;
}

bool ZXmlStreamReader::namespaceProcessing() const
{
    return d_func()->namespaceProcessing;
}

// Units of entity replacement text one document may expand to; negative: no limit.
void ZXmlStreamReader::setEntityExpansionLimit(zint64 limit)
{
    d_func()->entityExpansionLimit = limit;
}

zint64 ZXmlStreamReader::entityExpansionLimit() const
{
    return d_func()->entityExpansionLimit;
}

bool ZXmlStreamReader::isWhitespace() const
{
    const ZXmlStreamReaderPrivate *d = d_func();
    return d->type == Characters && d->isWhitespace;
}

bool ZXmlStreamReader::isCDATA() const
{
    const ZXmlStreamReaderPrivate *d = d_func();
    return d->type == Characters && d->isCDATA;
}

bool ZXmlStreamReader::isStandaloneDocument() const
{
    return d_func()->standalone;
}

ZStringRef ZXmlStreamReader::documentVersion() const
{
    const ZXmlStreamReaderPrivate *d = d_func();
    return d->type == StartDocument ? d->documentVersion : ZStringRef();
}

ZStringRef ZXmlStreamReader::documentEncoding() const
{
    const ZXmlStreamReaderPrivate *d = d_func();
    return d->type == StartDocument ? d->documentEncoding : ZStringRef();
}

zint64 ZXmlStreamReader::lineNumber() const
{
    return d_func()->lineNumber + 1;
}

zint64 ZXmlStreamReader::columnNumber() const
{
    const ZXmlStreamReaderPrivate *d = d_func();
    return d->characterOffset + d->decodedPos - d->lineStart;
}

zint64 ZXmlStreamReader::characterOffset() const
{
    const ZXmlStreamReaderPrivate *d = d_func();
    return d->characterOffset + d->decodedPos;
}

ZXmlStreamAttributes ZXmlStreamReader::attributes() const
{
    return d_func()->attributes;
}

ZString ZXmlStreamReader::readElementText(ReadElementTextBehaviour behaviour)
{
    Z_D(ZXmlStreamReader);
    if (!isStartElement())
        return ZString();
    ZString result;
    for (;;) {
        switch (readNext()) {
        case Characters:
        case EntityReference:
            result.insert(result.size(), d->text.unicode(), d->text.size());
            break;
        case EndElement:
            return result;
        case Comment:
        case ProcessingInstruction:
            break;
        case StartElement:
            if (behaviour == SkipChildren) {
                skipCurrentElement();
                break;
            }
            if (behaviour == IncludeChildText) {
                result += readElementText(behaviour);
                break;
            }
            [[fallthrough]];
        default:
            if (d->error || behaviour == FailOnChildElement) {
                if (!d->error)
                    d->raiseError(UnexpectedElement, ZXmlStreamReaderPrivate::tr("Expected character data."));
                return result;
            }
        }
    }
}

ZStringRef ZXmlStreamReader::name() const
{
    return d_func()->name;
}

ZStringRef ZXmlStreamReader::namespaceUri() const
{
    return d_func()->namespaceUri;
}

ZStringRef ZXmlStreamReader::qualifiedName() const
{
    return d_func()->qualifiedName;
}

ZStringRef ZXmlStreamReader::prefix() const
{
    return d_func()->prefix;
}

ZStringRef ZXmlStreamReader::processingInstructionTarget() const
{
    return d_func()->processingInstructionTarget;
}

ZStringRef ZXmlStreamReader::processingInstructionData() const
{
    return d_func()->processingInstructionData;
}

ZStringRef ZXmlStreamReader::text() const
{
    return d_func()->text;
}

ZXmlStreamNamespaceDeclarations ZXmlStreamReader::namespaceDeclarations() const
{
    ZXmlStreamReaderPrivate *d = const_cast<ZXmlStreamReaderPrivate *>(d_func());
    if (d->type == StartElement && d->publicNamespaceDeclarations.isEmpty())
        d->publishNamespaceDeclarations();
    return d->publicNamespaceDeclarations;
}

void ZXmlStreamReader::addExtraNamespaceDeclaration(const ZXmlStreamNamespaceDeclaration &extraNamespaceDeclaration)
{
    Z_D(ZXmlStreamReader);
    d->addBinding(extraNamespaceDeclaration.prefix(), extraNamespaceDeclaration.namespaceUri());
}

void ZXmlStreamReader::addExtraNamespaceDeclarations(const ZXmlStreamNamespaceDeclarations &extraNamespaceDeclarations)
{
    for (const ZXmlStreamNamespaceDeclaration &decl : extraNamespaceDeclarations)
        addExtraNamespaceDeclaration(decl);
}

ZXmlStreamNotationDeclarations ZXmlStreamReader::notationDeclarations() const
{
    ZXmlStreamReaderPrivate *d = const_cast<ZXmlStreamReaderPrivate *>(d_func());
    if (!d->notationDecls.empty() || !d->entityDecls.empty())
        d->publishDtdDeclarations();
    return d->publicNotationDeclarations;
}

ZXmlStreamEntityDeclarations ZXmlStreamReader::entityDeclarations() const
{
    ZXmlStreamReaderPrivate *d = const_cast<ZXmlStreamReaderPrivate *>(d_func());
    if (!d->notationDecls.empty() || !d->entityDecls.empty())
        d->publishDtdDeclarations();
    return d->publicEntityDeclarations;
}

ZStringRef ZXmlStreamReader::dtdName() const
{
    const ZXmlStreamReaderPrivate *d = d_func();
    return d->type == DTD ? d->dtdName : ZStringRef();
}

ZStringRef ZXmlStreamReader::dtdPublicId() const
{
    const ZXmlStreamReaderPrivate *d = d_func();
    return d->type == DTD ? d->dtdPublicId : ZStringRef();
}

ZStringRef ZXmlStreamReader::dtdSystemId() const
{
    const ZXmlStreamReaderPrivate *d = d_func();
    return d->type == DTD ? d->dtdSystemId : ZStringRef();
}

void ZXmlStreamReader::raiseError(const ZString &message)
{
    d_func()->raiseError(UserError, message);
}

ZString ZXmlStreamReader::errorString() const
{
    const ZXmlStreamReaderPrivate *d = d_func();
    return d->type == Invalid ? d->errorString : ZString();
}

ZXmlStreamReader::Error ZXmlStreamReader::error() const
{
    const ZXmlStreamReaderPrivate *d = d_func();
    return d->type == Invalid ? d->error : NoError;
}

void ZXmlStreamReader::setEntityResolver(ZXmlStreamEntityResolver *resolver)
{
    d_func()->entityResolver = resolver;
}

ZXmlStreamEntityResolver *ZXmlStreamReader::entityResolver() const
{
    return d_func()->entityResolver;
}
