#ifndef ZXMLSIMPLEREADER_P_H
#define ZXMLSIMPLEREADER_P_H

#include "xml/sax/zxmlattributes.h"
#include "xml/sax/zxmlnamespacesupport.h"
#include "xml/sax/zxmlsimplereader.h"

#include <map>
#include <unordered_map>
#include <vector>

class ZXmlInputSource;

namespace ZXmlReaderDetail {

// Control flow inside one parse step: more input is needed, or an error was reported.
struct NeedMore {};
struct Failed {};

struct StringLess {
    bool operator()(const ZString &a, const ZString &b) const { return a < b; }
};
struct StringHash {
    size_t operator()(const ZString &s) const;
};

struct ExternalEntity {
    ZString publicId, systemId, notation;
};

struct EntityFrame {
    ZString name;
    ZString text;
    int index = 0;
};

enum RefContext { ContentContext, AttributeValueContext, EntityValueContext, DtdContext };

} // namespace ZXmlReaderDetail

class ZXmlSimpleReaderLocator : public ZXmlLocator
{
public:
    explicit ZXmlSimpleReaderLocator(ZXmlSimpleReaderPrivate *d) : d(d) {}
    int columnNumber() const override;
    int lineNumber() const override;

private:
    ZXmlSimpleReaderPrivate *d;
};

class ZXmlSimpleReaderPrivate
{
public:
    using Frame = ZXmlReaderDetail::EntityFrame;
    using RefContext = ZXmlReaderDetail::RefContext;
    enum Phase { Prolog, Subset, Content, Epilog, Finished };
    enum { EndChar = 0xffff };

    explicit ZXmlSimpleReaderPrivate(ZXmlSimpleReader *q);

    // Handlers, features, limits.
    ZXmlContentHandler *contentHnd = nullptr;
    ZXmlErrorHandler *errorHnd = nullptr;
    ZXmlDTDHandler *dtdHnd = nullptr;
    ZXmlEntityResolver *entityRes = nullptr;
    ZXmlLexicalHandler *lexicalHnd = nullptr;
    ZXmlDeclHandler *declHnd = nullptr;
    bool featNamespaces = true;
    bool featNamespacePrefixes = false;
    bool featWhitespaceText = true;
    bool featEntityBounds = false;
    int expansionLimit = 1 << 20;

    // Input: the characters read so far, the reading position and the entity texts over it.
    ZXmlInputSource *input = nullptr;
    bool incremental = false;
    bool inputEnded = false;
    bool sawEndOfData = false;
    ZString buf;
    int pos = 0;
    int lineNo = 0;
    int columnNo = -1;
    bool afterCr = false;
    bool crPending = false; // the last character taken from the input was a carriage return
    std::vector<Frame> frames;

    // Where the current step began, to go back to when the input runs out inside it.
    struct Mark {
        int pos, lineNo, columnNo;
        bool afterCr;
        std::vector<Frame> frames;
    };
    Mark mark;
    int retrySpan = 0;
    int retryAt = 0;

    // Document state.
    Phase phase = Prolog;
    bool suspended = false;
    bool declarationPossible = true;
    bool docTypeSeen = false;
    std::vector<ZString> openElements;
    std::vector<bool> declaredScopes; // per open element: it declared a namespace
    ZXmlNamespaceSupport nsSupport;
    ZXmlAttributes tagAttributes;
    ZString text;
    bool textPending = false;
    int closingBrackets = 0;
    bool skippedInContent = false;
    ZString errorText;
    ZString docTypeName, declVersion, declEncoding;
    int declStandalone = 2;
    ZString docPublicId, docSystemId;

    // Entities, first declaration wins.
    std::map<ZString, ZString, ZXmlReaderDetail::StringLess> geInternal, peInternal;
    std::map<ZString, ZXmlReaderDetail::ExternalEntity, ZXmlReaderDetail::StringLess> geExternal, peExternal;
    std::unordered_map<ZString, long long, ZXmlReaderDetail::StringHash> expandedSizes;
    long long drawnFromEntities = 0;

    ZXmlSimpleReaderLocator locator;
    ZXmlSimpleReader *q;

    // zxmlsimplereader.cpp: input, positions, errors, the driver.
    bool parseStart(const ZXmlInputSource *source, bool incr);
    bool run();
    bool step();
    void setMark();
    void restoreMark();
    void compact();
    ushort fill(bool mayThrow);
    // Turns "\r\n" and a lone "\r" in s from index `from` on into "\n"; *crPending carries a
    // carriage return that ended the previous piece, whose line feed may open this one.
    static void normaliseLineEnds(ZString &s, int from, bool *crPending);
    inline ushort cur()
    {
        while (!frames.empty()) {
            Frame &f = frames.back();
            if (f.index < f.text.size())
                return f.text.at(f.index).unicode();
            frames.pop_back();
        }
        if (pos < buf.size())
            return buf.at(pos).unicode();
        return fill(true);
    }
    // Like cur(), but 0xfffe instead of waiting for more input.
    inline ushort peek()
    {
        while (!frames.empty()) {
            Frame &f = frames.back();
            if (f.index < f.text.size())
                return f.text.at(f.index).unicode();
            frames.pop_back();
        }
        if (pos < buf.size())
            return buf.at(pos).unicode();
        return fill(false);
    }
    inline ushort need()
    {
        const ushort c = cur();
        if (c == EndChar)
            unexpectedEnd();
        return c;
    }
    void advance();
    // Moves over buf[pos, end), counting lines, and appends it to out.
    int takeRun(int end, ZString *out);
    void ensureMarkupEnd();
    bool topFrameExhausted() const { return !frames.empty() && frames.back().index >= frames.back().text.size(); }
    static bool isSpace(ushort c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }
    static bool isNameStart(ushort c);
    static bool isNameChar(ushort c);
    void skipSpace();
    bool skipSpaceRequired();
    [[noreturn]] void fail(const ZString &message);
    [[noreturn]] void fail(const char *message) { fail(ZString::fromLatin1(message)); }
    [[noreturn]] void handlerFailed(const ZString &errorString) { fail(errorString); }
    [[noreturn]] void unexpectedEnd() { fail("unexpected end of file"); }
    void reportError(const ZString &message);

    // zxmlsimplereader_content.cpp: prolog, elements, content, PIs, comments, references.
    void prologStep();
    void contentStep();
    void epilogStep();
    ZString readName(const char *error);
    ZString readNmtoken();
    void expectKeyword(const char *keyword);
    void readPi(bool declarationAllowed);
    ZString readComment();
    void readStartTag();
    void readEndTag();
    void endElementScope(bool declaredHere);
    bool popScope()
    {
        const bool declared = !declaredScopes.empty() && declaredScopes.back();
        if (!declaredScopes.empty())
            declaredScopes.pop_back();
        return declared;
    }
    ZString readAttributeValue();
    struct Reference {
        bool isChar = false;
        uint code = 0;
        ZString name;
    };
    Reference readReferenceSyntax();
    void applyReference(const Reference &ref, RefContext context, ZString &out, bool *yieldedText);
    void readReference(RefContext context, ZString &out, bool *yieldedText)
    {
        applyReference(readReferenceSyntax(), context, out, yieldedText);
    }
    void flushText();
    void characterData(const ZString &data);
    void reportEntityEnd();
    void pushText(const ZString &name, const ZString &text, bool inLiteral, bool general);

    // zxmlsimplereader_dtd.cpp: the document type declaration and entity sizes.
    void readDocTypeStart();
    void subsetStep();
    void readMarkupDeclaration();
    void readElementDecl();
    void readContentParticles(int depth);
    void readAttlistDecl();
    void readAttributeType();
    void readEntityDecl();
    void readNotationDecl();
    ZString readEntityValue();
    void readExternalId(bool publicOnly, ZString &publicId, ZString &systemId);
    ZString readQuoted();
    void peReference(RefContext context, ZString *out);
    bool isDeclared(const ZString &name) const;
    long long expandedSize(const ZString &name, std::vector<ZString> &path);
    void checkEntitySize(const ZString &name);
    bool resolveExternal(const ZString &publicId, const ZString &systemId, ZString *text);
};

#endif // ZXMLSIMPLEREADER_P_H
