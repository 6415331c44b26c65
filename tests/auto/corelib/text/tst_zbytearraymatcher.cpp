#include "corelib/text/zbytearraymatcher.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

int naiveIndexOf(const std::string &hay, const std::string &needle, int from)
{
    if (from < 0)
        from = 0;
    for (size_t i = size_t(from); i + needle.size() <= hay.size(); ++i) {
        if (hay.compare(i, needle.size(), needle) == 0)
            return int(i);
    }
    return -1;
}

} // namespace

TEST(ZByteArrayMatcher, MatchesNaiveSearchOnRandomHaystacks)
{
    std::mt19937 rng(1234);
    for (int round = 0; round < 3000; ++round) {
        // Small alphabets give many partial matches; long patterns exercise the
        // 255-byte limit of the table.
        const int alphabet = 1 + int(rng() % 4);
        const size_t hayLen = rng() % (round % 10 == 0 ? 1200 : 80);
        std::string hay(hayLen, 'a');
        for (char &c : hay)
            c = char('a' + rng() % unsigned(alphabet));
        size_t needleLen = rng() % 8;
        if (round % 50 == 0)
            needleLen = 250 + rng() % 20;
        std::string needle;
        if (!hay.empty() && needleLen <= hay.size() && rng() % 2) {
            needle = hay.substr(rng() % (hay.size() - needleLen + 1), needleLen);
        } else {
            needle.resize(needleLen);
            for (char &c : needle)
                c = char('a' + rng() % unsigned(alphabet));
        }
        const int from = int(rng() % (hay.size() + 3)) - 1;

        const ZByteArray hayBa(hay.data(), int(hay.size()));
        const ZByteArray needleBa(needle.data(), int(needle.size()));
        const ZByteArrayMatcher fromArray(needleBa);
        const ZByteArrayMatcher fromPointer(needle.data(), int(needle.size()));
        int expected = naiveIndexOf(hay, needle, from);
        if (needle.empty())
            expected = zMax(from, 0) <= int(hay.size()) ? zMax(from, 0) : -1;
        ASSERT_EQ(fromArray.indexIn(hayBa, from), expected) << "round " << round;
        ASSERT_EQ(fromPointer.indexIn(hay.data(), int(hay.size()), from), expected) << "round " << round;
    }
}

TEST(ZByteArrayMatcher, EdgeCases)
{
    const ZByteArrayMatcher abc(ZByteArray("abc"));
    EXPECT_EQ(abc.indexIn(ZByteArray("xyzabc"), 0), 3);
    EXPECT_EQ(abc.indexIn(ZByteArray("xyzabc"), 4), -1);
    EXPECT_EQ(abc.indexIn(ZByteArray("abcabc"), -5), 0);
    EXPECT_EQ(abc.indexIn(ZByteArray("ab"), 0), -1);

    const ZByteArrayMatcher empty;
    EXPECT_TRUE(empty.pattern().isEmpty());
    EXPECT_EQ(empty.indexIn(ZByteArray("abc"), 0), 0);
    EXPECT_EQ(empty.indexIn(ZByteArray("abc"), 3), 3);
    EXPECT_EQ(empty.indexIn(ZByteArray("abc"), 4), -1);
    EXPECT_EQ(empty.indexIn(ZByteArray("abc"), -2), 0);

    // Only the last 255 bytes of a long pattern are in the table.
    const std::string longPattern(300, 'q');
    const std::string hay = "xx" + std::string(299, 'q') + "x" + longPattern + "x";
    const ZByteArrayMatcher longMatcher(ZByteArray(longPattern.c_str()));
    EXPECT_EQ(longMatcher.indexIn(ZByteArray(hay.c_str()), 0), 302);

    // Bytes above 0x7f are table indices too.
    const ZByteArrayMatcher high(ZByteArray("\xff\x80"));
    EXPECT_EQ(high.indexIn(ZByteArray("a\x80\xff\xff\x80"), 0), 3);
}

TEST(ZByteArrayMatcher, PatternOwnership)
{
    char buffer[] = { 'a', 'b', 'c', 'd' };
    const ZByteArrayMatcher fromPointer(buffer, 3);
    const ZByteArray copied = fromPointer.pattern();
    EXPECT_EQ(copied, "abc");
    EXPECT_NE(copied.constData(), buffer);

    ZByteArray source("pattern");
    ZByteArrayMatcher fromArray(source);
    EXPECT_TRUE(fromArray.pattern().isSharedWith(source));
    source[0] = 'P'; // the matcher keeps its own copy of the old bytes
    EXPECT_EQ(fromArray.pattern(), "pattern");
    EXPECT_EQ(fromArray.indexIn(ZByteArray("a pattern"), 0), 2);

    ZByteArrayMatcher copy(fromArray);
    ZByteArrayMatcher assigned;
    assigned = fromArray;
    fromArray.setPattern(ZByteArray("other"));
    EXPECT_EQ(copy.indexIn(ZByteArray("xpattern"), 0), 1);
    EXPECT_EQ(assigned.indexIn(ZByteArray("xxpattern"), 0), 2);
    EXPECT_EQ(fromArray.indexIn(ZByteArray("another"), 0), 2);
    EXPECT_EQ(fromArray.pattern(), "other");
}
