#include "corelib/text/zregexp.h"
#include "corelib/text/zstring.h"
#include "corelib/text/zstringlist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

ZString l1(const char *s)
{
    return ZString::fromLatin1(s);
}

std::string str(const ZString &s)
{
    return s.isNull() ? std::string("<null>") : s.toStdString();
}

std::vector<std::string> parts(const ZStringList &l)
{
    std::vector<std::string> out;
    for (int i = 0; i < l.size(); ++i)
        out.push_back(str(l.at(i)));
    return out;
}

TEST(ZStringRegExp, SearchFormsAndMatchState)
{
    const ZString s = l1("ab12cd345");
    const ZRegExp digits(l1("[0-9]+"));
    EXPECT_EQ(s.indexOf(digits), 2);
    EXPECT_EQ(s.indexOf(digits, 4), 6);
    EXPECT_EQ(s.lastIndexOf(digits), 8);
    EXPECT_EQ(s.lastIndexOf(digits, 5), 3);
    EXPECT_TRUE(s.contains(digits));
    EXPECT_FALSE(l1("abc").contains(digits));
    // The const forms leave the caller's object untouched.
    EXPECT_EQ(digits.matchedLength(), -1);

    ZRegExp rx(l1("([a-z])([0-9])"));
    EXPECT_EQ(s.indexOf(rx), 1);
    EXPECT_EQ(rx.cap(2).toStdString(), "1");
    EXPECT_TRUE(s.contains(rx));
    EXPECT_EQ(rx.matchedLength(), 2);
    EXPECT_EQ(s.lastIndexOf(rx), 5);
    EXPECT_EQ(rx.cap(1).toStdString(), "d");

    // The caret matches only at index 0 of the string.
    EXPECT_EQ(l1("aXa").indexOf(ZRegExp(l1("^a")), 1), -1);
}

TEST(ZStringRegExp, Count)
{
    const struct {
        const char *subject;
        const char *pattern;
        int count;
    } cases[] = {
        {"aaaa", "aa", 3}, // overlapping
        {"", "a*", 0},
        {"abc", "", 3},
        {"a1b22c", "[0-9]", 3},
        {"xyz", "q", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(l1(c.subject).count(ZRegExp(l1(c.pattern))), c.count) << c.subject << " " << c.pattern;
}

TEST(ZStringRegExp, Replace)
{
    const struct {
        const char *subject;
        const char *pattern;
        const char *after;
        const char *result;
    } cases[] = {
        {"hello world", "o", "0", "hell0 w0rld"},
        {"a1b22c", "[0-9]+", "#", "a#b#c"},
        {"abc", "x*", "-", "-a-b-c-"},
        {"", "x*", "y", "y"},
        {"", "x", "y", ""},
        {"aaa", "^a", "b", "baa"},
        {"john smith", "(\\w+) (\\w+)", "\\2, \\1", "smith, john"},
        {"ab", "(a)(b)", "\\3\\\\1-\\1\\2\\12", "\\3\\a-aba2"},
        {"aXbX", "(X)", "[\\1]", "a[X]b[X]"},
        {"^^", "^\\^", "x", "x^"},
    };
    for (const auto &c : cases) {
        ZString s = l1(c.subject);
        s.replace(ZRegExp(l1(c.pattern)), l1(c.after));
        EXPECT_EQ(s.toStdString(), c.result) << c.subject << " / " << c.pattern << " / " << c.after;
    }

    // Twelve groups: "\12" names group 12, "\13" is group 1 followed by 3.
    ZString twelve = l1("abcdefghijkl");
    twelve.replace(ZRegExp(l1("(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)")), l1("\\12\\13"));
    EXPECT_EQ(twelve.toStdString(), "la3");

    // More matches than one pass holds.
    std::string big;
    for (int i = 0; i < 5000; ++i)
        big += "ab";
    ZString s = l1(big.c_str());
    s.replace(ZRegExp(l1("b")), l1("cc"));
    std::string expected;
    for (int i = 0; i < 5000; ++i)
        expected += "acc";
    EXPECT_EQ(s.toStdString(), expected);

    ZString r = l1("a-b-c");
    r.remove(ZRegExp(l1("-")));
    EXPECT_EQ(r.toStdString(), "abc");
}

TEST(ZStringRegExp, Section)
{
    const ZString s = l1("forename,middlename,,surname,phone");
    const ZRegExp sep(l1(",+"));
    const struct {
        int start;
        int end;
        int flags;
        const char *result;
    } cases[] = {
        {2, 2, 0, "surname"},
        {-1, -1, 0, "phone"},
        {1, 2, 0, "middlename,,surname"},
        {0, 0, ZString::KeepTrailingSeparator, "forename,"},
        {1, 1, ZString::KeepLeadingSeparator, ",middlename"},
        {1, 1, ZString::KeepLeadingSeparator | ZString::KeepTrailingSeparator, ",middlename,,"},
        {9, 9, 0, "<null>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(str(s.section(sep, c.start, c.end, ZString::SectionFlags(ZString::SectionFlag(c.flags)))), c.result)
            << c.start << " " << c.end << " " << c.flags;

    const ZString empties = l1("a,,b,,c");
    const ZRegExp comma(l1(","));
    EXPECT_EQ(str(empties.section(comma, 1, 1)), "");
    EXPECT_EQ(str(empties.section(comma, 1, 1, ZString::SkipEmptySections)), "b");
    EXPECT_EQ(str(empties.section(comma, 2, 2, ZString::SkipEmptySections)), "c");

    // The flag, not the expression's own setting, decides the case.
    const ZString mixed = l1("aXbxc");
    EXPECT_EQ(str(mixed.section(ZRegExp(l1("x")), 1, 1)), "c");
    EXPECT_EQ(str(mixed.section(ZRegExp(l1("x")), 1, 1, ZString::IgnoreSeparatorCase)), "b");
    EXPECT_EQ(str(mixed.section(ZRegExp(l1("x"), Zo::CaseInsensitive), 1, 1)), "c");
}

TEST(ZStringRegExp, Split)
{
    const struct {
        const char *subject;
        const char *pattern;
        ZString::SplitBehavior behavior;
        std::vector<std::string> result;
    } cases[] = {
        {"a1b22c", "[0-9]+", ZString::KeepEmptySegments, {"a", "b", "c"}},
        {"a,,b", ",", ZString::KeepEmptySegments, {"a", "", "b"}},
        {"a,,b", ",", ZString::DropEmptySegments, {"a", "b"}},
        {",a,", ",", ZString::KeepEmptySegments, {"", "a", ""}},
        {"abc", "", ZString::KeepEmptySegments, {"", "a", "b", "c", ""}},
        {"abc", "x*", ZString::DropEmptySegments, {"a", "b", "c"}},
        {"", ",", ZString::KeepEmptySegments, {""}},
        {"", ",", ZString::DropEmptySegments, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parts(l1(c.subject).split(ZRegExp(l1(c.pattern)), c.behavior)), c.result)
            << c.subject << " / " << c.pattern;

    // A null string splits into one null part.
    EXPECT_EQ(parts(ZString().split(ZRegExp(l1(",")))), std::vector<std::string>{"<null>"});
}

} // namespace
