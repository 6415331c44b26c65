#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

namespace {

int sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

} // namespace

TEST(ZByteArrayString, SearchForStringUsesItsUtf8Form)
{
    const ZByteArray ba("gr\xC3\xBC\xC3\x9F" "e gr\xC3\xBC\xC3\x9F" "e");
    const ZString word = ZString::fromUtf8("gr\xC3\xBC\xC3\x9F");
    EXPECT_EQ(ba.indexOf(word), 0);
    EXPECT_EQ(ba.indexOf(word, 1), 8);
    EXPECT_EQ(ba.lastIndexOf(word), 8);
    EXPECT_EQ(ba.lastIndexOf(word, 7), 0);
    EXPECT_EQ(ba.indexOf(ZString::fromUtf8("\xC3\x9F" "e")), 4);
    EXPECT_EQ(ba.indexOf(ZString("x")), -1);
    EXPECT_EQ(ba.indexOf(ZString(), 7), 7);
    EXPECT_EQ(ba.lastIndexOf(ZString(), -1), ba.size());
}

TEST(ZByteArrayString, OrderingFollowsDecodedText)
{
    EXPECT_TRUE(ZByteArray("abc") < ZString("abd"));
    EXPECT_FALSE(ZByteArray("abd") < ZString("abc"));

    std::mt19937 rng(3);
    const char *pieces[] = {"a", "b", "\xC3\xA4", "\xE2\x82\xAC", "\xF0\x90\x90\x80", "\xFF", "\xC3"};
    for (int round = 0; round < 500; ++round) {
        std::string bytes, other;
        for (int i = int(rng() % 4); i > 0; --i)
            bytes += pieces[rng() % 7];
        for (int i = int(rng() % 4); i > 0; --i)
            other += pieces[rng() % 7];
        const ZByteArray ba(bytes.data(), int(bytes.size()));
        const ZString s = ZString::fromUtf8(other.data(), int(other.size()));
        const int expected = sign(ZString::fromUtf8(bytes.data(), int(bytes.size())).compare(s));
        SCOPED_TRACE(round);
        EXPECT_EQ(ba == s, expected == 0);
        EXPECT_EQ(ba != s, expected != 0);
        EXPECT_EQ(ba < s, expected < 0);
        EXPECT_EQ(ba <= s, expected <= 0);
        EXPECT_EQ(ba > s, expected > 0);
        EXPECT_EQ(ba >= s, expected >= 0);
    }
    // Only the bytes before the first zero byte take part; null and empty are equal.
    EXPECT_TRUE(ZByteArray("ab\0zz", 5) == ZString("ab"));
    EXPECT_TRUE(ZByteArray() == ZString(""));
    EXPECT_TRUE(ZByteArray("") == ZString());
}

TEST(ZByteArrayString, CStringComparisons)
{
    struct Case { const char *a; const char *b; int expected; };
    const Case cases[] = {
        {nullptr, "", -1}, {"", nullptr, 1}, {nullptr, nullptr, 0},
        {"ABC", "abc", 0}, {"abc", "ABD", 'c' - 'd'}, {"ab", "abc", -'c'}, {"abc", "AB", 'c'},
        {"\xC4", "\xE4", 0}, {"\xDF", "\xFF", 0xDF - 0xFF}, {"\xE9t\xE9", "\xC9T\xC9", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.a ? c.a : "(null)");
        EXPECT_EQ(zstricmp(c.a, c.b), c.expected);
        EXPECT_EQ(zstrnicmp(c.a, c.b, 10), c.expected);
        if (c.a && c.b) {
            EXPECT_EQ(sign(zstrcmp(c.a, c.b)), sign(std::strcmp(c.a, c.b)));
        }
    }
    EXPECT_EQ(zstrcmp(nullptr, ""), -1);
    EXPECT_EQ(zstrcmp("", nullptr), 1);
    EXPECT_EQ(zstrcmp(static_cast<const char *>(nullptr), static_cast<const char *>(nullptr)), 0);
    EXPECT_EQ(zstrnicmp("abcX", "ABCy", 3), 0);
    EXPECT_NE(zstrnicmp("abcX", "ABCy", 4), 0);
    EXPECT_EQ(zstrnicmp("a", "b", 0), 0);
    EXPECT_EQ(zstrnicmp("ab", "AB", 100), 0);
}

TEST(ZByteArrayString, CStringCopies)
{
    EXPECT_EQ(zstrdup(nullptr), nullptr);
    const std::unique_ptr<char[]> dup(zstrdup("hello"));
    ASSERT_NE(dup.get(), nullptr);
    EXPECT_STREQ(dup.get(), "hello");

    char buf[8];
    EXPECT_EQ(zstrcpy(buf, nullptr), nullptr);
    EXPECT_EQ(zstrcpy(buf, "abc"), buf);
    EXPECT_STREQ(buf, "abc");

    // zstrncpy keeps at most len - 1 bytes and always terminates at len - 1.
    struct Case { const char *src; uint len; const char *expected; };
    const Case cases[] = {{"abcdef", 4, "abc"}, {"ab", 4, "ab"}, {"abc", 4, "abc"}, {"abc", 1, ""}};
    for (const Case &c : cases) {
        char out[8];
        std::memset(out, 'X', sizeof(out));
        EXPECT_EQ(zstrncpy(out, c.src, c.len), out);
        EXPECT_STREQ(out, c.expected);
        EXPECT_EQ(out[c.len - 1], '\0');
        EXPECT_EQ(out[c.len], 'X') << "wrote past the destination";
    }
    char untouched[2] = {'Q', 'R'};
    EXPECT_EQ(zstrncpy(untouched, "abc", 0), untouched);
    EXPECT_EQ(untouched[0], 'Q');
    EXPECT_EQ(zstrncpy(nullptr, "abc", 3), nullptr);
    EXPECT_EQ(zstrncpy(buf, nullptr, 3), nullptr);
}
