#ifndef ZREGEXP_P_H
#define ZREGEXP_P_H

// Internals of ZRegExp. The design, in short:
//  1. A pattern is rewritten into the engine syntax (wildcards, fixed strings), tokenized,
//     and parsed by recursive descent into partial automata (Box) that are glued together.
//  2. Every state consumes one code unit; conditions (anchors) sit on transitions. State 0
//     is the initial state, state 1 the final one.
//  3. Groups form a tree of atoms; capture zones are opened and closed on transitions
//     by walking that tree between the atoms of the two states.
//  4. The matcher simulates all paths at once, keeping one set of zones per live state,
//     chosen by a fixed preference (earlier begin, then later end, slot by slot).
//  5. Engines are immutable and shared by reference count; released engines wait in a
//     small process-wide cache so patterns built again and again skip parsing.

#include "corelib/global/zglobal.h"
#include "corelib/global/zonamespace.h"
#include "corelib/thread/zatomic.h"
#include "corelib/text/zregexp.h"
#include "corelib/text/zstring.h"
#include "corelib/text/zstringlist.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ZRegExpInternal {
enum : int {
    NoOccurrence = 0x7fffffff,
    EmptyCapture = 0x7fffffff,
    InftyLen = 0x7fffffff,
    InftyRep = 1025,
    MaxBackRefs = 14,
    MaxLookaheads = 13,
    MaxNesting = 512, // groups and lookaheads inside one another; the parser recurses per level
    // Budget of one pattern, lookaheads included: every character read (a bounded repetition
    // reads its atom again for each copy), state and transition costs one unit. Bounds nest
    // multiplicatively, so without it a short pattern could ask for gigabytes; this leaves
    // room for single bounds up to 1024, '[0-9]{1,1024}' (half a million transitions) too.
    MaxAutomatonSize = 1 << 16,
    // Per-state capture zones the matcher keeps (states times zones).
    MaxMatchCells = 1 << 22,
    InitialState = 0,
    FinalState = 1,
    CharClassBit = 0x10000,
    BackRefBit = 0x20000
};

enum : uint {
    Anchor_Dollar = 0x00000001,
    Anchor_Caret = 0x00000002,
    Anchor_Word = 0x00000004,
    Anchor_NonWord = 0x00000008,
    Anchor_FirstLookahead = 0x00000010,
    Anchor_LookaheadMask = 0x0001fff0,
    Anchor_BackRef0Empty = 0x00010000,
    Anchor_Alternation = 0x80000000u
};

// Token values of the tokenizer.
enum : int {
    Tok_Eos = 0,
    Tok_Dollar,
    Tok_LeftParen,
    Tok_MagicLeftParen,
    Tok_PosLookahead,
    Tok_NegLookahead,
    Tok_RightParen,
    Tok_CharClass,
    Tok_Caret,
    Tok_Quantifier,
    Tok_Bar,
    Tok_Word,
    Tok_NonWord,
    Tok_Char = 0x10000,
    Tok_BackRef = 0x20000
};

// Atom capture markers while parsing; after parsing a capture is a slot number or -1.
enum : int { NoCapture = -1, OfficialCapture = -2, UnofficialCapture = -3 };
}

// The error texts the engine can record. Kept in one table so every place agrees.
#define RXERR_OK "no error occurred"
#define RXERR_CHARCLASS "bad char class syntax"
#define RXERR_LOOKAHEAD "bad lookahead syntax"
#define RXERR_LOOKBEHIND "lookbehinds not supported, see ZOBUG-2371"
#define RXERR_REPETITION "bad repetition syntax"
#define RXERR_OCTAL "invalid octal value"
#define RXERR_LEFTDELIM "missing left delim"
#define RXERR_END "unexpected end"
#define RXERR_LIMIT "met internal limit"
#define RXERR_INTERVAL "invalid interval"
#define RXERR_CATEGORY "invalid category"

struct ZRegExpCharRange
{
    int from; // first code unit
    int len;  // number of code units
};

class ZRegExpCharClass
{
public:
    ZRegExpCharClass();

    void clear();
    bool negative() const { return n; }
    void setNegative(bool negative);
    void addCategories(uint cats);
    void addRange(ushort from, ushort to);
    void addSingleton(ushort ch) { addRange(ch, ch); }
    bool in(ushort ch) const;
    const int *firstOccurrence() const { return occ1; }
    void dump() const;

    uint categories() const { return c; }
    const std::vector<ZRegExpCharRange> &ranges() const { return r; }

private:
    uint c;
    std::vector<ZRegExpCharRange> r;
    bool n;
    int occ1[64];
};

struct ZRegExpCacheKey
{
    ZString pattern;
    ZRegExp::PatternSyntax patternSyntax;
    Zo::CaseSensitivity cs;

    bool operator==(const ZRegExpCacheKey &other) const;
};

struct ZRegExpState
{
    int atom;
    int match;
    std::vector<int> outs;
    std::map<int, int> reenter;
    std::map<int, uint> anchors;
    // Filled after parsing, parallel to outs: the anchor (0: none) and re-entry atom (-1: none).
    std::vector<uint> outAnchors;
    std::vector<int> outReenter;
};

struct ZRegExpAtom
{
    int parent;
    int capture;
};

class ZRegExpEngine;

struct ZRegExpLookahead
{
    std::unique_ptr<ZRegExpEngine> eng;
    bool neg;
};

struct ZRegExpAnchorAlternation
{
    uint a;
    uint b;
};

class Z_CORE_EXPORT ZRegExpEngine
{
public:
    explicit ZRegExpEngine(const ZRegExpCacheKey &key);
    ZRegExpEngine(Zo::CaseSensitivity cs, bool greedyQuantifiers);
    ~ZRegExpEngine();
    ZRegExpEngine(const ZRegExpEngine &) = delete;
    ZRegExpEngine &operator=(const ZRegExpEngine &) = delete;

    bool isValid() const { return valid; }
    ZString errorString() const;
    int captureCount() const { return officialncap; }
    void dump() const;

    // Partial automaton built while parsing.
    class Box
    {
    public:
        explicit Box(ZRegExpEngine *engine);

        void set(ushort ch);
        void set(const ZRegExpCharClass &cc);
        void set(int bref);
        void setAnchor(uint a) { skipanchors = a; }

        void cat(const Box &b);
        void orx(const Box &b);
        void plus(int atom);
        void opt();
        void clear() { *this = Box(eng); }
        size_t weight() const;
        void dump() const;

    private:
        friend class ZRegExpEngine;
        void addAnchorsToEngine(const Box &to) const;

        ZRegExpEngine *eng;
        std::vector<int> ls;
        std::vector<int> rs;
        std::map<int, uint> lanchors;
        std::map<int, uint> ranchors;
        uint skipanchors;
        int earlyStart;
        int lateStart;
        std::u16string str;
        std::u16string leftStr;
        std::u16string rightStr;
        int maxl;
        int minl;
        int occ1[64];
    };

    // Read by the matcher.
    std::vector<ZRegExpState> s;
    std::vector<ZRegExpAtom> f;
    std::vector<int> captureForOfficialCapture;
    int officialncap;
    int ncap;
    std::vector<ZRegExpCharClass> cl;
    std::vector<ZRegExpLookahead> ahead;
    std::vector<ZRegExpAnchorAlternation> aa;
    bool caretAnchored;
    bool trivial;
    bool valid;
    Zo::CaseSensitivity cs;
    bool greedyQuantifiers;
    bool xmlSchemaExtensions;
    int nbrefs;
    bool useGoodStringHeuristic;
    std::u16string goodStr;
    int goodEarlyStart;
    int goodLateStart;
    int minl;
    int occ1[64];

    ZAtomicInt ref;
    ZRegExpCacheKey key; // empty for a lookahead sub-engine

    int parse(const ZChar *rx, int len);

private:
    friend class Box;

    void setup();
    bool grow(size_t units);
    void meetLimit();
    int addState(int match);
    int createState(ushort ch);
    int createState(const ZRegExpCharClass &cc);
    int createState(int bref);
    void addCatTransitions(const std::vector<int> &from, const std::vector<int> &to);
    void addPlusTransitions(const std::vector<int> &from, const std::vector<int> &to, int atom);
    uint anchorAlternation(uint a, uint b);
    uint anchorConcatenation(uint a, uint b);
    uint addLookahead(ZRegExpEngine *eng, bool negative);
    int startAtom(bool officialCapture);
    void finishAtom(int atom, bool needCapture);
    void heuristicsFrom(const Box &box);
    void finishStates();

    // tokenizer (zregexp_tokenizer.cpp)
    void startTokenizer(const ZChar *rx, int len);
    int getChar();
    int getEscape();
    int getRep(int def);
    void skipChars(int n);
    void error(const char *msg);
    int getToken();

    // parser
    bool enterNesting();
    void stopReading();
    void parseAtom(Box *box);
    void parseFactor(Box *box);
    void parseTerm(Box *box);
    void parseExpression(Box *box);

    const ZChar *yyIn;
    int yyPos0;
    int yyPos;
    int yyLen;
    int yyCh;
    std::unique_ptr<ZRegExpCharClass> yyCharClass;
    int yyMinRep;
    int yyMaxRep;
    const char *yyError;
    int yyTok;
    bool yyMayCapture;
    int cf; // current atom while parsing
    int depth; // nesting of groups and lookaheads, counted across sub-engines
    int size; // units of MaxAutomatonSize spent, counted across sub-engines
    bool limitMet; // the budget ran out: nothing more is read or built
};

// Per-object matching arrays and the results of the last attempt.
struct ZRegExpMatchContext
{
    const ZChar *in;
    int pos;
    int caretPos;
    int len;
    bool minimal;
    int *bigArray;
    int *inNextStack;
    int *curStack;
    int *nextStack;
    int *curCapBegin;
    int *nextCapBegin;
    int *curCapEnd;
    int *nextCapEnd;
    int *tempCapBegin;
    int *tempCapEnd;
    int *capBegin;
    int *capEnd;
    int *slideTab;
    int *captured;
    int slideTabSize;
    int capturedSize;
    std::vector<std::vector<int>> sleeping;
    int matchLen;
    int oneTestMatchedLen;
    const ZRegExpEngine *eng;

    ZRegExpMatchContext() noexcept
        : in(nullptr), pos(0), caretPos(0), len(0), minimal(false), bigArray(nullptr),
          inNextStack(nullptr), curStack(nullptr), nextStack(nullptr), curCapBegin(nullptr),
          nextCapBegin(nullptr), curCapEnd(nullptr), nextCapEnd(nullptr), tempCapBegin(nullptr),
          tempCapEnd(nullptr), capBegin(nullptr), capEnd(nullptr), slideTab(nullptr),
          captured(nullptr), slideTabSize(0), capturedSize(0), matchLen(0),
          oneTestMatchedLen(0), eng(nullptr)
    {}
    ~ZRegExpMatchContext() { freeArrays(); }
    ZRegExpMatchContext(const ZRegExpMatchContext &) = delete;
    ZRegExpMatchContext &operator=(const ZRegExpMatchContext &) = delete;

    void prepareForMatch(const ZRegExpEngine *eng);
    void freeArrays();
    void match(const ZChar *str, int len, int pos, bool minimal, bool oneTest, int caretIndex);

private:
    bool matchHere();
    bool testAnchor(int i, uint a, const int *capBegin);
    bool goodStringMatch();
    bool badCharMatch();
    bool isBetterCapture(const int *begin1, const int *end1, const int *begin2, const int *end2) const;
};

struct ZRegExpPrivate
{
    ZRegExpEngine *eng;
    ZRegExpCacheKey engineKey;
    bool minimal;
    ZString t;
    ZStringList capturedCache;
    ZRegExpMatchContext matchState;

    ZRegExpPrivate() : eng(nullptr), minimal(false)
    {
        engineKey.patternSyntax = ZRegExp::StandardRegExp;
        engineKey.cs = Zo::CaseSensitive;
    }
    explicit ZRegExpPrivate(const ZRegExpCacheKey &key) : eng(nullptr), engineKey(key), minimal(false) {}
};

// Case-sensitive or folded comparison of code units as the matcher does it.
inline ushort zrx_lower(ushort c) { return ushort(ZChar::toLower(uint(c))); }

// Test access: the engine an object currently uses, and how many engines were compiled.
Z_CORE_EXPORT const ZRegExpEngine *zo_regexp_engine(const ZRegExp &rx);
Z_CORE_EXPORT int zo_regexp_compiledEngines();

#endif // ZREGEXP_P_H
