#include "corelib/text/zunicodetools_p.h"

#include "corelib/text/zchar.h"
#include "corelib/text/zharfbuzz_p.h"
#include "corelib/text/zunicodetables_p.h"
#include "corelib/tools/zvarlengtharray.h"

#include <atomic>
#include <cstring>

namespace ZUnicodeTools {

namespace {

// Reads the code point at i; a lone surrogate stands for itself.
inline uint codePointAt(const ushort *text, int length, int i, int *next) noexcept
{
    *next = i;
    return ZUnicodeTables::nextCodePoint(text, length, next);
}

std::atomic<AttributeTailoring> tailoringHook{zHBTailorAttributes};

// ---- grapheme clusters ----

const uchar graphemeTable[13][13] = {
//    Ot CR LF Co Ex RI Pr SM  L  V  T LV LVT
    { 1, 1, 1, 1, 0, 1, 1, 0, 1, 1, 1, 1, 1 }, // Other
    { 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 }, // CR
    { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 }, // LF
    { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 }, // Control
    { 1, 1, 1, 1, 0, 1, 1, 0, 1, 1, 1, 1, 1 }, // Extend
    { 1, 1, 1, 1, 0, 0, 1, 0, 1, 1, 1, 1, 1 }, // RI
    { 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0 }, // Prepend
    { 1, 1, 1, 1, 0, 1, 1, 0, 1, 1, 1, 1, 1 }, // SpacingMark
    { 1, 1, 1, 1, 0, 1, 1, 0, 0, 0, 1, 0, 0 }, // L
    { 1, 1, 1, 1, 0, 1, 1, 0, 1, 0, 0, 1, 1 }, // V
    { 1, 1, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1 }, // T
    { 1, 1, 1, 1, 0, 1, 1, 0, 1, 0, 0, 1, 1 }, // LV
    { 1, 1, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1 }, // LVT
};

void graphemeBoundaries(const ushort *text, int length, ZCharAttributes *attributes)
{
    int previous = ZUnicodeTables::GraphemeBreak_LF;
    for (int p = 0; p < length;) {
        int q;
        const uint ucs4 = codePointAt(text, length, p, &q);
        const int c = ZUnicodeTables::graphemeBreakClass(ucs4);
        if (graphemeTable[previous][c])
            attributes[p].graphemeBoundary = true;
        previous = c;
        p = q;
    }
    attributes[length].graphemeBoundary = true;
}

// ---- words ----

enum WordAction { WordNoBreak = 0, WordBreak = 1, WordLookAheadSame = 2, WordLookAheadLetter = 3 };

const uchar wordTable[16][16] = {
//    Ot CR LF NL Ex RI Ka HL AL SQ DQ MNL ML MN Nu ENL
    { 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 }, // Other
    { 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 }, // CR
    { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 }, // LF
    { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 }, // Newline
    { 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 }, // Extend
    { 1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 }, // RI
    { 1, 1, 1, 1, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0 }, // Katakana
    { 1, 1, 1, 1, 0, 1, 1, 0, 0, 3, 2, 3, 3, 1, 0, 0 }, // Hebrew_Letter
    { 1, 1, 1, 1, 0, 1, 1, 0, 0, 3, 1, 3, 3, 1, 0, 0 }, // ALetter
    { 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 }, // Single_Quote
    { 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 }, // Double_Quote
    { 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 }, // MidNumLet
    { 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 }, // MidLetter
    { 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 }, // MidNum
    { 1, 1, 1, 1, 0, 1, 1, 0, 0, 2, 1, 2, 1, 2, 0, 0 }, // Numeric
    { 1, 1, 1, 1, 0, 1, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0 }, // ExtendNumLet
};

enum WordKind { NoWord, KanaWord, AlphaNumericWord };

void wordBoundaries(const ushort *text, int length, ZCharAttributes *attributes)
{
    using namespace ZUnicodeTables;
    int previous = WordBreak_LF;
    WordKind kind = NoWord;
    for (int p = 0; p < length;) {
        int q;
        int c = wordBreakClass(codePointAt(text, length, p, &q));
        const int action = wordTable[previous][c];
        if (action == WordNoBreak && c == WordBreak_Extend) {
            p = q;
            continue;
        }
        bool isBreak = action == WordBreak;
        if (action == WordLookAheadSame || action == WordLookAheadLetter) {
            isBreak = true;
            for (int s = q; s < length;) {
                int next;
                const int t = wordBreakClass(codePointAt(text, length, s, &next));
                if (t == WordBreak_Extend) {
                    s = next;
                    continue;
                }
                if (t == previous || (action == WordLookAheadLetter
                                      && (t == WordBreak_Hebrew_Letter || t == WordBreak_ALetter))) {
                    isBreak = false;
                    q = next;
                    c = t;
                }
                break;
            }
            if (isBreak && previous == WordBreak_Hebrew_Letter && c == WordBreak_Single_Quote)
                isBreak = false;
        }
        if (isBreak) {
            attributes[p].wordBreak = true;
            if (kind != NoWord)
                attributes[p].wordEnd = true;
            if (c == WordBreak_Katakana) {
                attributes[p].wordStart = true;
                kind = KanaWord;
            } else if (c == WordBreak_Hebrew_Letter || c == WordBreak_ALetter || c == WordBreak_Numeric) {
                attributes[p].wordStart = true;
                kind = AlphaNumericWord;
            } else {
                kind = NoWord;
            }
        }
        previous = c;
        p = q;
    }
    if (kind != NoWord)
        attributes[length].wordEnd = true;
    attributes[length].wordBreak = true;
}

// ---- sentences ----

enum SentenceState {
    SB_Initial, SB_Upper, SB_UpATerm, SB_ATerm, SB_ATermC, SB_ACS, SB_STerm, SB_STermC,
    SB_SCS, SB_BAfterC, SB_BAfter, SB_Break, SB_Lookup
};

const uchar sentenceTable[11][14] = {
//    Ot  CR  LF Sep  Ex  Sp  Lo  Up  OL  Nu  AT  SC  ST  Cl
    {  0,  9, 10, 10,  0,  0,  0,  1,  0,  0,  3,  0,  6,  0 }, // Initial
    {  0,  9, 10, 10,  1,  0,  0,  1,  0,  0,  2,  0,  6,  0 }, // Upper
    { 12,  9, 10, 10,  2,  5,  0,  1, 11,  0,  3,  6,  6,  4 }, // UpATerm
    { 12,  9, 10, 10,  3,  5,  0, 11, 11,  0,  3,  6,  6,  4 }, // ATerm
    { 12,  9, 10, 10,  4,  5,  0, 11, 11, 12,  3,  6,  6,  4 }, // ATermC
    { 12,  9, 10, 10,  5,  5,  0, 11, 11, 12,  3,  6,  6, 12 }, // ACS
    { 11,  9, 10, 10,  6,  8, 11, 11, 11, 11,  3,  6,  6,  7 }, // STerm
    { 11,  9, 10, 10,  7,  8, 11, 11, 11, 11,  3,  6,  6,  7 }, // STermC
    { 11,  9, 10, 10,  8,  8, 11, 11, 11, 11,  3,  6,  6, 11 }, // SCS
    { 11, 11, 10, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11 }, // BAfterC
    { 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11 }, // BAfter
};

void sentenceBoundaries(const ushort *text, int length, ZCharAttributes *attributes)
{
    using namespace ZUnicodeTables;
    int state = SB_BAfter;
    for (int p = 0; p < length;) {
        int q;
        const int c = sentenceBreakClass(codePointAt(text, length, p, &q));
        Z_ASSERT(state <= SB_BAfter);
        int next = sentenceTable[state][c];
        if (next == SB_Lookup) {
            next = SB_Break;
            for (int s = q; s < length;) {
                int after;
                const int t = sentenceBreakClass(codePointAt(text, length, s, &after));
                if (t == SentenceBreak_Other || t == SentenceBreak_Extend || t == SentenceBreak_Sp
                    || t == SentenceBreak_Numeric || t == SentenceBreak_SContinue
                    || t == SentenceBreak_Close) {
                    s = after;
                    continue;
                }
                if (t == SentenceBreak_Lower) {
                    // The skipped run joins the sentence; the lower-case letter goes on
                    // from the initial state.
                    next = SB_Initial;
                    q = s;
                }
                break;
            }
        }
        if (next == SB_Break) {
            attributes[p].sentenceBoundary = true;
            next = sentenceTable[SB_Initial][c];
        }
        state = next;
        p = q;
    }
    attributes[length].sentenceBoundary = true;
}

// ---- line breaks ----

enum LineAction {
    LB_Prohibited = 0, LB_Direct = 1, LB_Indirect = 2, LB_CombiningIndirect = 3,
    LB_CombiningProhibited = 4
};

const uchar lineTable[30][30] = {
//   OP CL CP QU GL NS EX SY IS PR PO NU AL HL ID IN HY BA BB B2 ZW CM WJ H2 H3 JL JV JT RI CB
    { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0 }, // OP
    { 1, 0, 0, 2, 2, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 1, 1, 0, 3, 0, 1, 1, 1, 1, 1, 1, 1 }, // CL
    { 1, 0, 0, 2, 2, 0, 0, 0, 0, 1, 1, 2, 2, 2, 1, 1, 2, 2, 1, 1, 0, 3, 0, 1, 1, 1, 1, 1, 1, 1 }, // CP
    { 0, 0, 0, 2, 2, 2, 0, 0, 0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 3, 0, 2, 2, 2, 2, 2, 2, 2 }, // QU
    { 2, 0, 0, 2, 2, 2, 0, 0, 0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 3, 0, 2, 2, 2, 2, 2, 2, 2 }, // GL
    { 1, 0, 0, 2, 2, 2, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 1, 1, 0, 3, 0, 1, 1, 1, 1, 1, 1, 1 }, // NS
    { 1, 0, 0, 2, 2, 2, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 1, 1, 0, 3, 0, 1, 1, 1, 1, 1, 1, 1 }, // EX
    { 1, 0, 0, 2, 2, 2, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 1, 1, 0, 3, 0, 1, 1, 1, 1, 1, 1, 1 }, // SY
    { 1, 0, 0, 2, 2, 2, 0, 0, 0, 1, 1, 1, 2, 2, 1, 1, 2, 2, 1, 1, 0, 3, 0, 1, 1, 1, 1, 1, 1, 1 }, // IS
    { 1, 0, 0, 2, 2, 2, 0, 0, 0, 1, 1, 2, 2, 2, 2, 1, 2, 2, 1, 1, 0, 3, 0, 2, 2, 2, 2, 2, 1, 1 }, // PR
    { 1, 0, 0, 2, 2, 2, 0, 0, 0, 1, 1, 2, 2, 2, 1, 1, 2, 2, 1, 1, 0, 3, 0, 1, 1, 1, 1, 1, 1, 1 }, // PO
    { 2, 0, 0, 2, 2, 2, 0, 0, 0, 2, 2, 2, 2, 2, 1, 2, 2, 2, 1, 1, 0, 3, 0, 1, 1, 1, 1, 1, 1, 1 }, // NU
    { 2, 0, 0, 2, 2, 2, 0, 0, 0, 1, 1, 2, 2, 2, 1, 2, 2, 2, 1, 1, 0, 3, 0, 1, 1, 1, 1, 1, 1, 1 }, // AL
    { 2, 0, 0, 2, 2, 2, 0, 0, 0, 1, 1, 2, 2, 2, 1, 2, 2, 2, 1, 1, 0, 3, 0, 1, 1, 1, 1, 1, 1, 1 }, // HL
    { 1, 0, 0, 2, 2, 2, 0, 0, 0, 1, 2, 1, 1, 1, 1, 2, 2, 2, 1, 1, 0, 3, 0, 1, 1, 1, 1, 1, 1, 1 }, // ID
    { 1, 0, 0, 2, 2, 2, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 1, 1, 0, 3, 0, 1, 1, 1, 1, 1, 1, 1 }, // IN
    { 1, 0, 0, 2, 1, 2, 0, 0, 0, 1, 1, 2, 1, 1, 1, 1, 2, 2, 1, 1, 0, 3, 0, 1, 1, 1, 1, 1, 1, 1 }, // HY
    { 1, 0, 0, 2, 1, 2, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 1, 1, 0, 3, 0, 1, 1, 1, 1, 1, 1, 1 }, // BA
    { 2, 0, 0, 2, 2, 2, 0, 0, 0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 3, 0, 2, 2, 2, 2, 2, 2, 1 }, // BB
    { 1, 0, 0, 2, 2, 2, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 1, 0, 0, 3, 0, 1, 1, 1, 1, 1, 1, 1 }, // B2
    { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1 }, // ZW
    { 2, 0, 0, 2, 2, 2, 0, 0, 0, 1, 1, 2, 2, 2, 1, 2, 2, 2, 1, 1, 0, 3, 0, 1, 1, 1, 1, 1, 1, 1 }, // CM
    { 2, 0, 0, 2, 2, 2, 0, 0, 0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 3, 0, 2, 2, 2, 2, 2, 2, 2 }, // WJ
    { 1, 0, 0, 2, 2, 2, 0, 0, 0, 1, 2, 1, 1, 1, 1, 2, 2, 2, 1, 1, 0, 3, 0, 1, 1, 1, 2, 2, 1, 1 }, // H2
    { 1, 0, 0, 2, 2, 2, 0, 0, 0, 1, 2, 1, 1, 1, 1, 2, 2, 2, 1, 1, 0, 3, 0, 1, 1, 1, 1, 2, 1, 1 }, // H3
    { 1, 0, 0, 2, 2, 2, 0, 0, 0, 1, 2, 1, 1, 1, 1, 2, 2, 2, 1, 1, 0, 3, 0, 2, 2, 2, 2, 1, 1, 1 }, // JL
    { 1, 0, 0, 2, 2, 2, 0, 0, 0, 1, 2, 1, 1, 1, 1, 2, 2, 2, 1, 1, 0, 3, 0, 1, 1, 1, 2, 2, 1, 1 }, // JV
    { 1, 0, 0, 2, 2, 2, 0, 0, 0, 1, 2, 1, 1, 1, 1, 2, 2, 2, 1, 1, 0, 3, 0, 1, 1, 1, 1, 2, 1, 1 }, // JT
    { 1, 0, 0, 2, 2, 2, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 1, 1, 0, 3, 0, 1, 1, 1, 1, 1, 2, 1 }, // RI
    { 1, 0, 0, 2, 2, 1, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 3, 0, 1, 1, 1, 1, 1, 1, 1 }, // CB
};

// Classes of the numeric-sequence machine.
enum NumericClass { NS_None, NS_PrPo, NS_OpHy, NS_Nu, NS_SyIs, NS_ClCp };
enum NumericAction { NA_Nothing, NA_Start, NA_Continue, NA_End };

const uchar numericTable[6][6] = {
//   none PR/PO OP/HY NU SY/IS CL/CP
    { 0, 1, 1, 1, 0, 0 }, // none
    { 0, 1, 2, 2, 0, 0 }, // PR/PO
    { 0, 1, 1, 2, 0, 0 }, // OP/HY
    { 3, 3, 3, 2, 2, 2 }, // NU
    { 3, 3, 3, 2, 2, 2 }, // SY/IS
    { 3, 2, 3, 3, 3, 3 }, // CL/CP
};

int numericClass(int lineClass, uint ucs4) noexcept
{
    using namespace ZUnicodeTables;
    switch (lineClass) {
    case LineBreak_PR: case LineBreak_PO: return NS_PrPo;
    case LineBreak_OP: case LineBreak_HY: return NS_OpHy;
    case LineBreak_NU: return NS_Nu;
    case LineBreak_SY: case LineBreak_IS: return NS_SyIs;
    case LineBreak_CL: case LineBreak_CP: return NS_ClCp;
    case LineBreak_AL:
        return ZChar::category(ucs4) == ZChar::Symbol_Math ? NS_SyIs : NS_None;
    default:
        return NS_None;
    }
}

void lineBreaks(const ushort *text, int length, ZCharAttributes *attributes)
{
    using namespace ZUnicodeTables;
    int previous = LineBreak_LF;
    int base = LineBreak_LF;
    int numericState = NS_None;
    int numericStart = 0;
    for (int p = 0; p < length;) {
        int q;
        const uint ucs4 = codePointAt(text, length, p, &q);
        int c = lineBreakClass(ucs4);
        if (c == LineBreak_SA) {
            const ZChar::Category cat = ZChar::category(ucs4);
            if (cat == ZChar::Mark_NonSpacing || cat == ZChar::Mark_SpacingCombining)
                c = LineBreak_CM;
        }
        if (c == LineBreak_CM && (previous == LineBreak_ZW || previous >= LineBreak_SP))
            c = LineBreak_AL;

        if (c != LineBreak_CM) {
            const int k = numericClass(c, ucs4);
            const int action = numericTable[numericState][k];
            numericState = (action == NA_Nothing || action == NA_End) ? NS_None : k;
            if (action == NA_Start) {
                numericStart = q;
            } else if (action == NA_End) {
                // Nothing breaks inside a number such as "$(12.50)".
                for (int i = numericStart; i < p; ++i)
                    attributes[i].lineBreak = false;
            }
        }

        if (previous == LineBreak_LF || previous == LineBreak_BK
            || (previous == LineBreak_CR && c != LineBreak_LF)) {
            attributes[p].mandatoryBreak = true;
            attributes[p].lineBreak = true;
            base = c;
        } else if (c < LineBreak_SP) {
            if (base == LineBreak_SA || base == LineBreak_SG || base >= LineBreak_SP)
                base = LineBreak_AL;
            const int column = (c == LineBreak_SA || c == LineBreak_SG) ? int(LineBreak_AL) : c;
            switch (lineTable[base][column]) {
            case LB_Direct:
                attributes[p].lineBreak = true;
                base = column;
                break;
            case LB_Indirect:
                if (previous == LineBreak_SP)
                    attributes[p].lineBreak = true;
                base = column;
                break;
            case LB_CombiningIndirect:
                if (previous == LineBreak_SP) {
                    attributes[p].lineBreak = true;
                    base = column;
                }
                break;
            case LB_CombiningProhibited:
                if (previous == LineBreak_SP)
                    base = column;
                break;
            default: // prohibited
                base = column;
                break;
            }
        } else if (c != LineBreak_SP) {
            base = c;
        }
        previous = c;
        p = q;
    }
    if (numericTable[numericState][NS_None] == NA_End) {
        for (int i = numericStart; i < length; ++i)
            attributes[i].lineBreak = false;
    }
    attributes[0].mandatoryBreak = false;
    attributes[0].lineBreak = false;
    attributes[length].mandatoryBreak = true;
    attributes[length].lineBreak = true;
}

void whiteSpace(const ushort *text, int length, ZCharAttributes *attributes)
{
    for (int p = 0; p < length;) {
        int q;
        const uint ucs4 = codePointAt(text, length, p, &q);
        if (ZChar::isSpace(ucs4))
            attributes[q - 1].whiteSpace = true;
        p = q;
    }
}

void tailor(const ushort *text, int length, const ScriptItem *items, int itemCount,
            ZCharAttributes *attributes)
{
    const AttributeTailoring tailoring = tailoringHook.load(std::memory_order_acquire);
    if (!tailoring)
        return;
    enum { InheritedCode = 28 };
    ZVarLengthArray<ShaperRun, 64> runs(itemCount);
    int runCount = 0;
    int start = 0;
    int openScript = shaperScript(items[0].script);
    if (openScript == InheritedCode)
        openScript = 0;
    for (int i = 1; i < itemCount; ++i) {
        const int code = shaperScript(items[i].script);
        if (code == openScript || code == InheritedCode)
            continue;
        Z_ASSERT(items[i].position > items[start].position);
        runs.data()[runCount++] = { items[start].position,
                                    items[i].position - items[start].position, openScript, 0 };
        start = i;
        openScript = code;
    }
    if (items[start].position + 1 < length) {
        runs.data()[runCount++] = { items[start].position, length - items[start].position,
                                    openScript, 0 };
    }
    tailoring(text, length, runs.data(), runCount, attributes);
}

} // namespace

void setAttributeTailoring(AttributeTailoring tailoring) noexcept
{
    tailoringHook.store(tailoring, std::memory_order_release);
}

AttributeTailoring attributeTailoring() noexcept
{
    return tailoringHook.load(std::memory_order_acquire);
}

int shaperScript(int script) noexcept
{
    switch (script) {
    case ZChar::Script_Inherited: return 28;
    case ZChar::Script_Greek: return 1;
    case ZChar::Script_Cyrillic: return 2;
    case ZChar::Script_Armenian: return 3;
    case ZChar::Script_Hebrew: return 4;
    case ZChar::Script_Arabic: return 5;
    case ZChar::Script_Syriac: return 6;
    case ZChar::Script_Thaana: return 7;
    case ZChar::Script_Devanagari: return 8;
    case ZChar::Script_Bengali: return 9;
    case ZChar::Script_Gurmukhi: return 10;
    case ZChar::Script_Gujarati: return 11;
    case ZChar::Script_Oriya: return 12;
    case ZChar::Script_Tamil: return 13;
    case ZChar::Script_Telugu: return 14;
    case ZChar::Script_Kannada: return 15;
    case ZChar::Script_Malayalam: return 16;
    case ZChar::Script_Sinhala: return 17;
    case ZChar::Script_Thai: return 18;
    case ZChar::Script_Lao: return 19;
    case ZChar::Script_Tibetan: return 20;
    case ZChar::Script_Myanmar: return 21;
    case ZChar::Script_Georgian: return 22;
    case ZChar::Script_Hangul: return 23;
    case ZChar::Script_Ogham: return 24;
    case ZChar::Script_Runic: return 25;
    case ZChar::Script_Khmer: return 26;
    case ZChar::Script_Nko: return 27;
    default: return 0;
    }
}

void initScripts(const ushort *text, int length, uchar *scripts)
{
    int script = ZChar::Script_Common;
    int start = 0;
    for (int e = 0; e < length;) {
        int next;
        const uint ucs4 = codePointAt(text, length, e, &next);
        const int n = ZChar::script(ucs4);
        if (n != script && n != ZChar::Script_Unknown && n != ZChar::Script_Inherited) {
            const ZChar::Category cat = ZChar::category(ucs4);
            if (cat == ZChar::Mark_NonSpacing || cat == ZChar::Mark_SpacingCombining
                || cat == ZChar::Mark_Enclosing) {
                // A mark keeps its base's script, but gives a run of Common text
                // the script of the mark.
                if (script <= ZChar::Script_Common && n != ZChar::Script_Common)
                    script = n;
            } else {
                std::memset(scripts + start, script, size_t(e - start));
                start = e;
                script = n;
            }
        }
        e = next;
    }
    std::memset(scripts + start, script, size_t(length - start));
}

void initCharAttributes(const ushort *text, int length, const ScriptItem *items, int itemCount,
                        ZCharAttributes *attributes, CharAttributeOption options)
{
    if (length <= 0)
        return;
    if (!(options & KeepAttributes))
        std::memset(static_cast<void *>(attributes), 0, size_t(length) + 1);
    if (options & GraphemeBoundaries)
        graphemeBoundaries(text, length, attributes);
    if (options & WordBoundaries)
        wordBoundaries(text, length, attributes);
    if (options & SentenceBoundaries)
        sentenceBoundaries(text, length, attributes);
    if (options & LineBoundaries)
        lineBreaks(text, length, attributes);
    if (options & WhiteSpace)
        whiteSpace(text, length, attributes);
    if (items && itemCount > 0)
        tailor(text, length, items, itemCount, attributes);
}

} // namespace ZUnicodeTools
