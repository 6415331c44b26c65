#include "corelib/text/zregularexpression.h"
#include "corelib/text/zregularexpression_p.h"
#include "corelib/io/zbuffer.h"
#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "corelib/kernel/zmetatype.h"
#include "corelib/text/zstringlist.h"
#include "shared/childprocess.h"
#include "shared/debugcapture.h"
#include "tst_zregularexpression_oracle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

extern char **environ;

using namespace RegexOracle;

namespace {

typedef ZRegularExpression RE;

TEST(ZRegularExpression, DefaultIsValidAndEmpty)
{
    const RE re;
    EXPECT_TRUE(re.isValid());
    EXPECT_EQ(re.captureCount(), 0);
    const ZStringList names = re.namedCaptureGroups();
    ASSERT_EQ(names.size(), 1);
    EXPECT_TRUE(names.at(0).isNull());
    EXPECT_EQ(re.errorString(), ZString("no error"));
    EXPECT_EQ(re.patternErrorOffset(), -1);
    EXPECT_TRUE(re.pattern().isNull());
    EXPECT_EQ(int(re.patternOptions()), 0);
    // An empty pattern matches the empty string everywhere.
    const ZRegularExpressionMatch m = re.match(ZString("ab"), 1);
    EXPECT_TRUE(m.hasMatch());
    EXPECT_EQ(m.capturedStart(), 1);
    EXPECT_EQ(m.capturedLength(), 0);
}

TEST(ZRegularExpression, CompileErrorsAreThoseOfTheLibrary)
{
    const std::u16string patterns[] = {u"(abc", u"abc)", u"[a-", u"a{2,1}", u"(?<n>a)(?<n>b)", u"a\\",
                                       u"(?<=a+)b", u"\\p{Nonsense}", u"x**", u"(?P<1a>x)"};
    for (const std::u16string &pattern : patterns) {
        SCOPED_TRACE(utf8(zs(pattern)));
        RE re(zs(pattern));
        const Pattern oracle(pattern, PCRE_UTF16);
        ASSERT_EQ(oracle.code, nullptr);
        EXPECT_FALSE(re.isValid());
        EXPECT_EQ(re.patternErrorOffset(), oracle.errorOffset);
        EXPECT_EQ(utf8(re.errorString()), std::string(oracle.errorText));
        EXPECT_EQ(re.captureCount(), -1);
        EXPECT_TRUE(re.namedCaptureGroups().isEmpty());

        re.setPattern(ZString("(ok)"));
        EXPECT_TRUE(re.isValid());
        EXPECT_EQ(re.patternErrorOffset(), -1);
        EXPECT_EQ(re.errorString(), ZString("no error"));
        EXPECT_EQ(re.captureCount(), 1);
    }
}

TEST(ZRegularExpression, NamedCaptureGroupsByNumber)
{
    const RE re("(?<year>\\d+)-(\\d+)-(?<day>\\d+)");
    EXPECT_EQ(re.captureCount(), 3);
    const ZStringList names = re.namedCaptureGroups();
    ASSERT_EQ(names.size(), 4);
    EXPECT_TRUE(names.at(0).isNull());
    EXPECT_EQ(names.at(1), ZString("year"));
    EXPECT_TRUE(names.at(2).isNull());
    EXPECT_EQ(names.at(3), ZString("day"));

    // Names with digits and underscores, after groups without names.
    const RE other("(x)(?<_n1>y)(?:z)(?<last_2>w)");
    EXPECT_EQ(other.captureCount(), 3);
    const ZStringList names2 = other.namedCaptureGroups();
    ASSERT_EQ(names2.size(), 4);
    EXPECT_TRUE(names2.at(1).isNull());
    EXPECT_EQ(names2.at(2), ZString("_n1"));
    EXPECT_EQ(names2.at(3), ZString("last_2"));
}

TEST(ZRegularExpression, SettersDetachAndRecompile)
{
    RE a("a(b)");
    ASSERT_TRUE(a.isValid());
    const ZRegularExpressionPrivate *shared = zo_regularexpression_private(a);
    const pcre16 *compiled = shared->compiledPattern;

    RE b = a;
    EXPECT_EQ(zo_regularexpression_private(b), shared);
    EXPECT_TRUE(a == b);
    b.setPattern(ZString("(c)(d)"));
    EXPECT_NE(zo_regularexpression_private(b), shared);
    EXPECT_EQ(a.pattern(), ZString("a(b)"));
    EXPECT_EQ(zo_regularexpression_private(a)->compiledPattern, compiled);
    EXPECT_TRUE(zo_regularexpression_private(b)->needsCompile);
    EXPECT_EQ(b.captureCount(), 2);
    EXPECT_EQ(a.captureCount(), 1);
    EXPECT_TRUE(a != b);

    RE c = a;
    c.setPatternOptions(RE::CaseInsensitiveOption);
    EXPECT_EQ(int(a.patternOptions()), 0);
    EXPECT_FALSE(a.match(ZString("AB")).hasMatch());
    EXPECT_TRUE(c.match(ZString("AB")).hasMatch());
    EXPECT_TRUE(a != c);

    // Equality is pattern and options only, never compile state.
    const RE d("a(b)");
    EXPECT_TRUE(a == d);
    EXPECT_FALSE(RE("a", RE::MultilineOption) == RE("a"));

    // An unshared handle recompiles in place and starts counting again.
    RE e("x");
    for (int i = 0; i < 5; ++i)
        e.match(ZString("x"));
    EXPECT_EQ(zo_regularexpression_private(e)->usageCount, 5u);
    e.setPattern(ZString("x"));
    e.match(ZString("x"));
    EXPECT_EQ(zo_regularexpression_private(e)->usageCount, 1u);

    RE moved("m");
    RE target("t");
    target = std::move(moved);
    EXPECT_EQ(target.pattern(), ZString("m"));
}

TEST(ZRegularExpression, OptionsReachTheLibraryAsDocumented)
{
    const struct
    {
        RE::PatternOption option;
        unsigned long pcre;
    } rows[] = {
        {RE::CaseInsensitiveOption, 0x1},      {RE::DotMatchesEverythingOption, 0x4},
        {RE::MultilineOption, 0x2},            {RE::ExtendedPatternSyntaxOption, 0x8},
        {RE::InvertedGreedinessOption, 0x200}, {RE::DontCaptureOption, 0x1000},
        {RE::UseUnicodePropertiesOption, 0x20000000},
    };
    const unsigned long mapped = 0x1 | 0x4 | 0x2 | 0x8 | 0x200 | 0x1000 | 0x20000000;
    for (const auto &row : rows) {
        SCOPED_TRACE(int(row.option));
        // Unknown bits ride along without reaching the library.
        const RE re("a", RE::PatternOptions(row.option) | RE::PatternOptions(ZFlag(0x4000)));
        ASSERT_TRUE(re.isValid());
        unsigned long options = 0;
        pcre16_fullinfo(zo_regularexpression_private(re)->compiledPattern, nullptr, PCRE_INFO_OPTIONS, &options);
        EXPECT_EQ(options & mapped, row.pcre);
        EXPECT_NE(options & PCRE_UTF16, 0u);
    }
    EXPECT_TRUE(RE("^b", RE::MultilineOption).match(ZString("a\nb")).hasMatch());
    EXPECT_FALSE(RE("a.b", RE::MultilineOption).match(ZString("a\nb")).hasMatch());
    EXPECT_TRUE(RE("a.b", RE::DotMatchesEverythingOption).match(ZString("a\nb")).hasMatch());
    EXPECT_FALSE(RE("^b", RE::DotMatchesEverythingOption).match(ZString("a\nb")).hasMatch());
}

TEST(ZRegularExpression, Escape)
{
    const struct
    {
        std::u16string in;
        std::u16string out;
    } rows[] = {
        {u"a.b", u"a\\.b"},
        {u"a_1", u"a_1"},
        {std::u16string(1, u'\0'), u"\\0"},
        {std::u16string(u"\0" u"8", 2), u"\\08"},
        // "\01" would be the character 1: a NUL before an octal digit takes all three digits.
        {std::u16string(u"\0" u"1", 2), u"\\0001"},
        {u"\xD83D\xDE00", u"\\\xD83D\xDE00"},
        {u"\u00E4", u"\\\u00E4"},
        {u"(a+)?[b]{2}|^$\\", u"\\(a\\+\\)\\?\\[b\\]\\{2\\}\\|\\^\\$\\\\"},
        {u"x\xD800", u"x\\\xD800"},
        {u"", u""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(utf8(zs(row.in)));
        EXPECT_EQ(RE::escape(zs(row.in)), zs(row.out));
    }
    // An escaped text matches itself, whole, and nothing else.
    for (const std::u16string &text :
         {std::u16string(u" !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~"), std::u16string(u"a\0b", 3), std::u16string(u"\0" u"7\0" u"0", 4),
          std::u16string(u"\xD83D\xDE00 \u00E4\t\n")}) {
        const RE re(ZLatin1String("^") + RE::escape(zs(text)) + ZLatin1String("$"));
        ASSERT_TRUE(re.isValid()) << utf8(re.errorString());
        const ZRegularExpressionMatch m = re.match(zs(text));
        EXPECT_TRUE(m.hasMatch()) << utf8(zs(text));
        EXPECT_FALSE(re.match(zs(text + u"x")).hasMatch());
    }
}

TEST(ZRegularExpression, StudyOnTheTenthAttemptOnly)
{
    const RE re("[a-z]+\\d");
    ZRegularExpressionPrivate *d = zo_regularexpression_private(re);
    for (int i = 1; i <= 9; ++i)
        re.match(ZString("abc1"));
    EXPECT_EQ(d->usageCount, 9u);
    EXPECT_EQ(d->studyData.loadAcquire(), nullptr);
    re.match(ZString("abc1"));
    EXPECT_EQ(d->usageCount, 10u);
    EXPECT_NE(d->studyData.loadAcquire(), nullptr);
    re.match(ZString("abc1"));
    EXPECT_EQ(d->usageCount, 10u); // studied: no more counting

    // A pattern the study cannot improve is studied once and then left alone.
    const Pattern oracle(u"x*", PCRE_UTF16);
    const char *err = nullptr;
    pcre16_extra *nothing = pcre16_study(oracle.code, 0, &err);
    if (nothing) {
        pcre16_free_study(nothing);
        GTEST_SKIP() << "this library finds something to study in x*";
    }
    if (zo_regularexpression_jitEnabled())
        GTEST_SKIP() << "with JIT every study yields a block";
    const RE empty("x*");
    ZRegularExpressionPrivate *e = zo_regularexpression_private(empty);
    for (int i = 0; i < 25; ++i)
        empty.match(ZString("ab"));
    EXPECT_EQ(e->usageCount, 25u);
    EXPECT_EQ(e->studyData.loadAcquire(), nullptr);
}

TEST(ZRegularExpression, NewlineConventionDecidesCrLf)
{
    int config = 0;
    pcre16_config(PCRE_CONFIG_NEWLINE, &config);
    const bool defaultCrLf = config == 3338 || config == -1 || config == -2;
    const struct
    {
        const char *pattern;
        bool crlf;
    } rows[] = {
        {"(*CRLF)a", true}, {"(*ANY)a", true}, {"(*ANYCRLF)a", true},
        {"(*LF)a", false},  {"(*CR)a", false}, {"a", defaultCrLf},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.pattern);
        const RE re(row.pattern);
        ASSERT_TRUE(re.isValid());
        EXPECT_EQ(zo_regularexpression_private(re)->crLfNewlines, row.crlf);
    }
}

TEST(ZRegularExpression, DuplicateNamesOptionWarnsOnEveryCompile)
{
    ZoTest::DebugCapture capture;
    RE re("(?J)(?<n>a)|(?<n>b)");
    EXPECT_TRUE(re.isValid());
    re.setPatternOptions(RE::CaseInsensitiveOption);
    EXPECT_TRUE(re.isValid());
    EXPECT_EQ(capture.count("ZRegularExpressionPrivate::getPatternInfo(): the pattern '(?J)(?<n>a)|(?<n>b)'"), 2);
    EXPECT_EQ(capture.count("is using the (?J) option; duplicate capturing group names are not supported by Zo"), 2);
}

TEST(ZRegularExpression, DataStreamRoundTrip)
{
    for (ZDataStream::ByteOrder order : {ZDataStream::BigEndian, ZDataStream::LittleEndian}) {
        SCOPED_TRACE(int(order));
        const RE original(zs(u"(?<w>\\w+)\u00E4"),
                          RE::CaseInsensitiveOption | RE::MultilineOption | RE::PatternOptions(ZFlag(0x10000)));
        ZByteArray bytes;
        {
            ZDataStream out(&bytes, ZIODevice::WriteOnly);
            out.setByteOrder(order);
            out << original;
        }
        // The pattern as a string, then the options as 32 bits.
        ZByteArray expected;
        {
            ZDataStream out(&expected, ZIODevice::WriteOnly);
            out.setByteOrder(order);
            out << original.pattern() << zuint32(0x10005);
        }
        EXPECT_EQ(bytes, expected);

        RE back("old", RE::DotMatchesEverythingOption);
        ZDataStream in(bytes);
        in.setByteOrder(order);
        in >> back;
        EXPECT_EQ(back.pattern(), original.pattern());
        EXPECT_EQ(int(back.patternOptions()), 0x10005);
        EXPECT_TRUE(back == original);
        EXPECT_TRUE(back.isValid());
    }
}

TEST(ZRegularExpression, DebugOutput)
{
    const struct
    {
        RE re;
        const char *text;
    } rows[] = {
        {RE("a+"), "ZRegularExpression(\"a+\", ZRegularExpression::PatternOptions(NoPatternOption))"},
        {RE("x", RE::UseUnicodePropertiesOption | RE::CaseInsensitiveOption | RE::MultilineOption),
         "ZRegularExpression(\"x\", ZRegularExpression::PatternOptions(CaseInsensitiveOption|MultilineOption|"
         "UseUnicodePropertiesOption))"},
        {RE("y", RE::DotMatchesEverythingOption | RE::ExtendedPatternSyntaxOption | RE::InvertedGreedinessOption
                     | RE::DontCaptureOption),
         "ZRegularExpression(\"y\", ZRegularExpression::PatternOptions(DotMatchesEverythingOption|"
         "ExtendedPatternSyntaxOption|InvertedGreedinessOption|DontCaptureOption))"},
    };
    for (const auto &row : rows) {
        ZString out;
        ZDebug(&out) << row.re << 1;
        EXPECT_EQ(utf8(out), std::string(row.text) + " 1 ");
    }
}

TEST(ZRegularExpression, MetaTypeMakesAndCopiesValues)
{
    EXPECT_EQ(ZMetaType::type("ZRegularExpression"), 44);
    void *created = ZMetaType::create(44);
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(*static_cast<RE *>(created) == RE());
    const RE source("a|b", RE::CaseInsensitiveOption);
    void *copy = ZMetaType::create(44, &source);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(*static_cast<RE *>(copy) == source);
    ZMetaType::destroy(44, created);
    ZMetaType::destroy(44, copy);
}

// Child: reports the JIT decision of a process started with the given environment.
TEST(DISABLED_ZRegularExpressionChild, PrintsJit)
{
    std::printf("jit=%d\n", zo_regularexpression_jitEnabled() ? 1 : 0);
}

TEST(ZRegularExpression, JitIsReadFromTheEnvironmentOnce)
{
    std::string self(4096, '\0');
    const ssize_t len = ::readlink("/proc/self/exe", &self[0], self.size() - 1);
    ASSERT_GT(len, 0);
    self.resize(size_t(len));
    std::vector<std::string> base;
    for (char **e = environ; *e; ++e) {
        if (std::strncmp(*e, "ZO_ENABLE_REGEXP_JIT=", 21) != 0)
            base.emplace_back(*e);
    }
    const struct
    {
        const char *value; // null: unset
        int jit;
    } rows[] = {{nullptr, 0}, {"", 0}, {"0", 0}, {"1", 1}, {"yes", 1}, {"2", 1}, {"-1", 1}, {"00", 0}, {"0x1", 1}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.value ? row.value : "<unset>");
        std::vector<std::string> env = base;
        if (row.value)
            env.push_back(std::string("ZO_ENABLE_REGEXP_JIT=") + row.value);
        std::vector<char *> envp;
        for (std::string &s : env)
            envp.push_back(&s[0]);
        envp.push_back(nullptr);
        int status = 0;
        const std::string out = runChild(
            {self, "--gtest_also_run_disabled_tests", "--gtest_filter=DISABLED_ZRegularExpressionChild.PrintsJit"},
            envp.data(), &status);
        EXPECT_NE(out.find("jit=" + std::to_string(row.jit) + "\n"), std::string::npos) << out;
        EXPECT_EQ(status, 0);
    }
}

} // namespace
