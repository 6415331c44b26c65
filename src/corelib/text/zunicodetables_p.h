#ifndef ZUNICODETABLES_P_H
#define ZUNICODETABLES_P_H

// The Unicode property tables, generated at build time from the UCD files in
// data/ucd-6.3.0 by tools/unicode/gen_unicode_tables.py.
//
// 1. propertyTrie is a two-stage index into propertyRecords: blocks of 32 code points
//    below 0x11000, blocks of 256 from there on. Lookups never check the range;
//    callers pass at most 0x10FFFF.
// 2. A case offset is a distance from the code point unless its caseSpecialFlags bit is
//    set; then it indexes specialCaseTable (a count followed by that many UTF-16 units).
// 3. decompositionTrie is a two-stage index into decompositionTable (blocks of 16 below
//    0x3400, of 256 up to 0x2FFFF); an entry is a header (tag | length << 8) followed by
//    the units of the single-step mapping. Hangul syllables are computed, not stored.

#include "corelib/text/zchar.h"

namespace ZUnicodeTables {

enum GraphemeBreakClass {
    GraphemeBreak_Other, GraphemeBreak_CR, GraphemeBreak_LF, GraphemeBreak_Control,
    GraphemeBreak_Extend, GraphemeBreak_Regional_Indicator, GraphemeBreak_Prepend,
    GraphemeBreak_SpacingMark, GraphemeBreak_L, GraphemeBreak_V, GraphemeBreak_T,
    GraphemeBreak_LV, GraphemeBreak_LVT
};

enum WordBreakClass {
    WordBreak_Other, WordBreak_CR, WordBreak_LF, WordBreak_Newline, WordBreak_Extend,
    WordBreak_Regional_Indicator, WordBreak_Katakana, WordBreak_Hebrew_Letter,
    WordBreak_ALetter, WordBreak_Single_Quote, WordBreak_Double_Quote, WordBreak_MidNumLet,
    WordBreak_MidLetter, WordBreak_MidNum, WordBreak_Numeric, WordBreak_ExtendNumLet
};

enum SentenceBreakClass {
    SentenceBreak_Other, SentenceBreak_CR, SentenceBreak_LF, SentenceBreak_Sep,
    SentenceBreak_Extend, SentenceBreak_Sp, SentenceBreak_Lower, SentenceBreak_Upper,
    SentenceBreak_OLetter, SentenceBreak_Numeric, SentenceBreak_ATerm,
    SentenceBreak_SContinue, SentenceBreak_STerm, SentenceBreak_Close
};

// Line break classes after the LB1 resolution (AI and XX as AL, CJ as NS, NL as BK).
enum LineBreakClass {
    LineBreak_OP, LineBreak_CL, LineBreak_CP, LineBreak_QU, LineBreak_GL, LineBreak_NS,
    LineBreak_EX, LineBreak_SY, LineBreak_IS, LineBreak_PR, LineBreak_PO, LineBreak_NU,
    LineBreak_AL, LineBreak_HL, LineBreak_ID, LineBreak_IN, LineBreak_HY, LineBreak_BA,
    LineBreak_BB, LineBreak_B2, LineBreak_ZW, LineBreak_CM, LineBreak_WJ, LineBreak_H2,
    LineBreak_H3, LineBreak_JL, LineBreak_JV, LineBreak_JT, LineBreak_RI, LineBreak_CB,
    LineBreak_SA, LineBreak_SG, LineBreak_SP, LineBreak_CR, LineBreak_LF, LineBreak_BK
};

enum CaseSpecialFlag {
    LowerCaseSpecial = 0x1,
    UpperCaseSpecial = 0x2,
    TitleCaseSpecial = 0x4,
    CaseFoldSpecial = 0x8
};

// Ten 16-bit units per record.
struct Properties {
    ushort category : 8;
    ushort direction : 8;
    ushort combiningClass : 8;
    ushort joiningType : 3;
    signed short digitValue : 5;
    signed short mirrorOffset : 16;
    signed short lowerCaseOffset : 16;
    signed short upperCaseOffset : 16;
    signed short titleCaseOffset : 16;
    signed short caseFoldOffset : 16;
    ushort caseSpecialFlags : 4;
    ushort unicodeVersion : 4;
    ushort quickCheck : 8;
    ushort graphemeBreakClass : 4;
    ushort wordBreakClass : 4;
    ushort sentenceBreakClass : 8;
    ushort lineBreakClass : 8;
    ushort script : 8;
};
static_assert(sizeof(Properties) == 20, "a property record is ten 16-bit units");

enum : uint {
    BmpTrieLimit = 0x11000,
    BmpTrieBlocks = BmpTrieLimit >> 5,
    DecompositionSmallLimit = 0x3400,
    DecompositionSmallBlocks = DecompositionSmallLimit >> 4,
    DecompositionLimit = 0x30000,
    NoDecomposition = 0xffff
};

Z_CORE_EXPORT extern const unsigned short propertyTrie[];
Z_CORE_EXPORT extern const Properties propertyRecords[];
Z_CORE_EXPORT extern const unsigned short specialCaseTable[];
Z_CORE_EXPORT extern const unsigned short decompositionTrie[];
Z_CORE_EXPORT extern const unsigned short decompositionTable[];
// Element counts of the arrays above.
Z_CORE_EXPORT extern const uint propertyTrieSize;
Z_CORE_EXPORT extern const uint propertyRecordCount;
Z_CORE_EXPORT extern const uint specialCaseTableSize;
Z_CORE_EXPORT extern const uint decompositionTrieSize;
Z_CORE_EXPORT extern const uint decompositionTableSize;

// The code point starting at *pos of s (length units), which moves *pos behind it; an
// unpaired surrogate stands for itself.
inline uint nextCodePoint(const ushort *s, int length, int *pos) noexcept
{
    uint c = s[(*pos)++];
    if (ZChar::isHighSurrogate(c) && *pos < length && ZChar::isLowSurrogate(s[*pos]))
        c = ZChar::surrogateToUcs4(ushort(c), s[(*pos)++]);
    return c;
}

inline const Properties *properties(uint c) noexcept
{
    const uint record = c < BmpTrieLimit
        ? propertyTrie[propertyTrie[c >> 5] + (c & 0x1f)]
        : propertyTrie[propertyTrie[((c - BmpTrieLimit) >> 8) + BmpTrieBlocks] + (c & 0xff)];
    return propertyRecords + record;
}

inline const Properties *properties(ushort u) noexcept
{
    return propertyRecords + propertyTrie[propertyTrie[u >> 5] + (u & 0x1f)];
}

inline GraphemeBreakClass graphemeBreakClass(uint c) noexcept
{
    return GraphemeBreakClass(properties(c)->graphemeBreakClass);
}
inline WordBreakClass wordBreakClass(uint c) noexcept
{
    return WordBreakClass(properties(c)->wordBreakClass);
}
inline SentenceBreakClass sentenceBreakClass(uint c) noexcept
{
    return SentenceBreakClass(properties(c)->sentenceBreakClass);
}
inline LineBreakClass lineBreakClass(uint c) noexcept
{
    return LineBreakClass(properties(c)->lineBreakClass);
}

// Case folding of one code point as a single character (sequences longer than one unit
// leave it unchanged). No range check.
inline uint foldCase(uint c) noexcept
{
    const Properties *p = properties(c);
    if (Z_LIKELY(!(p->caseSpecialFlags & CaseFoldSpecial)))
        return c + int(p->caseFoldOffset);
    const unsigned short *seq = specialCaseTable + p->caseFoldOffset;
    return seq[0] == 1 ? seq[1] : c;
}

// Folding of the unit at text[i]: a low surrogate right after a high surrogate (not
// before text[start]) folds as the combined code point, any other unit by itself.
inline uint foldCaseAt(const ZChar *text, zsizetype i, zsizetype start) noexcept
{
    const ushort u = text[i].unicode();
    if (ZChar::isLowSurrogate(u) && i > start && text[i - 1].isHighSurrogate())
        return foldCase(ZChar::surrogateToUcs4(text[i - 1].unicode(), u));
    return foldCase(uint(u));
}

// The single-step decomposition of c (at most 0x10FFFF): sets *tag (a ZChar::Decomposition
// value) and *length and returns the units, or null with length 0 when there is none.
// Hangul syllables are written into `buffer`.
Z_CORE_EXPORT const unsigned short *decomposition(uint c, unsigned short buffer[3], int *length,
                                                  int *tag) noexcept;

} // namespace ZUnicodeTables

// Widens `length` Latin-1 bytes into as many UTF-16 units.
Z_CORE_EXPORT void widenLatin1(ZChar *dst, const char *src, zsizetype length) noexcept;

#endif // ZUNICODETABLES_P_H
