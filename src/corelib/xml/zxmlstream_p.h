#ifndef ZXMLSTREAM_P_H
#define ZXMLSTREAM_P_H

#include "corelib/xml/zxmlstream.h"
#include "corelib/xml/zxmlstreamscope_p.h"
#include "corelib/text/zbytearray.h"
#include "corelib/tools/zhash.h"

#include <vector>

class ZIODevice;
class ZTextCodec;
class ZTextDecoder;

class ZXmlStreamReaderPrivate : public ZXmlStreamScopeStack
{
public:
    explicit ZXmlStreamReaderPrivate(ZXmlStreamReader *q);
    ~ZXmlStreamReaderPrivate();

    ZXmlStreamReader *q_ptr;

    static ZString tr(const char *text);

    // Values read from the input: the low 16 bits are a UTF-16 unit, bits 16 to 23 may
    // carry a grammar token (a bare token when the unit is 0).
    enum { TokenShift = 16, TokenMask = 0xff0000, UnitMask = 0xffff };
    // The grammar's BADCTRL token, which the inline readers below hand out for U+0000.
    enum { BadControlToken = 1 };
    // Open elements beyond this are an error, so that deep input cannot exhaust memory.
    enum { MaxElementDepth = 4096 };

    // One grammar symbol: a range of textBuffer.
    struct Symbol
    {
        int position;
        int length;
        int prefixLength;
        ushort firstChar;
    };

    // ---- input decoding and scanning ----
    ZIODevice *device;
    ZByteArray pendingBytes;
    int pendingPos; // bytes of pendingBytes already moved into blocks
    ZByteArray rawBlock;
    zint64 rawByteCount;
    ZTextCodec *codec;
    ZTextDecoder *decoder;
    ZString decodedText;
    int decodedPos;
    bool inputExhausted;
    bool encodingLocked;
    std::vector<uint> pushBack;
    ZString textBuffer;
    bool scanningDtd;
    bool normalizeLiterals;
    zint64 lineNumber;
    zint64 lineStart;
    zint64 characterOffset;

    // Inline: the parser asks for every token's character through these.
    inline uint nextChar();
    static inline uint inputUnit(ushort u);
    inline uint peekNextChar();
    uint refillBlock();
    inline void pushBackChar(uint c) { pushBack.push_back(c); }
    inline void pushBackToken(int token) { pushBack.push_back(uint(token) << TokenShift); }
    void pushBackPlain(const ZString &text, int from = 0);
    void pushBackAsText(const ZString &text);
    void pushBackReplacement(const ZString &text);
    void pushBackAttributeReplacement(const ZString &text);
    uint foldCarriageReturn();
    void countLine();

    int scanSpaceRun();
    int scanNameRun(int *prefix);
    int scanNmtokenRun();
    int scanLiteralRun();
    int scanContentRun();
    // A start or end tag written plainly and lying whole in the decoded block, as found by
    // scanSimpleTag: indexes are into decodedText, lines are as after each part.
    struct SimpleAttribute
    {
        int keyStart;
        int keyLength;
        int prefixLength;
        int valueStart;
        int valueLength;
        int end;                // after the closing quote
        zint64 lineNumber;
        zint64 lineStart;
        bool plainName;         // ASCII, and a valid name whether or not namespaces are on
    };
    struct SimpleTag
    {
        int nameEnd;
        int prefixLength;
        int end;                // after '>'
        bool isEnd;
        bool isEmpty;
        bool plainName;
        zint64 lineNumber;
        zint64 lineStart;
    };
    std::vector<SimpleAttribute> simpleAttributes;
    bool scanSimpleTag(SimpleTag &tag);
    int scanTextRun(int from, zint64 &line, zint64 &start, bool &onlySpace) const;
    bool scanKeyword(const char *word, int token, bool requireSpace);
    // The keyword of a keyword token, as the grammar spells it.
    bool scanKeyword(int token, bool requireSpace);
    bool scanThrough(const char *delimiter);
    bool scanMarkupKeyword();
    bool scanExternalIdKeyword();
    bool scanNDataKeyword();
    bool scanDefaultDeclKeyword();
    bool scanAttTypeKeyword();
    void lockEncoding();
    void setCodec(ZTextCodec *newCodec);

    // ---- parser ----
    std::vector<int> stateStack;
    std::vector<Symbol> symbolStack;
    int stackTop;
    int stackCapacity;
    short lookahead;
    ushort lookaheadChar;
    int suspendedRule;

    ZXmlStreamReader::TokenType type;
    ZXmlStreamReader::Error error;
    ZString errorString;

    bool xmlDeclChecked;
    bool hasSeenTag;
    bool isEmptyElement;
    bool isWhitespace;
    bool isCDATA;
    bool standalone;
    bool inEntityValidation;
    bool namespaceProcessing;

    ZStringRef text;
    ZStringRef name;
    ZStringRef prefix;
    ZStringRef qualifiedName;
    ZStringRef namespaceUri;
    ZStringRef processingInstructionTarget;
    ZStringRef processingInstructionData;
    ZStringRef documentVersion;
    ZStringRef documentEncoding;
    ZStringRef dtdName;
    ZStringRef dtdPublicId;
    ZStringRef dtdSystemId;

    ZXmlStreamAttributes attributes;

    void reset();
    bool parse();
    bool runAction(int rule);
    bool openStartTag();
    bool closeStartTag(bool empty);
    bool closeEndTag();
    bool checkXmlDeclStart();
    void applyXmlDeclaration();
    void reportUnexpectedToken(int token, int state);
    bool growStacks();
    int readToken();
    int readSimpleTag(int state, int lessState);
    int readSimpleSection(int state, int lessState);
    // Set while an action runs on a name the tag scanner already found valid.
    bool nameKnownValid = false;
    bool readSimpleText(int shiftState);
    uint decodeCharRef(const ZStringRef &body) const;

    void setTokenType(ZXmlStreamReader::TokenType t);
    void raiseError(ZXmlStreamReader::Error code, const ZString &message = ZString());
    void raiseWellFormedError(const ZString &message);
    // Remembers the rule to run again when more input arrives; always returns false.
    bool suspendAt(int rule);
    void clearWorkingText();

    // Symbols of the rule being reduced, counted from 1.
    inline Symbol &sym(int k) { return symbolStack[size_t(stackTop + k)]; }
    inline ZStringRef symbolText(int k) { const Symbol &s = sym(k); return ZStringRef(&textBuffer, s.position, s.length); }
    ZStringRef symbolLocalName(int k);
    ZStringRef symbolPrefix(int k);
    inline void clearSymbol() { Symbol &s = sym(1); s.position = textBuffer.size(); s.length = 0; s.prefixLength = 0; }

    // --- DTD, entities and namespaces ---
    struct Entity
    {
        ZString value;                 // null for external entities
        uint external : 1;
        uint unparsed : 1;
        uint literal : 1;              // pure character data: pushed back as text, no recursion check
        uint hasBeenParsed : 1;
        uint isCurrentlyReferenced : 1;
        static Entity make(const ZString &value, bool literal = false)
        {
            Entity e;
            e.value = value;
            e.external = e.unparsed = 0;
            e.literal = e.hasBeenParsed = literal ? 1 : 0;
            e.isCurrentlyReferenced = 0;
            return e;
        }
    };
    // Declarations own copies of their strings: a DOCTYPE inside an element would
    // otherwise leave views into storage that the element's end rewinds.
    struct DtdAttribute
    {
        ZString tagName;               // null until the ATTLIST ends
        ZString qualifiedName;         // null when an earlier declaration of the name counts
        ZString prefix;
        ZString localName;
        ZString defaultValue;          // null: no default
        bool isCDATA;
        bool isNamespaceAttribute;
    };
    struct NotationDecl
    {
        ZString name;
        ZString systemId;
        ZString publicId;
    };
    struct EntityDecl
    {
        ZString name;
        ZString notationName;
        ZString systemId;
        ZString publicId;
        ZString value;
        bool parameter;
        bool external;
    };
    struct RawAttribute
    {
        Symbol key;
        Symbol value;
    };

    std::vector<RawAttribute> attributeStack;
    std::vector<DtdAttribute> dtdAttributes;
    std::vector<NotationDecl> notationDecls;
    std::vector<EntityDecl> entityDecls;
    // Character references replaced inside the internal subset: the DTD token's text shows them as
    // written, so a copy of it declares the same values.
    struct DtdCharRef
    {
        int position;   // where the character landed in the working text
        int length;     // 1, or 2 for a surrogate pair
        ZString written;
    };
    std::vector<DtdCharRef> dtdCharRefs;
    ZString dtdText;
    ZXmlStreamNamespaceDeclarations publicNamespaceDeclarations;
    ZXmlStreamNotationDeclarations publicNotationDeclarations;
    ZXmlStreamEntityDeclarations publicEntityDeclarations;
    ZHash<ZString, Entity> generalEntities;
    ZHash<ZString, Entity> parameterEntities;
    // Texts of the resolver, tracked like entities so that a text naming itself stops.
    ZHash<ZString, Entity> resolvedEntities;
    std::vector<Entity *> entityRefStack;
    ZString unresolvedEntity;
    // The pending ENTITY_UNRESOLVED names a declared external entity, not a missing one.
    bool unresolvedEntityIsDeclared = false;
    ZStringRef lastAttributeValue;
    bool lastAttributeIsCData;
    bool sawExternalPERef;
    bool sawPERef;
    bool hasExternalSubset;
    ZXmlStreamEntityResolver *entityResolver;
    ZXmlStreamReaderPrivate *entityValidator;
    // Units of replacement text pushed back for the current document; past the limit
    // the document is rejected (entity bombs). A setting: a reset keeps the limit.
    enum : zint64 { DefaultEntityExpansionLimit = 8 * 1024 * 1024 };
    zint64 entityExpansionCount = 0;
    zint64 entityExpansionLimit = DefaultEntityExpansionLimit;   // negative: no limit
    // "tag name" + ' ' + "qualified name" -> index in dtdAttributes of the declaration
    // that counts; tag name -> the declarations with a default, in order.
    ZHash<ZString, int> dtdAttributeIndex;
    ZHash<ZString, std::vector<int>> dtdElementDefaults;

    // The actions of the entity, attribute and DTD rules; returns what an action returns.
    bool dtdAction(int rule);
    // Namespaces, attribute vector and defaults of the start tag just read.
    void resolveStartTag();
    ZStringRef namespaceForPrefix(const ZStringRef &prefix);
    void publishNamespaceDeclarations();
    void publishDtdDeclarations();
    bool undeclaredEntityIsError() const;
    bool enterEntity(Entity *entity);
    void validateEntityText(const ZString &text);
    void checkPublicIdLiteral(const ZStringRef &text);
    // Called by the constructor and by every reset: predefined entities only, no declarations.
    void resetDtdState();

    // Helpers of the actions above.
    bool attributeAction();
    bool contentEntityRef();
    bool attributeEntityRef();
    bool parameterEntityRef();
    bool unresolvedEntityAction();
    bool countExpansion(int units);
    bool checkName(int k, bool allowPrefix);
    void extendOverReference();
    void removeReference();
    const ZString *resolveUndeclared(const ZString &name);
    bool expandResolved(const ZString &name);
    bool validateEntityOnce(Entity &entity);
    bool applyNamespaceDeclaration(const ZStringRef &prefix, const ZStringRef &localName,
                                   const ZStringRef &value);
    void normalizeAttributeValue(Symbol &value);
    // --- end of DTD, entities and namespaces ---
};

// 0 means "no more input" to the scanners, so a U+0000 read from the document comes
// back as a ready-made BADCTRL token: the grammar rejects it like any other control.
inline uint ZXmlStreamReaderPrivate::inputUnit(ushort u)
{
    return u ? uint(u) : uint(BadControlToken) << TokenShift;
}

inline uint ZXmlStreamReaderPrivate::nextChar()
{
    if (!pushBack.empty()) {
        if (inputExhausted)
            return 0;
        const uint c = pushBack.back();
        pushBack.pop_back();
        return c;
    }
    if (decodedPos < decodedText.size())
        return inputUnit(decodedText.constData()[decodedPos++].unicode());
    return refillBlock();
}

inline uint ZXmlStreamReaderPrivate::peekNextChar()
{
    if (!pushBack.empty())
        return inputExhausted ? 0 : pushBack.back();
    if (decodedPos < decodedText.size())
        return inputUnit(decodedText.constData()[decodedPos].unicode());
    const uint c = refillBlock();
    if (c)
        --decodedPos;
    return c;
}

#endif // ZXMLSTREAM_P_H
