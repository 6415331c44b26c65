#include "corelib/xml/zxmlstreamwriter.h"

#include "corelib/codecs/ztextcodec.h"
#include "corelib/global/zlogging.h"
#include "corelib/io/zbuffer.h"
#include "corelib/xml/zxmlstream.h"
#include "corelib/xml/zxmlstreamwriter_p.h"

#include <cstdio>
#include <cstring>

// How the writer keeps its output well-formed without a tree:
// 1. A start tag stays open (inStartElement) until the next content or markup, so that
//    attributes and namespace declarations can still be added; finishStartElement closes
//    it with ">" or, for an empty element, "/>".
// 2. Namespace declarations wait on the binding stack from firstUnwrittenDeclaration up
//    until a start tag carries them; each element pops the bindings it carried.
// 3. Every caller string passes through writeChecked: characters XML cannot carry are
//    dropped and flag hasError, and in text and attribute values a character the codec
//    cannot encode becomes a character reference instead of being lost.

namespace {

bool isUtfMib(int mib)
{
    switch (mib) {
    case 106:                          // UTF-8
    case 1013: case 1014: case 1015:   // UTF-16 BE, LE, with mark
    case 1017: case 1018: case 1019:   // UTF-32 with mark, BE, LE
        return true;
    default:
        return false;
    }
}

inline bool isHighSurrogate(ushort u) { return u >= 0xd800 && u < 0xdc00; }
inline bool isLowSurrogate(ushort u) { return u >= 0xdc00 && u < 0xe000; }

} // namespace

ZXmlStreamWriterPrivate::ZXmlStreamWriterPrivate(ZXmlStreamWriter *q)
    : z_ptr(q),
      ownsDevice(false), inStartElement(false), startTagIsEmpty(false), justOpenedElement(false),
      lastWasContent(false), hasError(false), autoFormatting(false), asciiCompatibleCodec(false),
      codecCoversUnicode(false),
      autoFormattingIndent(4, ' ')
{
    setCodec(ZTextCodec::codecForMib(106));
}

ZXmlStreamWriterPrivate::~ZXmlStreamWriterPrivate()
{
    if (ownsDevice)
        delete device;
    delete encoder;
}

void ZXmlStreamWriterPrivate::setCodec(ZTextCodec *c)
{
    if (!c)
        return;
    codec = c;
    delete encoder;
    encoder = nullptr;
    encoder = codec->makeEncoder(ZTextCodec::HeaderDone);
    // A scratch encoder, so that the test leaves no state in the real one.
    ZTextEncoder probe(codec, ZTextCodec::HeaderDone);
    const ZChar space(ZLatin1Char(' '));
    asciiCompatibleCodec = probe.fromUnicode(&space, 1).size() == 1;
    codecCoversUnicode = isUtfMib(codec->mib());
}

void ZXmlStreamWriterPrivate::write(const ZChar *s, int len)
{
    if (device) {
        if (hasError || len <= 0)
            return;
        const ZByteArray bytes = encoder->fromUnicode(s, len);
        if (bytes.isEmpty())
            return;   // the encoder is holding back a partial character
        if (device->write(bytes) != bytes.size())
            hasError = true;
    } else if (targetString) {
        targetString->append(s, len);
    } else {
        zWarning("ZXmlStreamWriter: No device");
    }
}

void ZXmlStreamWriterPrivate::writeMarkup(const char *s, int len)
{
    if (device && asciiCompatibleCodec) {
        if (hasError || len <= 0)
            return;
        if (device->write(s, len) != len)
            hasError = true;
        return;
    }
    write(ZString::fromLatin1(s, len));
}

bool ZXmlStreamWriterPrivate::canEncode(const ZChar *s, int len) const
{
    if (!device || codecCoversUnicode)
        return true;
    if (len == 1 && s->unicode() < 0x80)
        return true;
    if (len == 1 && codec->mib() == 4)   // Latin-1
        return s->unicode() < 0x100;
    ZTextCodec::ConverterState state(ZTextCodec::HeaderDone);
    codec->fromUnicode(s, len, &state);
    return state.invalidCount == 0 && state.pendingCount == 0;
}

void ZXmlStreamWriterPrivate::writeCharacterReference(uint codePoint)
{
    char buf[16];
    const int n = snprintf(buf, sizeof buf, "&#%u;", codePoint);
    writeMarkup(buf, n);
}

void ZXmlStreamWriterPrivate::writeChecked(const ZString &str, Context context)
{
    const ZChar *s = str.constData();
    const int len = str.size();
    int runStart = 0;   // start of the stretch not yet written
    auto flush = [&](int end) {
        if (end > runStart)
            write(s + runStart, end - runStart);
    };
    for (int i = 0; i < len; ++i) {
        const ushort u = s[i].unicode();
        // Fast test: nothing below applies to most characters.
        if (u >= 0x20 && u < 0x80 && u != '<' && u != '>' && u != '&' && u != '"' && u != ']')
            continue;
        const char *replacement = nullptr;
        int width = 1;   // UTF-16 units of this character
        bool forbidden = false;
        if (u < 0x20) {
            if (u == '\t')
                replacement = context == Attribute ? "&#9;" : nullptr;
            else if (u == '\n')
                replacement = context == Attribute ? "&#10;" : nullptr;
            else if (u == '\r')
                // A raw CR would come back as a line feed.
                replacement = (context == Attribute || context == Text) ? "&#13;" : nullptr;
            else
                forbidden = true;
        } else if (u == '<' || u == '>' || u == '&' || u == '"') {
            if (context == Text || context == Attribute)
                replacement = u == '<' ? "&lt;" : u == '>' ? "&gt;" : u == '&' ? "&amp;" : "&quot;";
        } else if (u == ']') {
            if (context == CData && i + 2 < len && s[i + 1] == ZLatin1Char(']') && s[i + 2] == ZLatin1Char('>')) {
                flush(i);
                writeMarkup("]]]]><![CDATA[>");
                i += 2;
                runStart = i + 1;
            }
            continue;
        } else if (isHighSurrogate(u)) {
            if (i + 1 < len && isLowSurrogate(s[i + 1].unicode()))
                width = 2;
            else
                forbidden = true;
        } else if (isLowSurrogate(u) || u == 0xfffe || u == 0xffff) {
            forbidden = true;
        }

        if (forbidden) {
            flush(i);
            hasError = true;
            runStart = i + 1;
            continue;
        }
        if (replacement) {
            flush(i);
            writeMarkup(replacement, int(strlen(replacement)));
            runStart = i + 1;
            continue;
        }
        if (u >= 0x80 && context != Raw && !canEncode(s + i, width)) {
            flush(i);
            const uint codePoint = width == 2
                    ? 0x10000u + ((uint(u) - 0xd800u) << 10) + (uint(s[i + 1].unicode()) - 0xdc00u)
                    : uint(u);
            // References are not recognised inside CDATA: step out of the section for it.
            if (context == CData)
                writeMarkup("]]>");
            writeCharacterReference(codePoint);
            if (context == CData)
                writeMarkup("<![CDATA[");
            runStart = i + width;
        }
        i += width - 1;
    }
    flush(len);
}

bool ZXmlStreamWriterPrivate::finishStartElement(bool contents)
{
    const bool hadSomethingWritten = lastWasContent;
    lastWasContent = contents;
    if (!inStartElement)
        return hadSomethingWritten;
    if (startTagIsEmpty) {
        writeMarkup("/>");
        popElement();
        justOpenedElement = false;
    } else {
        writeMarkup(">");
    }
    inStartElement = false;
    startTagIsEmpty = false;
    firstUnwrittenDeclaration = bindings.size();
    return hadSomethingWritten;
}

void ZXmlStreamWriterPrivate::popElement()
{
    const ZXmlStreamTag &tag = popTag();
    firstUnwrittenDeclaration = tag.namespaceDeclarationsSize;
}

void ZXmlStreamWriterPrivate::indent(int level)
{
    writeMarkup("\n");
    for (int i = 0; i < level; ++i)
        writeMarkup(autoFormattingIndent.constData(), autoFormattingIndent.size());
}

void ZXmlStreamWriterPrivate::writeNamespaceDeclaration(const ZXmlStreamNamespaceBinding &binding)
{
    if (binding.prefix.isEmpty()) {
        writeMarkup(" xmlns=\"");
    } else {
        writeMarkup(" xmlns:");
        write(binding.prefix);
        writeMarkup("=\"");
    }
    // Escaped, unlike other names: a URI may hold '&' or '"', which would end the value.
    writeChecked(binding.namespaceUri.toString(), Attribute);
    writeMarkup("\"");
}

namespace {

inline bool samePrefix(const ZStringRef &a, const ZStringRef &b)
{
    return a.isEmpty() ? b.isEmpty() : a == b;
}

} // namespace

bool ZXmlStreamWriterPrivate::isShadowed(int index) const
{
    const ZStringRef &prefix = bindings.at(index).prefix;
    for (int j = bindings.size() - 1; j > index; --j) {
        if (samePrefix(bindings.at(j).prefix, prefix))
            return true;
    }
    return false;
}

bool ZXmlStreamWriterPrivate::isBoundElsewhere(const ZString &prefix, const ZString &namespaceUri) const
{
    const ZStringRef p(&prefix);
    for (int j = bindings.size() - 1; j >= 0; --j) {
        const ZXmlStreamNamespaceBinding &b = bindings.at(j);
        if (samePrefix(b.prefix, p))
            return b.namespaceUri != namespaceUri;
    }
    return false;
}

ZXmlStreamNamespaceBinding ZXmlStreamWriterPrivate::findNamespace(const ZString &namespaceUri,
                                                                  bool writeDeclaration, bool allowDefault)
{
    for (int j = bindings.size() - 1; j >= 0; --j) {
        const ZXmlStreamNamespaceBinding &b = bindings.at(j);
        if (b.namespaceUri == namespaceUri && (allowDefault || !b.prefix.isEmpty())
            && !isShadowed(j))
            return b;
    }
    if (namespaceUri.isEmpty())
        return noNamespace;

    // Only the first candidate advances the counter; skip prefixes the caller bound.
    int k = ++generatedPrefixCounter;
    ZString prefix;
    for (;;) {
        prefix = ZLatin1String("n") + ZString::number(k);
        bool taken = false;
        for (int j = bindings.size() - 1; j >= 0 && !taken; --j)
            taken = bindings.at(j).prefix == prefix;
        if (!taken)
            break;
        ++k;
    }
    const ZXmlStreamNamespaceBinding binding = addBinding(ZStringRef(&prefix), ZStringRef(&namespaceUri));
    if (writeDeclaration)
        writeNamespaceDeclaration(binding);
    return binding;
}

void ZXmlStreamWriterPrivate::writeStartElement(const ZString &namespaceUri, const ZString &name,
                                                bool qualified)
{
    if (!finishStartElement(false) && autoFormatting)
        indent(tags.size());

    ZXmlStreamTag &tag = pushTag();
    tag.name = storeTagString(name);
    const ZXmlStreamNamespaceBinding ns = findNamespace(qualified ? ZString() : namespaceUri, false, true);
    tags.top().namespaceDeclaration = ns;

    writeMarkup("<");
    if (!ns.prefix.isEmpty()) {
        write(ns.prefix);
        writeMarkup(":");
    }
    writeChecked(name, Raw);
    inStartElement = true;
    justOpenedElement = true;
    for (int i = firstUnwrittenDeclaration; i < bindings.size(); ++i)
        writeNamespaceDeclaration(bindings.at(i));
    tags.top().namespaceDeclarationsSize = firstUnwrittenDeclaration;
}

// --- ZXmlStreamWriter ---

ZXmlStreamWriter::ZXmlStreamWriter()
    : d_ptr(new ZXmlStreamWriterPrivate(this))
{
}

ZXmlStreamWriter::ZXmlStreamWriter(ZIODevice *device)
    : d_ptr(new ZXmlStreamWriterPrivate(this))
{
    d_ptr->device = device;
}

ZXmlStreamWriter::ZXmlStreamWriter(ZByteArray *array)
    : d_ptr(new ZXmlStreamWriterPrivate(this))
{
    Z_D(ZXmlStreamWriter);
    ZBuffer *buffer = new ZBuffer(array);
    // Truncate: old bytes past the end of the new document would corrupt it.
    buffer->open(ZIODevice::WriteOnly | ZIODevice::Truncate);
    d->device = buffer;
    d->ownsDevice = true;
}

ZXmlStreamWriter::ZXmlStreamWriter(ZString *string)
    : d_ptr(new ZXmlStreamWriterPrivate(this))
{
    d_ptr->targetString = string;
}

ZXmlStreamWriter::~ZXmlStreamWriter()
{
    delete d_ptr;
}

void ZXmlStreamWriter::setDevice(ZIODevice *device)
{
    Z_D(ZXmlStreamWriter);
    if (device == d->device)
        return;
    d->targetString = nullptr;
    if (d->ownsDevice) {
        delete d->device;
        d->ownsDevice = false;
    }
    d->device = device;
    // The error belonged to the old target; keeping it would silence the new one.
    d->hasError = false;
}

ZIODevice *ZXmlStreamWriter::device() const
{
    return d_func()->device;
}

void ZXmlStreamWriter::setCodec(ZTextCodec *codec)
{
    d_func()->setCodec(codec);
}

void ZXmlStreamWriter::setCodec(const char *codecName)
{
    d_func()->setCodec(ZTextCodec::codecForName(codecName));
}

ZTextCodec *ZXmlStreamWriter::codec() const
{
    return d_func()->codec;
}

void ZXmlStreamWriter::setAutoFormatting(bool enable)
{
    d_func()->autoFormatting = enable;
}

bool ZXmlStreamWriter::autoFormatting() const
{
    return d_func()->autoFormatting;
}

void ZXmlStreamWriter::setAutoFormattingIndent(int spacesOrTabs)
{
    d_func()->autoFormattingIndent = ZByteArray(zAbs(spacesOrTabs), spacesOrTabs >= 0 ? ' ' : '\t');
}

int ZXmlStreamWriter::autoFormattingIndent() const
{
    const ZByteArray &unit = d_func()->autoFormattingIndent;
    return unit.count(' ') - unit.count('\t');
}

bool ZXmlStreamWriter::hasError() const
{
    return d_func()->hasError;
}

void ZXmlStreamWriter::writeAttribute(const ZString &qualifiedName, const ZString &value)
{
    Z_D(ZXmlStreamWriter);
    if (!d->inStartElement) {
        zWarning("ZXmlStreamWriter::writeAttribute: no start tag is open");
        return;
    }
    d->writeMarkup(" ");
    d->writeChecked(qualifiedName, ZXmlStreamWriterPrivate::Raw);
    d->writeMarkup("=\"");
    d->writeChecked(value, ZXmlStreamWriterPrivate::Attribute);
    d->writeMarkup("\"");
}

void ZXmlStreamWriter::writeAttribute(const ZString &namespaceUri, const ZString &name, const ZString &value)
{
    Z_D(ZXmlStreamWriter);
    if (!d->inStartElement) {
        zWarning("ZXmlStreamWriter::writeAttribute: no start tag is open");
        return;
    }
    const ZXmlStreamNamespaceBinding ns = d->findNamespace(namespaceUri, true, false);
    d->writeMarkup(" ");
    if (!ns.prefix.isEmpty()) {
        d->write(ns.prefix);
        d->writeMarkup(":");
    }
    d->writeChecked(name, ZXmlStreamWriterPrivate::Raw);
    d->writeMarkup("=\"");
    d->writeChecked(value, ZXmlStreamWriterPrivate::Attribute);
    d->writeMarkup("\"");
}

void ZXmlStreamWriter::writeAttribute(const ZXmlStreamAttribute &attribute)
{
    if (attribute.namespaceUri().isEmpty())
        writeAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
    else
        writeAttribute(attribute.namespaceUri().toString(), attribute.name().toString(),
                       attribute.value().toString());
}

void ZXmlStreamWriter::writeAttributes(const ZXmlStreamAttributes &attributes)
{
    for (int i = 0; i < attributes.size(); ++i)
        writeAttribute(attributes.at(i));
}

void ZXmlStreamWriter::writeCDATA(const ZString &text)
{
    Z_D(ZXmlStreamWriter);
    d->finishStartElement(true);
    d->writeMarkup("<![CDATA[");
    d->writeChecked(text, ZXmlStreamWriterPrivate::CData);
    d->writeMarkup("]]>");
}

void ZXmlStreamWriter::writeCharacters(const ZString &text)
{
    Z_D(ZXmlStreamWriter);
    d->finishStartElement(true);
    d->writeChecked(text, ZXmlStreamWriterPrivate::Text);
}

void ZXmlStreamWriter::writeComment(const ZString &text)
{
    Z_D(ZXmlStreamWriter);
    if (!d->finishStartElement(false) && d->autoFormatting)
        d->indent(d->tags.size());
    d->writeMarkup("<!--");
    d->writeChecked(text, ZXmlStreamWriterPrivate::Raw);
    d->writeMarkup("-->");
    d->inStartElement = false;
    d->justOpenedElement = false;
}

void ZXmlStreamWriter::writeDTD(const ZString &dtd)
{
    Z_D(ZXmlStreamWriter);
    d->finishStartElement(true);
    if (d->autoFormatting)
        d->writeMarkup("\n");
    d->writeChecked(dtd, ZXmlStreamWriterPrivate::Raw);
    if (d->autoFormatting)
        d->writeMarkup("\n");
}

void ZXmlStreamWriter::writeEmptyElement(const ZString &qualifiedName)
{
    Z_D(ZXmlStreamWriter);
    d->writeStartElement(ZString(), qualifiedName, true);
    d->startTagIsEmpty = true;
}

void ZXmlStreamWriter::writeEmptyElement(const ZString &namespaceUri, const ZString &name)
{
    Z_D(ZXmlStreamWriter);
    d->writeStartElement(namespaceUri, name, false);
    d->startTagIsEmpty = true;
}

void ZXmlStreamWriter::writeTextElement(const ZString &qualifiedName, const ZString &text)
{
    writeStartElement(qualifiedName);
    writeCharacters(text);
    writeEndElement();
}

void ZXmlStreamWriter::writeTextElement(const ZString &namespaceUri, const ZString &name, const ZString &text)
{
    writeStartElement(namespaceUri, name);
    writeCharacters(text);
    writeEndElement();
}

void ZXmlStreamWriter::writeEndDocument()
{
    Z_D(ZXmlStreamWriter);
    while (!d->tags.isEmpty())
        writeEndElement();
    d->writeMarkup("\n");
}

void ZXmlStreamWriter::writeEndElement()
{
    Z_D(ZXmlStreamWriter);
    if (d->tags.isEmpty())
        return;

    // An element with no content is closed as an empty-element tag.
    if (d->inStartElement && !d->startTagIsEmpty) {
        d->writeMarkup("/>");
        d->inStartElement = false;
        d->justOpenedElement = false;
        d->popElement();
        return;
    }

    if (!d->finishStartElement(false) && !d->justOpenedElement && d->autoFormatting)
        d->indent(d->tags.size() - 1);
    if (d->tags.isEmpty())
        return;

    d->justOpenedElement = false;
    // The popped entry's strings stay readable until something new is stored.
    const ZXmlStreamTag tag = d->popTag();
    d->firstUnwrittenDeclaration = tag.namespaceDeclarationsSize;
    d->writeMarkup("</");
    if (!tag.namespaceDeclaration.prefix.isEmpty()) {
        d->write(tag.namespaceDeclaration.prefix);
        d->writeMarkup(":");
    }
    d->write(tag.name);
    d->writeMarkup(">");
}

void ZXmlStreamWriter::writeEntityReference(const ZString &name)
{
    Z_D(ZXmlStreamWriter);
    d->finishStartElement(true);
    d->writeMarkup("&");
    d->writeChecked(name, ZXmlStreamWriterPrivate::Raw);
    d->writeMarkup(";");
}

void ZXmlStreamWriter::writeNamespace(const ZString &namespaceUri, const ZString &prefix)
{
    Z_D(ZXmlStreamWriter);
    if (prefix.isEmpty()) {
        d->findNamespace(namespaceUri, d->inStartElement, true);
        return;
    }
    const ZXmlStreamNamespaceBinding binding = d->addBinding(ZStringRef(&prefix), ZStringRef(&namespaceUri));
    if (d->inStartElement)
        d->writeNamespaceDeclaration(binding);
}

void ZXmlStreamWriter::writeDefaultNamespace(const ZString &namespaceUri)
{
    Z_D(ZXmlStreamWriter);
    const ZXmlStreamNamespaceBinding binding = d->addBinding(ZStringRef(), ZStringRef(&namespaceUri));
    if (d->inStartElement)
        d->writeNamespaceDeclaration(binding);
}

void ZXmlStreamWriter::writeProcessingInstruction(const ZString &target, const ZString &data)
{
    Z_D(ZXmlStreamWriter);
    if (!d->finishStartElement(false) && d->autoFormatting)
        d->indent(d->tags.size());
    d->writeMarkup("<?");
    d->writeChecked(target, ZXmlStreamWriterPrivate::Raw);
    if (!data.isNull()) {
        d->writeMarkup(" ");
        d->writeChecked(data, ZXmlStreamWriterPrivate::Raw);
    }
    d->writeMarkup("?>");
}

void ZXmlStreamWriter::writeStartDocument()
{
    writeStartDocument(ZString(ZLatin1String("1.0")));
}

namespace {

void writeXmlDeclarationHead(ZXmlStreamWriterPrivate *d, const ZString &version)
{
    d->finishStartElement(false);
    d->writeMarkup("<?xml version=\"");
    d->writeChecked(version, ZXmlStreamWriterPrivate::Raw);
    if (d->device) {
        d->writeMarkup("\" encoding=\"");
        const ZByteArray name = d->codec->name();
        d->writeMarkup(name.constData(), name.size());
    }
}

} // namespace

void ZXmlStreamWriter::writeStartDocument(const ZString &version)
{
    Z_D(ZXmlStreamWriter);
    writeXmlDeclarationHead(d, version);
    d->writeMarkup("\"?>");
}

void ZXmlStreamWriter::writeStartDocument(const ZString &version, bool standalone)
{
    Z_D(ZXmlStreamWriter);
    writeXmlDeclarationHead(d, version);
    if (standalone)
        d->writeMarkup("\" standalone=\"yes\"?>");
    else
        d->writeMarkup("\" standalone=\"no\"?>");
}

void ZXmlStreamWriter::writeStartElement(const ZString &qualifiedName)
{
    d_func()->writeStartElement(ZString(), qualifiedName, true);
}

void ZXmlStreamWriter::writeStartElement(const ZString &namespaceUri, const ZString &name)
{
    d_func()->writeStartElement(namespaceUri, name, false);
}
