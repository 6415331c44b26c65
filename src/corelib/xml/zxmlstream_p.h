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

    // Values read from the input: the low 16 bits are a UTF-16 unit, bits 16 to 23 may
    // carry a grammar token (a bare token when the unit is 0).
    enum { TokenShift = 16, TokenMask = 0xff0000, UnitMask = 0xffff };
    // The token that makes a marked character plain text.
    enum { TextToken = 26 };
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

    uint nextChar();
    uint peekNextChar();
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
    bool scanKeyword(const char *word, int token, bool requireSpace);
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
    bool tagsDone;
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
    bool checkXmlDeclStart();
    void applyXmlDeclaration();
    void reportUnexpectedToken(int token, int state);
    void growStacks();
    int readToken();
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
        ZString value;
        uint external : 1;
        uint unparsed : 1;
        uint literal : 1;
        uint hasBeenParsed : 1;
        uint isCurrentlyReferenced : 1;
    };
    struct DtdAttribute
    {
        ZStringRef tagName;
        ZStringRef qualifiedName;
        ZStringRef prefix;
        ZStringRef localName;
        ZStringRef defaultValue;
        bool isCDATA;
        bool isNamespaceAttribute;
    };
    struct NotationDecl
    {
        ZStringRef name;
        ZStringRef systemId;
        ZStringRef publicId;
    };
    struct EntityDecl
    {
        ZStringRef name;
        ZStringRef notationName;
        ZStringRef systemId;
        ZStringRef publicId;
        ZStringRef value;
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
    ZXmlStreamNamespaceDeclarations publicNamespaceDeclarations;
    ZXmlStreamNotationDeclarations publicNotationDeclarations;
    ZXmlStreamEntityDeclarations publicEntityDeclarations;
    ZHash<ZString, Entity> generalEntities;
    ZHash<ZString, Entity> parameterEntities;
    std::vector<Entity *> entityRefStack;
    ZString unresolvedEntity;
    ZStringRef lastAttributeValue;
    bool lastAttributeIsCData;
    bool sawExternalPERef;
    bool sawPERef;
    bool hasExternalSubset;
    ZXmlStreamEntityResolver *entityResolver;
    ZXmlStreamReaderPrivate *entityValidator;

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
    // --- end of DTD, entities and namespaces ---
};

#endif // ZXMLSTREAM_P_H
