#include "corelib/text/zregexp_p.h"

#include "corelib/global/zlogging.h"

#include <cstring>

using namespace ZRegExpInternal;

// General-category bits, numbered as ZChar::Category.
enum : uint {
    Cat_Mn = 1u << 0, Cat_Mc = 1u << 1, Cat_Me = 1u << 2, Cat_Nd = 1u << 3, Cat_Nl = 1u << 4,
    Cat_No = 1u << 5, Cat_Zs = 1u << 6, Cat_Zl = 1u << 7, Cat_Zp = 1u << 8, Cat_Cc = 1u << 9,
    Cat_Cf = 1u << 10, Cat_Cs = 1u << 11, Cat_Co = 1u << 12, Cat_Cn = 1u << 13, Cat_Lu = 1u << 14,
    Cat_Ll = 1u << 15, Cat_Lt = 1u << 16, Cat_Lm = 1u << 17, Cat_Lo = 1u << 18, Cat_Pc = 1u << 19,
    Cat_Pd = 1u << 20, Cat_Ps = 1u << 21, Cat_Pe = 1u << 22, Cat_Pi = 1u << 23, Cat_Pf = 1u << 24,
    Cat_Po = 1u << 25, Cat_Sm = 1u << 26, Cat_Sc = 1u << 27, Cat_Sk = 1u << 28, Cat_So = 1u << 29,
    Cat_All = 0x3fffffff,
    Cat_Word = Cat_Mn | Cat_Mc | Cat_Me | Cat_Nd | Cat_Nl | Cat_No | Cat_Lu | Cat_Ll | Cat_Lt
               | Cat_Lm | Cat_Lo
};

ZRegExpCharClass::ZRegExpCharClass()
    : c(0), n(false)
{
    for (int i = 0; i < 64; ++i)
        occ1[i] = NoOccurrence;
}

void ZRegExpCharClass::clear()
{
    c = 0;
    r.clear();
    n = false;
}

void ZRegExpCharClass::setNegative(bool negative)
{
    n = negative;
    for (int i = 0; i < 64; ++i)
        occ1[i] = 0;
}

void ZRegExpCharClass::addCategories(uint cats)
{
    for (int i = 0; i < 64; ++i)
        occ1[i] = 0;
    c |= cats & Cat_All;
}

void ZRegExpCharClass::addRange(ushort from, ushort to)
{
    if (from > to) {
        ushort t = from;
        from = to;
        to = t;
    }
    r.push_back(ZRegExpCharRange{from, int(to) - int(from) + 1});
    if (int(to) - int(from) < 64) {
        // Only the buckets the range covers can hold members; the bucket run may wrap.
        int i = from % 64;
        const int end = to % 64;
        for (;;) {
            occ1[i] = 0;
            if (i == end)
                break;
            i = (i + 1) % 64;
        }
    } else {
        for (int i = 0; i < 64; ++i)
            occ1[i] = 0;
    }
}

bool ZRegExpCharClass::in(ushort ch) const
{
    if (occ1[ch % 64] == NoOccurrence)
        return n;
    if (c != 0 && (c & (1u << uint(ZChar::category(uint(ch))))) != 0)
        return !n;
    for (const ZRegExpCharRange &range : r) {
        if (uint(ch - range.from) < uint(range.len))
            return !n;
    }
    return n;
}

void ZRegExpCharClass::dump() const
{
    zDebug("    %stive character class", n ? "nega" : "posi");
    if (c != 0)
        zDebug("      categories 0x%.8x", c);
    for (const ZRegExpCharRange &range : r)
        zDebug("      0x%.4x through 0x%.4x", range.from, range.from + range.len - 1);
}

namespace {
struct CategoriesRangeMapEntry
{
    const char name[40];
    uint first;
    uint last;
};

// Sorted by name bytes, for the binary search of '\p{Is...}'.
const CategoriesRangeMapEntry categoriesRangeMap[] = {
#include "zregexp_blocks.inc"
};

const int categoriesRangeMapSize = int(sizeof(categoriesRangeMap) / sizeof(categoriesRangeMap[0]));

bool isHexDigit(int c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int hexValue(int c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - 'A' + 10;
}
}

void ZRegExpEngine::startTokenizer(const ZChar *rx, int len)
{
    yyIn = rx;
    yyPos0 = 0;
    yyPos = 0;
    yyLen = len;
    yyCh = getChar();
    yyCharClass.reset(new ZRegExpCharClass);
    yyMinRep = 0;
    yyMaxRep = 0;
    yyError = nullptr;
}

int ZRegExpEngine::getChar()
{
    return (yyPos == yyLen || !grow(1)) ? -1 : yyIn[yyPos++].unicode();
}

void ZRegExpEngine::skipChars(int n)
{
    if (n > 0) {
        yyPos += n - 1;
        yyCh = getChar();
    }
}

void ZRegExpEngine::error(const char *msg)
{
    if (!yyError)
        yyError = msg;
}

int ZRegExpEngine::getRep(int def)
{
    if (yyCh >= '0' && yyCh <= '9') {
        int rep = 0;
        do {
            rep = 10 * rep + yyCh - '0';
            if (rep >= InftyRep) {
                error(RXERR_REPETITION);
                rep = def;
            }
            yyCh = getChar();
        } while (yyCh >= '0' && yyCh <= '9');
        return rep;
    }
    return def;
}

int ZRegExpEngine::getEscape()
{
    static const char tab[] = "afnrtv"; // no b, as \b means word boundary
    static const char backTab[] = "\a\f\n\r\t\v";
    const int prevCh = yyCh;

    yyCh = getChar();
    if (prevCh == -1) {
        error(RXERR_END);
        return Tok_Char | '\\';
    }
    if (prevCh < 128) {
        if (const char *p = (prevCh == 0) ? nullptr : std::strchr(tab, prevCh))
            return Tok_Char | backTab[p - tab];
    }

    int low;
    switch (prevCh) {
    case '0':
        low = 0;
        for (int i = 0; i < 3 && yyCh >= '0' && yyCh <= '7'; ++i) {
            low = 8 * low + yyCh - '0';
            yyCh = getChar();
        }
        if (low > 255)
            error(RXERR_OCTAL);
        return Tok_Char | low;
    case 'B':
        return Tok_NonWord;
    case 'D':
        yyCharClass->addCategories(Cat_All & ~Cat_Nd);
        return Tok_CharClass;
    case 'S':
        yyCharClass->addCategories(Cat_All & ~(Cat_Zs | Cat_Zl | Cat_Zp | Cat_Cc));
        yyCharClass->addRange(0x0000, 0x0008);
        yyCharClass->addRange(0x000e, 0x001f);
        yyCharClass->addRange(0x007f, 0x0084);
        yyCharClass->addRange(0x0086, 0x009f);
        return Tok_CharClass;
    case 'W':
        yyCharClass->addCategories(Cat_All & ~(Cat_Word | Cat_Pc));
        yyCharClass->addRange(0x203f, 0x2040);
        yyCharClass->addSingleton(0x2054);
        yyCharClass->addSingleton(0x30fb);
        yyCharClass->addRange(0xfe33, 0xfe34);
        yyCharClass->addRange(0xfe4d, 0xfe4f);
        yyCharClass->addSingleton(0xff3f);
        yyCharClass->addSingleton(0xff65);
        return Tok_CharClass;
    case 'I':
    case 'C':
    case 'P':
        if (!xmlSchemaExtensions)
            break;
        yyCharClass->setNegative(!yyCharClass->negative());
        [[fallthrough]];
    case 'i':
    case 'c':
    case 'p':
        if (!xmlSchemaExtensions)
            break;
        if (prevCh == 'i' || prevCh == 'I' || prevCh == 'c' || prevCh == 'C') {
            yyCharClass->addCategories(Cat_Word);
            yyCharClass->addSingleton(':');
            yyCharClass->addSingleton('_');
            yyCharClass->addRange('A', 'Z');
            yyCharClass->addRange('a', 'z');
            yyCharClass->addRange(0xc0, 0xd6);
            yyCharClass->addRange(0xd8, 0xf6);
            yyCharClass->addRange(0xf8, 0x2ff);
            yyCharClass->addRange(0x370, 0x37d);
            yyCharClass->addRange(0x37f, 0x1fff);
            yyCharClass->addRange(0x200c, 0x200d);
            yyCharClass->addRange(0x2070, 0x218f);
            yyCharClass->addRange(0x2c00, 0x2fef);
            yyCharClass->addRange(0x3001, 0xd7ff);
            yyCharClass->addRange(0xf900, 0xfdcf);
            yyCharClass->addRange(0xfdf0, 0xfffd);
            if (prevCh == 'c' || prevCh == 'C') {
                yyCharClass->addSingleton('-');
                yyCharClass->addSingleton('.');
                yyCharClass->addSingleton(0xb7);
                yyCharClass->addRange('0', '9');
                yyCharClass->addRange(0x300, 0x36f);
                yyCharClass->addRange(0x203f, 0x2040);
            }
            return Tok_CharClass;
        }
        if (yyCh != '{') {
            error(RXERR_CHARCLASS);
            return Tok_CharClass;
        } else {
            std::string category;
            yyCh = getChar();
            while (yyCh != '}') {
                if (yyCh == -1) {
                    error(RXERR_END);
                    return Tok_CharClass;
                }
                category += char(yyCh & 0xff);
                yyCh = getChar();
            }
            yyCh = getChar(); // past '}'
            if (category.size() == 1) {
                switch (category[0]) {
                case 'C':
                    yyCharClass->addCategories(Cat_Cc | Cat_Cf | Cat_Cs | Cat_Co | Cat_Cn);
                    return Tok_CharClass;
                case 'L':
                    yyCharClass->addCategories(Cat_Lu | Cat_Ll | Cat_Lt | Cat_Lm | Cat_Lo);
                    return Tok_CharClass;
                case 'M':
                    yyCharClass->addCategories(Cat_Mn | Cat_Mc | Cat_Me);
                    return Tok_CharClass;
                case 'N':
                    yyCharClass->addCategories(Cat_Nd | Cat_Nl | Cat_No);
                    return Tok_CharClass;
                case 'P':
                    yyCharClass->addCategories(Cat_Pc | Cat_Pd | Cat_Ps | Cat_Pe | Cat_Pi | Cat_Pf
                                               | Cat_Po);
                    return Tok_CharClass;
                case 'S':
                    yyCharClass->addCategories(Cat_Sm | Cat_Sc | Cat_Sk | Cat_So);
                    return Tok_CharClass;
                case 'Z':
                    yyCharClass->addCategories(Cat_Zs | Cat_Zl | Cat_Zp);
                    return Tok_CharClass;
                default:
                    break;
                }
            } else if (category.size() == 2) {
                static const char names[30][3] = {
                    "Mn", "Mc", "Me", "Nd", "Nl", "No", "Zs", "Zl", "Zp", "Cc",
                    "Cf", "Cs", "Co", "Cn", "Lu", "Ll", "Lt", "Lm", "Lo", "Pc",
                    "Pd", "Ps", "Pe", "Pi", "Pf", "Po", "Sm", "Sc", "Sk", "So"};
                for (int i = 0; i < 30; ++i) {
                    if (category == names[i]) {
                        yyCharClass->addCategories(1u << i);
                        return Tok_CharClass;
                    }
                }
            } else if (category.size() > 2 && category[0] == 'I' && category[1] == 's') {
                const char *name = category.c_str() + 2;
                int lo = 0;
                int hi = categoriesRangeMapSize - 1;
                while (lo <= hi) {
                    const int mid = (lo + hi) / 2;
                    const int cmp = std::strcmp(name, categoriesRangeMap[mid].name);
                    if (cmp == 0) {
                        const CategoriesRangeMapEntry &e = categoriesRangeMap[mid];
                        // A block beyond the 16-bit range names no code unit.
                        if (e.first <= 0xffff)
                            yyCharClass->addRange(ushort(e.first), ushort(e.last));
                        return Tok_CharClass;
                    }
                    if (cmp < 0)
                        hi = mid - 1;
                    else
                        lo = mid + 1;
                }
            }
            error(RXERR_CATEGORY);
        }
        return Tok_CharClass;
    case 'b':
        return Tok_Word;
    case 'd':
        yyCharClass->addCategories(Cat_Nd);
        return Tok_CharClass;
    case 's':
        yyCharClass->addCategories(Cat_Zs | Cat_Zl | Cat_Zp);
        yyCharClass->addRange(0x0009, 0x000d);
        yyCharClass->addSingleton(0x0085);
        return Tok_CharClass;
    case 'w':
        yyCharClass->addCategories(Cat_Word);
        yyCharClass->addSingleton('_');
        return Tok_CharClass;
    case 'x':
        low = 0;
        for (int i = 0; i < 4 && yyCh >= 0 && isHexDigit(yyCh); ++i) {
            low = 16 * low + hexValue(yyCh);
            yyCh = getChar();
        }
        return Tok_Char | low;
    default:
        if (prevCh >= '1' && prevCh <= '9') {
            int bref = prevCh - '0';
            while (yyCh >= '0' && yyCh <= '9') {
                // Saturate: any number past the limit is refused by the parser the same way.
                if (bref < 1000000)
                    bref = 10 * bref + yyCh - '0';
                yyCh = getChar();
            }
            return Tok_BackRef + bref;
        }
        break;
    }
    return Tok_Char | prevCh;
}

int ZRegExpEngine::getToken()
{
    const int prevCh = yyCh;
    yyPos0 = yyPos - 1;
    yyCharClass->clear();
    yyMinRep = 0;
    yyMaxRep = 0;
    yyCh = getChar();

    switch (prevCh) {
    case -1:
        yyPos0 = yyPos;
        return Tok_Eos;
    case '$':
        return Tok_Dollar;
    case '(':
        if (yyCh == '?') {
            const int kind = getChar();
            yyCh = getChar();
            switch (kind) {
            case '!':
                return Tok_NegLookahead;
            case ':':
                return Tok_MagicLeftParen;
            case '<':
                error(RXERR_LOOKBEHIND);
                return Tok_MagicLeftParen;
            case '=':
                return Tok_PosLookahead;
            default:
                error(RXERR_LOOKAHEAD);
                return Tok_MagicLeftParen;
            }
        }
        return Tok_LeftParen;
    case ')':
        return Tok_RightParen;
    case '*':
        yyMinRep = 0;
        yyMaxRep = InftyRep;
        return Tok_Quantifier;
    case '+':
        yyMinRep = 1;
        yyMaxRep = InftyRep;
        return Tok_Quantifier;
    case '.':
        yyCharClass->setNegative(true);
        return Tok_CharClass;
    case '?':
        yyMinRep = 0;
        yyMaxRep = 1;
        return Tok_Quantifier;
    case '[': {
        if (yyCh == '^') {
            yyCharClass->setNegative(true);
            yyCh = getChar();
        }
        int pending = -1; // the literal that may begin a range
        bool rangeOpen = false;
        do {
            if (yyCh == '-' && pending >= 0 && !rangeOpen) {
                rangeOpen = true;
                yyCh = getChar();
            } else {
                if (pending >= 0 && !rangeOpen) {
                    yyCharClass->addSingleton(ushort(pending));
                    pending = -1;
                }
                if (yyCh == -1)
                    break; // unterminated class, reported below
                int tok;
                if (yyCh == '\\') {
                    yyCh = getChar();
                    tok = getEscape();
                    if (tok == Tok_Word)
                        tok = Tok_Char | 0x08; // backspace inside a class
                } else {
                    tok = Tok_Char | yyCh;
                    yyCh = getChar();
                }
                if (tok == Tok_CharClass) {
                    if (rangeOpen) {
                        yyCharClass->addSingleton('-');
                        yyCharClass->addSingleton(ushort(pending));
                        rangeOpen = false;
                        pending = -1;
                    }
                } else if ((tok & Tok_Char) != 0 && tok < Tok_BackRef) {
                    if (rangeOpen) {
                        yyCharClass->addRange(ushort(pending), ushort(tok ^ Tok_Char));
                        pending = -1;
                        rangeOpen = false;
                    } else {
                        pending = tok ^ Tok_Char;
                    }
                } else {
                    error(RXERR_CHARCLASS);
                }
            }
        } while (yyCh != ']' && yyCh != -1);

        if (rangeOpen)
            yyCharClass->addSingleton('-');
        if (pending >= 0)
            yyCharClass->addSingleton(ushort(pending));

        if (yyCh == -1)
            error(RXERR_END);
        else
            yyCh = getChar();
        return Tok_CharClass;
    }
    case '\\':
        return getEscape();
    case ']':
        error(RXERR_LEFTDELIM);
        return Tok_Char | ']';
    case '^':
        return Tok_Caret;
    case '{':
        yyMinRep = getRep(0);
        yyMaxRep = yyMinRep;
        if (yyCh == ',') {
            yyCh = getChar();
            yyMaxRep = getRep(InftyRep);
        }
        if (yyMaxRep < yyMinRep)
            error(RXERR_INTERVAL);
        if (yyCh != '}')
            error(RXERR_REPETITION);
        yyCh = getChar();
        return Tok_Quantifier;
    case '|':
        return Tok_Bar;
    case '}':
        error(RXERR_LEFTDELIM);
        return Tok_Char | '}';
    default:
        return Tok_Char | prevCh;
    }
}
