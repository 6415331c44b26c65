// Magic rules: decoding of values, masks and numbers, matching over offset ranges,
// nested rules, groups, and rules that would read outside the data.

#include "corelib/mimetypes/zmimemagicrule_p.h"
#include "corelib/mimetypes/zmimemagicrulematcher_p.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

std::string text(const ZByteArray &b)
{
    return std::string(b.constData(), size_t(b.size()));
}

ZByteArray raw(std::initializer_list<int> values)
{
    ZByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

ZMimeMagicRule stringRule(const char *value, int start, int end, const char *mask = "")
{
    return ZMimeMagicRule(ZMimeMagicRule::String, ZByteArray(value), start, end, ZByteArray(mask));
}

} // namespace

TEST(ZMimeMagicRule, TypeNamesRoundTrip)
{
    const char *names[] = { "string", "host16", "host32", "big16", "big32", "little16", "little32", "byte" };
    int expected = ZMimeMagicRule::String;
    for (const char *name : names) {
        SCOPED_TRACE(name);
        const ZMimeMagicRule::Type type = ZMimeMagicRule::type(ZByteArray(name));
        EXPECT_EQ(int(type), expected++);
        EXPECT_EQ(text(ZMimeMagicRule::typeName(type)), std::string(name));
    }
    for (const char *name : { "String", "invalid", "", "byte ", "BIG16" })
        EXPECT_EQ(ZMimeMagicRule::type(ZByteArray(name)), ZMimeMagicRule::Invalid) << name;
    EXPECT_EQ(text(ZMimeMagicRule::typeName(ZMimeMagicRule::Invalid)), "invalid");
}

// A string rule at offset 0 exposes the decoded pattern through a match against exactly those
// bytes, and its mask() shows the decoded length (two hex digits per pattern byte).
TEST(ZMimeMagicRule, StringEscapesDecode)
{
    struct Case { const char *value; ZByteArray decoded; };
    const Case cases[] = {
        { "\\177ELF", raw({ 0x7f, 'E', 'L', 'F' }) },
        { "\\x7fELF", raw({ 0x7f, 'E', 'L', 'F' }) },
        { "\\x7FELF", raw({ 0x7f, 'E', 'L', 'F' }) },
        { "\\0", raw({ 0 }) },
        { "\\377", raw({ 0xff }) },
        { "\\477", raw({ 047, '7' }) },          // third digit only after a first digit 0-3
        { "\\\\", raw({ '\\' }) },
        { "\\t", raw({ 't' }) },
        { "\\n\\r", raw({ 10, 13 }) },
        { "\\x4g", raw({ 4 }) },                 // a non-digit is consumed and adds nothing
        { "\\x", raw({ 0 }) },                   // the value ends inside the escape
        { "\\xzz1", raw({ 0, '1' }) },
        { "\\12a", raw({ 012, 'a' }) },
        { "ab\\", raw({ 'a', 'b', '\\' }) },    // a trailing backslash stands for itself
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        const ZMimeMagicRule rule = stringRule(c.value, 0, 0);
        ASSERT_TRUE(rule.isValid());
        EXPECT_TRUE(rule.matches(c.decoded));
        EXPECT_EQ(rule.mask().size(), 2 + 2 * c.decoded.size());
        EXPECT_EQ(text(rule.value()), std::string(c.value));
        // One byte less is too short to hold the pattern.
        EXPECT_FALSE(rule.matches(c.decoded.left(c.decoded.size() - 1)));
    }
}

TEST(ZMimeMagicRule, StringMasks)
{
    // Without a mask every pattern byte counts.
    EXPECT_EQ(text(stringRule("AB", 0, 0).mask()), "0xffff");
    const ZMimeMagicRule masked = stringRule("\\x41\\x42", 0, 0, "0xDF00");
    ASSERT_TRUE(masked.isValid());
    EXPECT_EQ(text(masked.mask()), "0xdf00");
    EXPECT_TRUE(masked.matches("AZ"));
    EXPECT_TRUE(masked.matches("a\x01"));
    EXPECT_FALSE(masked.matches("BB"));

    // Masks that cannot be read for the pattern's length make the rule invalid; it never
    // reads mask bytes it does not have.
    for (const char *bad : { "0xff", "0xffffff", "ffff", "0Xffff", "0xfg00", "0x", "0xfff" }) {
        SCOPED_TRACE(bad);
        const ZMimeMagicRule rule = stringRule("AB", 0, 0, bad);
        EXPECT_FALSE(rule.isValid());
        EXPECT_FALSE(rule.matches("AB"));
        EXPECT_EQ(text(rule.mask()), std::string(bad));
    }
}

TEST(ZMimeMagicRule, StringOffsetsAndRanges)
{
    struct Case { int start; int end; const char *data; bool match; };
    const Case cases[] = {
        { 0, 3, "xyzAB", true },          // found at start 3
        { 0, 3, "xyzwAB", false },        // start 4 is outside the range
        { 2, 2, "xyAB", true },
        { 2, 2, "xAB", false },
        { 0, 0, "A", false },             // data shorter than the value
        { 10, 20, "AB", false },          // offsets beyond the data
        { 5, 1, "ABABABAB", false },      // end before start
        { 0, INT_MAX, "zzzzAB", true },   // huge range stays within the data
        { INT_MAX, INT_MAX, "AB", false },
        { 1, 4, "zzzzzA", false },        // the value must fit at the candidate
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.data) + " " + std::to_string(c.start) + ":" + std::to_string(c.end));
        EXPECT_EQ(stringRule("AB", c.start, c.end).matches(c.data), c.match);
    }
}

TEST(ZMimeMagicRule, NegativeOrEmptyDefinitionsNeverMatch)
{
    // A negative start would read before the data.
    const ZMimeMagicRule negative = stringRule("AB", -4, 2);
    EXPECT_FALSE(negative.isValid());
    EXPECT_FALSE(negative.matches("ABAB"));
    const ZMimeMagicRule negativeByte(ZMimeMagicRule::Byte, "0x41", -1, 0, ZByteArray());
    EXPECT_FALSE(negativeByte.matches("A"));

    const ZMimeMagicRule empty(ZMimeMagicRule::String, ZByteArray(), 0, 0, ZByteArray());
    EXPECT_FALSE(empty.isValid());
    EXPECT_FALSE(empty.matches("anything"));
    EXPECT_FALSE(empty.matches(ZByteArray()));
}

TEST(ZMimeMagicRule, MatchSubstringStaysInsideTheData)
{
    const char data[] = "..ABC";
    EXPECT_TRUE(ZMimeMagicRule::matchSubstring(data, 5, 0, 3, 3, "ABC", nullptr));
    EXPECT_FALSE(ZMimeMagicRule::matchSubstring(data, 5, 0, 2, 3, "ABC", nullptr));
    EXPECT_FALSE(ZMimeMagicRule::matchSubstring(data, 4, 0, 10, 3, "ABC", nullptr));
    // Start positions before the data are no candidates.
    EXPECT_TRUE(ZMimeMagicRule::matchSubstring(data, 5, -5, 8, 3, "ABC", nullptr));
    EXPECT_FALSE(ZMimeMagicRule::matchSubstring(data, 5, -5, 7, 3, "ABC", nullptr));
    EXPECT_FALSE(ZMimeMagicRule::matchSubstring(data, 5, INT_MAX - 1, INT_MAX, 3, "ABC", nullptr));
    const char mask[] = { char(0xff), 0, char(0xff) };
    EXPECT_TRUE(ZMimeMagicRule::matchSubstring(data, 5, 2, 1, 3, "A?C", mask));
    EXPECT_FALSE(ZMimeMagicRule::matchSubstring(data, 5, 2, 1, 3, "B?C", mask));
}

TEST(ZMimeMagicRule, NumericRules)
{
    struct Case {
        ZMimeMagicRule::Type type;
        const char *value;
        const char *mask;
        int start;
        int end;
        ZByteArray data;
        bool match;
    };
    const Case cases[] = {
        { ZMimeMagicRule::Little16, "0x1234", "", 0, 0, raw({ 0x34, 0x12 }), true },
        { ZMimeMagicRule::Little16, "0x1234", "", 0, 0, raw({ 0x12, 0x34 }), false },
        { ZMimeMagicRule::Big16, "0x1234", "", 0, 0, raw({ 0x12, 0x34 }), true },
        { ZMimeMagicRule::Big16, "0x1234", "", 0, 0, raw({ 0x34, 0x12 }), false },
        { ZMimeMagicRule::Host16, "0x1234", "", 0, 0, raw({ 0x34, 0x12 }), true },   // little-endian hosts
        { ZMimeMagicRule::Host32, "0x12345678", "", 0, 0, raw({ 0x78, 0x56, 0x34, 0x12 }), true },
        { ZMimeMagicRule::Little32, "0x12345678", "", 0, 0, raw({ 0x78, 0x56, 0x34, 0x12 }), true },
        { ZMimeMagicRule::Big32, "0x12345678", "", 0, 0, raw({ 0x12, 0x34, 0x56, 0x78 }), true },
        { ZMimeMagicRule::Big32, "0x12345678", "", 0, 0, raw({ 0x78, 0x56, 0x34, 0x12 }), false },
        { ZMimeMagicRule::Big32, "0x1f070000", "0xffffff00", 0, 0, raw({ 0x1f, 0x07, 0x00, 0x5a }), true },
        { ZMimeMagicRule::Big32, "0x1f070000", "0xffffff00", 0, 0, raw({ 0x1f, 0x07, 0x01, 0x00 }), false },
        { ZMimeMagicRule::Little16, "0x1234", "0x00ff", 0, 0, raw({ 0x34, 0x99 }), true },
        { ZMimeMagicRule::Big16, "0x1234", "0xff00", 0, 0, raw({ 0x12, 0x99 }), true },
        { ZMimeMagicRule::Big16, "0x1234", "0xff00", 0, 0, raw({ 0x99, 0x12 }), false },
        // Value bases: hexadecimal, octal, decimal.
        { ZMimeMagicRule::Byte, "0x41", "", 0, 0, "A", true },
        { ZMimeMagicRule::Byte, "0101", "", 0, 0, "A", true },
        { ZMimeMagicRule::Byte, "65", "", 0, 0, "A", true },
        { ZMimeMagicRule::Byte, "65", "", 0, 0, "B", false },
        // Too wide for the type: never matches.
        { ZMimeMagicRule::Byte, "256", "", 0, 0, raw({ 0x00 }), false },
        { ZMimeMagicRule::Big16, "65536", "", 0, 0, raw({ 0, 0 }), false },
        // A zero or unreadable mask means the full width.
        { ZMimeMagicRule::Byte, "0x41", "0", 0, 0, "B", false },
        { ZMimeMagicRule::Byte, "0x41", "zz", 0, 0, "B", false },
        { ZMimeMagicRule::Byte, "0x41", "0xfe", 0, 0, "@", true },
        // Ranges: a single offset tests only that position; candidates must fit.
        { ZMimeMagicRule::Big32, "0x41424344", "", 0, 0, "xABCD", false },
        { ZMimeMagicRule::Big32, "0x41424344", "", 0, 1, "xABCD", true },
        { ZMimeMagicRule::Big32, "0x41424344", "", 2, 10, "xABCD", false },
        { ZMimeMagicRule::Big16, "0x4142", "", 3, 3, "xxxA", false },
        { ZMimeMagicRule::Big16, "0x4142", "", 0, INT_MAX, "xxxxxxAB", true },
        { ZMimeMagicRule::Byte, "0x41", "", 3, 1, "AAAAA", false },
        { ZMimeMagicRule::Little32, "1", "", 0, 0, raw({ 1, 0, 0 }), false },
    };
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE("case " + std::to_string(index++) + ": " + c.value);
        const ZMimeMagicRule rule(c.type, ZByteArray(c.value), c.start, c.end, ZByteArray(c.mask));
        EXPECT_EQ(rule.matches(c.data), c.match);
        EXPECT_EQ(text(rule.mask()), std::string(c.mask));
    }
}

TEST(ZMimeMagicRule, NumericValueMustBeANumber)
{
    const ZMimeMagicRule word(ZMimeMagicRule::Byte, "sixty", 0, 0, ZByteArray());
    EXPECT_FALSE(word.isValid());
    EXPECT_FALSE(word.matches(raw({ 0 })));
    const ZMimeMagicRule big(ZMimeMagicRule::Byte, "256", 0, 0, ZByteArray());
    EXPECT_FALSE(big.isValid());
    EXPECT_TRUE(ZMimeMagicRule(ZMimeMagicRule::Host32, "4294967295", 0, 0, ZByteArray()).isValid());
    const ZMimeMagicRule invalid(ZMimeMagicRule::Invalid, "x", 0, 0, ZByteArray());
    EXPECT_FALSE(invalid.isValid());
    EXPECT_FALSE(invalid.matches("x"));
}

TEST(ZMimeMagicRule, EqualityIgnoresSubRules)
{
    ZMimeMagicRule a = stringRule("AB", 0, 4);
    ZMimeMagicRule b = stringRule("AB", 0, 4);
    b.subRules.append(stringRule("C", 2, 2));
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == stringRule("AB", 0, 5));
    EXPECT_FALSE(a == stringRule("AB", 0, 4, "0xff00"));
    EXPECT_FALSE(a == ZMimeMagicRule(ZMimeMagicRule::Big16, "AB", 0, 4, ZByteArray()));

    // Copies are deep and keep the sub-rules.
    ZMimeMagicRule c(b);
    EXPECT_EQ(c.subRules.size(), 1);
    a = c;
    EXPECT_EQ(a.subRules.size(), 1);
    EXPECT_TRUE(a.matches("ABC"));
    EXPECT_FALSE(a.matches("ABD"));
}

TEST(ZMimeMagicRule, NestedRulesNeedTheParentAndOneChild)
{
    ZMimeMagicRule parent = stringRule("PK", 0, 0);
    ZMimeMagicRule child1 = stringRule("one", 4, 4);
    ZMimeMagicRule child2 = stringRule("two", 4, 4);
    child2.subRules.append(stringRule("!", 7, 7));
    parent.subRules.append(child1);
    parent.subRules.append(child2);

    struct Case { const char *data; bool match; };
    const Case cases[] = {
        { "PK..one", true },
        { "PK..two!", true },
        { "PK..two?", false },   // the grandchild of "two" fails
        { "PK..six", false },    // no child matches
        { "XK..one", false },    // a failing parent never looks at its children
    };
    for (const Case &c : cases)
        EXPECT_EQ(parent.matches(c.data), c.match) << c.data;
}

TEST(ZMimeMagicRuleMatcher, GroupMatchesWhenAnyRuleDoes)
{
    ZMimeMagicRuleMatcher empty(ZString("x/empty"), 50);
    EXPECT_FALSE(empty.matches(ZByteArray()));
    EXPECT_FALSE(empty.matches("data"));

    const ZMimeMagicRule r1 = stringRule("GIF8", 0, 0);
    const ZMimeMagicRule r2 = stringRule("\\x89PNG", 0, 0);
    ZMimeMagicRuleMatcher forward(ZString("image/x"), 80);
    forward.addRule(r1);
    forward.addRule(r2);
    ZMimeMagicRuleMatcher backward(ZString("image/x"), 80);
    backward.addRules(ZList<ZMimeMagicRule>() << r2 << r1);
    for (const ZMimeMagicRuleMatcher *m : { &forward, &backward }) {
        EXPECT_TRUE(m->matches("\x89PNG\r\n"));
        EXPECT_TRUE(m->matches("GIF89a"));
        EXPECT_FALSE(m->matches("JFIF"));
    }
    EXPECT_EQ(forward.priority(), 80u);
    EXPECT_EQ(forward.mimetype().toStdString(), "image/x");
    ASSERT_EQ(backward.magicRules().size(), 2);
    EXPECT_TRUE(backward.magicRules().at(0) == r2);
}

TEST(ZMimeMagicRuleMatcher, EqualityComparesRulesAndPriorityOnly)
{
    ZMimeMagicRuleMatcher a(ZString("a/a"), 50);
    ZMimeMagicRuleMatcher b(ZString("b/b"), 50);
    ZMimeMagicRuleMatcher c(ZString("a/a"), 60);
    for (ZMimeMagicRuleMatcher *m : { &a, &b, &c })
        m->addRule(stringRule("AB", 0, 0));
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
    b.addRule(stringRule("CD", 0, 0));
    EXPECT_FALSE(a == b);
    const ZMimeMagicRuleMatcher copy(a);
    EXPECT_TRUE(copy == a);
}
