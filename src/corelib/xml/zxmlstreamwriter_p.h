#ifndef ZXMLSTREAMWRITER_P_H
#define ZXMLSTREAMWRITER_P_H

// Private to Zo5Core: the writer's state beside the shared scope stack.

#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"
#include "corelib/xml/zxmlstreamscope_p.h"
#include "corelib/xml/zxmlstreamwriter.h"

class ZIODevice;
class ZTextCodec;
class ZTextEncoder;

class ZXmlStreamWriterPrivate : public ZXmlStreamScopeStack
{
    Z_DECLARE_PUBLIC(ZXmlStreamWriter)

public:
    explicit ZXmlStreamWriterPrivate(ZXmlStreamWriter *q);
    ~ZXmlStreamWriterPrivate();

    ZXmlStreamWriter *z_ptr;
    ZIODevice *device = nullptr;
    ZString *targetString = nullptr;
    uint ownsDevice : 1;
    uint inStartElement : 1;
    uint startTagIsEmpty : 1;
    uint justOpenedElement : 1;
    uint lastWasContent : 1;
    uint hasError : 1;
    uint autoFormatting : 1;
    uint asciiCompatibleCodec : 1;
    // The codec represents every Unicode character, so no character reference is needed.
    uint codecCoversUnicode : 1;
    ZByteArray autoFormattingIndent;
    ZXmlStreamNamespaceBinding noNamespace;
    int firstUnwrittenDeclaration = 1;
    ZTextCodec *codec = nullptr;
    ZTextEncoder *encoder = nullptr;
    int generatedPrefixCounter = 0;

    // Where a character that XML does not allow, or the codec cannot encode, ends up.
    enum Context { Text, Attribute, CData, Raw };

    // Text path: UTF-16 text, encoded for a device or appended to the string.
    void write(const ZChar *s, int len);
    void write(const ZString &s) { write(s.constData(), s.size()); }
    void write(const ZStringRef &s) { write(s.constData(), s.size()); }
    // Markup path: fixed ASCII markup.
    void writeMarkup(const char *s, int len);
    template <int N> void writeMarkup(const char (&s)[N]) { writeMarkup(s, N - 1); }
    // Caller text, checked and, where the context allows, escaped.
    void writeChecked(const ZString &s, Context context);

    void setCodec(ZTextCodec *c);
    bool finishStartElement(bool contents);
    void indent(int level);
    void writeStartElement(const ZString &namespaceUri, const ZString &name, bool qualified);
    ZXmlStreamNamespaceBinding findNamespace(const ZString &namespaceUri, bool writeDeclaration,
                                             bool allowDefault);
    void writeNamespaceDeclaration(const ZXmlStreamNamespaceBinding &binding);
    void popElement();
    // A later binding reuses the prefix of bindings[index], so that prefix no longer means it.
    bool isShadowed(int index) const;
    // The prefix is in scope with another URI.
    bool isBoundElsewhere(const ZString &prefix, const ZString &namespaceUri) const;

private:
    bool canEncode(const ZChar *s, int len) const;
    void writeCharacterReference(uint codePoint);
};

#endif // ZXMLSTREAMWRITER_P_H
