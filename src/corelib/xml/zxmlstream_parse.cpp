// The XML stream reader's table-driven parser: the driver with its suspension and
// resumption, the reset, the start of the document and the actions of the non-DTD rules.
#include "corelib/xml/zxmlstream_p.h"
#include "corelib/xml/zxmlutils_p.h"
#include "zxmlstreamgrammar_p.h"

#include "corelib/codecs/ztextcodec.h"
#include "corelib/kernel/zcoreapplication.h"

typedef ZXmlStreamGrammar G;

namespace {
// Parser stack entries beyond this are an error; element depth is limited before that.
const int MaxStackEntries = 1 << 16;
}

ZString ZXmlStreamReaderPrivate::tr(const char *text)
{
    return ZCoreApplication::translate("ZXmlStream", text);
}

ZXmlStreamReaderPrivate::ZXmlStreamReaderPrivate(ZXmlStreamReader *q)
    : q_ptr(q), device(nullptr), pendingPos(0), rawByteCount(0), codec(nullptr), decoder(nullptr), decodedPos(0),
      inputExhausted(false), encodingLocked(false), scanningDtd(false), normalizeLiterals(false), lineNumber(0),
      lineStart(0), characterOffset(0), stackTop(0), stackCapacity(128), lookahead(-1), lookaheadChar(0),
      suspendedRule(0), type(ZXmlStreamReader::NoToken), error(ZXmlStreamReader::NoError), xmlDeclChecked(false),
      hasSeenTag(false), isEmptyElement(false), isWhitespace(true), isCDATA(false), standalone(false),
      inEntityValidation(false), namespaceProcessing(true), lastAttributeIsCData(false), sawExternalPERef(false),
      sawPERef(false), hasExternalSubset(false), entityResolver(nullptr), entityValidator(nullptr)
{
    stateStack.resize(size_t(stackCapacity));
    symbolStack.resize(size_t(stackCapacity));
    reset();
}

ZXmlStreamReaderPrivate::~ZXmlStreamReaderPrivate()
{
    delete decoder;
    delete entityValidator;
}

void ZXmlStreamReaderPrivate::reset()
{
    pushBack.clear();
    pushBack.reserve(32);
    textBuffer.clear();
    textBuffer.reserve(256);
    resetScopes();
    attributes.clear();
    attributes.reserve(16);
    attributeStack.clear();
    attributeStack.reserve(16);
    lineNumber = lineStart = characterOffset = 0;
    decodedPos = 0;
    rawByteCount = 0;
    codec = ZTextCodec::codecForMib(106);
    delete decoder;
    decoder = nullptr;
    delete entityValidator;
    entityValidator = nullptr;
    isEmptyElement = isCDATA = standalone = xmlDeclChecked = normalizeLiterals = hasSeenTag = false;
    inEntityValidation = false;
    encodingLocked = false;
    isWhitespace = true;
    namespaceProcessing = true;
    resetDtdState();
    stackTop = 1;
    stateStack[0] = stateStack[1] = 0;
    suspendedRule = 0;
    lookahead = -1;
    lookaheadChar = 0;
    scanningDtd = false;
    inputExhausted = false;
    pendingBytes.clear();
    pendingPos = 0;
    rawBlock.clear();
    decodedText.clear();
    type = ZXmlStreamReader::NoToken;
    error = ZXmlStreamReader::NoError;
    errorString.clear();
    text = name = prefix = qualifiedName = namespaceUri = ZStringRef();
    processingInstructionTarget = processingInstructionData = ZStringRef();
    documentVersion = documentEncoding = dtdName = dtdPublicId = dtdSystemId = ZStringRef();
}

void ZXmlStreamReaderPrivate::setTokenType(ZXmlStreamReader::TokenType t)
{
    if (type != ZXmlStreamReader::Invalid)
        type = t;
}

void ZXmlStreamReaderPrivate::raiseError(ZXmlStreamReader::Error code, const ZString &message)
{
    error = code;
    errorString = message;
    if (errorString.isNull()) {
        if (code == ZXmlStreamReader::PrematureEnd)
            errorString = tr("Premature end of document.");
        else if (code == ZXmlStreamReader::UserError)
            errorString = tr("Invalid document.");
    }
    type = ZXmlStreamReader::Invalid;
}

void ZXmlStreamReaderPrivate::raiseWellFormedError(const ZString &message)
{
    // the first problem found is the one reported
    if (type == ZXmlStreamReader::Invalid)
        return;
    raiseError(ZXmlStreamReader::NotWellFormed, message);
}

bool ZXmlStreamReaderPrivate::suspendAt(int rule)
{
    suspendedRule = rule;
    if (type != ZXmlStreamReader::Invalid)
        raiseError(ZXmlStreamReader::PrematureEnd);
    return false;
}

void ZXmlStreamReaderPrivate::clearWorkingText()
{
    if (scanningDtd)
        return;
    textBuffer.resize(0);
    if (textBuffer.capacity() < 256)
        textBuffer.reserve(256);
}

ZStringRef ZXmlStreamReaderPrivate::symbolLocalName(int k)
{
    const Symbol &s = sym(k);
    if (!s.prefixLength)
        return ZStringRef(&textBuffer, s.position, s.length);
    return ZStringRef(&textBuffer, s.position + s.prefixLength, s.length - s.prefixLength);
}

ZStringRef ZXmlStreamReaderPrivate::symbolPrefix(int k)
{
    const Symbol &s = sym(k);
    if (!s.prefixLength)
        return ZStringRef();
    return ZStringRef(&textBuffer, s.position, s.prefixLength - 1);
}

bool ZXmlStreamReaderPrivate::growStacks()
{
    if (stackCapacity >= MaxStackEntries) {
        raiseWellFormedError(tr("Document nested too deeply."));
        return false;
    }
    stackCapacity *= 2;
    stateStack.resize(size_t(stackCapacity));
    symbolStack.resize(size_t(stackCapacity));
    return true;
}

int ZXmlStreamReaderPrivate::readToken()
{
    uint c = nextChar();
    lookaheadChar = ushort(c);
    if (c & TokenMask)
        return int((c & TokenMask) >> TokenShift);
    switch (c) {
    case 0:
        return G::END;
    case '\t':
    case ' ':
        return G::SPACE;
    case '\n':
        countLine();
        return G::SPACE;
    case '\r':
        if (!foldCarriageReturn()) {
            lookaheadChar = 0;
            return G::END;
        }
        lookaheadChar = '\n';
        countLine();
        return G::SPACE;
    case '!': return G::EXCLAM;
    case '"': return G::QUOT;
    case '#': return G::HASH;
    case '%': return G::PERCENT;
    case '&': return G::AMP;
    case '\'': return G::APOS;
    case '(': return G::LPAREN;
    case ')': return G::RPAREN;
    case '*': return G::ASTERISK;
    case '+': return G::PLUS;
    case ',': return G::COMMA;
    case '-': return G::MINUS;
    case '.': return G::DOT;
    case '/': return G::SLASH;
    case ':': return G::COLON;
    case ';': return G::SEMICOLON;
    case '<': return G::LESS;
    case '=': return G::EQUALS;
    case '>': return G::GREATER;
    case '?': return G::QUESTION;
    case '[': return G::LBRACKET;
    case ']': return G::RBRACKET;
    case '|': return G::BAR;
    case 0xfffe:
    case 0xffff:
        return G::NONCHAR;
    default:
        if (c >= '0' && c <= '9')
            return G::DIGIT;
        return c >= 0x20 ? G::TEXTCHAR : G::BADCTRL;
    }
}

bool ZXmlStreamReaderPrivate::parse()
{
    using R = ZXmlStreamReader;
    switch (type) {
    case R::NoToken:
    case R::Invalid:
        break;
    case R::StartDocument:
        lockEncoding();
        documentVersion = documentEncoding = ZStringRef();
        if (decoder && decoder->hasFailure()) {
            raiseWellFormedError(tr("Encountered incorrectly encoded content."));
            decodedText.clear();
            decodedPos = 0;
            return false;
        }
        clearWorkingText();
        break;
    case R::EndDocument:
        clearWorkingText();
        break;
    case R::StartElement:
        name = prefix = qualifiedName = namespaceUri = ZStringRef();
        publicNamespaceDeclarations.clear();
        // Emptied in place: the next start tag reuses the block unless a caller still shares it.
        attributes.resize(0);
        if (isEmptyElement) {
            type = R::EndElement;
            ZXmlStreamTag &tag = popTag();
            namespaceUri = tag.namespaceDeclaration.namespaceUri;
            name = tag.name;
            qualifiedName = tag.qualifiedName;
            isEmptyElement = false;
            return true;
        }
        clearWorkingText();
        break;
    case R::EndElement:
        name = prefix = qualifiedName = namespaceUri = ZStringRef();
        clearWorkingText();
        break;
    case R::DTD:
        publicNotationDeclarations.clear();
        publicEntityDeclarations.clear();
        dtdName = dtdPublicId = dtdSystemId = ZStringRef();
        [[fallthrough]];
    case R::Characters:
    case R::Comment:
        isCDATA = false;
        isWhitespace = true;
        text = ZStringRef();
        clearWorkingText();
        break;
    case R::EntityReference:
        text = name = ZStringRef();
        clearWorkingText();
        break;
    case R::ProcessingInstruction:
        processingInstructionTarget = processingInstructionData = ZStringRef();
        clearWorkingText();
        break;
    }
    type = R::NoToken;

    if (suspendedRule) {
        const int rule = suspendedRule;
        suspendedRule = 0;
        if (!runAction(rule))
            return false;
        if (stackTop + 2 >= stackCapacity && !growStacks())
            return false;
        ++stackTop;
        stateStack[size_t(stackTop)] = G::gotoState(stateStack[size_t(stackTop - 1)], G::ruleLhs(rule));
        if (type != R::NoToken)
            return true;
    }

    for (;;) {
        const int state = stateStack[size_t(stackTop)];
        int act;
        if (lookahead == -1 && G::needsLookahead(state)) {
            lookahead = short(readToken());
            if (type == R::Invalid)
                return false;
            if (lookahead == G::END && !tagsDone && !inEntityValidation && G::action(state, G::END) < 0) {
                lookahead = -1;
                raiseError(R::PrematureEnd);
                return false;
            }
        }
        act = lookahead == -1 ? -G::defaultReduction(state) : G::action(state, lookahead);

        if (act == G::AcceptAction) {
            stackTop = 1;
            stateStack[0] = stateStack[1] = 0;
            lookahead = -1;
            // the parser starts over: only new input can end another document
            tagsDone = false;
            return true;
        }
        if (act > 0) {
            if (lookahead == G::LESS) {
                const bool isSection = decodedPos < decodedText.size()
                    && decodedText.constData()[decodedPos].unicode() == '!';
                const int done = isSection ? readSimpleSection(state, act) : readSimpleTag(state, act);
                if (done)
                    return done > 0;
            } else if (readSimpleText(act)) {
                if (type != R::NoToken)
                    return true;
                continue;
            }
            if (stackTop + 2 >= stackCapacity && !growStacks())
                return false;
            ++stackTop;
            Symbol &s = symbolStack[size_t(stackTop)];
            s.position = textBuffer.size();
            s.length = 1;
            s.prefixLength = 0;
            s.firstChar = lookaheadChar;
            if (lookaheadChar)
                textBuffer += ZChar(lookaheadChar);
            else
                s.length = 0;
            stateStack[size_t(stackTop)] = act;
            lookahead = -1;
            continue;
        }
        if (act < 0) {
            const int rule = -act;
            const int length = G::ruleLength(rule);
            stackTop -= length;
            if (length == 0) {
                Symbol &s = symbolStack[size_t(stackTop + 1)];
                s.position = textBuffer.size();
                s.length = 0;
                s.prefixLength = 0;
                s.firstChar = 0;
            }
            if (!runAction(rule))
                return false;
            if (stackTop + 2 >= stackCapacity && !growStacks())
                return false;
            ++stackTop;
            stateStack[size_t(stackTop)] = G::gotoState(stateStack[size_t(stackTop - 1)], G::ruleLhs(rule));
            if (type != R::NoToken)
                return true;
            continue;
        }
        reportUnexpectedToken(lookahead == -1 ? int(G::END) : int(lookahead), state);
        return false;
    }
}

// Plain start and end tags lying whole in the decoded block skip the parser's steps of one
// character or run each: they reach the states the tables give and run the same actions, with
// the input position, lines and working text as the parser would have them at each action.
// 0: not such a tag, nothing consumed, the parser reads it. Otherwise what parse returns.
int ZXmlStreamReaderPrivate::readSimpleTag(int state, int lessState)
{
    using N = G::Nonterminal;
    if (!pushBack.empty() || decodedPos >= decodedText.size() || stackTop + 8 >= stackCapacity)
        return 0;
    const bool isEnd = decodedText.constData()[decodedPos].unicode() == '/';
    int nameFrom = lessState;
    if (isEnd) {
        nameFrom = G::action(lessState, G::SLASH);
        if (nameFrom <= 0 || nameFrom == G::AcceptAction)
            return 0;
    }
    const int nameState = G::action(nameFrom, G::TEXTCHAR);
    if (nameState <= 0 || nameState == G::AcceptAction || G::needsLookahead(nameState))
        return 0;
    const int qnameState = G::gotoState(nameFrom, N::qname);
    if (!isEnd && G::needsLookahead(qnameState))
        return 0;
    SimpleTag t;
    if (!scanSimpleTag(t))
        return 0;
    // the state that reads the closing '>' must reduce without looking further
    int beforeGreater;
    if (isEnd) {
        beforeGreater = G::gotoState(qnameState, N::opt_space);
    } else {
        beforeGreater = G::gotoState(G::gotoState(state, N::start_tag_open), N::opt_attributes);
        if (t.isEmpty) {
            beforeGreater = G::action(beforeGreater, G::SLASH);
            if (beforeGreater <= 0 || beforeGreater == G::AcceptAction)
                return 0;
        }
    }
    const int greaterState = G::action(beforeGreater, G::GREATER);
    if (greaterState <= 0 || greaterState == G::AcceptAction || G::needsLookahead(greaterState))
        return 0;

    const ZChar *p = decodedText.constData();
    const int base = stackTop;
    const int nameStart = decodedPos + (isEnd ? 1 : 0);
    const Symbol less = {textBuffer.size(), 1, 0, ushort('<')};
    // The block's units go to the working text in order, each part before its action runs.
    // Without attribute declarations no action appends to the working text, so the whole tag
    // goes in one copy, with the '<' before it when the block holds it.
    const int origin = decodedPos;
    int copied = origin;
    auto copyThrough = [&](int to) {
        if (to > copied) {
            textBuffer.append(p + copied, to - copied);
            copied = to;
        }
    };
    if (origin > 0 && p[origin - 1].unicode() == '<') {
        copied = origin - 1;
        copyThrough(dtdAttributeIndex.isEmpty() ? t.end : origin);
    } else {
        textBuffer += ZLatin1Char('<');
        if (dtdAttributeIndex.isEmpty())
            copyThrough(t.end);
    }
    // Where a unit of the part just copied landed: actions may append between parts.
    auto at = [&](int index) { return textBuffer.size() - (copied - index); };

    lookahead = -1;
    Symbol qname = {0, t.nameEnd - nameStart, t.prefixLength, p[nameStart].unicode()};
    if (isEnd) {
        copyThrough(t.end);
        qname.position = at(nameStart);
        decodedPos = t.end;
        lineNumber = t.lineNumber;
        lineStart = t.lineStart;
        symbolStack[size_t(base + 1)] = less;
        symbolStack[size_t(base + 2)] = {less.position + 1, 1, 0, ushort('/')};
        symbolStack[size_t(base + 3)] = qname;
        if (!closeEndTag())
            return -1;
        ++stackTop;
        stateStack[size_t(stackTop)] = G::gotoState(state, N::end_tag);
        return 1;
    }

    // the parser has read the character after the name when it opens the tag
    copyThrough(t.nameEnd);
    qname.position = at(nameStart);
    decodedPos = t.nameEnd + 1;
    symbolStack[size_t(base + 1)] = less;
    symbolStack[size_t(base + 2)] = qname;
    nameKnownValid = t.plainName;
    const bool opened = openStartTag();
    nameKnownValid = false;
    if (!opened)
        return -1;

    // each attribute is taken once its closing quote is read
    for (const SimpleAttribute &a : simpleAttributes) {
        copyThrough(a.end);
        const Symbol key = {at(a.keyStart), a.keyLength, a.prefixLength, p[a.keyStart].unicode()};
        Symbol value = {at(a.valueStart), a.valueLength, 0, p[a.valueStart - 1].unicode()};
        if (!a.valueLength)
            value.position = at(a.end);
        lastAttributeValue = ZStringRef(&textBuffer, value.position, value.length);
        decodedPos = a.end;
        lineNumber = a.lineNumber;
        lineStart = a.lineStart;
        stackTop = base + 2;
        symbolStack[size_t(base + 3)] = key;
        symbolStack[size_t(base + 7)] = value;
        nameKnownValid = a.plainName;
        const bool taken = attributeAction();
        nameKnownValid = false;
        if (!taken)
            return -1;
    }

    copyThrough(t.end);
    decodedPos = t.end;
    lineNumber = t.lineNumber;
    lineStart = t.lineStart;
    stackTop = base;
    symbolStack[size_t(base + 1)] = less;
    if (!closeStartTag(t.isEmpty))
        return -1;
    ++stackTop;
    stateStack[size_t(stackTop)] = G::gotoState(state, t.isEmpty ? N::empty_element_tag : N::start_tag);
    return 1;
}

// Comments and CDATA sections lying whole in the decoded block skip the parser's steps from
// the '<' to the closing '>': the stack reaches the state the tables give, the working text
// holds the markup as written, lines are counted and the token is set as the actions would.
// Whatever the section scan stops at (a control, a carriage return, a non-character) and a
// "--" that does not close the comment are left to the parser. 0: nothing consumed.
int ZXmlStreamReaderPrivate::readSimpleSection(int state, int lessState)
{
    using N = G::Nonterminal;
    using Rule = G::Rule;
    if (!pushBack.empty() || scanningDtd || stackTop + 4 >= stackCapacity)
        return 0;
    const ZChar *p = decodedText.constData();
    const int n = decodedText.size();
    const int from = decodedPos;   // at the '!'
    auto startsWith = [&](int at, const char *word) {
        for (; *word; ++word, ++at) {
            if (at >= n || p[at].unicode() != uchar(*word))
                return false;
        }
        return true;
    };
    const bool isComment = startsWith(from, "!--");
    if (!isComment && !startsWith(from, "![CDATA["))
        return 0;

    // the steps the tables would take, each reducing without looking further where the
    // parser would reduce
    auto shift = [](int at, int token) {
        const int next = G::action(at, token);
        return next > 0 && next != G::AcceptAction ? next : 0;
    };
    auto reducesTo = [](int at, Rule rule) {
        return at && !G::needsLookahead(at) && G::defaultReduction(at) == int(rule);
    };
    if (!reducesTo(shift(lessState, G::EXCLAM), Rule::markup_open_LESS_EXCLAM))
        return 0;
    const int open = G::gotoState(state, N::markup_open);
    int finalState;
    if (isComment) {
        const int first = shift(open, G::MINUS);
        if (!first || !reducesTo(shift(first, G::MINUS), Rule::comment_open_markup_open_MINUS_MINUS))
            return 0;
        if (!reducesTo(shift(G::gotoState(state, N::comment_open), G::GREATER), Rule::comment_comment_open_GREATER))
            return 0;
        finalState = G::gotoState(state, N::comment);
    } else {
        if (!reducesTo(shift(open, G::CDATA_OPEN), Rule::cdata_section_markup_open_CDATA_OPEN))
            return 0;
        finalState = G::gotoState(state, N::cdata_section);
    }

    // the body up to the first "--" or "]]>", as the delimiter scan finds it
    zint64 line = lineNumber;
    zint64 start = lineStart;
    const ushort close = isComment ? '-' : ']';
    int i = from + (isComment ? 3 : 8);
    for (;; ++i) {
        if (i >= n)
            return 0;
        const ushort u = p[i].unicode();
        if (u == '\n') {
            ++line;
            start = characterOffset + i + 1;
        } else if ((u < 0x20 && u != '\t') || u >= 0xfffe) {
            return 0;
        } else if (u == close && i + 2 < n && p[i + 1].unicode() == close) {
            if (isComment || p[i + 2].unicode() == '>')
                break;
        } else if (u == close && i + 2 >= n) {
            return 0;   // the delimiter may go on in the next block
        }
    }
    // after "--" only '>' may follow
    if (p[i + 2].unicode() != '>')
        return 0;
    const int end = i + 3;

    const Symbol less = {textBuffer.size(), 1, 0, ushort('<')};
    textBuffer += ZLatin1Char('<');
    textBuffer.append(p + from, end - from);
    decodedPos = end;
    lineNumber = line;
    lineStart = start;
    lookahead = -1;
    symbolStack[size_t(stackTop + 1)] = less;
    if (isComment) {
        if (!runAction(int(Rule::comment_comment_open_GREATER)))
            return -1;
    } else {
        // the section's action, its delimiter scan done above
        setTokenType(ZXmlStreamReader::Characters);
        isCDATA = true;
        isWhitespace = false;
        text = ZStringRef(&textBuffer, less.position + 9, textBuffer.size() - 3 - (less.position + 9));
    }
    ++stackTop;
    stateStack[size_t(stackTop)] = finalState;
    return 1;
}

// A run of text lying whole in the decoded block and ending at '<' or '&' skips the parser's
// steps from shifting its first character to reading the markup after it: the stack, the
// working text, the lines and isWhitespace end as the shift, the reductions to char_data_list
// and the content run's scan would leave them, with the markup read as the lookahead; when
// that markup ends the text, the Characters token is made as the next step would make it.
// Anything else (a ']' that may close "]]>", a carriage return, a control, the block's end,
// pushed-back text) is left to the parser. False: nothing consumed.
bool ZXmlStreamReaderPrivate::readSimpleText(int shiftState)
{
    using N = G::Nonterminal;
    using Rule = G::Rule;
    if (!pushBack.empty() || scanningDtd || inputExhausted || !lookaheadChar || stackTop + 4 >= stackCapacity)
        return false;
    if (G::needsLookahead(shiftState))
        return false;
    const int state = stateStack[size_t(stackTop)];
    int rule = G::defaultReduction(shiftState);
    bool isChar = false;
    if (rule > 0 && G::ruleLhs(rule) == N::content_char && G::ruleLength(rule) == 1) {
        const int charState = G::gotoState(state, N::content_char);
        if (G::needsLookahead(charState))
            return false;
        rule = G::defaultReduction(charState);
        if (rule != int(Rule::content_item_content_char))
            return false;
        isChar = true;
    } else if (rule != int(Rule::content_item_SPACE)) {
        return false;
    }
    const int itemState = G::gotoState(state, N::content_item);
    if (G::needsLookahead(itemState))
        return false;
    const int listRule = G::defaultReduction(itemState);
    if (listRule <= 0 || G::ruleLhs(listRule) != N::char_data_list)
        return false;
    const int length = G::ruleLength(listRule);
    if (length < 1 || length > 2)
        return false;
    // with two symbols the list goes on from the one under the item
    const int listFrom = length == 2 ? stackTop - 1 : stackTop;
    if (listFrom < 0)
        return false;
    const int listState = G::gotoState(stateStack[size_t(listFrom)], N::char_data_list);
    if (!G::needsLookahead(listState))
        return false;

    // the same run the content scanner takes from the block
    const ZChar *p = decodedText.constData();
    const int end = decodedText.size();
    zint64 line = lineNumber;
    zint64 start = lineStart;
    bool onlySpace = true;
    const int i = scanTextRun(decodedPos, line, start, onlySpace);
    if (i >= end || (p[i].unicode() != '<' && p[i].unicode() != '&'))
        return false;
    const int markup = p[i].unicode() == '<' ? int(G::LESS) : int(G::AMP);
    if (G::action(listState, markup) == 0)
        return false;

    // the shifted character and the run after it make one content item
    Symbol &item = symbolStack[size_t(stackTop + 1)];
    item.position = textBuffer.size();
    item.length = 1 + (i - decodedPos);
    item.prefixLength = 0;
    item.firstChar = lookaheadChar;
    if (decodedPos > 0 && p[decodedPos - 1].unicode() == lookaheadChar) {
        textBuffer.append(p + decodedPos - 1, i - decodedPos + 1);   // the shifted unit is still in the block
    } else {
        textBuffer += ZChar(lookaheadChar);
        textBuffer.append(p + decodedPos, i - decodedPos);
    }
    if (isChar || !onlySpace)
        isWhitespace = false;
    lineNumber = line;
    lineStart = start;
    decodedPos = i + 1;
    stackTop = listFrom + 1;
    stateStack[size_t(stackTop)] = listState;
    lookahead = short(markup);
    lookaheadChar = p[i].unicode();
    // The markup ends the text: the list becomes the token here rather than in one more step.
    const int next = G::action(listState, markup);
    if (next < 0 && -next == int(Rule::char_data_char_data_list)) {
        const int from = stackTop - G::ruleLength(-next);
        stackTop = from;
        if (!runAction(-next))
            return true;
        ++stackTop;
        stateStack[size_t(stackTop)] = G::gotoState(stateStack[size_t(from)], N::char_data);
    }
    return true;
}

void ZXmlStreamReaderPrivate::reportUnexpectedToken(int token, int state)
{
    if (token == G::END) {
        raiseError(ZXmlStreamReader::PrematureEnd);
        return;
    }
    ZString expected[4];
    int found = 0;
    if (token != G::NONCHAR) {
        for (int t = 0; t < G::TerminalCount && found < 4; ++t) {
            const int act = G::action(state, t);
            if (G::spelling(t) && act > 0 && act != G::AcceptAction)
                expected[found++] = ZLatin1String(G::spelling(t));
        }
    }
    const ZString got = G::spelling(token) ? ZString(ZLatin1String(G::spelling(token))) : ZString();
    ZString message;
    if (found >= 1 && found <= 3) {
        message = ZLatin1String("Expected ");
        for (int i = 0; i < found; ++i) {
            if (i > 0)
                message += found == 2 ? ZLatin1String(" or ") : (i == 2 ? ZLatin1String(", or ") : ZLatin1String(", "));
            message += ZLatin1Char('\'') + expected[i] + ZLatin1Char('\'');
        }
        message += ZLatin1String(", but got '") + got + ZLatin1Char('\'');
    } else {
        message = ZLatin1String("Unexpected '") + got + ZLatin1Char('\'');
    }
    message += ZLatin1Char('.');
    raiseWellFormedError(message);
}

bool ZXmlStreamReaderPrivate::checkXmlDeclStart()
{
    xmlDeclChecked = true;
    if (scanKeyword(G::XMLDECL_OPEN, true))
        return true;
    setTokenType(ZXmlStreamReader::StartDocument);
    documentVersion = documentEncoding = ZStringRef();
    if (inputExhausted) {
        xmlDeclChecked = false;
        raiseError(ZXmlStreamReader::PrematureEnd);
    }
    return false;
}

void ZXmlStreamReaderPrivate::applyXmlDeclaration()
{
    ZString err;
    if (documentVersion != ZLatin1String("1.0")) {
        err = documentVersion.contains(ZLatin1Char(' ')) ? tr("Invalid XML version string.")
                                                          : tr("Unsupported XML version.");
    }
    bool seenStandalone = false;
    for (size_t i = 0; i < attributeStack.size() && err.isNull(); ++i) {
        const RawAttribute &a = attributeStack[i];
        const ZStringRef key(&textBuffer, a.key.position, a.key.length);
        const ZStringRef value(&textBuffer, a.value.position, a.value.length);
        if (!a.key.prefixLength && key == ZLatin1String("encoding")) {
            documentEncoding = value;
            if (seenStandalone) {
                err = tr("The standalone pseudo attribute must appear after the encoding.");
            } else if (!ZXmlUtils::isEncName(value.toString())) {
                err = tr("%1 is an invalid encoding name.").arg(value.toString());
            } else {
                ZTextCodec *newCodec = ZTextCodec::codecForName(value.toString().toLatin1());
                if (!newCodec)
                    err = tr("Encoding %1 is unsupported").arg(value.toString());
                else if (newCodec != codec && !encodingLocked && codec->mib() == 106)
                    // a 16- or 32-bit form found from the first bytes is kept: the
                    // declaration cannot have been read in any other encoding
                    setCodec(newCodec);
            }
        } else if (!a.key.prefixLength && key == ZLatin1String("standalone")) {
            seenStandalone = true;
            if (value == ZLatin1String("yes"))
                standalone = true;
            else if (value == ZLatin1String("no"))
                standalone = false;
            else
                err = tr("Standalone accepts only yes or no.");
        } else {
            err = tr("Invalid attribute in XML declaration.");
        }
    }
    if (!err.isNull())
        raiseWellFormedError(err);
    attributeStack.clear();
}

uint ZXmlStreamReaderPrivate::decodeCharRef(const ZStringRef &body) const
{
    // digits only: a general number conversion would take signs, spaces and "0x"
    uint value = 0;
    const int n = body.size();
    const ZChar *s = body.unicode();
    const bool hex = n > 0 && s[0] == ZLatin1Char('x');
    int i = hex ? 1 : 0;
    if (i >= n)
        return 0;
    for (; i < n; ++i) {
        const ushort u = s[i].unicode();
        uint digit;
        if (u >= '0' && u <= '9')
            digit = u - '0';
        else if (hex && u >= 'a' && u <= 'f')
            digit = u - 'a' + 10;
        else if (hex && u >= 'A' && u <= 'F')
            digit = u - 'A' + 10;
        else
            return 0;
        value = value * (hex ? 16 : 10) + digit;
        if (value > 0x10ffff)
            return 0;
    }
    if (value == 0x9 || value == 0xa || value == 0xd || (value >= 0x20 && value <= 0xd7ff)
        || (value >= 0xe000 && value <= 0xfffd) || (value >= 0x10000 && value <= 0x10ffff))
        return value;
    return 0;
}

// A name's first character must be able to start a name; the tokenizer takes '$', '@' and
// other ASCII symbols as text.
static bool startsName(ushort u)
{
    return u >= 0x80 || u == '_' || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

// The actions of the tag rules; the one-step tag path calls them directly.
bool ZXmlStreamReaderPrivate::openStartTag()
{
    normalizeLiterals = true;
    if (tags.size() >= MaxElementDepth) {
        raiseWellFormedError(tr("Document nested too deeply."));
        return false;
    }
    const Symbol &q = sym(2);
    ZXmlStreamTag &tag = pushTag();
    // one copy of the qualified name; the prefix and the local name are parts of it
    tag.qualifiedName = storeTagString(symbolText(2));
    const int stored = tag.qualifiedName.position();
    tag.namespaceDeclaration.prefix = ZStringRef(&tagStrings, stored, q.prefixLength ? q.prefixLength - 1 : 0);
    tag.name = ZStringRef(&tagStrings, stored + q.prefixLength, q.length - q.prefixLength);
    prefix = tag.namespaceDeclaration.prefix;
    name = tag.name;
    qualifiedName = tag.qualifiedName;
    if (!nameKnownValid && ((!prefix.isEmpty() && !ZXmlUtils::isNCName(prefix)) || !ZXmlUtils::isNCName(name))) {
        raiseWellFormedError(tr("Invalid XML name."));
        return false;
    }
    return true;
}

bool ZXmlStreamReaderPrivate::closeStartTag(bool empty)
{
    if (empty)
        isEmptyElement = true;
    setTokenType(ZXmlStreamReader::StartElement);
    resolveStartTag();
    if (tags.size() == 1 && hasSeenTag && !inEntityValidation)
        raiseWellFormedError(tr("Extra content at end of document."));
    hasSeenTag = true;
    return true;
}

bool ZXmlStreamReaderPrivate::closeEndTag()
{
    setTokenType(ZXmlStreamReader::EndElement);
    if (tags.isEmpty()) {
        raiseWellFormedError(tr("Opening and ending tag mismatch."));
        return false;
    }
    ZXmlStreamTag &tag = popTag();
    namespaceUri = tag.namespaceDeclaration.namespaceUri;
    name = tag.name;
    qualifiedName = tag.qualifiedName;
    if (qualifiedName != symbolText(3)) {
        raiseWellFormedError(tr("Opening and ending tag mismatch."));
        return false;
    }
    return true;
}

bool ZXmlStreamReaderPrivate::runAction(int rule)
{
    using R = ZXmlStreamReader;
    using Rule = G::Rule;
    switch (Rule(rule)) {
    case Rule::document_ENTITY_START_content:
    case Rule::document_prolog:
        setTokenType(R::EndDocument);
        return true;

    case Rule::xml_decl_open_XMLDECL_OPEN:
        if (!scanKeyword(G::KW_VERSION, false) && inputExhausted)
            return suspendAt(rule);
        return true;

    case Rule::xml_decl_xml_decl_open_KW_VERSION_opt_space_EQUALS_opt_space_literal_opt_attributes_QUESTION_GREATER:
        setTokenType(R::StartDocument);
        documentVersion = symbolText(6);
        applyXmlDeclaration();
        return true;

    case Rule::start_tag_open_LESS_qname:
        return openStartTag();

    case Rule::empty_element_tag_start_tag_open_opt_attributes_SLASH_GREATER:
    case Rule::start_tag_start_tag_open_opt_attributes_GREATER:
        return closeStartTag(Rule(rule) == Rule::empty_element_tag_start_tag_open_opt_attributes_SLASH_GREATER);

    case Rule::end_tag_LESS_SLASH_qname_opt_space_GREATER:
        return closeEndTag();

    case Rule::content_item_content_char:
        isWhitespace = false;
        [[fallthrough]];
    case Rule::content_item_SPACE:
        sym(1).length += scanContentRun();
        if (type == R::Invalid)
            return false;
        if (inputExhausted && !inEntityValidation)
            return suspendAt(rule);
        return true;

    case Rule::char_data_char_data_list:
        if (!textBuffer.isEmpty()) {
            setTokenType(R::Characters);
            text = ZStringRef(&textBuffer, 0, textBuffer.size());
        }
        return true;

    case Rule::markup_open_LESS_EXCLAM:
        if (!scanMarkupKeyword() && inputExhausted)
            return suspendAt(rule);
        return true;

    case Rule::comment_open_markup_open_MINUS_MINUS:
        if (!scanThrough("--"))
            return suspendAt(rule);
        return true;

    case Rule::comment_comment_open_GREATER: {
        setTokenType(R::Comment);
        const int start = sym(1).position + 4;
        text = ZStringRef(&textBuffer, start, textBuffer.size() - 3 - start);
        return true;
    }

    case Rule::cdata_section_markup_open_CDATA_OPEN: {
        setTokenType(R::Characters);
        isCDATA = true;
        isWhitespace = false;
        if (!scanThrough("]]>"))
            return suspendAt(rule);
        const int start = sym(1).position + 9;
        text = ZStringRef(&textBuffer, start, textBuffer.size() - 3 - start);
        return true;
    }

    case Rule::pi_LESS_QUESTION_name_space: {
        setTokenType(R::ProcessingInstruction);
        processingInstructionTarget = symbolText(3);
        if (!scanThrough("?>"))
            return suspendAt(rule);
        const int start = sym(4).position + sym(4).length;
        processingInstructionData = ZStringRef(&textBuffer, start, textBuffer.size() - 2 - start);
        if (processingInstructionTarget.compare(ZLatin1String("xml"), Zo::CaseInsensitive) == 0)
            raiseWellFormedError(tr("XML declaration not at start of document."));
        else if (!ZXmlUtils::isNCName(processingInstructionTarget))
            raiseWellFormedError(tr("%1 is an invalid processing instruction name.")
                                     .arg(processingInstructionTarget.toString()));
        return true;
    }

    case Rule::pi_LESS_QUESTION_name_QUESTION_GREATER:
        setTokenType(R::ProcessingInstruction);
        processingInstructionTarget = symbolText(3);
        if (processingInstructionTarget.compare(ZLatin1String("xml"), Zo::CaseInsensitive) == 0)
            raiseWellFormedError(tr("Invalid processing instruction name."));
        return true;

    case Rule::char_ref_AMP_HASH_char_ref_body_SEMICOLON: {
        const uint c = decodeCharRef(symbolText(3));
        if (!c) {
            raiseWellFormedError(tr("Invalid character reference."));
            return false;
        }
        const int written = sym(3).length + 3;
        if (scanningDtd) {
            dtdCharRefs.push_back({textBuffer.size() - written, c < 0x10000 ? 1 : 2,
                                   textBuffer.mid(textBuffer.size() - written)});
        }
        textBuffer.chop(written);
        clearSymbol();
        if (c < 0x10000) {
            pushBackChar(c | (uint(G::TEXTCHAR) << TokenShift));
        } else {
            const ZChar pair[2] = {ZChar::highSurrogate(c), ZChar::lowSurrogate(c)};
            pushBackAsText(ZString(pair, 2));
        }
        return true;
    }

    case Rule::char_ref_body_char_ref_body_TEXTCHAR:
    case Rule::char_ref_body_char_ref_body_DIGIT:
    case Rule::apos_literal_body_apos_literal_body_literal_run:
    case Rule::apos_literal_body_apos_literal_body_QUOT:
    case Rule::quot_literal_body_quot_literal_body_literal_run:
    case Rule::quot_literal_body_quot_literal_body_APOS:
    case Rule::apos_entity_value_body_apos_entity_value_body_entity_value_item:
    case Rule::apos_entity_value_body_apos_entity_value_body_QUOT:
    case Rule::quot_entity_value_body_quot_entity_value_body_entity_value_item:
    case Rule::quot_entity_value_body_quot_entity_value_body_APOS:
    case Rule::apos_attribute_value_body_apos_attribute_value_body_attribute_value_item:
    case Rule::apos_attribute_value_body_apos_attribute_value_body_QUOT:
    case Rule::quot_attribute_value_body_quot_attribute_value_body_attribute_value_item:
    case Rule::quot_attribute_value_body_quot_attribute_value_body_APOS:
        sym(1).length += sym(2).length;
        return true;

    case Rule::literal_APOS_APOS:
    case Rule::literal_QUOT_QUOT:
    case Rule::entity_value_APOS_APOS:
    case Rule::entity_value_QUOT_QUOT:
        clearSymbol();
        return true;

    case Rule::attribute_value_APOS_APOS:
    case Rule::attribute_value_QUOT_QUOT:
        clearSymbol();
        lastAttributeValue = symbolText(1);
        return true;

    case Rule::literal_APOS_apos_literal_body_APOS:
    case Rule::literal_QUOT_quot_literal_body_QUOT:
    case Rule::entity_value_APOS_apos_entity_value_body_APOS:
    case Rule::entity_value_QUOT_quot_entity_value_body_QUOT:
    case Rule::attribute_value_APOS_apos_attribute_value_body_APOS:
    case Rule::attribute_value_QUOT_quot_attribute_value_body_QUOT:
        sym(1).position = sym(2).position;
        sym(1).length = sym(2).length;
        sym(1).prefixLength = 0;
        if (rule >= 213)
            lastAttributeValue = symbolText(1);
        return true;

    case Rule::literal_char_SPACE:
        if (normalizeLiterals && !textBuffer.isEmpty())
            textBuffer[textBuffer.size() - 1] = ZLatin1Char(' ');
        return true;

    case Rule::literal_run_literal_char:
        sym(1).length += scanLiteralRun();
        if (inputExhausted)
            return suspendAt(rule);
        return true;

    case Rule::public_literal_literal:
        if (!ZXmlUtils::isPublicID(symbolText(1).toString())) {
            raiseWellFormedError(tr("%1 is an invalid PUBLIC identifier.").arg(symbolText(1).toString()));
            return false;
        }
        return true;

    case Rule::space_SPACE:
        sym(1).length += scanSpaceRun();
        if (inputExhausted)
            return suspendAt(rule);
        return true;

    case Rule::qname_TEXTCHAR:
        if (!startsName(sym(1).firstChar)) {
            raiseWellFormedError(tr("Invalid XML name."));
            return false;
        }
        sym(1).length += scanNameRun(&sym(1).prefixLength);
        if (inputExhausted)
            return suspendAt(rule);
        return true;

    case Rule::name_TEXTCHAR:
        if (!startsName(sym(1).firstChar)) {
            raiseWellFormedError(tr("Invalid XML name."));
            return false;
        }
        sym(1).length += scanNameRun(nullptr);
        if (inputExhausted)
            return suspendAt(rule);
        return true;

    case Rule::nmtoken_TEXTCHAR:
    case Rule::nmtoken_DIGIT:
    case Rule::nmtoken_DOT:
    case Rule::nmtoken_MINUS:
    case Rule::nmtoken_COLON:
        sym(1).length += scanNmtokenRun();
        if (inputExhausted)
            return suspendAt(rule);
        return true;

    case Rule::entity_end_ENTITY_END:
    case Rule::opt_external_id_KW_SYSTEM_literal:
    case Rule::opt_external_id_KW_PUBLIC_public_literal_space_literal:
    case Rule::doctype_open_ext_markup_open_KW_DOCTYPE_qname_space:
    case Rule::doctype_decl_markup_open_KW_DOCTYPE_qname_GREATER:
    case Rule::doctype_decl_markup_open_KW_DOCTYPE_qname_internal_subset_opt_space_GREATER:
    case Rule::doctype_decl_doctype_open_ext_opt_external_id_opt_space_internal_subset_opt_space_GREATER:
    case Rule::doctype_decl_doctype_open_ext_opt_external_id_opt_space_GREATER:
    case Rule::internal_subset_open_LBRACKET:
    case Rule::internal_subset_internal_subset_open_markup_list_RBRACKET:
    case Rule::element_decl_open_markup_open_KW_ELEMENT_qname_space:
    case Rule::pcdata_hash_HASH:
    case Rule::att_type_KW_CDATA:
    case Rule::default_hash_HASH:
    case Rule::att_def_open_space_qname_space:
    case Rule::att_def_att_def_open_att_type_default_decl:
    case Rule::attlist_decl_markup_open_KW_ATTLIST_qname_opt_space_GREATER:
    case Rule::attlist_decl_markup_open_KW_ATTLIST_qname_att_def_list_opt_space_GREATER:
    case Rule::entity_decl_open_markup_open_KW_ENTITY_name_space:
    case Rule::entity_decl_open_markup_open_KW_ENTITY_PERCENT_space_name_space:
    case Rule::external_entity_decl_entity_decl_open_KW_SYSTEM_literal:
    case Rule::external_entity_decl_entity_decl_open_KW_PUBLIC_public_literal_space_literal:
    case Rule::entity_decl_external_entity_decl_KW_NDATA_name_opt_space_GREATER:
    case Rule::entity_decl_external_entity_decl_opt_space_GREATER:
    case Rule::entity_decl_entity_decl_open_entity_value_opt_space_GREATER:
    case Rule::notation_decl_open_markup_open_KW_NOTATION_name_space:
    case Rule::notation_decl_notation_decl_open_KW_SYSTEM_literal_opt_space_GREATER:
    case Rule::notation_decl_notation_decl_open_KW_PUBLIC_public_literal_opt_space_GREATER:
    case Rule::notation_decl_notation_decl_open_KW_PUBLIC_public_literal_space_literal_opt_space_GREATER:
    case Rule::attribute_qname_opt_space_EQUALS_opt_space_attribute_value:
    case Rule::unresolved_entity_ENTITY_UNRESOLVED:
    case Rule::content_entity_ref_AMP_name_SEMICOLON:
    case Rule::pe_reference_PERCENT_name_SEMICOLON:
    case Rule::entity_value_entity_ref_AMP_name_SEMICOLON:
    case Rule::attribute_entity_ref_AMP_name_SEMICOLON:
        return dtdAction(rule);

    default:
        return true;
    }
}
