#include "corelib/text/zchar.h"

#include "corelib/text/zstring.h"
#include "corelib/text/zunicodetables_p.h"

using ZUnicodeTables::properties;

namespace {

constexpr uint LastCodePoint = 0x10ffff;

// One-character case conversion: a mapping longer than one unit leaves c unchanged.
inline uint convertCase(uint c, int offset, bool special) noexcept
{
    if (!special)
        return c + offset;
    const unsigned short *seq = ZUnicodeTables::specialCaseTable + offset;
    return seq[0] == 1 ? seq[1] : c;
}

inline int category(uint c) noexcept
{
    return properties(c)->category;
}

} // namespace

ZChar::Category ZChar::category(uint ucs4) noexcept
{
    if (ucs4 > LastCodePoint)
        return Other_NotAssigned;
    return Category(::category(ucs4));
}

ZChar::Direction ZChar::direction(uint ucs4) noexcept
{
    if (ucs4 > LastCodePoint)
        return DirL;
    return Direction(properties(ucs4)->direction);
}

ZChar::JoiningType ZChar::joiningType(uint ucs4) noexcept
{
    if (ucs4 > LastCodePoint)
        return Joining_None;
    return JoiningType(properties(ucs4)->joiningType);
}

ZChar::Joining ZChar::joining(uint ucs4) noexcept
{
    switch (joiningType(ucs4)) {
    case Joining_Causing:
        return Center;
    case Joining_Dual:
        return Dual;
    case Joining_Right:
        return Right;
    case Joining_None:
    case Joining_Left:
    case Joining_Transparent:
        break;
    }
    return OtherJoining;
}

unsigned char ZChar::combiningClass(uint ucs4) noexcept
{
    if (ucs4 > LastCodePoint)
        return 0;
    return (unsigned char)properties(ucs4)->combiningClass;
}

int ZChar::digitValue(uint ucs4) noexcept
{
    if (ucs4 > LastCodePoint)
        return -1;
    return properties(ucs4)->digitValue;
}

bool ZChar::hasMirrored(uint ucs4) noexcept
{
    if (ucs4 > LastCodePoint)
        return false;
    return properties(ucs4)->mirrorOffset != 0;
}

uint ZChar::mirroredChar(uint ucs4) noexcept
{
    if (ucs4 > LastCodePoint)
        return ucs4;
    return ucs4 + properties(ucs4)->mirrorOffset;
}

ZChar::Script ZChar::script(uint ucs4) noexcept
{
    if (ucs4 > LastCodePoint)
        return Script_Unknown;
    return Script(properties(ucs4)->script);
}

ZChar::UnicodeVersion ZChar::unicodeVersion(uint ucs4) noexcept
{
    if (ucs4 > LastCodePoint)
        return Unicode_Unassigned;
    return UnicodeVersion(properties(ucs4)->unicodeVersion);
}

ZChar::Decomposition ZChar::decompositionTag(uint ucs4) noexcept
{
    if (ucs4 > LastCodePoint)
        return NoDecomposition;
    unsigned short buffer[3];
    int length;
    int tag;
    ZUnicodeTables::decomposition(ucs4, buffer, &length, &tag);
    return Decomposition(tag);
}

ZString ZChar::decomposition() const
{
    return decomposition(uint(ucs));
}

ZString ZChar::decomposition(uint ucs4)
{
    if (ucs4 > LastCodePoint)
        return ZString();
    unsigned short buffer[3];
    int length;
    int tag;
    const unsigned short *d = ZUnicodeTables::decomposition(ucs4, buffer, &length, &tag);
    if (!d || !length)
        return ZString();
    return ZString(reinterpret_cast<const ZChar *>(d), length);
}

uint ZChar::toLower(uint ucs4) noexcept
{
    if (ucs4 > LastCodePoint)
        return ucs4;
    const ZUnicodeTables::Properties *p = properties(ucs4);
    return convertCase(ucs4, p->lowerCaseOffset, p->caseSpecialFlags & ZUnicodeTables::LowerCaseSpecial);
}

uint ZChar::toUpper(uint ucs4) noexcept
{
    if (ucs4 > LastCodePoint)
        return ucs4;
    const ZUnicodeTables::Properties *p = properties(ucs4);
    return convertCase(ucs4, p->upperCaseOffset, p->caseSpecialFlags & ZUnicodeTables::UpperCaseSpecial);
}

uint ZChar::toTitleCase(uint ucs4) noexcept
{
    if (ucs4 > LastCodePoint)
        return ucs4;
    const ZUnicodeTables::Properties *p = properties(ucs4);
    return convertCase(ucs4, p->titleCaseOffset, p->caseSpecialFlags & ZUnicodeTables::TitleCaseSpecial);
}

uint ZChar::toCaseFolded(uint ucs4) noexcept
{
    if (ucs4 > LastCodePoint)
        return ucs4;
    return ZUnicodeTables::foldCase(ucs4);
}

bool ZChar::isPrint(uint ucs4) noexcept
{
    if (ucs4 > LastCodePoint)
        return false;
    const int c = ::category(ucs4);
    return c < Other_Control || c > Other_NotAssigned;
}

bool ZChar::isMark(uint ucs4) noexcept
{
    if (ucs4 > LastCodePoint)
        return false;
    return ::category(ucs4) <= Mark_Enclosing;
}

bool ZChar::isPunct(uint ucs4) noexcept
{
    if (ucs4 > LastCodePoint)
        return false;
    const int c = ::category(ucs4);
    return c >= Punctuation_Connector && c <= Punctuation_Other;
}

bool ZChar::isSymbol(uint ucs4) noexcept
{
    if (ucs4 > LastCodePoint)
        return false;
    return ::category(ucs4) >= Symbol_Math;
}

bool ZChar::isSpace_helper(uint ucs4) noexcept
{
    if (ucs4 > LastCodePoint)
        return false;
    const int c = ::category(ucs4);
    return c >= Separator_Space && c <= Separator_Paragraph;
}

bool ZChar::isLetter_helper(uint ucs4) noexcept
{
    if (ucs4 > LastCodePoint)
        return false;
    const int c = ::category(ucs4);
    return c >= Letter_Uppercase && c <= Letter_Other;
}

bool ZChar::isNumber_helper(uint ucs4) noexcept
{
    if (ucs4 > LastCodePoint)
        return false;
    const int c = ::category(ucs4);
    return c >= Number_DecimalDigit && c <= Number_Other;
}

bool ZChar::isLetterOrNumber_helper(uint ucs4) noexcept
{
    if (ucs4 > LastCodePoint)
        return false;
    const int c = ::category(ucs4);
    return (c >= Letter_Uppercase && c <= Letter_Other) || (c >= Number_DecimalDigit && c <= Number_Other);
}

namespace ZUnicodeTables {

const unsigned short *decomposition(uint c, unsigned short buffer[3], int *length, int *tag) noexcept
{
    constexpr uint SBase = 0xac00, LBase = 0x1100, VBase = 0x1161, TBase = 0x11a7;
    constexpr uint TCount = 28, NCount = 588, SCount = 11172;
    if (c - SBase < SCount) {
        const uint s = c - SBase;
        buffer[0] = ushort(LBase + s / NCount);
        buffer[1] = ushort(VBase + (s % NCount) / TCount);
        buffer[2] = ushort(TBase + s % TCount);
        *length = s % TCount ? 3 : 2;
        *tag = ZChar::Canonical;
        return buffer;
    }

    uint entry = NoDecomposition;
    if (c < DecompositionSmallLimit)
        entry = decompositionTrie[decompositionTrie[c >> 4] + (c & 0xf)];
    else if (c < DecompositionLimit)
        entry = decompositionTrie[decompositionTrie[((c - DecompositionSmallLimit) >> 8) + DecompositionSmallBlocks]
                                  + (c & 0xff)];
    if (entry == NoDecomposition) {
        *length = 0;
        *tag = ZChar::NoDecomposition;
        return nullptr;
    }
    const unsigned short *header = decompositionTable + entry;
    *tag = *header & 0xff;
    *length = *header >> 8;
    return header + 1;
}

} // namespace ZUnicodeTables

void widenLatin1(ZChar *dst, const char *src, zsizetype length) noexcept
{
    for (zsizetype i = 0; i < length; ++i)
        dst[i] = ZChar(uchar(src[i]));
}
