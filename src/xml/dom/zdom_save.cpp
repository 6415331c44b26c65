#include "xml/dom/zdom_p.h"

#include "corelib/codecs/ztextcodec.h"
#include "corelib/global/zlogging.h"
#include "corelib/io/ztextstream.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zregexp.h"

namespace {

void lineBreak(ZTextStream &s)
{
    endl(s);
}

void writeIndent(ZTextStream &s, int depth, int indent)
{
    if (indent >= 1 && depth > 0)
        s << ZString(depth * indent, ZLatin1Char(' '));
}

void appendReference(ZString &out, uint code)
{
    out += ZLatin1String("&#x");
    out += ZString::number(code, 16);
    out += ZLatin1Char(';');
}

// One pass over the text: markup characters, the chosen white space and whatever the
// stream's codec cannot carry become references (a surrogate pair as one reference).
ZString escapeText(const ZString &text, ZTextStream &s, bool quotes, bool whitespaceRefs, bool crRef)
{
    const ZTextCodec *codec = s.codec();
    Z_ASSERT_X(codec, "escapeText", "codec");
    const bool unicode = codec && codec->name().startsWith("UTF-");
    // Most texts need no change at all: hand them back without a copy.
    if (unicode) {
        bool plain = true;
        const ZChar *p = text.constData();
        for (int i = 0, n = text.size(); plain && i < n; ++i) {
            const ushort uc = p[i].unicode();
            plain = uc != '<' && uc != '&' && uc != '>' && uc != '"' && uc != '\r'
                && !(whitespaceRefs && (uc == '\n' || uc == '\t'));
        }
        if (plain)
            return text;
    }
    ZString out;
    out.reserve(text.size() + text.size() / 8);
    const int n = text.size();
    const ZChar *u = text.constData();
    for (int i = 0; i < n; ++i) {
        const ZChar c = u[i];
        const ushort uc = c.unicode();
        if (uc == '<') {
            out += ZLatin1String("&lt;");
        } else if (quotes && uc == '"') {
            out += ZLatin1String("&quot;");
        } else if (uc == '&') {
            out += ZLatin1String("&amp;");
        } else if (uc == '>' && i >= 2 && u[i - 1] == ZLatin1Char(']') && u[i - 2] == ZLatin1Char(']')) {
            out += ZLatin1String("&gt;");
        } else if (whitespaceRefs && (uc == '\n' || uc == '\r' || uc == '\t')) {
            appendReference(out, uc);
        } else if (crRef && uc == '\r') {
            out += ZLatin1String("&#xd;");
        } else if (unicode || uc < 0x80) {
            out += c;
        } else if (c.isHighSurrogate() && i + 1 < n && u[i + 1].isLowSurrogate()) {
            const ZString pair(u + i, 2);
            if (codec->canEncode(pair))
                out += pair;
            else
                appendReference(out, ZChar::surrogateToUcs4(c, u[i + 1]));
            ++i;
        } else if (codec->canEncode(c)) {
            out += c;
        } else {
            appendReference(out, uc);
        }
    }
    return out;
}

// Entity values keep their own references but never close their quotes or start a parameter entity.
ZString escapeEntityValue(const ZString &value)
{
    const ZByteArray in = value.toUtf8();
    ZByteArray out;
    out.reserve(in.size());
    for (int i = 0; i < in.size(); ++i) {
        const char c = in.at(i);
        if (c == '%')
            out += "&#37;";
        else if (c == '"')
            out += "&#34;";
        else if (c == '&' && i + 1 < in.size() && in.at(i + 1) == '#')
            out += "&#38;";
        else
            out += c;
    }
    return ZString::fromUtf8(out);
}

ZString quoteLiteral(const ZString &text)
{
    if (text.contains(ZLatin1Char('\'')))
        return ZLatin1Char('"') + text + ZLatin1Char('"');
    return ZLatin1Char('\'') + text + ZLatin1Char('\'');
}

bool isTextNode(const ZDomNodePrivate *n)
{
    return n && n->isText();
}

// A namespaced attribute without a prefix needs one to carry its namespace: the first
// "nsN" that nothing else on the element uses.
ZString generatedPrefix(const ZDomElementPrivate *e, const ZString &uri,
                        std::vector<std::pair<ZString, ZString>> &generated)
{
    for (const auto &g : generated) {
        if (g.second == uri)
            return g.first;
    }
    for (int k = 1;; ++k) {
        const ZString candidate = ZLatin1String("ns") + ZString::number(k);
        bool used = e && e->prefix == candidate;
        if (e) {
            for (const ZDomNodePrivate *a : e->attributes->entries)
                used = used || a->prefix == candidate;
        }
        for (const auto &g : generated)
            used = used || g.first == candidate;
        if (!used) {
            generated.emplace_back(candidate, uri);
            return candidate;
        }
    }
}

void writeAttribute(ZTextStream &s, const ZDomNodePrivate *a, const ZDomElementPrivate *e,
                    std::vector<ZString> *declared, std::vector<std::pair<ZString, ZString>> &generated)
{
    const ZString value = escapeText(a->value, s, true, true, false);
    if (a->namespaceURI.isNull() || (a->prefix.isEmpty() && a->namespaceURI.isEmpty())) {
        s << a->name << "=\"" << value << '"';
        return;
    }
    ZString pre = a->prefix;
    bool needsDeclaration;
    if (pre.isEmpty()) {
        pre = generatedPrefix(e, a->namespaceURI, generated);
        needsDeclaration = true;
    } else {
        const ZDomNodePrivate *o = a->owner;
        needsDeclaration = !o || o->prefix != pre;
    }
    s << pre << ':' << a->name << "=\"" << value << '"';
    if (!needsDeclaration)
        return;
    if (declared) {
        for (const ZString &d : *declared) {
            if (d == pre)
                return;
        }
        declared->push_back(pre);
    }
    s << " xmlns:" << pre << "=\"" << escapeText(a->namespaceURI, s, true, true, false) << '"';
}

ZString writtenName(const ZDomNodePrivate *e)
{
    if (!e->namespaceURI.isNull() && !e->prefix.isEmpty())
        return e->prefix + ZLatin1Char(':') + e->name;
    return e->name;
}

void openElement(ZTextStream &s, const ZDomElementPrivate *e, int depth, int indent)
{
    if (!isTextNode(e->prev))
        writeIndent(s, depth, indent);
    s << '<' << writtenName(e);
    if (!e->namespaceURI.isNull()) {
        if (e->prefix.isEmpty())
            s << " xmlns";
        else
            s << " xmlns:" << e->prefix;
        s << "=\"" << escapeText(e->namespaceURI, s, true, false, false) << '"';
    }
    std::vector<ZString> declared;
    std::vector<std::pair<ZString, ZString>> generated;
    for (const ZDomNodePrivate *a : e->attributes->entries) {
        s << ' ';
        writeAttribute(s, a, e, &declared, generated);
    }
    if (e->first) {
        s << '>';
        if (!isTextNode(e->first) && indent != -1)
            lineBreak(s);
    } else {
        s << "/>";
        if (!isTextNode(e->next) && indent != -1)
            lineBreak(s);
    }
}

void closeElement(ZTextStream &s, const ZDomNodePrivate *e, int depth, int indent)
{
    if (!isTextNode(e->last))
        writeIndent(s, depth, indent);
    s << "</" << writtenName(e) << '>';
    if (!isTextNode(e->next) && indent != -1)
        lineBreak(s);
}

// Keeps data that would end its markup early from doing so, and says that it changed it.
ZString defuse(const ZString &data, ZLatin1String bad, ZLatin1String good, const char *what)
{
    if (!data.contains(bad))
        return data;
    ZString out = data;
    while (out.contains(bad))
        out.replace(bad, good);
    zWarning("ZDomNode::save: %s was changed so that the output stays well-formed", what);
    return out;
}

} // namespace

void ZDomNodePrivate::save(ZTextStream &s, int depth, int indent) const
{
    for (const ZDomNodePrivate *n = first; n; n = n->next)
        n->save(s, depth, indent);
}

void ZDomElementPrivate::save(ZTextStream &s, int depth, int indent) const
{
    // The subtree is walked with its own links, not the call stack: any depth can be written.
    openElement(s, this, depth, indent);
    if (!first)
        return;
    const ZDomNodePrivate *p = first;
    int d = depth + 1;
    for (;;) {
        if (p->isElement()) {
            openElement(s, static_cast<const ZDomElementPrivate *>(p), d, indent);
            if (p->first) {
                p = p->first;
                ++d;
                continue;
            }
        } else {
            p->save(s, d, indent);
        }
        while (!p->next) {
            p = p->parent();
            --d;
            closeElement(s, p, d, indent);
            if (p == this)
                return;
        }
        p = p->next;
    }
}

void ZDomAttrPrivate::save(ZTextStream &s, int, int) const
{
    std::vector<std::pair<ZString, ZString>> generated;
    const ZDomNodePrivate *p = parent();
    writeAttribute(s, this, p && p->isElement() ? static_cast<const ZDomElementPrivate *>(p) : nullptr,
                   nullptr, generated);
}

void ZDomTextPrivate::save(ZTextStream &s, int, int) const
{
    const ZDomNodePrivate *p = parent();
    s << escapeText(value, s, !(p && p->isElement()), false, true);
}

void ZDomCDATASectionPrivate::save(ZTextStream &s, int, int) const
{
    // "]]>" inside the data closes one section and opens the next: nothing is lost.
    ZString data = value;
    data.replace(ZLatin1String("]]>"), ZLatin1String("]]]]><![CDATA[>"));
    s << "<![CDATA[" << data << "]]>";
}

void ZDomCommentPrivate::save(ZTextStream &s, int depth, int indent) const
{
    if (!isTextNode(prev))
        writeIndent(s, depth, indent);
    const ZString data = defuse(value, ZLatin1String("--"), ZLatin1String("- -"), "a comment holding \"--\"");
    s << "<!--" << data;
    if (data.endsWith(ZLatin1Char('-')))
        s << ' ';
    s << "-->";
    if (!isTextNode(next))
        lineBreak(s);
}

void ZDomProcessingInstructionPrivate::save(ZTextStream &s, int, int) const
{
    const ZString data = defuse(value, ZLatin1String("?>"), ZLatin1String("? >"),
                                "processing-instruction data holding \"?>\"");
    s << "<?" << name << ' ' << data << "?>";
    // A break before text would become part of that text when read back.
    if (!isTextNode(next))
        lineBreak(s);
}

void ZDomEntityReferencePrivate::save(ZTextStream &s, int, int) const
{
    s << '&' << name << ';';
}

void ZDomDocumentTypePrivate::save(ZTextStream &s, int, int indent) const
{
    if (name.isEmpty())
        return;
    s << "<!DOCTYPE " << name;
    if (!publicId.isNull()) {
        s << " PUBLIC " << quoteLiteral(publicId);
        if (!systemId.isNull())
            s << ' ' << quoteLiteral(systemId);
    } else if (!systemId.isNull()) {
        s << " SYSTEM " << quoteLiteral(systemId);
    }
    if (entities->length() > 0 || notations->length() > 0) {
        s << " [";
        lineBreak(s);
        for (const ZDomNodePrivate *n : notations->entries)
            n->save(s, 0, indent);
        for (const ZDomNodePrivate *n : entities->entries)
            n->save(s, 0, indent);
        s << ']';
    }
    s << '>';
    lineBreak(s);
}

void ZDomNotationPrivate::save(ZTextStream &s, int, int) const
{
    s << "<!NOTATION " << name << ' ';
    if (publicId.isNull()) {
        s << "SYSTEM " << quoteLiteral(systemId);
    } else {
        s << "PUBLIC " << quoteLiteral(publicId);
        if (!systemId.isNull())
            s << ' ' << quoteLiteral(systemId);
    }
    s << '>';
    lineBreak(s);
}

void ZDomEntityPrivate::save(ZTextStream &s, int, int) const
{
    ZString n = name;
    if (n.startsWith(ZLatin1Char('%')))
        n = ZLatin1String("% ") + n.mid(1);
    if (systemId.isNull() && publicId.isNull()) {
        s << "<!ENTITY " << n << " \"" << escapeEntityValue(value) << "\">";
        lineBreak(s);
        return;
    }
    s << "<!ENTITY " << n << ' ';
    if (publicId.isNull())
        s << "SYSTEM " << quoteLiteral(systemId);
    else
        s << "PUBLIC " << quoteLiteral(publicId) << ' ' << quoteLiteral(systemId);
    if (!notationName.isNull())
        s << " NDATA " << notationName;
    s << '>';
    lineBreak(s);
}

void ZDomDocumentPrivate::saveDocument(ZTextStream &s, int indent, ZDomNode::EncodingPolicy policy) const
{
    auto isXmlDecl = [](const ZDomNodePrivate *n) {
        return n->isProcessingInstruction() && n->name == ZLatin1String("xml");
    };
    if (policy == ZDomNode::EncodingFromDeclaration) {
        ZTextCodec *codec = nullptr;
        if (first && isXmlDecl(first)) {
            ZRegExp rx(ZLatin1String("encoding\\s*=\\s*((\"([^\"]*)\")|('([^']*)'))"));
            if (rx.indexIn(first->value) != -1) {
                ZString enc = rx.cap(3);
                if (enc.isEmpty())
                    enc = rx.cap(5);
                if (!enc.isEmpty())
                    codec = ZTextCodec::codecForName(enc.toLatin1());
            }
        }
        if (!codec)
            codec = ZTextCodec::codecForName("UTF-8");
        s.setCodec(codec);
        bool typeWritten = false;
        for (const ZDomNodePrivate *n = first; n; n = n->next) {
            if (!typeWritten && !isXmlDecl(n)) {
                if (type)
                    type->save(s, 0, indent);
                typeWritten = true;
            }
            n->save(s, 0, indent);
        }
        return;
    }
    Z_ASSERT_X(s.codec(), "ZDomNode::save()", "A codec must be specified in the text stream.");
    s << "<?xml version=\"1.0\" encoding=\"" << ZString::fromLatin1(s.codec()->name()) << "\"?>\n";
    const ZDomNodePrivate *start = first;
    for (const ZDomNodePrivate *n = first; n; n = n->next) {
        if (isXmlDecl(n)) {
            start = n->next;
            break;
        }
    }
    for (const ZDomNodePrivate *n = start; n; n = n->next)
        n->save(s, 0, indent);
}

void ZDomNode::save(ZTextStream &stream, int indent, EncodingPolicy policy) const
{
    if (!impl)
        return;
    if (impl->isDocument())
        static_cast<const ZDomDocumentPrivate *>(impl)->saveDocument(stream, indent, policy);
    else
        impl->save(stream, 1, indent);
}

ZTextStream &operator<<(ZTextStream &stream, const ZDomNode &node)
{
    node.save(stream, 1);
    return stream;
}

ZString ZDomDocument::toString(int indent) const
{
    ZString str;
    ZTextStream s(&str, ZIODevice::WriteOnly);
    save(s, indent);
    s.flush();
    return str;
}

ZByteArray ZDomDocument::toByteArray(int indent) const
{
    return toString(indent).toUtf8();
}
