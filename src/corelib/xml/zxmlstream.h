#ifndef ZXMLSTREAM_H
#define ZXMLSTREAM_H

#include "corelib/text/zstring.h"
#include "corelib/text/zstringref.h"
#include "corelib/tools/zvector.h"

class ZIODevice;
class ZByteArray;

// A string reference that keeps its text alive: token data copied out of a reader stays
// valid after the reader has moved on.
class Z_CORE_EXPORT ZXmlStreamStringRef
{
public:
    inline ZXmlStreamStringRef() : m_position(0), m_size(0) {}
    inline ZXmlStreamStringRef(const ZStringRef &aString)
        : m_string(aString.string() ? *aString.string() : ZString()),
          m_position(aString.position()), m_size(aString.size()) {}
    inline ZXmlStreamStringRef(const ZString &aString)
        : m_string(aString), m_position(0), m_size(aString.size()) {}
    inline ~ZXmlStreamStringRef() {}

    inline void clear() { m_string.clear(); m_position = m_size = 0; }
    inline operator ZStringRef() const { return ZStringRef(&m_string, m_position, m_size); }
    inline const ZString *string() const { return &m_string; }
    inline int position() const { return m_position; }
    inline int size() const { return m_size; }

private:
    friend class ZXmlStreamReaderPrivate;
    ZString m_string;
    int m_position;
    int m_size;
};

// One attribute of a start element; copies share the reader's text.
class Z_CORE_EXPORT ZXmlStreamAttribute
{
public:
    ZXmlStreamAttribute();
    ZXmlStreamAttribute(const ZString &qualifiedName, const ZString &value);
    ZXmlStreamAttribute(const ZString &namespaceUri, const ZString &name, const ZString &value);
    ZXmlStreamAttribute(const ZXmlStreamAttribute &other);
    ZXmlStreamAttribute &operator=(const ZXmlStreamAttribute &other);
    ~ZXmlStreamAttribute();

    inline ZStringRef namespaceUri() const { return m_namespaceUri; }
    inline ZStringRef name() const { return m_name; }
    inline ZStringRef qualifiedName() const { return m_qualifiedName; }
    inline ZStringRef prefix() const
    {
        const int n = m_qualifiedName.size() - m_name.size() - 1;
        return ZStringRef(m_qualifiedName.string(), m_qualifiedName.position(), n > 0 ? n : 0);
    }
    inline ZStringRef value() const { return m_value; }
    // Supplied by an attribute-list declaration in the DTD rather than written in the element.
    inline bool isDefault() const { return m_isDefault; }

    bool operator==(const ZXmlStreamAttribute &other) const;
    inline bool operator!=(const ZXmlStreamAttribute &other) const { return !operator==(other); }

private:
    friend class ZXmlStreamReaderPrivate;
    ZXmlStreamStringRef m_name;
    ZXmlStreamStringRef m_namespaceUri;
    ZXmlStreamStringRef m_qualifiedName;
    ZXmlStreamStringRef m_value;
    void *reserved;
    uint m_isDefault : 1;
};

class Z_CORE_EXPORT ZXmlStreamAttributes : public ZVector<ZXmlStreamAttribute>
{
public:
    inline ZXmlStreamAttributes() {}
    inline ~ZXmlStreamAttributes() {}

    // The first match, by namespace and local name or by qualified name; a null reference
    // when there is none (an empty value is not null). Linear search.
    ZStringRef value(const ZString &namespaceUri, const ZString &name) const;
    ZStringRef value(const ZString &namespaceUri, ZLatin1String name) const;
    ZStringRef value(ZLatin1String namespaceUri, ZLatin1String name) const;
    ZStringRef value(const ZString &qualifiedName) const;
    ZStringRef value(ZLatin1String qualifiedName) const;

    void append(const ZString &namespaceUri, const ZString &name, const ZString &value);
    void append(const ZString &qualifiedName, const ZString &value);
    inline void append(const ZXmlStreamAttribute &attribute) { ZVector<ZXmlStreamAttribute>::append(attribute); }

    inline bool hasAttribute(const ZString &qualifiedName) const { return !value(qualifiedName).isNull(); }
    inline bool hasAttribute(ZLatin1String qualifiedName) const { return !value(qualifiedName).isNull(); }
    inline bool hasAttribute(const ZString &namespaceUri, const ZString &name) const
    { return !value(namespaceUri, name).isNull(); }
};

class Z_CORE_EXPORT ZXmlStreamNamespaceDeclaration
{
public:
    ZXmlStreamNamespaceDeclaration();
    ZXmlStreamNamespaceDeclaration(const ZString &prefix, const ZString &namespaceUri);
    ZXmlStreamNamespaceDeclaration(const ZXmlStreamNamespaceDeclaration &other);
    ZXmlStreamNamespaceDeclaration &operator=(const ZXmlStreamNamespaceDeclaration &other);
    ~ZXmlStreamNamespaceDeclaration();

    inline ZStringRef prefix() const { return m_prefix; }
    inline ZStringRef namespaceUri() const { return m_namespaceUri; }
    inline bool operator==(const ZXmlStreamNamespaceDeclaration &other) const
    { return prefix() == other.prefix() && namespaceUri() == other.namespaceUri(); }
    inline bool operator!=(const ZXmlStreamNamespaceDeclaration &other) const { return !operator==(other); }

private:
    friend class ZXmlStreamReaderPrivate;
    ZXmlStreamStringRef m_prefix;
    ZXmlStreamStringRef m_namespaceUri;
    void *reserved;
};

typedef ZVector<ZXmlStreamNamespaceDeclaration> ZXmlStreamNamespaceDeclarations;

class Z_CORE_EXPORT ZXmlStreamNotationDeclaration
{
public:
    ZXmlStreamNotationDeclaration();
    ZXmlStreamNotationDeclaration(const ZXmlStreamNotationDeclaration &other);
    ZXmlStreamNotationDeclaration &operator=(const ZXmlStreamNotationDeclaration &other);
    ~ZXmlStreamNotationDeclaration();

    inline ZStringRef name() const { return m_name; }
    inline ZStringRef systemId() const { return m_systemId; }
    inline ZStringRef publicId() const { return m_publicId; }
    inline bool operator==(const ZXmlStreamNotationDeclaration &other) const
    {
        return name() == other.name() && systemId() == other.systemId() && publicId() == other.publicId();
    }
    inline bool operator!=(const ZXmlStreamNotationDeclaration &other) const { return !operator==(other); }

private:
    friend class ZXmlStreamReaderPrivate;
    ZXmlStreamStringRef m_name;
    ZXmlStreamStringRef m_systemId;
    ZXmlStreamStringRef m_publicId;
    void *reserved;
};

typedef ZVector<ZXmlStreamNotationDeclaration> ZXmlStreamNotationDeclarations;

class Z_CORE_EXPORT ZXmlStreamEntityDeclaration
{
public:
    ZXmlStreamEntityDeclaration();
    ZXmlStreamEntityDeclaration(const ZXmlStreamEntityDeclaration &other);
    ZXmlStreamEntityDeclaration &operator=(const ZXmlStreamEntityDeclaration &other);
    ~ZXmlStreamEntityDeclaration();

    inline ZStringRef name() const { return m_name; }
    inline ZStringRef notationName() const { return m_notationName; }
    inline ZStringRef systemId() const { return m_systemId; }
    inline ZStringRef publicId() const { return m_publicId; }
    inline ZStringRef value() const { return m_value; }
    inline bool operator==(const ZXmlStreamEntityDeclaration &other) const
    {
        return name() == other.name() && notationName() == other.notationName()
            && systemId() == other.systemId() && publicId() == other.publicId()
            && value() == other.value();
    }
    inline bool operator!=(const ZXmlStreamEntityDeclaration &other) const { return !operator==(other); }

private:
    friend class ZXmlStreamReaderPrivate;
    ZXmlStreamStringRef m_name;
    ZXmlStreamStringRef m_notationName;
    ZXmlStreamStringRef m_systemId;
    ZXmlStreamStringRef m_publicId;
    ZXmlStreamStringRef m_value;
    void *reserved;
};

typedef ZVector<ZXmlStreamEntityDeclaration> ZXmlStreamEntityDeclarations;

// Supplies the text of entities the reader cannot expand by itself.
class Z_CORE_EXPORT ZXmlStreamEntityResolver
{
public:
    inline ZXmlStreamEntityResolver() {}
    inline ZXmlStreamEntityResolver(const ZXmlStreamEntityResolver &) {}
    inline ZXmlStreamEntityResolver &operator=(const ZXmlStreamEntityResolver &) { return *this; }
    virtual ~ZXmlStreamEntityResolver();
    // The reader calls only resolveUndeclaredEntity; a null result leaves the reference
    // unresolved (an error). Both default to null.
    virtual ZString resolveEntity(const ZString &publicId, const ZString &systemId);
    virtual ZString resolveUndeclaredEntity(const ZString &name);
};

class ZXmlStreamReaderPrivate;

// A pull parser for well-formed XML 1.0 with namespaces: one token per readNext().
// Used from one thread at a time. Errors never throw: the reader stops on an Invalid
// token and error() tells why. The string references of a token stay valid until the
// next readNext(); copy them (toString()) to keep them.
class Z_CORE_EXPORT ZXmlStreamReader
{
public:
    enum TokenType {
        NoToken = 0,
        Invalid,
        StartDocument,
        EndDocument,
        StartElement,
        EndElement,
        Characters,
        Comment,
        DTD,
        EntityReference,
        ProcessingInstruction
    };

    enum ReadElementTextBehaviour {
        FailOnChildElement = 0,
        IncludeChildText = 1,
        SkipChildren = 2
    };

    enum Error {
        NoError = 0,
        UnexpectedElement = 1,
        UserError = 2,
        NotWellFormed = 3,
        PrematureEnd = 4
    };

    // Byte input is decoded by the encoding the document declares (UTF-8 by default).
    ZXmlStreamReader();
    explicit ZXmlStreamReader(ZIODevice *device);
    explicit ZXmlStreamReader(const ZByteArray &data);
    explicit ZXmlStreamReader(const ZString &data);
    explicit ZXmlStreamReader(const char *data);
    ~ZXmlStreamReader();

    // Not owned; must outlive the reading. Resets the reader and drops added data.
    void setDevice(ZIODevice *device);
    ZIODevice *device() const;
    // Appends input for incremental reading; ignored with a warning while a device is set.
    // A ZString is encoded to the encoding the reader has settled on.
    void addData(const ZByteArray &data);
    void addData(const ZString &data);
    void addData(const char *data);
    // Back to the start with no input and no device. Keeps the expansion limit and the
    // resolver but turns namespace processing back on (setDevice does the same).
    void clear();

    // True after the end of the document or an error; with PrematureEnd, until more
    // data arrives.
    bool atEnd() const;
    // Invalid on an error, and again on each later call; after PrematureEnd, adding data
    // and calling it again resumes where reading stopped. Extra content after the root
    // element is NotWellFormed.
    TokenType readNext();

    // Reads up to the next start element (true) or the end of the current element, or an
    // error (false).
    bool readNextStartElement();
    // From a start element: reads through its matching end element, or to an error.
    void skipCurrentElement();

    TokenType tokenType() const;
    // The token type's enumerator name, "StartElement" and so on.
    ZString tokenString() const;

    // On by default; off, names are not split and namespaceUri() stays empty.
    void setNamespaceProcessing(bool enable);
    bool namespaceProcessing() const;

    // Characters of entity replacement text one document may expand to (default 8 Mi);
    // beyond it reading fails as NotWellFormed. Negative: no limit.
    void setEntityExpansionLimit(zint64 limit);
    zint64 entityExpansionLimit() const;

    inline bool isStartDocument() const { return tokenType() == StartDocument; }
    inline bool isEndDocument() const { return tokenType() == EndDocument; }
    inline bool isStartElement() const { return tokenType() == StartElement; }
    inline bool isEndElement() const { return tokenType() == EndElement; }
    inline bool isCharacters() const { return tokenType() == Characters; }
    // Only for Characters tokens.
    bool isWhitespace() const;
    bool isCDATA() const;
    inline bool isComment() const { return tokenType() == Comment; }
    inline bool isDTD() const { return tokenType() == DTD; }
    inline bool isEntityReference() const { return tokenType() == EntityReference; }
    inline bool isProcessingInstruction() const { return tokenType() == ProcessingInstruction; }

    // From the XML declaration; the version and encoding are null except on StartDocument.
    bool isStandaloneDocument() const;
    ZStringRef documentVersion() const;
    ZStringRef documentEncoding() const;

    // Where reading stands, in characters: lines from 1, columns and the offset from 0.
    zint64 lineNumber() const;
    zint64 columnNumber() const;
    zint64 characterOffset() const;

    // The current start element's attributes, defaults from the DTD included.
    ZXmlStreamAttributes attributes() const;
    // From a start element: its text up to the matching end element, where it leaves the
    // reader; comments and processing instructions are skipped. A child element raises
    // UnexpectedElement unless behaviour includes or skips it. Null when not on a start element.
    ZString readElementText(ReadElementTextBehaviour behaviour = FailOnChildElement);

    // Names of the current element, entity reference or DTD; null for other tokens.
    ZStringRef name() const;
    ZStringRef namespaceUri() const;
    ZStringRef qualifiedName() const;
    ZStringRef prefix() const;

    ZStringRef processingInstructionTarget() const;
    ZStringRef processingInstructionData() const;

    // The text of Characters, Comment, DTD and EntityReference (its replacement) tokens.
    ZStringRef text() const;

    // Those the current start element declares.
    ZXmlStreamNamespaceDeclarations namespaceDeclarations() const;
    // Binds a prefix as if the document had declared it, for documents that use
    // undeclared prefixes; call it before reading.
    void addExtraNamespaceDeclaration(const ZXmlStreamNamespaceDeclaration &extraNamespaceDeclaraction);
    void addExtraNamespaceDeclarations(const ZXmlStreamNamespaceDeclarations &extraNamespaceDeclaractions);
    ZXmlStreamNotationDeclarations notationDeclarations() const;
    ZXmlStreamEntityDeclarations entityDeclarations() const;
    ZStringRef dtdName() const;
    ZStringRef dtdPublicId() const;
    ZStringRef dtdSystemId() const;

    // Stops reading with UserError, as the parser does with its own errors; lineNumber()
    // and the others then tell where.
    void raiseError(const ZString &message = ZString());
    // Both empty / NoError unless the current token is Invalid.
    ZString errorString() const;
    Error error() const;

    inline bool hasError() const { return error() != NoError; }

    // Not owned; asked for each reference to an entity the document does not declare.
    // Null (the default) leaves such references an error.
    void setEntityResolver(ZXmlStreamEntityResolver *resolver);
    ZXmlStreamEntityResolver *entityResolver() const;

    inline ZXmlStreamReaderPrivate *d_func() { return d_ptr; }
    inline const ZXmlStreamReaderPrivate *d_func() const { return d_ptr; }

private:
    Z_DISABLE_COPY(ZXmlStreamReader)
    ZXmlStreamReaderPrivate *d_ptr;
};

// The writer belongs to the same unit: one include gives both.
#include "corelib/xml/zxmlstreamwriter.h"

#endif // ZXMLSTREAM_H
