#ifndef ZXMLSTREAMWRITER_H
#define ZXMLSTREAMWRITER_H

#include "corelib/global/zglobal.h"
#include "corelib/text/zstring.h"

class ZByteArray;
class ZIODevice;
class ZTextCodec;
class ZXmlStreamAttribute;
class ZXmlStreamAttributes;
class ZXmlStreamReader;
class ZXmlStreamWriterPrivate;

// Writes XML text in one pass to a device (through a codec, UTF-8 by default, never with a
// byte-order mark), a byte array or a string. It keeps only the open elements and the
// namespace bindings in scope; well-formedness beyond that is the caller's business,
// except that characters XML cannot carry are refused (hasError) rather than written.
class Z_CORE_EXPORT ZXmlStreamWriter
{
public:
    ZXmlStreamWriter();
    explicit ZXmlStreamWriter(ZIODevice *device);
    // The array is emptied first; the writer owns the buffer it opens over it.
    explicit ZXmlStreamWriter(ZByteArray *array);
    // Appends UTF-16 text; no codec, and no encoding in the XML declaration.
    explicit ZXmlStreamWriter(ZString *string);
    ~ZXmlStreamWriter();

    // A new device starts with a clear error state.
    void setDevice(ZIODevice *device);
    ZIODevice *device() const;

    void setCodec(ZTextCodec *codec);
    void setCodec(const char *codecName);
    ZTextCodec *codec() const;

    void setAutoFormatting(bool enable);
    bool autoFormatting() const;
    // n >= 0: n spaces per level; n < 0: -n tabs.
    void setAutoFormattingIndent(int spacesOrTabs);
    int autoFormattingIndent() const;

    void writeAttribute(const ZString &qualifiedName, const ZString &value);
    void writeAttribute(const ZString &namespaceUri, const ZString &name, const ZString &value);
    void writeAttribute(const ZXmlStreamAttribute &attribute);
    void writeAttributes(const ZXmlStreamAttributes &attributes);

    void writeCDATA(const ZString &text);
    void writeCharacters(const ZString &text);
    void writeComment(const ZString &text);

    void writeDTD(const ZString &dtd);

    void writeEmptyElement(const ZString &qualifiedName);
    void writeEmptyElement(const ZString &namespaceUri, const ZString &name);

    void writeTextElement(const ZString &qualifiedName, const ZString &text);
    void writeTextElement(const ZString &namespaceUri, const ZString &name, const ZString &text);

    void writeEndDocument();
    void writeEndElement();

    void writeEntityReference(const ZString &name);
    void writeNamespace(const ZString &namespaceUri, const ZString &prefix = ZString());
    void writeDefaultNamespace(const ZString &namespaceUri);
    void writeProcessingInstruction(const ZString &target, const ZString &data = ZString());

    void writeStartDocument();
    void writeStartDocument(const ZString &version);
    void writeStartDocument(const ZString &version, bool standalone);
    void writeStartElement(const ZString &qualifiedName);
    void writeStartElement(const ZString &namespaceUri, const ZString &name);

    void writeCurrentToken(const ZXmlStreamReader &reader);

    // True after a failed device write or a character that XML cannot carry.
    bool hasError() const;

private:
    Z_DISABLE_COPY(ZXmlStreamWriter)
    Z_DECLARE_PRIVATE(ZXmlStreamWriter)
    ZXmlStreamWriterPrivate *d_ptr;
};

#endif // ZXMLSTREAMWRITER_H
