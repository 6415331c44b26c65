#ifndef ZCHAR_H
#define ZCHAR_H

#include "corelib/global/zglobal.h"
#include "corelib/global/ztypeinfo.h"

class ZString;

// One 8-bit Latin-1 character; as a ZChar it is the unit of the byte's value.
class ZLatin1Char
{
public:
    constexpr inline explicit ZLatin1Char(char c) noexcept : ch(c) {}
    constexpr inline char toLatin1() const noexcept { return ch; }
    constexpr inline ushort unicode() const noexcept { return ushort(uchar(ch)); }

private:
    char ch;
};

// One UTF-16 code unit with the Unicode properties of the code point it stands for.
// The static queries take full code points and answer fixed values above 0x10FFFF;
// the member queries look up the unit itself (a lone surrogate is category Cs).
class Z_CORE_EXPORT ZChar
{
public:
    enum SpecialCharacter {
        Null = 0x0000,
        Tabulation = 0x0009,
        LineFeed = 0x000a,
        CarriageReturn = 0x000d,
        Space = 0x0020,
        Nbsp = 0x00a0,
        SoftHyphen = 0x00ad,
        ReplacementCharacter = 0xfffd,
        ObjectReplacementCharacter = 0xfffc,
        ByteOrderMark = 0xfeff,
        ByteOrderSwapped = 0xfffe,
        ParagraphSeparator = 0x2029,
        LineSeparator = 0x2028,
        LastValidCodePoint = 0x10ffff
    };

    enum Category {
        Mark_NonSpacing,
        Mark_SpacingCombining,
        Mark_Enclosing,
        Number_DecimalDigit,
        Number_Letter,
        Number_Other,
        Separator_Space,
        Separator_Line,
        Separator_Paragraph,
        Other_Control,
        Other_Format,
        Other_Surrogate,
        Other_PrivateUse,
        Other_NotAssigned,
        Letter_Uppercase,
        Letter_Lowercase,
        Letter_Titlecase,
        Letter_Modifier,
        Letter_Other,
        Punctuation_Connector,
        Punctuation_Dash,
        Punctuation_Open,
        Punctuation_Close,
        Punctuation_InitialQuote,
        Punctuation_FinalQuote,
        Punctuation_Other,
        Symbol_Math,
        Symbol_Currency,
        Symbol_Modifier,
        Symbol_Other
    };

    enum Direction {
        DirL, DirR, DirEN, DirES, DirET, DirAN, DirCS, DirB, DirS, DirWS, DirON, DirLRE,
        DirLRO, DirAL, DirRLE, DirRLO, DirPDF, DirNSM, DirBN, DirLRI, DirRLI, DirFSI, DirPDI
    };

    enum JoiningType {
        Joining_None,
        Joining_Causing,
        Joining_Dual,
        Joining_Right,
        Joining_Left,
        Joining_Transparent
    };

    // The older four-valued classification derived from JoiningType.
    enum Joining { OtherJoining, Dual, Right, Center };

    enum Decomposition {
        NoDecomposition,
        Canonical,
        Font,
        NoBreak,
        Initial,
        Medial,
        Final,
        Isolated,
        Circle,
        Super,
        Sub,
        Vertical,
        Wide,
        Narrow,
        Small,
        Square,
        Compat,
        Fraction
    };

    enum UnicodeVersion {
        Unicode_Unassigned,
        Unicode_1_1,
        Unicode_2_0,
        Unicode_2_1_2,
        Unicode_3_0,
        Unicode_3_1,
        Unicode_3_2,
        Unicode_4_0,
        Unicode_4_1,
        Unicode_5_0,
        Unicode_5_1,
        Unicode_5_2,
        Unicode_6_0,
        Unicode_6_1,
        Unicode_6_2,
        Unicode_6_3
    };

    enum Script {
        Script_Unknown, Script_Inherited, Script_Common, Script_Latin, Script_Greek,
        Script_Cyrillic, Script_Armenian, Script_Hebrew, Script_Arabic, Script_Syriac,
        Script_Thaana, Script_Devanagari, Script_Bengali, Script_Gurmukhi, Script_Gujarati,
        Script_Oriya, Script_Tamil, Script_Telugu, Script_Kannada, Script_Malayalam,
        Script_Sinhala, Script_Thai, Script_Lao, Script_Tibetan, Script_Myanmar,
        Script_Georgian, Script_Hangul, Script_Ethiopic, Script_Cherokee,
        Script_Canadian_Aboriginal, Script_Ogham, Script_Runic, Script_Khmer,
        Script_Mongolian, Script_Hiragana, Script_Katakana, Script_Bopomofo, Script_Han,
        Script_Yi, Script_Old_Italic, Script_Gothic, Script_Deseret, Script_Tagalog,
        Script_Hanunoo, Script_Buhid, Script_Tagbanwa, Script_Coptic, Script_Limbu,
        Script_Tai_Le, Script_Linear_B, Script_Ugaritic, Script_Shavian, Script_Osmanya,
        Script_Cypriot, Script_Braille, Script_Buginese, Script_New_Tai_Lue,
        Script_Glagolitic, Script_Tifinagh, Script_Syloti_Nagri, Script_Old_Persian,
        Script_Kharoshthi, Script_Balinese, Script_Cuneiform, Script_Phoenician,
        Script_Phags_Pa, Script_Nko, Script_Sundanese, Script_Lepcha, Script_Ol_Chiki,
        Script_Vai, Script_Saurashtra, Script_Kayah_Li, Script_Rejang, Script_Lycian,
        Script_Carian, Script_Lydian, Script_Cham, Script_Tai_Tham, Script_Tai_Viet,
        Script_Avestan, Script_Egyptian_Hieroglyphs, Script_Samaritan, Script_Lisu,
        Script_Bamum, Script_Javanese, Script_Meetei_Mayek, Script_Imperial_Aramaic,
        Script_Old_South_Arabian, Script_Inscriptional_Parthian,
        Script_Inscriptional_Pahlavi, Script_Old_Turkic, Script_Kaithi, Script_Batak,
        Script_Brahmi, Script_Mandaic, Script_Chakma, Script_Meroitic_Cursive,
        Script_Meroitic_Hieroglyphs, Script_Miao, Script_Sharada, Script_Sora_Sompeng,
        Script_Takri
    };

    constexpr ZChar() noexcept : ucs(0) {}
    constexpr ZChar(ushort rc) noexcept : ucs(rc) {}
    constexpr ZChar(SpecialCharacter s) noexcept : ucs(ushort(s)) {}
    constexpr explicit ZChar(short rc) noexcept : ucs(ushort(rc)) {}
    constexpr explicit ZChar(uint rc) noexcept : ucs(ushort(rc & 0xffff)) {}
    constexpr explicit ZChar(int rc) noexcept : ucs(ushort(rc & 0xffff)) {}
    constexpr explicit ZChar(char c) noexcept : ucs(uchar(c)) {}
    constexpr explicit ZChar(uchar c) noexcept : ucs(c) {}
    constexpr ZChar(ZLatin1Char ch) noexcept : ucs(ch.unicode()) {}
    constexpr ZChar(uchar cell, uchar row) noexcept : ucs(ushort((row << 8) | cell)) {}

    constexpr ushort unicode() const noexcept { return ucs; }
    ushort &unicode() noexcept { return ucs; }

    constexpr uchar cell() const noexcept { return uchar(ucs & 0xff); }
    constexpr uchar row() const noexcept { return uchar(ucs >> 8); }
    void setCell(uchar cell) noexcept { ucs = ushort((ucs & 0xff00) | cell); }
    void setRow(uchar row) noexcept { ucs = ushort((ushort(row) << 8) | (ucs & 0xff)); }

    constexpr bool isNull() const noexcept { return ucs == 0; }

    constexpr char toLatin1() const noexcept { return ucs > 0xff ? '\0' : char(ucs); }
    constexpr char toAscii() const noexcept { return toLatin1(); }
    static constexpr ZChar fromLatin1(char c) noexcept { return ZChar(ushort(uchar(c))); }
    static constexpr ZChar fromAscii(char c) noexcept { return fromLatin1(c); }

    Category category() const noexcept { return category(uint(ucs)); }
    Direction direction() const noexcept { return direction(uint(ucs)); }
    JoiningType joiningType() const noexcept { return joiningType(uint(ucs)); }
    Joining joining() const noexcept { return joining(uint(ucs)); }
    unsigned char combiningClass() const noexcept { return combiningClass(uint(ucs)); }
    int digitValue() const noexcept { return digitValue(uint(ucs)); }
    bool hasMirrored() const noexcept { return hasMirrored(uint(ucs)); }
    ZChar mirroredChar() const noexcept { return ZChar(mirroredChar(uint(ucs))); }
    Script script() const noexcept { return script(uint(ucs)); }
    UnicodeVersion unicodeVersion() const noexcept { return unicodeVersion(uint(ucs)); }
    Decomposition decompositionTag() const noexcept { return decompositionTag(uint(ucs)); }
    ZString decomposition() const;
    ZChar toLower() const noexcept { return ZChar(toLower(uint(ucs))); }
    ZChar toUpper() const noexcept { return ZChar(toUpper(uint(ucs))); }
    ZChar toTitleCase() const noexcept { return ZChar(toTitleCase(uint(ucs))); }
    ZChar toCaseFolded() const noexcept { return ZChar(toCaseFolded(uint(ucs))); }

    bool isPrint() const noexcept { return isPrint(uint(ucs)); }
    bool isMark() const noexcept { return isMark(uint(ucs)); }
    bool isPunct() const noexcept { return isPunct(uint(ucs)); }
    bool isSymbol() const noexcept { return isSymbol(uint(ucs)); }
    bool isSpace() const noexcept { return isSpace(uint(ucs)); }
    bool isLetter() const noexcept { return isLetter(uint(ucs)); }
    bool isNumber() const noexcept { return isNumber(uint(ucs)); }
    bool isLetterOrNumber() const noexcept { return isLetterOrNumber(uint(ucs)); }
    bool isDigit() const noexcept { return isDigit(uint(ucs)); }
    bool isLower() const noexcept { return isLower(uint(ucs)); }
    bool isUpper() const noexcept { return isUpper(uint(ucs)); }
    bool isTitleCase() const noexcept { return isTitleCase(uint(ucs)); }

    constexpr bool isNonCharacter() const noexcept { return isNonCharacter(uint(ucs)); }
    constexpr bool isHighSurrogate() const noexcept { return isHighSurrogate(uint(ucs)); }
    constexpr bool isLowSurrogate() const noexcept { return isLowSurrogate(uint(ucs)); }
    constexpr bool isSurrogate() const noexcept { return isSurrogate(uint(ucs)); }

    static Category category(uint ucs4) noexcept;
    static Direction direction(uint ucs4) noexcept;
    static JoiningType joiningType(uint ucs4) noexcept;
    static Joining joining(uint ucs4) noexcept;
    static unsigned char combiningClass(uint ucs4) noexcept;
    static int digitValue(uint ucs4) noexcept;
    static bool hasMirrored(uint ucs4) noexcept;
    static uint mirroredChar(uint ucs4) noexcept;
    static Script script(uint ucs4) noexcept;
    static UnicodeVersion unicodeVersion(uint ucs4) noexcept;
    static Decomposition decompositionTag(uint ucs4) noexcept;
    // The single-step mapping; a null string when there is none.
    static ZString decomposition(uint ucs4);
    static uint toLower(uint ucs4) noexcept;
    static uint toUpper(uint ucs4) noexcept;
    static uint toTitleCase(uint ucs4) noexcept;
    static uint toCaseFolded(uint ucs4) noexcept;
    static constexpr UnicodeVersion currentUnicodeVersion() noexcept { return Unicode_6_2; }

    static bool isPrint(uint ucs4) noexcept;
    static bool isMark(uint ucs4) noexcept;
    static bool isPunct(uint ucs4) noexcept;
    static bool isSymbol(uint ucs4) noexcept;

    // ASCII is answered without the tables.
    static bool isSpace(uint ucs4) noexcept
    {
        return ucs4 == 0x20 || (ucs4 >= 0x09 && ucs4 <= 0x0d)
            || (ucs4 > 0x7f && (ucs4 == 0x85 || ucs4 == 0xa0 || isSpace_helper(ucs4)));
    }
    static bool isLetter(uint ucs4) noexcept
    {
        if (ucs4 < 0x80)
            return (ucs4 | 0x20) >= 'a' && (ucs4 | 0x20) <= 'z';
        return isLetter_helper(ucs4);
    }
    static bool isNumber(uint ucs4) noexcept
    {
        if (ucs4 < 0x80)
            return ucs4 >= '0' && ucs4 <= '9';
        return isNumber_helper(ucs4);
    }
    static bool isLetterOrNumber(uint ucs4) noexcept
    {
        if (ucs4 < 0x80)
            return ((ucs4 | 0x20) >= 'a' && (ucs4 | 0x20) <= 'z') || (ucs4 >= '0' && ucs4 <= '9');
        return isLetterOrNumber_helper(ucs4);
    }
    static bool isDigit(uint ucs4) noexcept
    {
        return (ucs4 >= '0' && ucs4 <= '9') || (ucs4 >= 0x80 && category(ucs4) == Number_DecimalDigit);
    }
    static bool isLower(uint ucs4) noexcept
    {
        return (ucs4 >= 'a' && ucs4 <= 'z') || (ucs4 >= 0x80 && category(ucs4) == Letter_Lowercase);
    }
    static bool isUpper(uint ucs4) noexcept
    {
        return (ucs4 >= 'A' && ucs4 <= 'Z') || (ucs4 >= 0x80 && category(ucs4) == Letter_Uppercase);
    }
    static bool isTitleCase(uint ucs4) noexcept
    {
        return ucs4 >= 0x80 && category(ucs4) == Letter_Titlecase;
    }

    static constexpr bool isNonCharacter(uint ucs4) noexcept
    {
        return ucs4 >= 0xfdd0 && (ucs4 <= 0xfdef || (ucs4 & 0xfffe) == 0xfffe);
    }
    static constexpr bool isHighSurrogate(uint ucs4) noexcept { return ucs4 >= 0xd800 && ucs4 <= 0xdbff; }
    static constexpr bool isLowSurrogate(uint ucs4) noexcept { return ucs4 >= 0xdc00 && ucs4 <= 0xdfff; }
    static constexpr bool isSurrogate(uint ucs4) noexcept { return ucs4 >= 0xd800 && ucs4 <= 0xdfff; }
    static constexpr bool requiresSurrogates(uint ucs4) noexcept { return ucs4 > 0xffff; }
    static constexpr uint surrogateToUcs4(ushort high, ushort low) noexcept
    {
        return (uint(high) << 10) + low - 0x35fdc00;
    }
    static constexpr uint surrogateToUcs4(ZChar high, ZChar low) noexcept
    {
        return surrogateToUcs4(high.ucs, low.ucs);
    }
    static constexpr ushort highSurrogate(uint ucs4) noexcept { return ushort((ucs4 >> 10) + 0xd7c0); }
    static constexpr ushort lowSurrogate(uint ucs4) noexcept { return ushort(ucs4 % 0x400 + 0xdc00); }

private:
    static bool isSpace_helper(uint ucs4) noexcept;
    static bool isLetter_helper(uint ucs4) noexcept;
    static bool isNumber_helper(uint ucs4) noexcept;
    static bool isLetterOrNumber_helper(uint ucs4) noexcept;

    ushort ucs;
};

Z_DECLARE_TYPEINFO(ZChar, Z_PLAIN_TYPE);

constexpr inline bool operator==(const ZChar &a, const ZChar &b) noexcept { return a.unicode() == b.unicode(); }
constexpr inline bool operator!=(const ZChar &a, const ZChar &b) noexcept { return a.unicode() != b.unicode(); }
constexpr inline bool operator<(const ZChar &a, const ZChar &b) noexcept { return a.unicode() < b.unicode(); }
constexpr inline bool operator<=(const ZChar &a, const ZChar &b) noexcept { return a.unicode() <= b.unicode(); }
constexpr inline bool operator>(const ZChar &a, const ZChar &b) noexcept { return a.unicode() > b.unicode(); }
constexpr inline bool operator>=(const ZChar &a, const ZChar &b) noexcept { return a.unicode() >= b.unicode(); }

class ZDataStream;
Z_CORE_EXPORT ZDataStream &operator<<(ZDataStream &out, ZChar chr);
Z_CORE_EXPORT ZDataStream &operator>>(ZDataStream &in, ZChar &chr);

#endif // ZCHAR_H
