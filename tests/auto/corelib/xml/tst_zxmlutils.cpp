#include "corelib/xml/zxmlutils_p.h"

#include <gtest/gtest.h>

namespace {

ZChar u(ushort c)
{
    return ZChar(c);
}

TEST(ZXmlUtils, IsChar)
{
    for (ushort c : std::initializer_list<ushort>{0x0, 0x8, 0xb, 0xc, 0xe, 0x1f, 0xd800, 0xdbff, 0xdc00, 0xdfff, 0xfffe, 0xffff})
        EXPECT_FALSE(ZXmlUtils::isChar(u(c))) << std::hex << c;
    for (ushort c : std::initializer_list<ushort>{0x9, 0xa, 0xd, 0x20, 0xd7ff, 0xe000, 0xfffd})
        EXPECT_TRUE(ZXmlUtils::isChar(u(c))) << std::hex << c;
}

TEST(ZXmlUtils, LettersAndNameCharacters)
{
    for (ushort c : std::initializer_list<ushort>{0x41, 0xc0, 0x3007, 0x4e00, 0x9fa5, 0xac00, 0xd7a3, 0x1ff6, 0x1ffc, 0x212e})
        EXPECT_TRUE(ZXmlUtils::isLetter(u(c))) << std::hex << c;
    for (ushort c : std::initializer_list<ushort>{0xd7, 0xf7, 0x30, 0x5f, 0x40, 0x5b, 0x60, 0x7b, 0xd7a4, 0x3006, 0x9fa6, 0x1ffd})
        EXPECT_FALSE(ZXmlUtils::isLetter(u(c))) << std::hex << c;
    for (ushort c : std::initializer_list<ushort>{ushort('.'), ushort('-'), ushort('_'), ushort(':'), ushort(0x30), 0x39, 0x300, 0x345, 0xb7, 0x309a, 0x0f29, 0x30fe, 0x09be, 0x09bf})
        EXPECT_TRUE(ZXmlUtils::isNameChar(u(c))) << std::hex << c;
    for (ushort c : std::initializer_list<ushort>{ushort(0x20), ushort('/'), ushort(0xd7), ushort(0x2f), ushort(0x3b), 0x346, 0x30ff, 0x0f2a})
        EXPECT_FALSE(ZXmlUtils::isNameChar(u(c))) << std::hex << c;
}

TEST(ZXmlUtils, EncodingNames)
{
    for (const char *s : {"UTF-8", "ISO-8859-1", "a.b_c", "x"})
        EXPECT_TRUE(ZXmlUtils::isEncName(ZString::fromLatin1(s))) << s;
    for (const char *s : {"", "1abc", "UTF 8", "UTF-8 ", " UTF-8", "a+b"})
        EXPECT_FALSE(ZXmlUtils::isEncName(ZString::fromLatin1(s))) << s;
}

TEST(ZXmlUtils, PublicIdentifiers)
{
    EXPECT_TRUE(ZXmlUtils::isPublicID(ZString()));
    EXPECT_TRUE(ZXmlUtils::isPublicID(ZString::fromLatin1("-//W3C//DTD XHTML 1.0//EN a'()+,./:=?;!*#@$_%\r\n")));
    for (const char *s : {"a\tb", "a\"b", "a&b", "a<b", "a>b", "a[b"})
        EXPECT_FALSE(ZXmlUtils::isPublicID(ZString::fromLatin1(s))) << s;
}

TEST(ZXmlUtils, NCNames)
{
    for (const char *s : {"_x", "a.b-c9d", "abc", "\xC3\xA9t\xC3\xA9"})
        EXPECT_TRUE(ZXmlUtils::isNCName(ZString::fromUtf8(s))) << s;
    for (const char *s : {"", ":a", "a:b", "a:", "1a", "-a", ".a", "a b", "a$"})
        EXPECT_FALSE(ZXmlUtils::isNCName(ZString::fromUtf8(s))) << s;
    // a reference to part of a string
    const ZString whole = ZString::fromLatin1("p:local");
    EXPECT_TRUE(ZXmlUtils::isNCName(ZStringRef(&whole, 2, 5)));
    EXPECT_FALSE(ZXmlUtils::isNCName(ZStringRef(&whole, 1, 6)));
}

} // namespace
