// Input side of the XML stream reader: bytes to UTF-16 blocks, the push-back stack and the
// scanners that take whole runs of text so the parser does not shift one token per character.
#include "corelib/xml/zxmlstream_p.h"
#include "zxmlstreamgrammar_p.h"

#include "corelib/codecs/ztextcodec.h"
#include "corelib/io/ziodevice.h"

#include <algorithm>

using G = ZXmlStreamGrammar;

namespace {

enum { BlockSize = 8192 };

inline bool isSpaceUnit(ushort u)
{
    return u == ' ' || u == '\t' || u == '\n' || u == '\r';
}

// Units that end a name: markup, whitespace, controls and the ASCII symbols names never hold.
struct NameEnds
{
    bool ends[0xa0];
    constexpr NameEnds() : ends()
    {
        for (int u = 0; u < 0xa0; ++u)
            ends[u] = u < 0x20 || u >= 0x7f;
        const char symbols[] = " !\"#%&'()*+,/;<=>?[]^|$@\\`{}~";
        for (const char *s = symbols; *s; ++s)
            ends[uchar(*s)] = true;
    }
};
constexpr NameEnds nameEnds;

inline bool endsName(ushort u)
{
    return u < 0xa0 && nameEnds.ends[u];
}

// 0: not a name character, 1: may start a name, 2: may only continue one.
int nameCharClass(ushort u)
{
    if (u < 0x80) {
        if (u == ':' || u == '_' || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'))
            return 1;
        if (u == '-' || u == '.' || (u >= '0' && u <= '9'))
            return 2;
        return 0;
    }
    switch (ZChar::category(uint(u))) {
    case ZChar::Letter_Uppercase:
    case ZChar::Letter_Lowercase:
    case ZChar::Letter_Titlecase:
    case ZChar::Letter_Modifier:
    case ZChar::Letter_Other:
    case ZChar::Number_Letter:
        return 1;
    case ZChar::Mark_NonSpacing:
    case ZChar::Mark_SpacingCombining:
    case ZChar::Mark_Enclosing:
    case ZChar::Number_DecimalDigit:
    case ZChar::Number_Other:
        return 2;
    default:
        return 0;
    }
}

} // namespace

static_assert(int(ZXmlStreamReaderPrivate::BadControlToken) == int(G::BADCTRL),
              "the bad-control token of the header is the grammar's");

uint ZXmlStreamReaderPrivate::refillBlock()
{
    characterOffset += decodedPos;
    decodedPos = 0;
    decodedText.clear();
    if (decoder)
        rawByteCount = 0;

    if (device) {
        rawBlock.resize(BlockSize);
        zint64 n = device->read(rawBlock.data() + rawByteCount, BlockSize - rawByteCount);
        if (n < 0)
            n = 0;
        rawByteCount += n;
    } else {
        // one block at a time, as from a device: a large input is never decoded whole
        const int chunk = std::min(int(BlockSize), pendingBytes.size() - pendingPos);
        if (rawByteCount == 0)
            rawBlock = ZByteArray(pendingBytes.constData() + pendingPos, chunk);
        else
            rawBlock.append(pendingBytes.constData() + pendingPos, chunk);
        rawByteCount = rawBlock.size();
        pendingPos += chunk;
        if (pendingPos >= pendingBytes.size()) {
            pendingBytes.clear();
            pendingPos = 0;
        }
    }

    if (rawByteCount == 0) {
        inputExhausted = true;
        return 0;
    }

    if (!decoder) {
        if (rawByteCount < 4) {
            inputExhausted = true;
            return 0;
        }
        const uchar *b = reinterpret_cast<const uchar *>(rawBlock.constData());
        int mib = 106;
        if ((b[0] == 0 && b[1] == 0 && b[2] == 0xfe && b[3] == 0xff)
            || (b[0] == 0xff && b[1] == 0xfe && b[2] == 0 && b[3] == 0))
            mib = 1017;
        else if (b[0] == 0x3c && b[1] == 0 && b[2] == 0 && b[3] == 0)
            mib = 1019;
        else if (b[0] == 0 && b[1] == 0 && b[2] == 0 && b[3] == 0x3c)
            mib = 1018;
        else if ((b[0] == 0xfe && b[1] == 0xff) || (b[0] == 0xff && b[1] == 0xfe))
            mib = 1015;
        else if (b[0] == 0x3c && b[1] == 0)
            mib = 1014;
        else if (b[0] == 0 && b[1] == 0x3c)
            mib = 1013;
        codec = ZTextCodec::codecForMib(mib);
        Z_ASSERT(codec);
        decoder = codec->makeDecoder();
    }

    decodedText = decoder->toUnicode(rawBlock.constData(), int(rawByteCount));

    if (encodingLocked && decoder->hasFailure()) {
        raiseWellFormedError(tr("Encountered incorrectly encoded content."));
        decodedText.clear();
        return 0;
    }
    if (decodedText.isEmpty()) {
        inputExhausted = true;
        return 0;
    }
    decodedPos = 1;
    return inputUnit(decodedText.at(0).unicode());
}

void ZXmlStreamReaderPrivate::lockEncoding()
{
    encodingLocked = true;
}

void ZXmlStreamReaderPrivate::setCodec(ZTextCodec *newCodec)
{
    codec = newCodec;
    delete decoder;
    decoder = codec->makeDecoder();
    decodedText = decoder->toUnicode(rawBlock.constData(), int(rawByteCount));
}

void ZXmlStreamReaderPrivate::pushBackPlain(const ZString &s, int from)
{
    for (int i = s.size() - 1; i >= from; --i)
        pushBack.push_back(s.at(i).unicode());
}

void ZXmlStreamReaderPrivate::pushBackAsText(const ZString &s)
{
    for (int i = s.size() - 1; i >= 0; --i)
        pushBack.push_back(s.at(i).unicode() | (uint(G::TEXTCHAR) << TokenShift));
}

void ZXmlStreamReaderPrivate::pushBackReplacement(const ZString &s)
{
    for (int i = s.size() - 1; i >= 0; --i) {
        const ushort u = s.at(i).unicode();
        pushBack.push_back(u == '\n' || u == '\r' ? u | (uint(G::TEXTCHAR) << TokenShift) : u);
    }
}

void ZXmlStreamReaderPrivate::pushBackAttributeReplacement(const ZString &s)
{
    for (int i = s.size() - 1; i >= 0; --i) {
        const ushort u = s.at(i).unicode();
        if (u == '&' || u == ';')
            pushBack.push_back(u);
        else if (u == '\n' || u == '\r')
            pushBack.push_back(' ');
        else
            pushBack.push_back(u | (uint(G::TEXTCHAR) << TokenShift));
    }
}

uint ZXmlStreamReaderPrivate::foldCarriageReturn()
{
    const uint c = peekNextChar();
    if (c == '\n') {
        nextChar();
        return '\n';
    }
    if (c == 0) {
        pushBackChar('\r');
        return 0;
    }
    return '\n';
}

void ZXmlStreamReaderPrivate::countLine()
{
    ++lineNumber;
    lineStart = characterOffset + decodedPos;
}

namespace {

// The end of a run in the decoded block p[from, end): the first unit that stop() accepts, or
// end. Line feeds never stop a run; each is counted into line and lineStart (offset is the
// block's first character offset in the document).
template <typename Stop>
inline int runEnd(const ZChar *p, int from, int end, zint64 offset, zint64 &line, zint64 &lineStart,
                  Stop stop)
{
    int i = from;
    for (; i < end; ++i) {
        const ushort u = p[i].unicode();
        if (u == '\n') {
            ++line;
            lineStart = offset + i + 1;
        } else if (stop(u)) {
            break;
        }
    }
    return i;
}

} // namespace

int ZXmlStreamReaderPrivate::scanSpaceRun()
{
    int n = 0;
    for (;;) {
        // spaces, tabs and line feeds straight from the decoded block
        if (pushBack.empty() && decodedPos < decodedText.size()) {
            const ZChar *p = decodedText.constData();
            const int i = runEnd(p, decodedPos, decodedText.size(), characterOffset, lineNumber, lineStart,
                                 [](ushort u) { return u != ' ' && u != '\t'; });
            if (i > decodedPos) {
                textBuffer.append(p + decodedPos, i - decodedPos);
                n += i - decodedPos;
                decodedPos = i;
            }
        }
        const uint c = nextChar();
        if (c == 0)
            return n;
        const ushort u = ushort(c);
        if (u == ' ' || u == '\t') {
            textBuffer += ZChar(u);
        } else if (u == '\n') {
            textBuffer += ZChar(u);
            countLine();
        } else if (u == '\r') {
            if (!foldCarriageReturn())
                return n;
            textBuffer += ZLatin1Char('\n');
            countLine();
        } else {
            pushBackChar(c);
            return n;
        }
        ++n;
    }
}

int ZXmlStreamReaderPrivate::scanNameRun(int *prefix)
{
    int n = 0;
    for (;;) {
        // name characters straight from the decoded block; a colon or the end of the
        // name is left to the unit-by-unit path below
        if (pushBack.empty() && decodedPos < decodedText.size()) {
            const ZChar *p = decodedText.constData();
            const int end = decodedText.size();
            int i = decodedPos;
            while (i < end && !endsName(p[i].unicode()) && p[i].unicode() != ':')
                ++i;
            if (i > decodedPos) {
                textBuffer.append(p + decodedPos, i - decodedPos);
                n += i - decodedPos;
                decodedPos = i;
            }
        }
        const uint c = nextChar();
        if (c == 0) {
            pushBackPlain(textBuffer, textBuffer.size() - n);
            textBuffer.chop(n);
            if (prefix)
                *prefix = 0;
            return 0;
        }
        const ushort u = ushort(c);
        if (u == ':') {
            if (prefix && *prefix == 0) {
                *prefix = n + 2;
                textBuffer += ZChar(u);
                ++n;
                continue;
            }
            pushBackChar(c);
            break;
        }
        if (endsName(u)) {
            pushBackChar(c);
            break;
        }
        textBuffer += ZChar(u);
        ++n;
    }
    if (prefix && *prefix && *prefix == n + 1) {
        // "p:" is no prefix: the colon is left for the parser
        pushBackChar(':');
        textBuffer.chop(1);
        --n;
        *prefix = 0;
    }
    return n;
}

int ZXmlStreamReaderPrivate::scanNmtokenRun()
{
    int n = 0;
    for (;;) {
        const uint c = nextChar();
        if (c == 0) {
            pushBackPlain(textBuffer, textBuffer.size() - n);
            textBuffer.chop(n);
            return 0;
        }
        const ushort u = ushort(c);
        if (u == 0 || nameCharClass(u) == 0) {
            pushBackChar(c);
            return n;
        }
        textBuffer += ZChar(u);
        ++n;
    }
}

int ZXmlStreamReaderPrivate::scanLiteralRun()
{
    int n = 0;
    for (;;) {
        // characters that need no folding straight from the decoded block
        if (pushBack.empty() && decodedPos < decodedText.size()) {
            const ZChar *p = decodedText.constData();
            const int end = decodedText.size();
            int i = decodedPos;
            for (; i < end; ++i) {
                const ushort u = p[i].unicode();
                if (u == '"' || u == '\'' || u == '&' || u == '<' || u < 0x20 || u >= 0xfffe)
                    break;
            }
            if (i > decodedPos) {
                textBuffer.append(p + decodedPos, i - decodedPos);
                n += i - decodedPos;
                decodedPos = i;
            }
        }
        const uint c = nextChar();
        if (c == 0)
            return n;
        const ushort u = ushort(c);
        if (c == '"' || c == '\'' || c == '&' || c == '<' || u == 0 || u == 0xfffe || u == 0xffff) {
            pushBackChar(c);
            return n;
        }
        const bool marked = (c & TokenMask) != 0;
        if (!marked && isSpaceUnit(u)) {
            ushort w = u;
            if (u == '\r') {
                if (!foldCarriageReturn())
                    return n;
                w = '\n';
            }
            if (w == '\n')
                countLine();
            textBuffer += normalizeLiterals ? ZChar(ushort(' ')) : ZChar(w);
        } else if (!marked && u < 0x20) {
            // controls are not characters of a literal: the tokenizer reports them
            pushBackChar(c);
            return n;
        } else {
            textBuffer += ZChar(u);
        }
        ++n;
    }
}

// Plain text of the decoded block from index from: stops at the first '<', '&', ']' (a
// possible "]]>"), control or non-character, or at the block's end, and returns that index.
// Counts the line feeds passed into line and lineStart; onlySpace is cleared by any other
// character. The content scanner and the parser's text step take the same run.
int ZXmlStreamReaderPrivate::scanTextRun(int from, zint64 &line, zint64 &start, bool &onlySpace) const
{
    return runEnd(decodedText.constData(), from, decodedText.size(), characterOffset, line, start,
                  [&onlySpace](ushort u) {
                      if (u == ' ' || u == '\t')
                          return false;
                      if (u == '<' || u == '&' || u == ']' || u < 0x20 || u >= 0xfffe)
                          return true;
                      onlySpace = false;
                      return false;
                  });
}

int ZXmlStreamReaderPrivate::scanContentRun()
{
    int n = 0;
    for (;;) {
        // plain text straight from the decoded block, taken in one piece
        if (pushBack.empty() && decodedPos < decodedText.size()) {
            const ZChar *p = decodedText.constData();
            bool onlySpace = true;
            const int i = scanTextRun(decodedPos, lineNumber, lineStart, onlySpace);
            if (i > decodedPos) {
                textBuffer.append(p + decodedPos, i - decodedPos);
                n += i - decodedPos;
                decodedPos = i;
                if (!onlySpace)
                    isWhitespace = false;
            }
        }
        const uint c = nextChar();
        if (c == 0)
            return n;
        const ushort u = ushort(c);
        if (c == '<' || c == '&' || u == 0 || u == 0xfffe || u == 0xffff
            || (u < 0x20 && u != '\t' && u != '\n' && u != '\r')) {
            pushBackChar(c);
            return n;
        }
        if (u == '\r') {
            if (!foldCarriageReturn())
                return n;
            textBuffer += ZLatin1Char('\n');
            countLine();
        } else if (u == '\n') {
            textBuffer += ZChar(u);
            countLine();
        } else if (u == ' ' || u == '\t') {
            textBuffer += ZChar(u);
        } else if (u == ']') {
            isWhitespace = false;
            int run = 1;
            textBuffer += ZChar(u);
            uint next;
            while ((next = nextChar()) == ']') {
                textBuffer += ZChar(u);
                ++run;
            }
            if (next == 0) {
                // "]]" may be followed by '>' in the next piece
                for (int i = 0; i < run; ++i)
                    pushBackChar(']');
                textBuffer.chop(run);
                return n;
            }
            if (next == '>' && textBuffer.size() >= 2 && textBuffer.at(textBuffer.size() - 2) == ZLatin1Char(']')) {
                raiseWellFormedError(tr("Sequence ']]>' not allowed in content."));
                return n + run;
            }
            pushBackChar(next);
            n += run;
            continue;
        } else {
            isWhitespace = false;
            textBuffer += ZChar(u);
        }
        ++n;
    }
}

bool ZXmlStreamReaderPrivate::scanKeyword(int token, bool requireSpace)
{
    return scanKeyword(G::keywordText(token), token, requireSpace);
}

bool ZXmlStreamReaderPrivate::scanKeyword(const char *word, int token, bool requireSpace)
{
    static_assert(G::KeywordMaxLength <= 16, "a keyword longer than the match buffer");
    uint matched[16];
    int i = 0;
    for (; word[i]; ++i) {
        const uint c = nextChar();
        if (ushort(c) != uchar(word[i]) || c == 0) {
            if (c)
                pushBackChar(c);
            while (i > 0)
                pushBackChar(matched[--i]);
            return false;
        }
        matched[i] = c;
    }
    const int wordLength = i;
    textBuffer += ZLatin1String(word, wordLength);
    if (requireSpace) {
        const zint64 savedLine = lineNumber;
        const zint64 savedLineStart = lineStart;
        const int spaces = scanSpaceRun();
        if (spaces == 0 || inputExhausted) {
            pushBackPlain(textBuffer, textBuffer.size() - spaces);
            textBuffer.chop(spaces + wordLength);
            lineNumber = savedLine;
            lineStart = savedLineStart;
            for (int k = wordLength; k > 0; --k)
                pushBackChar(matched[k - 1]);
            return false;
        }
    }
    if (token >= 0)
        pushBackToken(token);
    return true;
}

bool ZXmlStreamReaderPrivate::scanThrough(const char *delimiter)
{
    const zint64 savedLine = lineNumber;
    const zint64 savedLineStart = lineStart;
    const int start = textBuffer.size();
    const ushort first = uchar(delimiter[0]);
    for (;;) {
        // ordinary characters straight from the decoded block, up to a possible delimiter
        if (pushBack.empty() && decodedPos < decodedText.size()) {
            const ZChar *p = decodedText.constData();
            const int i = runEnd(p, decodedPos, decodedText.size(), characterOffset, lineNumber, lineStart,
                                 [first](ushort u) { return u == first || (u < 0x20 && u != '\t') || u >= 0xfffe; });
            if (i > decodedPos) {
                textBuffer.append(p + decodedPos, i - decodedPos);
                decodedPos = i;
            }
        }
        const uint c = nextChar();
        const ushort u = ushort(c);
        bool ranOut = c == 0;
        if (!ranOut && u == '\r') {
            if (foldCarriageReturn()) {
                textBuffer += ZLatin1Char('\n');
                countLine();
                continue;
            }
            ranOut = true;
        }
        if (ranOut) {
            pushBackPlain(textBuffer, start);
            textBuffer.truncate(start);
            lineNumber = savedLine;
            lineStart = savedLineStart;
            return false;
        }
        if (u == '\n') {
            textBuffer += ZChar(u);
            countLine();
        } else if (u == '\t') {
            textBuffer += ZChar(u);
        } else if (u < 0x20 || u == 0xfffe || u == 0xffff) {
            lineNumber = savedLine;
            lineStart = savedLineStart;
            raiseWellFormedError(tr("Invalid XML character."));
            return false;
        } else {
            textBuffer += ZChar(u);
            if (u == uchar(delimiter[0]) && scanKeyword(delimiter + 1, -1, false))
                return true;
        }
    }
}

bool ZXmlStreamReaderPrivate::scanMarkupKeyword()
{
    switch (ushort(peekNextChar())) {
    case '[':
        return scanKeyword(G::CDATA_OPEN, false);
    case 'D':
        return scanKeyword(G::KW_DOCTYPE, true);
    case 'E':
        return scanKeyword(G::KW_ELEMENT, true) || scanKeyword(G::KW_ENTITY, true);
    case 'A':
        return scanKeyword(G::KW_ATTLIST, true);
    case 'N':
        return scanKeyword(G::KW_NOTATION, true);
    default:
        return false;
    }
}

bool ZXmlStreamReaderPrivate::scanExternalIdKeyword()
{
    switch (ushort(peekNextChar())) {
    case 'S':
        return scanKeyword(G::KW_SYSTEM, true);
    case 'P':
        return scanKeyword(G::KW_PUBLIC, true);
    default:
        return false;
    }
}

bool ZXmlStreamReaderPrivate::scanNDataKeyword()
{
    const zint64 savedLine = lineNumber;
    const zint64 savedLineStart = lineStart;
    const int spaces = scanSpaceRun();
    if (spaces == 0)
        return false;
    if (scanKeyword(G::KW_NDATA, true))
        return true;
    // give the whitespace back to the grammar as written
    pushBackPlain(textBuffer, textBuffer.size() - spaces);
    textBuffer.chop(spaces);
    lineNumber = savedLine;
    lineStart = savedLineStart;
    return false;
}

bool ZXmlStreamReaderPrivate::scanDefaultDeclKeyword()
{
    switch (ushort(peekNextChar())) {
    case 'R':
        return scanKeyword(G::KW_REQUIRED, false);
    case 'I':
        return scanKeyword(G::KW_IMPLIED, false);
    case 'F':
        return scanKeyword(G::KW_FIXED, false);
    default:
        return false;
    }
}

bool ZXmlStreamReaderPrivate::scanAttTypeKeyword()
{
    switch (ushort(peekNextChar())) {
    case 'C':
        return scanKeyword(G::KW_CDATA, true);
    case 'I':
        return scanKeyword(G::KW_ID, true) || scanKeyword(G::KW_IDREF, true) || scanKeyword(G::KW_IDREFS, true);
    case 'E':
        return scanKeyword(G::KW_ENTITY, true) || scanKeyword(G::KW_ENTITIES, true);
    case 'N':
        return scanKeyword(G::KW_NOTATION, true) || scanKeyword(G::KW_NMTOKEN, true)
            || scanKeyword(G::KW_NMTOKENS, true);
    default:
        return false;
    }
}

// Reads, without consuming anything, the tag after a '<' when it has the plain shape
// "<name (S name S? = S? 'value')* S? [/]>" or "</name S? >" and ends inside the decoded
// block. Names follow the rules of scanNameRun; values hold no reference, '<', control or
// non-character, so the parser would take them as written. False: let the parser read it.
bool ZXmlStreamReaderPrivate::scanSimpleTag(SimpleTag &tag)
{
    const ZChar *p = decodedText.constData();
    const int n = decodedText.size();
    int i = decodedPos;
    zint64 line = lineNumber;
    zint64 start = lineStart;

    auto startsName = [](ushort u) {
        return u >= 0x80 || u == '_' || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
    };
    // plain: every unit ASCII and each part starting as a name must, so the name is valid as
    // it stands and the actions need not check it again
    auto name = [&](int *prefix, bool *plain) {
        if (i >= n)
            return false;
        const ushort first = p[i].unicode();
        if (!startsName(first) || first >= 0xfffe)
            return false;
        const int from = i++;
        *prefix = 0;
        ushort seen = first;
        for (;;) {
            while (i < n && !endsName(p[i].unicode()) && p[i].unicode() != ':')
                seen |= p[i++].unicode();
            if (i >= n)
                return false;
            if (p[i].unicode() != ':') {
                *plain = seen < 0x80;
                return true;
            }
            // a second colon or "p:" with nothing after it is the parser's to report
            const ushort next = i + 1 < n ? p[i + 1].unicode() : ushort(0);
            if (*prefix || i + 1 >= n || endsName(next) || next == ':')
                return false;
            if (!startsName(next))
                seen |= 0x80;
            *prefix = i - from + 1;
            ++i;
        }
    };
    auto spaces = [&] {
        const int from = i;
        for (; i < n; ++i) {
            const ushort u = p[i].unicode();
            if (u == '\n') {
                ++line;
                start = characterOffset + i + 1;
            } else if (u != ' ' && u != '\t') {
                break;
            }
        }
        return i - from;
    };

    tag.isEnd = i < n && p[i].unicode() == '/';
    if (tag.isEnd)
        ++i;
    if (!name(&tag.prefixLength, &tag.plainName))
        return false;
    tag.nameEnd = i;
    simpleAttributes.clear();
    tag.isEmpty = false;
    for (;;) {
        const int space = spaces();
        if (i >= n)
            return false;
        const ushort u = p[i].unicode();
        if (u == '>') {
            ++i;
            break;
        }
        if (tag.isEnd)
            return false;
        if (u == '/') {
            if (i + 1 >= n || p[i + 1].unicode() != '>')
                return false;
            tag.isEmpty = true;
            i += 2;
            break;
        }
        if (!space)
            return false;
        SimpleAttribute a;
        a.keyStart = i;
        if (!name(&a.prefixLength, &a.plainName))
            return false;
        a.keyLength = i - a.keyStart;
        spaces();
        if (i >= n || p[i].unicode() != '=')
            return false;
        ++i;
        spaces();
        if (i >= n)
            return false;
        const ushort quote = p[i].unicode();
        if (quote != '"' && quote != '\'')
            return false;
        a.valueStart = ++i;
        for (; i < n; ++i) {
            const ushort v = p[i].unicode();
            if (v == quote || v == '&' || v == '<' || v < 0x20 || v >= 0xfffe)
                break;
        }
        if (i >= n || p[i].unicode() != quote)
            return false;
        a.valueLength = i - a.valueStart;
        a.end = ++i;
        a.lineNumber = line;
        a.lineStart = start;
        simpleAttributes.push_back(a);
    }
    tag.end = i;
    tag.lineNumber = line;
    tag.lineStart = start;
    return true;
}
