#include "xml/sax/zxmlsimplereader_p.h"

#include "xml/sax/zxmlinputsource.h"

using namespace ZXmlReaderDetail;

namespace {
const char namespaceOfDeclarations[] = "http://www.w3.org/2000/xmlns/";
const char elementError[] = "error occurred while parsing element";
const char contentError[] = "error occurred while parsing content";
const char referenceError[] = "error occurred while parsing reference";

bool onlySpace(const ZString &s)
{
    for (int i = 0; i < s.size(); ++i) {
        if (!s.at(i).isSpace())
            return false;
    }
    return true;
}
} // namespace

void ZXmlSimpleReaderPrivate::ensureMarkupEnd()
{
    // Nothing of a tag is reported before all of it is here, so a resumed step never repeats events.
    if (!frames.empty() || !incremental)
        return;
    int i = pos;
    ushort quote = 0;
    for (;;) {
        if (i >= buf.size()) {
            if (fill(false) == 0xfffe)
                throw NeedMore();
            if (i >= buf.size())
                return;
            continue;
        }
        const ushort c = buf.at(i++).unicode();
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return;
        }
    }
}

void ZXmlSimpleReaderPrivate::prologStep()
{
    ushort c = need();
    if (isSpace(c)) {
        skipSpace();
        declarationPossible = false;
        return;
    }
    if (c != '<')
        fail(elementError);
    advance();
    c = need();
    if (c == '?') {
        readPi(declarationPossible);
        declarationPossible = false;
        return;
    }
    if (c == '!') {
        advance();
        c = need();
        if (c == '-') {
            const ZString comment = readComment();
            declarationPossible = false;
            if (lexicalHnd && !lexicalHnd->comment(comment))
                handlerFailed(lexicalHnd->errorString());
            return;
        }
        if (c == 'D') {
            if (docTypeSeen)
                fail("more than one document type definition");
            readDocTypeStart();
            declarationPossible = false;
            return;
        }
        fail(elementError);
    }
    readStartTag();
}

void ZXmlSimpleReaderPrivate::epilogStep()
{
    ushort c = need();
    if (isSpace(c)) {
        skipSpace();
        return;
    }
    if (c != '<')
        fail("unexpected character");
    advance();
    c = need();
    if (c == '?') {
        readPi(false);
        return;
    }
    if (c == '!') {
        advance();
        if (need() != '-')
            fail("unexpected character");
        const ZString comment = readComment();
        if (lexicalHnd && !lexicalHnd->comment(comment))
            handlerFailed(lexicalHnd->errorString());
        return;
    }
    fail("unexpected character");
}

ZString ZXmlSimpleReaderPrivate::readName(const char *error)
{
    ushort c = need();
    if (!isNameStart(c))
        fail(error);
    ZString name;
    if (frames.empty()) {
        const ZChar *p = buf.constData();
        int end = pos + 1;
        while (end < buf.size() && isNameChar(p[end].unicode()))
            ++end;
        takeRun(end, &name);
        c = cur();
        if (c == EndChar || !isNameChar(c))
            return name;
    }
    do {
        name += ZChar(c);
        advance();
        c = cur();
    } while (c != EndChar && isNameChar(c));
    return name;
}

ZString ZXmlSimpleReaderPrivate::readNmtoken()
{
    ushort c = need();
    if (!isNameChar(c))
        fail("letter is expected");
    ZString name;
    do {
        name += ZChar(c);
        advance();
        c = cur();
    } while (c != EndChar && isNameChar(c));
    return name;
}

void ZXmlSimpleReaderPrivate::expectKeyword(const char *keyword)
{
    for (const char *k = keyword; *k; ++k) {
        if (need() != ushort(uchar(*k)))
            fail("unexpected character");
        advance();
    }
}

void ZXmlSimpleReaderPrivate::readPi(bool declarationAllowed)
{
    // At the '?' after '<'.
    advance();
    if (!isNameStart(need()))
        fail("unexpected character");
    const ZString target = readName("unexpected character");
    if (target.toLower() == ZLatin1String("xml")) {
        if (!declarationAllowed || target != ZLatin1String("xml"))
            fail("invalid name for processing instruction");
        ZString version, encoding;
        int standalone = 2;
        auto pseudoAttribute = [this](ZString &name) {
            name = readName("unexpected character");
            if (need() != '=') {
                skipSpace();
                if (need() != '=')
                    fail("unexpected character");
            }
            advance();
            skipSpace();
            const ushort q = need();
            if (q != '"' && q != '\'')
                fail("unexpected character");
            return readAttributeValue();
        };
        auto standaloneValue = [this](const ZString &value) {
            if (value == ZLatin1String("yes"))
                return 0;
            if (value == ZLatin1String("no"))
                return 1;
            fail("wrong value for standalone declaration");
        };
        if (!skipSpaceRequired() || !isNameStart(need()))
            fail("unexpected character");
        ZString name;
        ZString value = pseudoAttribute(name);
        if (name != ZLatin1String("version"))
            fail("version expected while reading the XML declaration");
        version = value;
        for (int index = 1; index < 3; ++index) {
            const bool spaced = skipSpaceRequired();
            const ushort c = need();
            if (c == '?')
                break;
            if (!spaced || !isNameStart(c))
                fail("unexpected character");
            if (index == 2 && standalone != 2)
                fail("unexpected character");
            value = pseudoAttribute(name);
            if (index == 1 && name == ZLatin1String("encoding")) {
                encoding = value;
            } else if (name == ZLatin1String("standalone")) {
                standalone = standaloneValue(value);
            } else {
                fail(index == 1 ? "encoding declaration or standalone declaration expected while reading the XML declaration"
                                : "standalone declaration expected while reading the XML declaration");
            }
        }
        skipSpace();
        if (need() != '?')
            fail("unexpected character");
        advance();
        if (need() != '>')
            fail("unexpected character");
        advance();
        declVersion = version;
        declEncoding = encoding;
        declStandalone = standalone;
        if (contentHnd) {
            ZString data = ZString::fromLatin1("version='") + version + ZLatin1Char('\'');
            if (!encoding.isEmpty())
                data += ZString::fromLatin1(" encoding='") + encoding + ZLatin1Char('\'');
            if (standalone == 0)
                data += ZString::fromLatin1(" standalone='yes'");
            else if (standalone == 1)
                data += ZString::fromLatin1(" standalone='no'");
            if (!contentHnd->processingInstruction(ZString::fromLatin1("xml"), data))
                handlerFailed(contentHnd->errorString());
        }
        return;
    }
    ZString data = ZString::fromLatin1("");
    ushort c = need();
    if (isSpace(c)) {
        skipSpace();
    } else if (c != '?') {
        fail("unexpected character");
    }
    for (;;) {
        c = need();
        advance();
        if (c == '?') {
            if (need() == '>') {
                advance();
                break;
            }
        }
        data += ZChar(c);
    }
    if (contentHnd && !contentHnd->processingInstruction(target, data))
        handlerFailed(contentHnd->errorString());
}

ZString ZXmlSimpleReaderPrivate::readComment()
{
    // At the first '-' after "<!".
    const char error[] = "error occurred while parsing comment";
    advance();
    if (need() != '-')
        fail(error);
    advance();
    ZString comment = ZString::fromLatin1("");
    for (;;) {
        const ushort c = need();
        advance();
        if (c == '-' && need() == '-') {
            advance();
            if (need() != '>')
                fail(error);
            advance();
            return comment;
        }
        comment += ZChar(c);
    }
}

ZString ZXmlSimpleReaderPrivate::readAttributeValue()
{
    const ushort quote = need();
    advance();
    ZString value = ZString::fromLatin1("");
    for (;;) {
        if (frames.empty()) {
            const ZChar *p = buf.constData();
            int end = pos;
            while (end < buf.size()) {
                const ushort u = p[end].unicode();
                if (u == quote || u == '<' || u == '&')
                    break;
                ++end;
            }
            takeRun(end, &value);
        }
        // Entity texts read here have their quotes written as references.
        const ushort c = need();
        if (c == quote)
            break;
        if (c == '<')
            fail("unexpected character");
        if (c == '&') {
            readReference(AttributeValueContext, value, nullptr);
            continue;
        }
        value += ZChar(c);
        advance();
    }
    advance();
    return value;
}

void ZXmlSimpleReaderPrivate::readStartTag()
{
    ensureMarkupEnd();
    const ZString qName = readName(elementError);
    struct RawAttribute {
        ZString name, value;
    };
    std::vector<RawAttribute> raw;
    bool empty = false;
    for (;;) {
        ushort c = need();
        if (isSpace(c)) {
            skipSpace();
            c = need();
        }
        if (c == '>') {
            advance();
            break;
        }
        if (c == '/') {
            advance();
            if (need() != '>')
                fail(elementError);
            advance();
            empty = true;
            break;
        }
        if (!isNameStart(c))
            fail(elementError);
        RawAttribute attribute;
        attribute.name = readName("unexpected character");
        if (need() != '=') {
            skipSpace();
            if (need() != '=')
                fail("unexpected character");
        }
        advance();
        skipSpace();
        c = need();
        if (c != '"' && c != '\'')
            fail("unexpected character");
        attribute.value = readAttributeValue();
        raw.push_back(std::move(attribute));
    }

    // The whole tag is read: now its events.
    openElements.push_back(qName);
    bool declares = false;
    tagAttributes.clear();
    if (featNamespaces)
        nsSupport.pushContext();
    for (const RawAttribute &a : raw) {
        if (!featNamespaces) {
            tagAttributes.append(a.name, ZString(), ZString(), a.value);
            continue;
        }
        ZString prefix, local;
        nsSupport.splitName(a.name, prefix, local);
        if (prefix == ZLatin1String("xmlns")) {
            declares = true;
            nsSupport.setPrefix(local, a.value);
            if (featNamespacePrefixes)
                tagAttributes.append(a.name, ZString::fromLatin1(namespaceOfDeclarations), local, a.value);
            if (contentHnd && !contentHnd->startPrefixMapping(local, a.value))
                handlerFailed(contentHnd->errorString());
        } else {
            ZString uri;
            nsSupport.processName(a.name, true, uri, local);
            tagAttributes.append(a.name, uri, local, a.value);
        }
    }
    declaredScopes.push_back(declares);
    ZString uri, local;
    if (featNamespaces)
        nsSupport.processName(qName, false, uri, local);
    if (contentHnd && !contentHnd->startElement(uri, local, qName, tagAttributes))
        handlerFailed(contentHnd->errorString());
    if (empty) {
        openElements.pop_back();
        if (contentHnd && !contentHnd->endElement(uri, local, qName))
            handlerFailed(contentHnd->errorString());
        endElementScope(popScope());
    }
    phase = openElements.empty() ? Epilog : Content;
}

void ZXmlSimpleReaderPrivate::readEndTag()
{
    // After "</".
    const ZString qName = readName(elementError);
    skipSpace();
    if (need() != '>')
        fail(elementError);
    if (openElements.empty() || openElements.back() != qName)
        fail("tag mismatch");
    advance();
    openElements.pop_back();
    if (contentHnd) {
        ZString uri, local;
        if (featNamespaces)
            nsSupport.processName(qName, false, uri, local);
        if (!contentHnd->endElement(uri, local, qName))
            handlerFailed(contentHnd->errorString());
    }
    endElementScope(popScope());
    phase = openElements.empty() ? Epilog : Content;
}

void ZXmlSimpleReaderPrivate::endElementScope(bool declaredHere)
{
    if (!featNamespaces)
        return;
    if (!contentHnd) {
        nsSupport.popContext();
        return;
    }
    if (!declaredHere) {
        nsSupport.popContext();
        return;
    }
    const int sizeBefore = nsSupport.contextSize();
    const ZStringList before = nsSupport.prefixes();
    nsSupport.popContext();
    if (sizeBefore == nsSupport.contextSize())
        return;
    const ZStringList after = nsSupport.prefixes();
    // Prefixes that go out of scope; the default namespace's end is never reported.
    for (const ZString &prefix : before) {
        if (!after.contains(prefix) && !contentHnd->endPrefixMapping(prefix))
            handlerFailed(contentHnd->errorString());
    }
}

void ZXmlSimpleReaderPrivate::characterData(const ZString &data)
{
    if (contentHnd && (featWhitespaceText || !onlySpace(data)) && !contentHnd->characters(data))
        handlerFailed(contentHnd->errorString());
}

void ZXmlSimpleReaderPrivate::flushText()
{
    if (textPending)
        characterData(text);
    textPending = false;
    text.clear();
}

void ZXmlSimpleReaderPrivate::reportEntityEnd()
{
    if (featEntityBounds) {
        // The text of the entity is a run of its own; its end is reported even after markup.
        flushText();
        const ZString name = frames.back().name;
        frames.pop_back();
        if (lexicalHnd && !lexicalHnd->endEntity(name))
            handlerFailed(lexicalHnd->errorString());
        return;
    }
    frames.pop_back();
}

void ZXmlSimpleReaderPrivate::contentStep()
{
    if (topFrameExhausted()) {
        reportEntityEnd();
        return;
    }
    ushort c = need();
    if (c == '<') {
        closingBrackets = 0;
        if (textPending) {
            flushText();
            return;
        }
        advance();
        c = need();
        if (c == '/') {
            advance();
            readEndTag();
        } else if (c == '?') {
            readPi(false);
        } else if (c == '!') {
            advance();
            c = need();
            if (c == '-') {
                const ZString comment = readComment();
                if (lexicalHnd && !lexicalHnd->comment(comment))
                    handlerFailed(lexicalHnd->errorString());
            } else if (c == '[') {
                expectKeyword("[CDATA[");
                ZString data = ZString::fromLatin1("");
                int brackets = 0;
                for (;;) {
                    c = need();
                    advance();
                    if (c == '>' && brackets >= 2) {
                        data.chop(2);
                        break;
                    }
                    brackets = c == ']' ? brackets + 1 : 0;
                    data += ZChar(c);
                }
                if (lexicalHnd && !lexicalHnd->startCDATA())
                    handlerFailed(lexicalHnd->errorString());
                if (contentHnd && !contentHnd->characters(data))
                    handlerFailed(contentHnd->errorString());
                if (lexicalHnd && !lexicalHnd->endCDATA())
                    handlerFailed(lexicalHnd->errorString());
            } else {
                fail(contentError);
            }
        } else if (isNameStart(c)) {
            readStartTag();
        } else if (c == '<' || c == '>' || c == '&' || c == '-' || c == '[' || c == ']') {
            fail(contentError);
        } else {
            fail(elementError);
        }
        return;
    }
    if (c == '&') {
        closingBrackets = 0;
        const Reference ref = readReferenceSyntax();
        if (textPending && featEntityBounds) {
            characterData(text);
            text.clear();
        }
        if (!textPending)
            text.clear();
        bool yielded = false;
        applyReference(ref, ContentContext, text, &yielded);
        if (!textPending)
            textPending = yielded;
        return;
    }
    if (!textPending) {
        text.clear();
        textPending = true;
    }
    for (;;) {
        if (topFrameExhausted())
            break;
        if (frames.empty()) {
            const ZChar *p = buf.constData();
            int end = pos;
            while (end < buf.size()) {
                const ushort u = p[end].unicode();
                if (u == '<' || u == '&')
                    break;
                if (u == '>' && closingBrackets >= 2) {
                    takeRun(end, &text);
                    fail(contentError);
                }
                closingBrackets = u == ']' ? closingBrackets + 1 : 0;
                ++end;
            }
            takeRun(end, &text);
        }
        c = peek();
        if (c == 0xfffe || c == EndChar || c == '<' || c == '&')
            break;
        if (c == '>' && closingBrackets >= 2)
            fail(contentError);
        closingBrackets = c == ']' ? closingBrackets + 1 : 0;
        text += ZChar(c);
        advance();
    }
}

ZXmlSimpleReaderPrivate::Reference ZXmlSimpleReaderPrivate::readReferenceSyntax()
{
    // At the '&'; reads through the ';' without acting on the reference.
    advance();
    Reference ref;
    ushort c = need();
    if (c != '#') {
        ref.name = readName("letter is expected");
        if (need() != ';')
            fail(referenceError);
        advance();
        return ref;
    }
    advance();
    int base = 10;
    if (need() == 'x') {
        base = 16;
        advance();
    }
    ZString digits;
    for (;;) {
        c = need();
        const bool digit = (c >= '0' && c <= '9')
            || (base == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
        if (!digit)
            break;
        digits += ZChar(c);
        advance();
    }
    if (digits.isEmpty() || c != ';')
        fail(referenceError);
    bool ok = false;
    ref.code = digits.toUInt(&ok, base);
    // No code point lies beyond U+10FFFF, so such a number has no character to stand for.
    if (!ok || ref.code > 0x10ffff)
        fail(referenceError);
    ref.isChar = true;
    advance();
    return ref;
}

void ZXmlSimpleReaderPrivate::applyReference(const Reference &ref, RefContext context, ZString &out,
                                             bool *yieldedText)
{
    if (yieldedText)
        *yieldedText = false;
    auto writtenBack = [&]() {
        out += ZLatin1Char('&') + ref.name + ZLatin1Char(';');
        if (yieldedText)
            *yieldedText = true;
    };
    if (ref.isChar) {
        // Beyond the BMP a character reference gives a surrogate pair.
        if (ref.code > 0xffff) {
            out += ZChar(ushort(0xd800 + ((ref.code - 0x10000) >> 10)));
            out += ZChar(ushort(0xdc00 + ((ref.code - 0x10000) & 0x3ff)));
        } else {
            out += ZChar(ushort(ref.code));
        }
        if (yieldedText)
            *yieldedText = true;
        return;
    }
    const ZString &name = ref.name;
    static const char *const predefinedNames[] = { "amp", "lt", "gt", "apos", "quot" };
    static const char predefinedChars[] = { '&', '<', '>', '\'', '"' };
    for (int i = 0; i < 5; ++i) {
        if (name == ZLatin1String(predefinedNames[i])) {
            if (context == EntityValueContext) {
                writtenBack();
            } else {
                out += ZLatin1Char(predefinedChars[i]);
                if (yieldedText)
                    *yieldedText = true;
            }
            return;
        }
    }
    const auto internal = geInternal.find(name);
    if (internal != geInternal.end()) {
        if (context == EntityValueContext)
            writtenBack();
        else
            pushText(name, internal->second, context == AttributeValueContext, true);
        return;
    }
    const auto external = geExternal.find(name);
    if (external != geExternal.end()) {
        if (!external->second.notation.isNull())
            fail("unparsed entity reference in wrong context");
        if (context == EntityValueContext) {
            writtenBack();
            return;
        }
        if (context == AttributeValueContext)
            fail("external parsed general entity reference not allowed in attribute value");
        ZString replacement;
        if (entityRes && resolveExternal(external->second.publicId, external->second.systemId, &replacement)) {
            pushText(name, replacement, false, true);
            return;
        }
        if (contentHnd) {
            skippedInContent = true;
            const bool go = contentHnd->skippedEntity(name);
            skippedInContent = false;
            if (!go)
                handlerFailed(contentHnd->errorString());
        }
        return;
    }
    if (context == EntityValueContext) {
        writtenBack();
        return;
    }
    if (context == ContentContext && textPending) {
        characterData(out);
        out.clear();
        textPending = false;
    }
    if (contentHnd) {
        skippedInContent = context == ContentContext;
        const bool go = contentHnd->skippedEntity(name);
        skippedInContent = false;
        if (!go)
            handlerFailed(contentHnd->errorString());
    }
}

void ZXmlSimpleReaderPrivate::pushText(const ZString &name, const ZString &replacement, bool inLiteral,
                                       bool general)
{
    if (general) {
        if (geInternal.count(name)) {
            std::vector<ZString> path;
            expandedSize(name, path);
        }
        drawnFromEntities += replacement.size();
        if (drawnFromEntities > expansionLimit) {
            fail(ZString::fromLatin1("The XML entity \"%1\" expands to a string that is too large to process (%2 characters > %3).")
                     .arg(name, ZString::number(drawnFromEntities), ZString::number(expansionLimit)));
        }
    }
    Frame frame;
    frame.name = name;
    frame.text = replacement;
    if (inLiteral) {
        // The text must not end the literal it is read into.
        frame.text.replace(ZLatin1Char('"'), ZLatin1String("&quot;"));
        frame.text.replace(ZLatin1Char('\''), ZLatin1String("&apos;"));
    }
    frames.push_back(std::move(frame));
    const size_t bound = std::max(geInternal.size(), peInternal.size()) + 1;
    if (frames.size() > bound)
        fail("recursive entities");
    if (featEntityBounds && lexicalHnd && !lexicalHnd->startEntity(name))
        handlerFailed(lexicalHnd->errorString());
}
