#include "corelib/text/zregularexpression.h"
#include "corelib/text/zstring.h"
#include "corelib/text/zstringlist.h"
#include "shared/debugcapture.h"
#include "tst_zregularexpression_oracle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace RegexOracle;

namespace {

typedef ZRegularExpression RE;

std::vector<std::string> texts(const ZStringList &list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.size(); ++i)
        out.push_back(utf8(list.at(i)));
    return out;
}

TEST(ZStringRegularExpression, Searches)
{
    const struct
    {
        const char *subject;
        const char *pattern;
        int from;
        int indexOf;
        int lastIndexOf;
    } rows[] = {
        {"abcabc", "b", 0, 1, -1},
        {"abcabc", "b", 2, 4, 1},
        {"abcabc", "b", -2, 4, 4},
        {"abcabc", "b", -3, 4, 1},
        {"abcabc", "z", 0, -1, -1},
        {"abcabc", "x*", 6, 6, 6},
        {"abcabc", "c$", 0, 5, -1},
        {"", "x*", 0, 0, 0},
        {"aaa", "aa", -1, -1, 0}, // the walk's matches do not overlap
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.subject) + " / " + row.pattern + " / " + std::to_string(row.from));
        const ZString s(row.subject);
        const RE re(row.pattern);
        EXPECT_EQ(s.indexOf(re, row.from), row.indexOf);
        EXPECT_EQ(s.lastIndexOf(re, row.from), row.lastIndexOf);
    }

    EXPECT_EQ(ZString("abcabc").lastIndexOf(RE("b")), 4);
    EXPECT_TRUE(ZString("hello world").contains(RE("o\\sw")));
    EXPECT_FALSE(ZString("hello world").contains(RE("O\\sW")));
    ZRegularExpressionMatch m;
    EXPECT_TRUE(ZString("key=value").contains(RE("(\\w+)=(\\w+)"), &m));
    EXPECT_EQ(m.captured(2), ZString("value"));
    ZRegularExpressionMatch untouched = RE("q").match(ZString("q"));
    EXPECT_FALSE(ZString("abc").contains(RE("z"), &untouched));
    EXPECT_EQ(untouched.captured(), ZString("q"));
    EXPECT_TRUE(ZString("abc").contains(RE("b"), nullptr));
}

TEST(ZStringRegularExpression, CountOverlaps)
{
    const struct
    {
        const char *subject;
        const char *pattern;
        int count;
    } rows[] = {
        {"aaaa", "aa", 3}, {"banana", "ana", 2}, {"abc", "x*", 3}, {"", "x*", 0}, {"abc", "z", 0}, {"a.b.c", "\\.", 2},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.subject) + " / " + row.pattern);
        EXPECT_EQ(ZString(row.subject).count(RE(row.pattern)), row.count);
    }
}

TEST(ZStringRegularExpression, ReplaceWithBackReferences)
{
    const struct
    {
        const char *subject;
        const char *pattern;
        const char *after;
        const char *result;
    } rows[] = {
        {"a1b22c333", "\\d+", "#", "a#b#c#"},
        {"a1b22c333", "\\d", "", "abc"},
        {"John Smith", "(\\w+) (\\w+)", "\\2, \\1", "Smith, John"},
        {"abc", "(b)", "[\\1\\1]", "a[bb]c"},
        {"abc", "(b)", "\\2\\0\\", "a\\2\\0\\c"}, // not groups: kept literally
        {"abcdefghijk", "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)", "\\11-\\10-\\1", "k-j-a"},
        {"abcdefghij", "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)", "\\11", "a1"}, // no group 11: \1 then 1
        {"ab", "(x)?b", "[\\1]", "a[]"},
        {"abc", "x*", "-", "-a-b-c-"},
        {"", "x*", "-", "-"},
        {"", "y", "-", ""},
        {"aaa", "a", "aa", "aaaaaa"},
        {"xyz", "z", "\\1", "xy\\1"}, // no groups at all
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.subject) + " / " + row.pattern + " / " + row.after);
        ZString s(row.subject);
        EXPECT_EQ(&s.replace(RE(row.pattern), ZString(row.after)), &s);
        EXPECT_EQ(utf8(s), row.result);
    }

    // The replacement may be the string itself: it is taken as it was before the call.
    ZString self("ab");
    self.replace(RE("b"), self);
    EXPECT_EQ(utf8(self), "aab");

    // A shared copy is not changed.
    const ZString original("a-b");
    ZString copy = original;
    copy.remove(RE("-"));
    EXPECT_EQ(utf8(copy), "ab");
    EXPECT_EQ(utf8(original), "a-b");
}

TEST(ZStringRegularExpression, ReplaceCopiesNoUnitTwiceWhenAMatchEndsBeforeItStarts)
{
    ZString s("xxabyab");
    s.replace(RE("(?=ab\\K)"), ZString("-"));
    EXPECT_EQ(utf8(s), "xxab-yab-");
}

TEST(ZStringRegularExpression, Section)
{
    const ZString s("forename,middlename,surname,phone");
    const RE sep(",");
    EXPECT_EQ(utf8(s.section(sep, 2, 2)), "surname");
    EXPECT_EQ(utf8(s.section(sep, -3, -2)), "middlename,surname");
    EXPECT_EQ(utf8(s.section(sep, 1, 1, ZString::KeepLeadingSeparator)), ",middlename");
    EXPECT_EQ(utf8(s.section(sep, 1, 1, ZString::KeepTrailingSeparator)), "middlename,");

    const ZString data("aXXbxxc");
    EXPECT_EQ(utf8(data.section(RE("x+"), 1, 1)), "c");
    EXPECT_EQ(utf8(data.section(RE("x+"), 1, 1, ZString::IgnoreSeparatorCase)), "b");
    // Multi-unit separators are dropped whole from the first field only.
    EXPECT_EQ(utf8(ZString("a::b::c").section(RE("::"), 1, 2)), "b::c");
    EXPECT_EQ(utf8(ZString(",,a,,b").section(RE(","), 1, 1, ZString::SkipEmptySections)), "b");
    EXPECT_EQ(utf8(ZString("a,b").section(RE(","), 5, 6)), "<null>");
}

TEST(ZStringRegularExpression, Split)
{
    const struct
    {
        const char *subject;
        const char *pattern;
        std::vector<std::string> keep;
        std::vector<std::string> drop;
    } rows[] = {
        {"a,b,,c", ",", {"a", "b", "", "c"}, {"a", "b", "c"}},
        {",a,", ",", {"", "a", ""}, {"a"}},
        {"a1b22c", "\\d+", {"a", "b", "c"}, {"a", "b", "c"}},
        {"abc", "", {"", "a", "b", "c", ""}, {"a", "b", "c"}},
        {"ab", "x*", {"", "a", "b", ""}, {"a", "b"}},
        {"", ",", {""}, {}},
        {"one  two", "\\s", {"one", "", "two"}, {"one", "two"}},
        // \K in a lookahead puts the match start after its end: segments never overlap.
        {"xxab", "(?=ab\\K)", {"xxab", ""}, {"xxab"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.subject) + " / " + row.pattern);
        const ZString s(row.subject);
        EXPECT_EQ(texts(s.split(RE(row.pattern))), row.keep);
        EXPECT_EQ(texts(s.split(RE(row.pattern), ZString::DropEmptySegments)), row.drop);
    }
    // Surrogate pairs are never cut.
    const ZStringList parts = zs(u"\xD83D\xDE00\xD83D\xDE01").split(RE(""), ZString::DropEmptySegments);
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts.at(0), zs(u"\xD83D\xDE00"));
}

TEST(ZStringRegularExpression, InvalidExpressionWarnsAndGivesNeutralResults)
{
    const RE bad("(");
    ZString s("abc");
    ZoTest::DebugCapture capture;
    ZRegularExpressionMatch m;
    EXPECT_EQ(s.indexOf(bad), -1);
    EXPECT_EQ(s.lastIndexOf(bad), -1);
    EXPECT_FALSE(s.contains(bad));
    EXPECT_FALSE(s.contains(bad, &m));
    EXPECT_EQ(s.count(bad), 0);
    EXPECT_EQ(utf8(s.replace(bad, ZString("x"))), "abc");
    EXPECT_EQ(utf8(s.remove(bad)), "abc");
    EXPECT_TRUE(s.section(bad, 0, 0).isNull());
    EXPECT_TRUE(s.split(bad).isEmpty());
    const struct
    {
        const char *text;
        int times;
    } warnings[] = {
        {"ZString::indexOf: invalid ZRegularExpression object", 1},
        {"ZString::lastIndexOf: invalid ZRegularExpression object", 1},
        {"ZString::contains: invalid ZRegularExpression object", 1},
        {"ZString::contains: invalid ZRegularExpresssion object", 1},
        {"ZString::count: invalid ZRegularExpression object", 1},
        {"ZString::replace: invalid ZRegularExpression object", 2},
        {"ZString::section: invalid ZRegularExpression object", 1},
        {"ZString::split: invalid ZRegularExpression object", 1},
    };
    for (const auto &w : warnings)
        EXPECT_EQ(capture.count(w.text), w.times) << w.text;
}

TEST(ZStringListRegularExpression, FilterReplaceAndExactSearches)
{
    ZStringList list{ZString("apple"), ZString("banana"), ZString("cherry"), ZString("ab"), ZString("a")};
    EXPECT_EQ(texts(list.filter(RE("an"))), (std::vector<std::string>{"banana"}));
    EXPECT_EQ(texts(list.filter(RE("^a"))), (std::vector<std::string>{"apple", "ab", "a"}));

    // The whole element must match, also for alternatives that could stop early.
    const RE aOrAb("a|ab");
    EXPECT_EQ(list.indexOf(aOrAb), 3);
    EXPECT_EQ(list.indexOf(aOrAb, 4), 4);
    EXPECT_EQ(list.indexOf(aOrAb, -1), 4);
    EXPECT_EQ(list.indexOf(aOrAb, -99), 3);
    EXPECT_EQ(list.lastIndexOf(aOrAb), 4);
    EXPECT_EQ(list.lastIndexOf(aOrAb, 3), 3);
    EXPECT_EQ(list.lastIndexOf(aOrAb, 2), -1);
    EXPECT_EQ(list.lastIndexOf(aOrAb, -2), 3);
    EXPECT_EQ(list.lastIndexOf(aOrAb, 99), 4);
    EXPECT_EQ(list.indexOf(RE("CHERRY", RE::CaseInsensitiveOption)), 2);
    EXPECT_EQ(list.indexOf(RE("an")), -1);
    // The string forms are still there.
    EXPECT_EQ(list.indexOf(ZString("cherry")), 2);
    EXPECT_EQ(list.lastIndexOf(ZString("apple")), 0);

    list.replaceInStrings(RE("a(.)"), ZString("<\\1>"));
    EXPECT_EQ(texts(list), (std::vector<std::string>{"<p>ple", "b<n><n>a", "cherry", "<b>", "a"}));
}

} // namespace
