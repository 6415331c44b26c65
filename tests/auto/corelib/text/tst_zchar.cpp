#include "corelib/text/zchar.h"
#include "corelib/text/zunicodetables_p.h"

#include <gtest/gtest.h>

namespace {

// Reports only failures: a trace object per code point is slow under the sanitizers.
#define CHECK_CP(c, actual, expected) \
    do { \
        if (!((actual) == (expected))) { \
            ADD_FAILURE() << std::hex << "U+" << (c) << ": " #actual " is " << (actual) \
                          << ", expected " << (expected); \
            return; \
        } \
    } while (false)

TEST(ZChar, ConstructionAndPlainAccess)
{
    EXPECT_TRUE(ZChar().isNull());
    EXPECT_EQ(ZChar(ushort(0x1234)).unicode(), 0x1234);
    EXPECT_EQ(ZChar(short(-1)).unicode(), 0xffff);
    EXPECT_EQ(ZChar(0x12345u).unicode(), 0x2345);
    EXPECT_EQ(ZChar(-2).unicode(), 0xfffe);
    EXPECT_EQ(ZChar(char(0xe9)).unicode(), 0xe9); // a char is Latin-1, never sign-extended
    EXPECT_EQ(ZChar(uchar(0xff)).unicode(), 0xff);
    EXPECT_EQ(ZChar(uchar(0x34), uchar(0x12)).unicode(), 0x1234);
    EXPECT_EQ(ZChar(ZChar::ReplacementCharacter).unicode(), 0xfffd);

    ZChar c(ushort(0x1234));
    EXPECT_EQ(c.row(), 0x12);
    EXPECT_EQ(c.cell(), 0x34);
    c.setRow(0xab);
    EXPECT_EQ(c.unicode(), 0xab34);
    c.setCell(0xcd);
    EXPECT_EQ(c.unicode(), 0xabcd);
    c.unicode() = 0x41;
    EXPECT_EQ(c, ZChar('A'));
    EXPECT_LT(ZChar('A'), ZChar('B'));

    EXPECT_EQ(ZChar(ushort(0x110)).toLatin1(), '\0');
    EXPECT_EQ(ZChar(ushort(0xff)).toLatin1(), char(0xff));
    EXPECT_EQ(ZChar('x').toAscii(), 'x');
    EXPECT_EQ(ZChar::fromLatin1(char(0xe9)).unicode(), 0xe9);
    EXPECT_EQ(ZChar::fromAscii('q').unicode(), 'q');
}

TEST(ZChar, AnswersAboveTheLastCodePoint)
{
    for (uint c : {0x110000u, 0x7fffffffu, 0xffffffffu}) {
        EXPECT_EQ(ZChar::category(c), ZChar::Other_NotAssigned);
        EXPECT_EQ(ZChar::direction(c), ZChar::DirL);
        EXPECT_EQ(ZChar::joiningType(c), ZChar::Joining_None);
        EXPECT_EQ(ZChar::joining(c), ZChar::OtherJoining);
        EXPECT_EQ(ZChar::combiningClass(c), 0);
        EXPECT_EQ(ZChar::digitValue(c), -1);
        EXPECT_FALSE(ZChar::hasMirrored(c));
        EXPECT_EQ(ZChar::mirroredChar(c), c);
        EXPECT_EQ(ZChar::script(c), ZChar::Script_Unknown);
        EXPECT_EQ(ZChar::unicodeVersion(c), ZChar::Unicode_Unassigned);
        EXPECT_EQ(ZChar::toLower(c), c);
        EXPECT_EQ(ZChar::toUpper(c), c);
        EXPECT_EQ(ZChar::toTitleCase(c), c);
        EXPECT_EQ(ZChar::toCaseFolded(c), c);
        EXPECT_EQ(ZChar::decompositionTag(c), ZChar::NoDecomposition);
        EXPECT_FALSE(ZChar::isPrint(c));
        EXPECT_FALSE(ZChar::isMark(c));
        EXPECT_FALSE(ZChar::isPunct(c));
        EXPECT_FALSE(ZChar::isSymbol(c));
        EXPECT_FALSE(ZChar::isSpace(c));
        EXPECT_FALSE(ZChar::isLetter(c));
        EXPECT_FALSE(ZChar::isNumber(c));
        EXPECT_FALSE(ZChar::isLetterOrNumber(c));
        EXPECT_FALSE(ZChar::isDigit(c));
        EXPECT_FALSE(ZChar::isLower(c));
        EXPECT_FALSE(ZChar::isUpper(c));
        EXPECT_FALSE(ZChar::isTitleCase(c));
    }
}

// The classification tests against their definitions over the categories, for every
// code point; the ASCII fast paths must agree with the tables except where stated.
TEST(ZChar, ClassificationOfEveryCodePoint)
{
    for (uint c = 0; c <= 0x10ffff; ++c) {
        const int cat = ZChar::category(c);
        CHECK_CP(c, ZChar::isPrint(c), cat < 9 || cat > 13);
        CHECK_CP(c, ZChar::isMark(c), cat <= 2);
        CHECK_CP(c, ZChar::isPunct(c), cat >= 19 && cat <= 25);
        CHECK_CP(c, ZChar::isSymbol(c), cat >= 26);
        const bool space = c == 0x85 || (c >= 0x09 && c <= 0x0d) || (cat >= 6 && cat <= 8);
        CHECK_CP(c, ZChar::isSpace(c), space);
        CHECK_CP(c, ZChar::isLetter(c), cat >= 14 && cat <= 18);
        CHECK_CP(c, ZChar::isNumber(c), cat >= 3 && cat <= 5);
        CHECK_CP(c, ZChar::isLetterOrNumber(c), (cat >= 14 && cat <= 18) || (cat >= 3 && cat <= 5));
        CHECK_CP(c, ZChar::isDigit(c), cat == ZChar::Number_DecimalDigit);
        CHECK_CP(c, ZChar::isLower(c), cat == ZChar::Letter_Lowercase);
        CHECK_CP(c, ZChar::isUpper(c), cat == ZChar::Letter_Uppercase);
        CHECK_CP(c, ZChar::isTitleCase(c), cat == ZChar::Letter_Titlecase);
        const ZChar::JoiningType jt = ZChar::joiningType(c);
        const ZChar::Joining expected = jt == ZChar::Joining_Causing ? ZChar::Center
            : jt == ZChar::Joining_Dual                              ? ZChar::Dual
            : jt == ZChar::Joining_Right                             ? ZChar::Right
                                                                     : ZChar::OtherJoining;
        CHECK_CP(c, ZChar::joining(c), expected);
    }
    EXPECT_TRUE(ZChar::isSpace(0x85u));
    EXPECT_TRUE(ZChar::isSpace(0xa0u));
    EXPECT_FALSE(ZChar::isSpace(0x1cu)); // Unicode calls it a separator (B), not a space
    EXPECT_TRUE(ZChar::isSpace(0x3000u));
    EXPECT_EQ(ZChar::category(0x85u), ZChar::Other_Control);
}

// Each member asks the static function with the unit itself.
TEST(ZChar, MembersMatchStaticQueriesForEveryUnit)
{
    for (uint u = 0; u <= 0xffff; ++u) {
        const ZChar c{ushort(u)};
        CHECK_CP(u, c.category(), ZChar::category(u));
        CHECK_CP(u, c.direction(), ZChar::direction(u));
        CHECK_CP(u, c.joining(), ZChar::joining(u));
        CHECK_CP(u, c.combiningClass(), ZChar::combiningClass(u));
        CHECK_CP(u, c.digitValue(), ZChar::digitValue(u));
        CHECK_CP(u, c.mirroredChar().unicode(), ZChar::mirroredChar(u));
        CHECK_CP(u, c.script(), ZChar::script(u));
        CHECK_CP(u, c.toLower().unicode(), ZChar::toLower(u));
        CHECK_CP(u, c.toUpper().unicode(), ZChar::toUpper(u));
        CHECK_CP(u, c.toTitleCase().unicode(), ZChar::toTitleCase(u));
        CHECK_CP(u, c.toCaseFolded().unicode(), ZChar::toCaseFolded(u));
        CHECK_CP(u, c.isSpace(), ZChar::isSpace(u));
        CHECK_CP(u, c.isLetterOrNumber(), ZChar::isLetterOrNumber(u));
    }
    EXPECT_EQ(ZChar(ushort(0xd800)).category(), ZChar::Other_Surrogate);
    EXPECT_EQ(ZChar('(').mirroredChar(), ZChar(')'));
    EXPECT_TRUE(ZChar('(').hasMirrored());
    EXPECT_EQ(ZChar('a').toUpper(), ZChar('A'));
}

TEST(ZChar, PropertyValues)
{
    EXPECT_EQ(ZChar::category(0x378u), ZChar::Other_NotAssigned);
    EXPECT_EQ(ZChar::category(0xe000u), ZChar::Other_PrivateUse);
    EXPECT_EQ(ZChar::category(0x10fffdu), ZChar::Other_PrivateUse);
    EXPECT_EQ(ZChar::direction(0x5d0u), ZChar::DirR);
    EXPECT_EQ(ZChar::direction(0x590u), ZChar::DirR);  // unassigned Hebrew block
    EXPECT_EQ(ZChar::direction(0x8a1u), ZChar::DirAL); // unassigned Arabic block
    EXPECT_EQ(ZChar::direction(0xfdd0u), ZChar::DirBN); // noncharacter
    EXPECT_EQ(ZChar::direction(0x2066u), ZChar::DirLRI);
    EXPECT_EQ(ZChar::joiningType(0x628u), ZChar::Joining_Dual);
    EXPECT_EQ(ZChar::joining(0x627u), ZChar::Right);
    EXPECT_EQ(ZChar::joining(0x640u), ZChar::Center);
    EXPECT_EQ(ZChar::joiningType(0x300u), ZChar::Joining_Transparent);
    EXPECT_EQ(ZChar::digitValue(0x39u), 9);
    EXPECT_EQ(ZChar::digitValue(0x663u), 3);
    EXPECT_EQ(ZChar::digitValue(0xb2u), 2); // superscript two carries a digit value
    EXPECT_EQ(ZChar::digitValue(0x41u), -1);
    EXPECT_EQ(ZChar::digitValue(0x2155u), -1); // a fraction is no digit
    EXPECT_EQ(ZChar::combiningClass(0x301u), 230);
    EXPECT_EQ(ZChar::unicodeVersion(0x61cu), ZChar::Unicode_6_3);
    EXPECT_EQ(ZChar::currentUnicodeVersion(), ZChar::Unicode_6_2);
    EXPECT_EQ(ZChar::unicodeVersion(0x41u), ZChar::Unicode_1_1);
    EXPECT_EQ(ZChar::unicodeVersion(0x378u), ZChar::Unicode_Unassigned);
    EXPECT_EQ(ZChar::toUpper(0xdfu), 0xdfu);
    EXPECT_EQ(ZChar::toUpper(0x265u), 0xa78du);
    EXPECT_EQ(ZChar::decompositionTag(0xac00u), ZChar::Canonical);
    EXPECT_EQ(ZChar::decompositionTag(0xfb01u), ZChar::Compat);
    EXPECT_EQ(ZChar::decompositionTag(0x41u), ZChar::NoDecomposition);

    ushort buffer[3];
    int length, tag;
    const ushort *units = ZUnicodeTables::decomposition(0x1d15eu, buffer, &length, &tag);
    ASSERT_EQ(length, 4);
    EXPECT_EQ(tag, ZChar::Canonical);
    EXPECT_EQ(ZChar::surrogateToUcs4(units[0], units[1]), 0x1d157u);
    EXPECT_EQ(ZChar::surrogateToUcs4(units[2], units[3]), 0x1d165u);
    units = ZUnicodeTables::decomposition(0xac01u, buffer, &length, &tag);
    ASSERT_EQ(length, 3);
    EXPECT_EQ(units[0], 0x1100);
    EXPECT_EQ(units[1], 0x1161);
    EXPECT_EQ(units[2], 0x11a8);
}

TEST(ZChar, SurrogatesAndNonCharacters)
{
    EXPECT_EQ(ZChar::surrogateToUcs4(ushort(0xd800), ushort(0xdc00)), 0x10000u);
    EXPECT_EQ(ZChar::surrogateToUcs4(ZChar(ushort(0xdbff)), ZChar(ushort(0xdfff))), 0x10ffffu);
    EXPECT_EQ(ZChar::highSurrogate(0x10000), 0xd800);
    EXPECT_EQ(ZChar::lowSurrogate(0x10000), 0xdc00);
    for (uint c = 0x10000; c <= 0x10ffff; c += 0x3ff) {
        ASSERT_TRUE(ZChar::isHighSurrogate(ZChar::highSurrogate(c)));
        ASSERT_TRUE(ZChar::isLowSurrogate(ZChar::lowSurrogate(c)));
        ASSERT_EQ(ZChar::surrogateToUcs4(ZChar::highSurrogate(c), ZChar::lowSurrogate(c)), c);
    }
    EXPECT_TRUE(ZChar::requiresSurrogates(0x10000));
    EXPECT_FALSE(ZChar::requiresSurrogates(0xffff));
    EXPECT_FALSE(ZChar::isSurrogate(0xd7ff));
    EXPECT_TRUE(ZChar::isSurrogate(0xdfff));
    EXPECT_FALSE(ZChar::isHighSurrogate(0xdc00));
    EXPECT_TRUE(ZChar(ushort(0xdbff)).isHighSurrogate());
    EXPECT_TRUE(ZChar::isNonCharacter(0xfdd0));
    EXPECT_TRUE(ZChar::isNonCharacter(0xfdef));
    EXPECT_FALSE(ZChar::isNonCharacter(0xfdf0));
    EXPECT_TRUE(ZChar::isNonCharacter(0xfffe));
    EXPECT_TRUE(ZChar::isNonCharacter(0x1fffe));
    EXPECT_TRUE(ZChar::isNonCharacter(0x10ffff));
    EXPECT_FALSE(ZChar::isNonCharacter(0x10fffd));
}

TEST(ZChar, WidenLatin1)
{
    const char src[] = "a\xe9\xff\x80z";
    ZChar dst[6] = {ZChar('#'), ZChar('#'), ZChar('#'), ZChar('#'), ZChar('#'), ZChar('#')};
    widenLatin1(dst, src, 5);
    const ushort expected[] = {'a', 0xe9, 0xff, 0x80, 'z', '#'};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(dst[i].unicode(), expected[i]) << i;
}

} // namespace
