#include "corelib/text/zregularexpression.h"
#include "corelib/text/zregularexpression_p.h"
#include "corelib/io/zdebug.h"
#include "corelib/text/zstringlist.h"
#include "corelib/text/zstringref.h"
#include "shared/debugcapture.h"
#include "tst_zregularexpression_oracle.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace RegexOracle;

namespace {

typedef ZRegularExpression RE;

struct MatchCase
{
    const char *name;
    std::u16string pattern;
    int options;
    std::u16string subject;
    int offset;
    RE::MatchType type;
    int matchOptions;
};

// Named groups, both partial modes, empty matches over CR LF and surrogate pairs, every
// option, anchoring, offsets at and past the ends, and subjects PCRE refuses.
const MatchCase matchCases[] = {
    {"star over baa", u"a*", 0, u"baa", 0, RE::CompleteMatchOnly, 0},
    {"empty matches everywhere", u"x*", 0, u"ab", 0, RE::CompleteMatchOnly, 0},
    {"empty pattern", u"", 0, u"abc", 0, RE::CompleteMatchOnly, 0},
    {"empty alternative", u"a|", 0, u"bab", 0, RE::CompleteMatchOnly, 0},
    {"lookahead only", u"(?=a)", 0, u"aab", 0, RE::CompleteMatchOnly, 0},
    {"CRLF newline steps over the pair", u"(*CRLF)x*", 0, u"a\r\nb\r\n", 0, RE::CompleteMatchOnly, 0},
    {"ANY newline steps over the pair", u"(*ANY)$", RE::MultilineOption, u"a\r\n\r\nb", 0, RE::CompleteMatchOnly,
     0},
    {"ANYCRLF newline", u"(*ANYCRLF)(?m)^", 0, u"\r\n\r\nx\r\n", 0, RE::CompleteMatchOnly, 0},
    {"LF newline steps one unit", u"(*LF)x*", 0, u"a\r\nb", 0, RE::CompleteMatchOnly, 0},
    {"CR newline steps one unit", u"(*CR)x*", 0, u"\r\n\r\n", 0, RE::CompleteMatchOnly, 0},
    {"empty matches around a surrogate pair", u"x*", 0, u"a\xD83D\xDE00\xD83D\xDE01z", 0, RE::CompleteMatchOnly,
     0},
    {"dot takes a whole pair", u".", 0, u"\xD83D\xDE00" u"a", 0, RE::CompleteMatchOnly, 0},
    {"named groups", u"(?<year>\\d+)-(\\d+)-(?<day>\\d+)", 0, u"on 2026-12-17 and 1999-01-02", 0,
     RE::CompleteMatchOnly, 0},
    {"unset trailing group", u"(a)|(b)", 0, u"a", 0, RE::CompleteMatchOnly, 0},
    {"unset middle group", u"(a)?(b)(c)", 0, u"xbc", 0, RE::CompleteMatchOnly, 0},
    {"soft partial", u"abc", 0, u"xab", 0, RE::PartialUnlessComplete, 0},
    {"hard partial", u"abc", 0, u"xab", 0, RE::PartialAsSoonAsFound, 0},
    {"soft partial prefers complete", u"dog(sbody)?", 0, u"dog", 0, RE::PartialUnlessComplete, 0},
    {"hard partial is taken first", u"dog(sbody)?", 0, u"dog", 0, RE::PartialAsSoonAsFound, 0},
    {"partial after complete ones", u"ab", 0, u"ab ab a", 0, RE::PartialUnlessComplete, 0},
    {"hard partial then empty at the end", u"abc|$", 0, u"xab", 0, RE::PartialAsSoonAsFound, 0},
    {"lookbehind partial repeats", u"(?<=a)b", 0, u"a", 0, RE::PartialAsSoonAsFound, 0},
    {"lookbehind soft partial repeats", u"(?<=a)b", 0, u"aa", 1, RE::PartialUnlessComplete, 0},
    {"keep in a lookahead", u"(?=ab\\K)", 0, u"xxabab", 0, RE::CompleteMatchOnly, 0},
    {"case insensitive", u"\\bword\\b", RE::CaseInsensitiveOption, u"Word sword WORD", 0, RE::CompleteMatchOnly,
     0},
    {"multiline caret", u"^b", RE::MultilineOption, u"a\nb\nb", 0, RE::CompleteMatchOnly, 0},
    {"dot matches newline", u"a.b", RE::DotMatchesEverythingOption, u"a\nb", 0, RE::CompleteMatchOnly, 0},
    {"dot without the option", u"a.b", 0, u"a\nb", 0, RE::CompleteMatchOnly, 0},
    {"extended syntax", u"a # comment\n b", RE::ExtendedPatternSyntaxOption, u"xab", 0, RE::CompleteMatchOnly, 0},
    {"inverted greediness", u"a+", RE::InvertedGreedinessOption, u"aaa", 0, RE::CompleteMatchOnly, 0},
    {"no auto capture", u"(a)(?<n>b)", RE::DontCaptureOption, u"ab", 0, RE::CompleteMatchOnly, 0},
    {"unicode word characters", u"\\w+", RE::UseUnicodePropertiesOption, u"h\u00E9llo w\u00F6rld", 0,
     RE::CompleteMatchOnly, 0},
    {"ascii word characters", u"\\w+", 0, u"h\u00E9llo", 0, RE::CompleteMatchOnly, 0},
    {"anchored at 0 fails", u"b", 0, u"ab", 0, RE::CompleteMatchOnly, RE::AnchoredAtOffsetOption},
    {"anchored at 1", u"b", 0, u"ab", 1, RE::CompleteMatchOnly, RE::AnchoredAtOffsetOption},
    {"anchored global", u"a", 0, u"aab", 0, RE::CompleteMatchOnly, RE::AnchoredAtOffsetOption},
    {"negative offset", u".", 0, u"abc", -1, RE::CompleteMatchOnly, 0},
    {"offset at the end", u"$", 0, u"abc", 3, RE::CompleteMatchOnly, 0},
    {"offset past the end", u".", 0, u"abc", 4, RE::CompleteMatchOnly, 0},
    {"offset before the start", u".", 0, u"abc", -4, RE::CompleteMatchOnly, 0},
    {"lone high surrogate", u"b", 0, u"a\xD800" u"b", 0, RE::CompleteMatchOnly, 0},
    {"offset inside a pair", u"x*", 0, u"a\xD83D\xDE00", 2, RE::CompleteMatchOnly, 0},
    {"match from an offset", u"\\d", 0, u"1a2b3", 2, RE::CompleteMatchOnly, 0},
    {"line ends", u"$", RE::MultilineOption, u"a\nb\n", 0, RE::CompleteMatchOnly, 0},
    // Up to nine groups the offsets live in the match itself, from ten on on the heap.
    {"nine groups", u"(a)(b)(c)(d)(e)(f)(g)(h)(i)", 0, u"xabcdefghiabcdefghi", 0, RE::CompleteMatchOnly, 0},
    {"ten groups", u"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)", 0, u"abcdefghijabcdefghij", 0, RE::CompleteMatchOnly, 0},
    {"fourteen groups, last ones unset", u"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)(x)?(y)?", 0, u"abcdefghijkl", 0,
     RE::CompleteMatchOnly, 0},
    {"twelve groups, partial", u"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)", 0, u"zzabcdef", 0,
     RE::PartialAsSoonAsFound, 0},
};

// What a match result holds, in the oracle's terms.
Outcome outcomeOf(const ZRegularExpressionMatch &m)
{
    Outcome out;
    if (m.hasMatch())
        out.rc = m.lastCapturedIndex() + 1;
    else if (m.hasPartialMatch())
        out.rc = PCRE_ERROR_PARTIAL;
    else
        out.rc = m.isValid() ? PCRE_ERROR_NOMATCH : -100;
    for (int i = 0; i <= m.lastCapturedIndex(); ++i) {
        out.offsets.push_back(m.capturedStart(i));
        out.offsets.push_back(m.capturedEnd(i));
    }
    return out;
}

// Errors other than no match and partial all become an invalid result.
int normalised(int rc)
{
    return (rc > 0 || rc == PCRE_ERROR_NOMATCH || rc == PCRE_ERROR_PARTIAL) ? rc : -100;
}

class ZRegularExpressionOracle : public ::testing::TestWithParam<MatchCase>
{
};

TEST_P(ZRegularExpressionOracle, SingleMatchEqualsDirectExec)
{
    const MatchCase &c = GetParam();
    const RE re(zs(c.pattern), RE::PatternOptions(ZFlag(c.options)));
    ASSERT_TRUE(re.isValid()) << utf8(re.errorString());
    const Pattern oracle(c.pattern, pcreCompileOptions(re.patternOptions()));
    ASSERT_NE(oracle.code, nullptr);
    EXPECT_EQ(re.captureCount(), oracle.captureCount);

    int offset = c.offset < 0 ? c.offset + int(c.subject.size()) : c.offset;
    Outcome expected;
    if (offset < 0 || offset > int(c.subject.size()))
        expected.rc = -100;
    else
        expected = exec(oracle, c.subject, offset, pcreExecOptions(c.type, RE::MatchOptions(ZFlag(c.matchOptions))));
    expected.rc = normalised(expected.rc);
    if (expected.rc == -100)
        expected.offsets.clear();

    const ZString subject = zs(c.subject);
    // Past the tenth attempt the pattern is studied (and JIT-compiled when enabled).
    for (int attempt = 0; attempt < 12; ++attempt) {
        SCOPED_TRACE(attempt);
        const ZRegularExpressionMatch m =
            re.match(subject, c.offset, c.type, RE::MatchOptions(ZFlag(c.matchOptions)));
        const Outcome got = outcomeOf(m);
        EXPECT_EQ(got.rc, expected.rc);
        EXPECT_EQ(got.offsets, expected.offsets);
        EXPECT_EQ(m.matchType(), c.type);
        EXPECT_EQ(int(m.matchOptions()), c.matchOptions);
        EXPECT_EQ(m.regularExpression(), re);
        for (int i = 0; i <= m.lastCapturedIndex(); ++i) {
            const int start = m.capturedStart(i);
            if (start < 0) {
                EXPECT_TRUE(m.captured(i).isNull());
                EXPECT_EQ(m.capturedLength(i), 0);
                continue;
            }
            const ZString text = subject.mid(start, m.capturedEnd(i) - start);
            EXPECT_EQ(m.captured(i), text);
            EXPECT_EQ(m.capturedRef(i).toString(), text);
        }
    }
}

TEST_P(ZRegularExpressionOracle, GlobalWalkEqualsDirectExec)
{
    const MatchCase &c = GetParam();
    const RE re(zs(c.pattern), RE::PatternOptions(ZFlag(c.options)));
    const Pattern oracle(c.pattern, pcreCompileOptions(re.patternOptions()));
    ASSERT_NE(oracle.code, nullptr);
    const std::vector<Outcome> expected =
        globalWalk(oracle, c.subject, c.offset, pcreExecOptions(c.type, RE::MatchOptions(ZFlag(c.matchOptions))));

    const ZString subject = zs(c.subject);
    ZRegularExpressionMatchIterator it =
        re.globalMatch(subject, c.offset, c.type, RE::MatchOptions(ZFlag(c.matchOptions)));
    std::vector<Outcome> got;
    for (int guard = 0; guard < 4 * subject.size() + 16; ++guard) {
        const ZRegularExpressionMatch m = it.peekNext();
        got.push_back(outcomeOf(m));
        if (!it.hasNext())
            break;
        EXPECT_EQ(outcomeOf(it.next()).offsets, got.back().offsets);
    }
    if (expected.empty()) { // offset outside the subject
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].rc, -100);
        EXPECT_FALSE(it.isValid());
        return;
    }
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].rc, normalised(expected[i].rc));
        if (normalised(expected[i].rc) != -100) {
            EXPECT_EQ(got[i].offsets, expected[i].offsets);
        }
        // No position of a walk lies inside a surrogate pair.
        for (int offset : got[i].offsets) {
            if (offset > 0 && offset < subject.size()) {
                EXPECT_FALSE(subject.at(offset).isLowSurrogate() && subject.at(offset - 1).isHighSurrogate());
            }
        }
    }
    EXPECT_EQ(it.isValid(), normalised(expected.back().rc) != -100);
    EXPECT_FALSE(it.hasNext());
}

INSTANTIATE_TEST_SUITE_P(Table, ZRegularExpressionOracle, ::testing::ValuesIn(matchCases),
                         [](const ::testing::TestParamInfo<MatchCase> &info) {
                             std::string name;
                             for (const char *p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

std::vector<std::pair<int, int>> walk(const RE &re, const ZString &subject)
{
    std::vector<std::pair<int, int>> result;
    ZRegularExpressionMatchIterator it = re.globalMatch(subject);
    while (it.hasNext()) {
        const ZRegularExpressionMatch m = it.next();
        result.emplace_back(m.capturedStart(), m.capturedEnd());
    }
    return result;
}

// The match skips PCRE's subject check when its own scan finds well-formed UTF-16 and an
// offset outside a pair. A subject it wrongly passed would reach PCRE unchecked; one it
// wrongly failed would only be checked twice. Either way the results must equal PCRE's
// own checked ones: every flaw at every place around the eight-unit blocks of the scan,
// then random subjects over a few surrogates.
TEST(ZRegularExpressionMatch, SubjectCheckAgreesWithPcre)
{
    const std::u16string pattern = u"a.";
    const RE re(zs(pattern));
    const Pattern oracle(pattern, pcreCompileOptions(re.patternOptions()));
    ASSERT_NE(oracle.code, nullptr);
    auto check = [&](const std::u16string &subject, int offset) {
        SCOPED_TRACE(testing::Message() << "subject of " << subject.size() << " units, offset " << offset);
        Outcome expected = exec(oracle, subject, offset, 0);
        expected.rc = normalised(expected.rc);
        if (expected.rc == -100)
            expected.offsets.clear();
        const Outcome got = outcomeOf(re.match(zs(subject), offset));
        EXPECT_EQ(got.rc, expected.rc);
        EXPECT_EQ(got.offsets, expected.offsets);
    };

    const std::u16string flaws[] = {
        u"\xD800", u"\xDC00", u"\xDFFF\xDBFF", u"\xD83D\xDE00", u"\xDBFF\xDFFF", u"\xD7FF\xE000",
    };
    for (const std::u16string &flaw : flaws) {
        for (size_t at = 0; at <= 18; ++at) {
            std::u16string subject(18, u'a');
            subject.insert(at, flaw);
            for (int offset : {0, int(at), int(at) + 1, int(subject.size())})
                check(subject, offset);
        }
    }

    std::mt19937 rng(7);
    const char16_t units[] = {u'a', u'b', 0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xD7FF, 0xE000};
    for (int round = 0; round < 3000; ++round) {
        std::u16string subject(rng() % 40, u'a');
        for (char16_t &c : subject)
            c = rng() % 4 ? u'a' : units[rng() % 8];
        check(subject, int(rng() % (subject.size() + 1)));
    }
}

TEST(ZRegularExpressionMatch, GlobalWalksOverEmptyMatches)
{
    typedef std::vector<std::pair<int, int>> Walk;
    EXPECT_EQ(walk(RE("a*"), ZString("baa")), (Walk{{0, 0}, {1, 3}, {3, 3}}));
    EXPECT_EQ(walk(RE("x*"), ZString("ab")), (Walk{{0, 0}, {1, 1}, {2, 2}}));
    // CR LF is one position only where the newline convention says so.
    EXPECT_EQ(walk(RE("(*CRLF)x*"), zs(u"\r\n")), (Walk{{0, 0}, {2, 2}}));
    EXPECT_EQ(walk(RE("(*LF)x*"), zs(u"\r\n")), (Walk{{0, 0}, {1, 1}, {2, 2}}));
    EXPECT_EQ(walk(RE("x*"), zs(u"\xD83D\xDE00")), (Walk{{0, 0}, {2, 2}}));

    // The attempt after an empty match at the end is refused: the walk ends invalid.
    ZRegularExpressionMatchIterator it = RE("a*").globalMatch(ZString("baa"));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(it.next().hasMatch());
    EXPECT_FALSE(it.hasNext());
    EXPECT_FALSE(it.isValid());
}

TEST(ZRegularExpressionMatch, StartAfterEndEndsTheWalk)
{
    // \K in a lookahead: the library reports the start after the end.
    const RE re("(?=ab\\K)");
    const ZString subject("xxabab");
    const ZRegularExpressionMatch m = re.match(subject);
    ASSERT_TRUE(m.hasMatch());
    EXPECT_EQ(m.capturedStart(), 4);
    EXPECT_EQ(m.capturedEnd(), 2);
    EXPECT_EQ(m.capturedRef().toString(), m.captured());
    EXPECT_EQ(m.capturedRef().size(), 2);

    // Going on from the end would find this match forever.
    EXPECT_EQ(walk(re, subject), (std::vector<std::pair<int, int>>{{4, 2}, {6, 4}}));
    EXPECT_EQ(subject.count(re), 1); // the second search starts at 5 and finds nothing
}

TEST(ZRegularExpressionMatch, GroupsOutOfRangeAndUnset)
{
    const ZRegularExpressionMatch m = RE("(a)|(b)").match(ZString("a"));
    EXPECT_EQ(m.lastCapturedIndex(), 1);
    EXPECT_TRUE(m.captured(2).isNull());
    EXPECT_EQ(m.capturedStart(2), -1);
    EXPECT_EQ(m.capturedEnd(2), -1);
    EXPECT_EQ(m.capturedLength(2), 0);
    EXPECT_TRUE(m.capturedRef(2).isNull());
    EXPECT_TRUE(m.captured(-1).isNull());
    EXPECT_EQ(m.capturedTexts(), (ZStringList{ZString("a"), ZString("a")}));

    const ZRegularExpressionMatch p = RE("abc").match(ZString("xab"), 0, RE::PartialUnlessComplete);
    EXPECT_FALSE(p.hasMatch());
    EXPECT_TRUE(p.hasPartialMatch());
    EXPECT_TRUE(p.isValid());
    EXPECT_EQ(p.lastCapturedIndex(), 0);
    EXPECT_EQ(p.captured(0), ZString("ab"));
    EXPECT_EQ(p.capturedStart(0), 1);

    const ZRegularExpressionMatch outside = RE("a").match(ZString("abc"), 4);
    EXPECT_FALSE(outside.isValid());
    EXPECT_EQ(outside.lastCapturedIndex(), -1);
    EXPECT_TRUE(outside.capturedTexts().isEmpty());
}

TEST(ZRegularExpressionMatch, CapturesByName)
{
    const RE re("(?<year>\\d+)-(?<month>\\d+)(?<day>-\\d+)?");
    const ZRegularExpressionMatch m = re.match(ZString("x 2026-12"));
    ASSERT_TRUE(m.hasMatch());
    EXPECT_EQ(m.captured(ZString("year")), ZString("2026"));
    EXPECT_EQ(m.capturedRef(ZString("month")).toString(), ZString("12"));
    EXPECT_EQ(m.capturedStart(ZString("month")), 7);
    EXPECT_EQ(m.capturedEnd(ZString("month")), 9);
    EXPECT_EQ(m.capturedLength(ZString("year")), 4);
    // A known group that took no part, and unknown names: no message.
    ZoTest::DebugCapture quiet;
    EXPECT_TRUE(m.captured(ZString("day")).isNull());
    EXPECT_TRUE(m.captured(ZString("nosuch")).isNull());
    EXPECT_TRUE(m.capturedRef(ZString("nosuch")).isNull());
    EXPECT_EQ(m.capturedStart(ZString("nosuch")), -1);
    EXPECT_EQ(m.capturedLength(ZString("nosuch")), 0);
    EXPECT_EQ(m.capturedEnd(ZString("nosuch")), -1);
    EXPECT_EQ(quiet.total(), 0);
}

TEST(ZRegularExpressionMatch, EmptyNamesWarn)
{
    const ZRegularExpressionMatch m = RE("(?<a>x)").match(ZString("x"));
    ZoTest::DebugCapture capture;
    EXPECT_TRUE(m.captured(ZString()).isNull());
    EXPECT_TRUE(m.capturedRef(ZString("")).isNull());
    EXPECT_EQ(m.capturedStart(ZString()), -1);
    EXPECT_EQ(m.capturedLength(ZString()), 0);
    EXPECT_EQ(m.capturedEnd(ZString()), -1);
    for (const char *member : {"captured:", "capturedRef:", "capturedStart:", "capturedLength:", "capturedEnd:"}) {
        EXPECT_EQ(capture.count(std::string("ZRegularExpressionMatch::") + member
                                + " empty capturing group name passed"),
                  1)
            << member;
    }
}

TEST(ZRegularExpressionMatch, NotAttemptedCallsNothing)
{
    const RE re("a");
    ASSERT_TRUE(re.isValid());
    const ZRegularExpressionMatch m = re.match(ZString("a"), 0, RE::MatchNotAttempted);
    EXPECT_TRUE(m.isValid());
    EXPECT_FALSE(m.hasMatch());
    EXPECT_FALSE(m.hasPartialMatch());
    EXPECT_EQ(zo_regularexpression_private(re)->usageCount, 0u);
    re.match(ZString("a"));
    EXPECT_EQ(zo_regularexpression_private(re)->usageCount, 1u);

    const ZRegularExpressionMatch def;
    EXPECT_TRUE(def.isValid());
    EXPECT_FALSE(def.hasMatch());
    EXPECT_EQ(def.matchType(), RE::MatchNotAttempted);
    EXPECT_EQ(def.regularExpression(), RE());
    EXPECT_EQ(def.lastCapturedIndex(), -1);

    const ZRegularExpressionMatchIterator it;
    EXPECT_TRUE(it.isValid());
    EXPECT_FALSE(it.hasNext());
    EXPECT_EQ(it.matchType(), RE::MatchNotAttempted);
}

TEST(ZRegularExpressionMatch, InvalidExpressionWarnsOnEveryMatch)
{
    const RE re("(a");
    ZoTest::DebugCapture capture;
    EXPECT_FALSE(re.match(ZString("a")).isValid());
    EXPECT_FALSE(re.match(ZString("a")).isValid());
    const ZRegularExpressionMatchIterator it = re.globalMatch(ZString("a"));
    EXPECT_FALSE(it.isValid());
    EXPECT_FALSE(it.hasNext());
    EXPECT_EQ(capture.count("ZRegularExpressionPrivate::doMatch(): called on an invalid ZRegularExpression object"),
              3);
}

TEST(ZRegularExpressionMatch, IteratorCopiesAdvanceAlone)
{
    const RE re("\\d");
    ZRegularExpressionMatchIterator first = re.globalMatch(ZString("1 2 3"));
    ZRegularExpressionMatchIterator copy = first;
    EXPECT_EQ(copy.next().captured(), ZString("1"));
    EXPECT_EQ(copy.next().captured(), ZString("2"));
    EXPECT_EQ(first.next().captured(), ZString("1"));
    EXPECT_EQ(copy.next().captured(), ZString("3"));
    EXPECT_FALSE(copy.hasNext());
    EXPECT_TRUE(first.hasNext());
    EXPECT_EQ(first.regularExpression(), re);

    // The walk keeps the expression it started with.
    RE changing("a");
    ZRegularExpressionMatchIterator it = changing.globalMatch(ZString("aba"));
    changing.setPattern(ZString("b"));
    EXPECT_EQ(it.next().capturedStart(), 0);
    EXPECT_EQ(it.next().capturedStart(), 2);
}

TEST(ZRegularExpressionMatch, IteratorAtEndWarnsAndStays)
{
    ZRegularExpressionMatchIterator it = RE("z").globalMatch(ZString("abc"));
    ZoTest::DebugCapture capture;
    const ZRegularExpressionMatch a = it.next();
    const ZRegularExpressionMatch b = it.peekNext();
    EXPECT_TRUE(a.isValid());
    EXPECT_FALSE(a.hasMatch());
    EXPECT_EQ(outcomeOf(a).rc, outcomeOf(b).rc);
    EXPECT_EQ(capture.count("ZRegularExpressionMatchIterator::next() called on an iterator already at end"), 1);
    EXPECT_EQ(capture.count("ZRegularExpressionMatchIterator::peekNext() called on an iterator already at end"),
              1);
}

TEST(ZRegularExpressionMatch, ResultOutlivesItsSubjectAndExpression)
{
    ZRegularExpressionMatch m;
    {
        ZString subject("key=value");
        RE re("(\\w+)=(\\w+)");
        m = re.match(subject);
        subject = ZString("changed");
    }
    EXPECT_EQ(m.captured(2), ZString("value"));
    EXPECT_EQ(m.capturedRef(1).toString(), ZString("key"));
    EXPECT_EQ(m.regularExpression().pattern(), ZString("(\\w+)=(\\w+)"));
}

TEST(ZRegularExpressionMatch, DebugOutput)
{
    struct Row
    {
        ZRegularExpressionMatch match;
        const char *text;
    };
    const Row rows[] = {
        {RE("(a)(b)?").match(ZString("xa")), "ZRegularExpressionMatch(Valid, has match: 0:(1, 2, \"a\"), 1:(1, 2, \"a\"))"},
        {RE("abc").match(ZString("ab"), 0, RE::PartialUnlessComplete),
         "ZRegularExpressionMatch(Valid, has partial match: (0, 2, \"ab\"))"},
        {RE("z").match(ZString("ab")), "ZRegularExpressionMatch(Valid, no match)"},
        {RE("z").match(ZString("ab"), 5), "ZRegularExpressionMatch(Invalid)"},
    };
    for (const Row &row : rows) {
        ZString out;
        ZDebug(&out) << row.match;
        EXPECT_EQ(utf8(out), std::string(row.text) + " ");
    }
}

TEST(ZRegularExpressionMatch, SharedExpressionAcrossThreads)
{
    // Compile and study race here: all threads start on an uncompiled expression.
    const RE re("(\\w+)@(\\w+)");
    const ZString subject("one@two three@four five@six");
    std::vector<std::thread> threads;
    std::vector<int> counts(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 40; ++i) {
                ZRegularExpressionMatchIterator it = re.globalMatch(subject);
                int n = 0;
                while (it.hasNext()) {
                    const ZRegularExpressionMatch m = it.next();
                    n += m.captured(2).size() > 0;
                }
                counts[size_t(t)] += n;
            }
        });
    }
    for (std::thread &t : threads)
        t.join();
    for (int c : counts)
        EXPECT_EQ(c, 3 * 40);
    EXPECT_NE(zo_regularexpression_private(re)->usageCount, 0u);
}

bool expectedJitFromEnvironment()
{
    const char *value = std::getenv("ZO_ENABLE_REGEXP_JIT");
    if (!value || !*value)
        return false;
    char *end = nullptr;
    const long n = std::strtol(value, &end, 10);
    return *end != '\0' || n != 0;
}

int libraryHasJit()
{
    int jit = 0;
    pcre16_config(PCRE_CONFIG_JIT, &jit);
    return jit;
}

TEST(ZRegularExpressionJit, StudyFollowsTheEnvironment)
{
    EXPECT_EQ(zo_regularexpression_jitEnabled(), expectedJitFromEnvironment());
    const RE re("[a-z]+\\d");
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(re.match(ZString("abc1")).hasMatch());
    const pcre16_extra *extra = zo_regularexpression_private(re)->studyData.loadAcquire();
    ASSERT_NE(extra, nullptr);
    const bool executable = (extra->flags & PCRE_EXTRA_EXECUTABLE_JIT) != 0;
    EXPECT_EQ(executable, zo_regularexpression_jitEnabled() && libraryHasJit());
}

TEST(ZRegularExpressionJit, StackOverflowRetriesOnceWithABiggerStack)
{
    if (!zo_regularexpression_jitEnabled() || !libraryHasJit())
        GTEST_SKIP() << "JIT is off in this run (the ZO_ENABLE_REGEXP_JIT=1 run covers it)";
    // Deep enough for PCRE's default JIT stack, shallow enough for the thread's own one.
    const RE re("(?:(a)|b)*c");
    ZString subject;
    for (int i = 0; i < 4000; ++i)
        subject += ZString("ab");
    subject += ZString("c");
    const Pattern oracle(u"(?:(a)|b)*c", PCRE_UTF16);
    const char *err = nullptr;
    pcre16_extra *oracleExtra = pcre16_study(oracle.code, PCRE_STUDY_JIT_COMPILE, &err);
    ASSERT_NE(oracleExtra, nullptr);
    int ovector[6];
    const int defaultStack = pcre16_exec(oracle.code, oracleExtra, reinterpret_cast<PCRE_SPTR16>(subject.unicode()),
                                         subject.size(), 0, 0, ovector, 6);
    pcre16_free_study(oracleExtra);
    EXPECT_EQ(defaultStack, PCRE_ERROR_JIT_STACKLIMIT);

    bool matched = false;
    // A new thread: it has no stack of its own yet. The attempts before the study run
    // the interpreter, which recurses on the machine stack: they get a short subject.
    std::thread worker([&] {
        for (int i = 0; i < 9; ++i)
            EXPECT_TRUE(re.match(ZString("abc")).hasMatch());
        for (int i = 0; i < 2; ++i)
            matched = re.match(subject).hasMatch();
    });
    worker.join();
    EXPECT_TRUE(matched);
}

} // namespace
