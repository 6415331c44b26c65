#include "xml/sax/zxmlsimplereader_p.h"

#include "xml/sax/zxmlinputsource.h"

#include <algorithm>

using namespace ZXmlReaderDetail;

namespace {
const char doctypeError[] = "error occurred while parsing document type definition";
const char letterExpected[] = "letter is expected";
const char unexpectedChar[] = "unexpected character";
const int entitySizeLimit = 1024;
const int parameterEntityLimit = 2;
const int groupDepthLimit = 256;

bool isQuote(ushort c) { return c == '"' || c == '\''; }

// Length of the text declaration at the start of an external entity's text, or -1.
int textDeclarationLength(const ZString &t)
{
    int i = 5;
    const int n = t.size();
    auto at = [&](int k) -> ushort { return k < n ? t.at(k).unicode() : 0; };
    auto space = [&]() {
        const int from = i;
        while (at(i) == ' ' || at(i) == '\t' || at(i) == '\r' || at(i) == '\n')
            ++i;
        return i > from;
    };
    auto word = [&](const char *w) {
        int k = 0;
        while (w[k] && at(i + k) == ushort(uchar(w[k])))
            ++k;
        if (w[k])
            return false;
        i += k;
        return true;
    };
    auto quoted = [&](bool encodingName) {
        const ushort q = at(i);
        if (q != '"' && q != '\'')
            return false;
        int k = i + 1;
        const int from = k;
        for (; at(k) && at(k) != q; ++k) {
            const ushort c = at(k);
            const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            const bool other = (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || (!encodingName && c == ':');
            if (!letter && !other)
                return false;
            if (encodingName && k == from && !letter)
                return false;
        }
        if (at(k) != q || k == from)
            return false;
        i = k + 1;
        return true;
    };
    auto pseudo = [&](const char *name, bool encodingName) {
        const int from = i;
        if (!word(name)) {
            i = from;
            return true;
        }
        space();
        if (!word("="))
            return false;
        space();
        return quoted(encodingName);
    };
    if (!space())
        return -1;
    if (!pseudo("version", false))
        return -1;
    space();
    if (!pseudo("encoding", true))
        return -1;
    space();
    if (!word("?>"))
        return -1;
    return i;
}
} // namespace

void ZXmlSimpleReaderPrivate::readDocTypeStart()
{
    // At the 'D' after "<!".
    expectKeyword("DOCTYPE");
    if (!skipSpaceRequired())
        fail(doctypeError);
    const ZString name = readName(doctypeError);
    ZString publicId, systemId;
    ushort c = need();
    if (isSpace(c)) {
        skipSpace();
        c = need();
        if (c == 'S' || c == 'P') {
            readExternalId(false, publicId, systemId);
            skipSpace();
            c = need();
        }
    }
    if (c != '[' && c != '>')
        fail(doctypeError);
    advance();
    docTypeName = name;
    docPublicId = publicId;
    docSystemId = systemId;
    docTypeSeen = true;
    if (lexicalHnd && !lexicalHnd->startDTD(name, publicId, systemId))
        handlerFailed(lexicalHnd->errorString());
    if (c == '[') {
        phase = Subset;
    } else if (lexicalHnd && !lexicalHnd->endDTD()) {
        handlerFailed(lexicalHnd->errorString());
    }
}

void ZXmlSimpleReaderPrivate::subsetStep()
{
    if (topFrameExhausted()) {
        frames.pop_back();
        return;
    }
    const ushort c = need();
    if (isSpace(c)) {
        skipSpace();
        return;
    }
    if (c == ']') {
        advance();
        skipSpace();
        if (need() != '>')
            fail(doctypeError);
        advance();
        phase = Prolog;
        if (lexicalHnd && !lexicalHnd->endDTD())
            handlerFailed(lexicalHnd->errorString());
        return;
    }
    if (c == '%') {
        peReference(DtdContext, nullptr);
        return;
    }
    if (c == '<') {
        if (int(peInternal.size()) > parameterEntityLimit) {
            fail(ZString::fromLatin1("DTD parsing exceeded recursion limit of %1.").arg(parameterEntityLimit));
        }
        readMarkupDeclaration();
        return;
    }
    fail(doctypeError);
}

void ZXmlSimpleReaderPrivate::readMarkupDeclaration()
{
    ensureMarkupEnd();
    advance();
    ushort c = need();
    if (c == '?') {
        readPi(false);
        return;
    }
    if (c != '!')
        fail(letterExpected);
    advance();
    c = need();
    if (c == '-') {
        const ZString comment = readComment();
        if (lexicalHnd && !lexicalHnd->comment(comment))
            handlerFailed(lexicalHnd->errorString());
    } else if (c == 'A') {
        readAttlistDecl();
    } else if (c == 'N') {
        readNotationDecl();
    } else if (c == 'E') {
        advance();
        c = need();
        if (c == 'L')
            readElementDecl();
        else if (c == 'N')
            readEntityDecl();
        else
            fail(letterExpected);
    } else {
        fail(letterExpected);
    }
}

void ZXmlSimpleReaderPrivate::readElementDecl()
{
    expectKeyword("LEMENT");
    if (!skipSpaceRequired())
        fail(unexpectedChar);
    readName(unexpectedChar);
    if (!skipSpaceRequired())
        fail(unexpectedChar);
    ushort c = need();
    if (c == 'E') {
        expectKeyword("EMPTY");
    } else if (c == 'A') {
        expectKeyword("ANY");
    } else if (c == '(') {
        advance();
        skipSpace();
        if (need() == '#') {
            expectKeyword("#PCDATA");
            skipSpace();
            bool names = false;
            while (need() == '|') {
                advance();
                skipSpace();
                readName(unexpectedChar);
                skipSpace();
                names = true;
            }
            if (need() != ')')
                fail(unexpectedChar);
            advance();
            if (need() == '*')
                advance();
            else if (names)
                fail(unexpectedChar);
        } else {
            readContentParticles(1);
            c = need();
            if (c == '?' || c == '*' || c == '+')
                advance();
        }
    } else {
        fail(unexpectedChar);
    }
    skipSpace();
    if (need() != '>')
        fail(unexpectedChar);
    advance();
}

void ZXmlSimpleReaderPrivate::readContentParticles(int depth)
{
    // Inside a group, after its '('; a depth limit keeps hostile nesting off the native stack.
    for (;;) {
        skipSpace();
        ushort c = need();
        if (c == '(') {
            if (depth >= groupDepthLimit)
                fail(ZString::fromLatin1("DTD parsing exceeded recursion limit of %1.").arg(groupDepthLimit));
            advance();
            readContentParticles(depth + 1);
        } else {
            readName(unexpectedChar);
        }
        c = need();
        if (c == '?' || c == '*' || c == '+')
            advance();
        skipSpace();
        c = need();
        if (c == '|' || c == ',') {
            advance();
            continue;
        }
        if (c != ')')
            fail(unexpectedChar);
        advance();
        return;
    }
}

void ZXmlSimpleReaderPrivate::readAttributeType()
{
    ushort c = need();
    auto nameList = [this](bool tokens) {
        advance();
        for (;;) {
            skipSpace();
            if (tokens)
                readNmtoken();
            else
                readName(letterExpected);
            skipSpace();
            const ushort d = need();
            advance();
            if (d == ')')
                return;
            if (d != '|')
                fail(letterExpected);
        }
    };
    if (c == '(') {
        nameList(true);
        return;
    }
    const ZString type = readName(letterExpected);
    static const char *const types[] = { "CDATA", "ID", "IDREF", "IDREFS", "ENTITY", "ENTITIES", "NMTOKEN", "NMTOKENS" };
    for (const char *t : types) {
        if (type == ZLatin1String(t))
            return;
    }
    if (type != ZLatin1String("NOTATION") || !skipSpaceRequired() || need() != '(')
        fail(letterExpected);
    nameList(false);
}

void ZXmlSimpleReaderPrivate::readAttlistDecl()
{
    expectKeyword("ATTLIST");
    if (!skipSpaceRequired())
        fail(letterExpected);
    const ZString element = readName(letterExpected);
    std::vector<ZString> attributes;
    for (;;) {
        const bool spaced = skipSpaceRequired();
        ushort c = need();
        if (c == '>') {
            advance();
            break;
        }
        if (!spaced)
            fail(letterExpected);
        attributes.push_back(readName(letterExpected));
        if (!skipSpaceRequired())
            fail(letterExpected);
        readAttributeType();
        if (!skipSpaceRequired())
            fail(letterExpected);
        c = need();
        if (c == '#') {
            advance();
            c = need();
            if (c == 'R') {
                expectKeyword("REQUIRED");
            } else if (c == 'I') {
                expectKeyword("IMPLIED");
            } else if (c == 'F') {
                expectKeyword("FIXED");
                if (!skipSpaceRequired() || !isQuote(need()))
                    fail(letterExpected);
                readAttributeValue();
            } else {
                fail(letterExpected);
            }
        } else if (isQuote(c)) {
            readAttributeValue();
        } else {
            fail(letterExpected);
        }
    }
    // Types and defaults are read but not reported.
    if (declHnd) {
        for (const ZString &attribute : attributes) {
            if (!declHnd->attributeDecl(element, attribute, ZString::fromLatin1(""), ZString::fromLatin1(""),
                                        ZString::fromLatin1("")))
                handlerFailed(declHnd->errorString());
        }
    }
}

ZString ZXmlSimpleReaderPrivate::readQuoted()
{
    const ushort quote = need();
    if (!isQuote(quote))
        fail(unexpectedChar);
    advance();
    ZString value = ZString::fromLatin1("");
    for (ushort c = need(); c != quote; c = need()) {
        value += ZChar(c);
        advance();
    }
    advance();
    return value;
}

void ZXmlSimpleReaderPrivate::readExternalId(bool publicOnly, ZString &publicId, ZString &systemId)
{
    publicId.clear();
    systemId.clear();
    const ushort c = need();
    if (c == 'S') {
        expectKeyword("SYSTEM");
        if (!skipSpaceRequired())
            fail(unexpectedChar);
        systemId = readQuoted();
        return;
    }
    if (c != 'P')
        fail(unexpectedChar);
    expectKeyword("PUBLIC");
    if (!skipSpaceRequired())
        fail(unexpectedChar);
    publicId = readQuoted();
    if (publicOnly) {
        // A notation may name only a public identifier.
        if (skipSpaceRequired() && isQuote(need()))
            systemId = readQuoted();
        return;
    }
    if (!skipSpaceRequired())
        fail(unexpectedChar);
    systemId = readQuoted();
}

void ZXmlSimpleReaderPrivate::readNotationDecl()
{
    expectKeyword("NOTATION");
    if (!skipSpaceRequired())
        fail(unexpectedChar);
    const ZString name = readName(unexpectedChar);
    if (!skipSpaceRequired())
        fail(unexpectedChar);
    ZString publicId, systemId;
    readExternalId(true, publicId, systemId);
    skipSpace();
    if (need() != '>')
        fail(unexpectedChar);
    advance();
    if (dtdHnd && !dtdHnd->notationDecl(name, publicId, systemId))
        handlerFailed(dtdHnd->errorString());
}

ZString ZXmlSimpleReaderPrivate::readEntityValue()
{
    const ushort quote = need();
    advance();
    ZString value = ZString::fromLatin1("");
    for (;;) {
        const ushort c = need();
        if (c == quote)
            break;
        if (c == '&') {
            readReference(EntityValueContext, value, nullptr);
        } else if (c == '%') {
            peReference(EntityValueContext, &value);
        } else {
            value += ZChar(c);
            advance();
        }
    }
    advance();
    return value;
}

bool ZXmlSimpleReaderPrivate::isDeclared(const ZString &name) const
{
    return geInternal.count(name) || geExternal.count(name) || peInternal.count(name) || peExternal.count(name);
}

void ZXmlSimpleReaderPrivate::readEntityDecl()
{
    expectKeyword("NTITY");
    if (!skipSpaceRequired())
        fail(letterExpected);
    bool parameter = false;
    if (need() == '%') {
        advance();
        if (!skipSpaceRequired())
            fail(letterExpected);
        parameter = true;
    }
    const ZString name = readName(letterExpected);
    if (!skipSpaceRequired())
        fail(letterExpected);
    ushort c = need();
    bool internal = false;
    ZString value, publicId, systemId, notation;
    if (isQuote(c)) {
        internal = true;
        value = readEntityValue();
    } else if (c == 'S' || c == 'P') {
        readExternalId(false, publicId, systemId);
        if (!parameter) {
            const bool spaced = skipSpaceRequired();
            if (spaced && need() == 'N') {
                expectKeyword("NDATA");
                if (!skipSpaceRequired())
                    fail(letterExpected);
                notation = readName(letterExpected);
            }
        }
    } else {
        fail(letterExpected);
    }
    skipSpace();
    if (need() != '>')
        fail(letterExpected);
    advance();

    // The first declaration of a name wins.
    if (isDeclared(name))
        return;
    if (parameter && internal) {
        peInternal[name] = value;
        if (declHnd && !declHnd->internalEntityDecl(ZLatin1Char('%') + name, value))
            handlerFailed(declHnd->errorString());
    } else if (parameter) {
        peExternal[name] = ExternalEntity { publicId, systemId, ZString() };
        if (declHnd && !declHnd->externalEntityDecl(ZLatin1Char('%') + name, publicId, systemId))
            handlerFailed(declHnd->errorString());
    } else if (internal) {
        geInternal[name] = value;
        // Sizes measured before may have counted this name as nothing.
        expandedSizes.clear();
        std::vector<ZString> path;
        expandedSize(name, path);
        if (declHnd && !declHnd->internalEntityDecl(name, value))
            handlerFailed(declHnd->errorString());
    } else if (!notation.isNull()) {
        geExternal[name] = ExternalEntity { publicId, systemId, notation };
        if (dtdHnd && !dtdHnd->unparsedEntityDecl(name, publicId, systemId, notation))
            handlerFailed(dtdHnd->errorString());
    } else {
        geExternal[name] = ExternalEntity { publicId, systemId, ZString() };
        if (declHnd && !declHnd->externalEntityDecl(name, publicId, systemId))
            handlerFailed(declHnd->errorString());
    }
}

long long ZXmlSimpleReaderPrivate::expandedSize(const ZString &name, std::vector<ZString> &path)
{
    const auto known = expandedSizes.find(name);
    if (known != expandedSizes.end())
        return known->second;
    if (std::find(path.begin(), path.end(), name) != path.end())
        fail("recursive entities");
    const ZString entityText = geInternal[name];
    path.push_back(name);
    long long size = 0;
    bool references = false;
    const int n = entityText.size();
    for (int i = 0; i < n; ++i) {
        if (entityText.at(i) != ZLatin1Char('&')) {
            ++size;
            continue;
        }
        const int end = entityText.indexOf(ZLatin1Char(';'), i + 1);
        if (end < 0) {
            ++size;
            continue;
        }
        const ZString referenced = entityText.mid(i + 1, end - i - 1);
        if (geInternal.count(referenced)) {
            references = true;
            size += expandedSize(referenced, path);
        } else {
            // A predefined entity is one character; others expand to nothing here.
            static const char *const predefined[] = { "amp", "lt", "gt", "apos", "quot" };
            for (const char *p : predefined) {
                if (referenced == ZLatin1String(p))
                    ++size;
            }
        }
        i = end;
    }
    path.pop_back();
    if (references && size > entitySizeLimit) {
        fail(ZString::fromLatin1("The XML entity \"%1\" expands to a string that is too large to process (%2 characters > %3).")
                 .arg(name, ZString::number(size), ZString::number(entitySizeLimit)));
    }
    expandedSizes[name] = size;
    return size;
}

void ZXmlSimpleReaderPrivate::peReference(RefContext context, ZString *)
{
    // At the '%'.
    advance();
    const ZString name = readName(letterExpected);
    if (need() != ';')
        fail(letterExpected);
    advance();
    ZString replacement;
    bool found = false;
    const auto internal = peInternal.find(name);
    if (internal != peInternal.end()) {
        replacement = internal->second;
        found = true;
    } else if (entityRes) {
        const auto external = peExternal.find(name);
        if (external != peExternal.end())
            found = resolveExternal(external->second.publicId, external->second.systemId, &replacement);
    }
    const ZString frameName = ZLatin1Char('%') + name;
    if (!found) {
        if (contentHnd && !contentHnd->skippedEntity(frameName))
            handlerFailed(contentHnd->errorString());
        return;
    }
    if (context == EntityValueContext)
        pushText(frameName, replacement, true, false);
    else
        pushText(frameName, ZLatin1Char(' ') + replacement + ZLatin1Char(' '), false, false);
}

bool ZXmlSimpleReaderPrivate::resolveExternal(const ZString &publicId, const ZString &systemId, ZString *result)
{
    ZXmlInputSource *source = nullptr;
    const bool go = entityRes->resolveEntity(publicId, systemId, source);
    if (!go) {
        delete source;
        handlerFailed(entityRes->errorString());
    }
    if (!source)
        return false;
    ZString entityText = source->data();
    delete source;
    bool crPending = false;
    normaliseLineEnds(entityText, 0, &crPending);
    if (entityText.startsWith(ZLatin1String("<?xml"))) {
        const int length = textDeclarationLength(entityText);
        if (length < 0)
            fail("error in the text declaration of an external entity");
        entityText.remove(0, length);
    }
    *result = entityText;
    return true;
}
