#include "corelib/text/zregexp.h"
#include "corelib/io/zdatastream.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zregexp_p.h"
#include "corelib/text/zstringlist.h"
#include "platform/testhooks_p.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime; g++ ships no header for it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include <atomic>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

void captureLine(const char *text, void *userData)
{
    *static_cast<std::string *>(userData) += text;
}

const char *const Null = "<null>";

ZString u(const char16_t *s)
{
    int n = 0;
    while (s[n])
        ++n;
    return ZString(reinterpret_cast<const ZChar *>(s), n);
}

// "<null>" for a null string, so tables can tell null from empty.
std::string str(const ZString &s)
{
    return s.isNull() ? std::string(Null) : s.toStdString();
}

std::vector<std::string> caps(const ZRegExp &rx)
{
    std::vector<std::string> out;
    const ZStringList l = rx.capturedTexts();
    for (int i = 0; i < l.size(); ++i)
        out.push_back(str(l.at(i)));
    return out;
}

typedef ZRegExp::PatternSyntax Syntax;

struct SearchCase
{
    Syntax syntax;
    Zo::CaseSensitivity cs;
    bool minimal;
    const char16_t *pattern;
    const char16_t *subject;
    int offset;
    int pos;
    int len;
    std::vector<std::string> caps; // empty: not checked
};

TEST(ZRegExp, SearchTable)
{
    const Zo::CaseSensitivity S = Zo::CaseSensitive, I = Zo::CaseInsensitive;
    const Syntax R = ZRegExp::StandardRegExp, R2 = ZRegExp::GreedyRegExp, W = ZRegExp::GlobPattern,
                 WU = ZRegExp::EscapableGlobPattern, F = ZRegExp::LiteralText, X = ZRegExp::XmlSchemaRegExp;
    const SearchCase cases[] = {
        // alternation, longest and shortest
        {R, S, false, u"a|ab", u"ab", 0, 0, 2, {"ab"}},
        {R, S, true, u"a|ab", u"ab", 0, 0, 1, {"a"}},
        {R, S, false, u"a*", u"baaa", 0, 0, 0, {""}},
        {R, S, false, u"a+", u"baaa", 0, 1, 3, {"aaa"}},
        {R, S, true, u"a+", u"baaa", 0, 1, 1, {"a"}},
        {R, S, false, u"(a|ab)(c|bcd)", u"abcd", 0, 0, 4, {"abcd", "a", "bcd"}},
        {R, S, false, u"x(a*)(b*)y", u"zzxaaby", 0, 2, 5, {"xaaby", "aa", "b"}},
        {R, S, false, u"(a)(?:b)(c)", u"abc", 0, 0, 3, {"abc", "a", "c"}},
        {R, S, false, u"(a){3}", u"aaa", 0, 0, 3, {"aaa", "a"}},
        {R, S, false, u"a{2,}", u"baaaa", 0, 1, 4, {}},
        {R, S, false, u"a{,3}", u"aaaaa", 0, 0, 3, {}},
        {R, S, false, u"a{2,3}", u"a aa aaaa", 0, 2, 2, {}},
        {R, S, false, u"ba{0}c", u"bc", 0, 0, 2, {}},
        {R, S, false, u"ba{}c", u"bc", 0, 0, 2, {}},
        {R, S, false, u"a{,}", u"aaa", 0, 0, 3, {}},
        // back-references, including a zone longer than one unit
        {R, S, false, u"(a)\\1", u"aa", 0, 0, 2, {"aa", "a"}},
        {R, I, false, u"(a)\\1", u"aA", 0, 0, 2, {"aA", "a"}},
        {R, S, false, u"(ab)\\1", u"xabab", 0, 1, 4, {"abab", "ab"}},
        {R, S, false, u"(a+)b\\1", u"aaabaa", 0, 1, 5, {"aabaa", "aa"}},
        {R, S, false, u"\\14", u"x", 0, 0, 0, {}},
        // two paths reach the back-reference together, one of them must sleep
        {R, S, false, u"a*(b|ab)\\1", u"aabb", 0, 0, 4, {"aabb", "b"}},
        {R, S, false, u"a*(b|ab)\\1", u"aabab", 0, 0, 5, {"aabab", "ab"}},
        {R, S, false, u"a*(ab|b)\\1", u"aabb", 0, 0, 4, {"aabb", "b"}},
        // a path that must sleep while another path is awake in the same state keeps the
        // awake one: the captures have to add up to the match
        {R, S, false, u"(a|aa|aab)a*\\1aa*", u"abaaaabaa", 0, 2, 4, {"aaaa", "a"}},
        {R, S, false, u"(a|aa|aab)a*\\1(a*)", u"bbbaaaaab", 0, 3, 5, {"aaaaa", "aa", "a"}},
        // anchors and word boundaries
        {R, S, false, u"\\bfoo\\b", u"a foo b", 0, 2, 3, {}},
        {R, S, false, u"\\bfoo\\b", u"afoo", 0, -1, -1, {}},
        {R, S, false, u"\\Bo", u"foo", 0, 1, 1, {}},
        {R, S, false, u"$", u"abc", 0, 3, 0, {}},
        {R, S, false, u"^a", u"ba", 0, -1, -1, {}},
        {R, S, false, u"a$", u"aba", 0, 2, 1, {}},
        {R, S, false, u"^abc|^d", u"dabc", 0, 0, 1, {}},
        {R, S, false, u"^abc|d", u"abd", 0, 2, 1, {}},
        // lookahead
        {R, S, false, u"a(?=b)", u"ab", 0, 0, 1, {}},
        {R, S, false, u"a(?!b)", u"ab", 0, -1, -1, {}},
        {R, S, false, u"a(?!b)", u"ac", 0, 0, 1, {}},
        {R, S, false, u"\\w+(?=:)", u"key: x", 0, 0, 3, {}},
        // classes and escapes
        {R, S, false, u"[0-9]+", u"ab123c", 0, 2, 3, {}},
        {R, S, false, u"\\d+\\s\\w+", u"x 12 ab!", 0, 2, 5, {}},
        {R, S, false, u"\\S+", u"  ab ", 0, 2, 2, {}},
        {R, S, false, u"\\W", u"ab-c", 0, 2, 1, {}},
        {R, S, false, u"[^a-c]", u"abcd", 0, 3, 1, {}},
        {R, I, false, u"[^a]", u"A", 0, -1, -1, {}},
        {R, I, false, u"[a]", u"A", 0, 0, 1, {}},
        {R, I, false, u"HeLLo", u"xhello", 0, 1, 5, {}},
        {R, S, false, u"a.c", u"ab", 0, -1, -1, {}},
        {R, S, false, u"\\x41\\0102", u"AB", 0, 0, 2, {}},
        {R, S, false, u"\\t\\n", u"a\t\n", 0, 1, 2, {}},
        {R, S, false, u"\\q", u"q", 0, 0, 1, {}},
        // greedy captures: the first quantifier takes what it can
        {R, S, false, u"a*(a*)", u"aa", 0, 0, 2, {"aa", "aa"}},
        {R2, S, false, u"a*(a*)", u"aa", 0, 0, 2, {"aa", Null}},
        // wildcards
        {W, S, false, u"a*b", u"axxb", 0, 0, 4, {}},
        {W, S, false, u"a?c", u"xabc", 0, 1, 3, {}},
        {W, S, false, u"a.b", u"axb a.b", 0, 4, 3, {}},
        {W, S, false, u"[]a]", u"x]", 0, 1, 1, {}},
        {W, S, false, u"[!x]", u"!", 0, 0, 1, {}},
        {W, S, false, u"[^x]", u"xy", 0, 1, 1, {}},
        {WU, S, false, u"a\\*b", u"axb a*b", 0, 4, 3, {}},
        // fixed strings use the substring search
        {F, S, false, u"a+b", u"xxa+byy", 0, 2, 3, {"a+b"}},
        {F, I, false, u"a+b", u"XXA+BYY", 0, 2, 3, {}},
        {F, S, false, u"", u"abc", 2, 2, 0, {""}},
        // XML schema escapes
        {X, S, false, u"\\p{Lu}+", u"abCDe", 0, 2, 2, {}},
        {X, S, false, u"\\P{Lu}+", u"ABcD", 0, 2, 1, {}},
        {X, S, false, u"\\i\\c*", u"  _a-1.b ", 0, 2, 6, {}},
        {X, S, false, u"\\p{IsGreekExtended}", u"a\u1F00", 0, 1, 1, {}},
        {X, S, false, u"\\p{IsTags}", u"abc", 0, -1, -1, {}},
    };
    for (const SearchCase &c : cases) {
        const std::string label = ZString(u(c.pattern)).toStdString() + " in " + u(c.subject).toStdString();
        ZRegExp rx(u(c.pattern), c.cs, c.syntax);
        rx.setMinimal(c.minimal);
        ASSERT_TRUE(rx.isValid()) << label << ": " << rx.errorString().toStdString();
        EXPECT_EQ(rx.indexIn(u(c.subject), c.offset), c.pos) << label;
        EXPECT_EQ(rx.matchedLength(), c.len) << label;
        if (!c.caps.empty()) {
            EXPECT_EQ(caps(rx), c.caps) << label;
        }
    }
}

TEST(ZRegExp, ErrorTexts)
{
    const struct {
        Syntax syntax;
        const char16_t *pattern;
        const char *error;
    } cases[] = {
        {ZRegExp::StandardRegExp, u"a)b", "missing left delim"},
        {ZRegExp::StandardRegExp, u"a]", "missing left delim"},
        {ZRegExp::StandardRegExp, u"(ab", "unexpected end"},
        {ZRegExp::StandardRegExp, u"ab\\", "unexpected end"},
        {ZRegExp::StandardRegExp, u"[ab", "unexpected end"},
        {ZRegExp::StandardRegExp, u"*a", "bad repetition syntax"},
        {ZRegExp::StandardRegExp, u"a{2", "bad repetition syntax"},
        {ZRegExp::StandardRegExp, u"a{1025}", "bad repetition syntax"},
        {ZRegExp::StandardRegExp, u"a{3,2}", "invalid interval"},
        {ZRegExp::StandardRegExp, u"a{3,2}(", "invalid interval"},
        {ZRegExp::StandardRegExp, u"(?<=a)b", "lookbehinds not supported, see ZOBUG-2371"},
        {ZRegExp::StandardRegExp, u"(?x)", "bad lookahead syntax"},
        {ZRegExp::StandardRegExp, u"(?=a", "bad lookahead syntax"},
        {ZRegExp::StandardRegExp, u"\\0777", "invalid octal value"},
        {ZRegExp::StandardRegExp, u"[\\1]", "bad char class syntax"},
        {ZRegExp::StandardRegExp, u"[\\B]", "bad char class syntax"},
        {ZRegExp::StandardRegExp, u"(a)\\15", "met internal limit"},
        {ZRegExp::XmlSchemaRegExp, u"\\pL", "bad char class syntax"},
        {ZRegExp::XmlSchemaRegExp, u"\\p{Xx}", "invalid category"},
        {ZRegExp::XmlSchemaRegExp, u"\\p{IsNothing}", "invalid category"},
        {ZRegExp::XmlSchemaRegExp, u"\\p{Lu", "unexpected end"},
        {ZRegExp::GlobPattern, u"a]", "missing left delim"},
        {ZRegExp::GlobPattern, u"[ab", "unexpected end"},
    };
    for (const auto &c : cases) {
        ZRegExp rx(u(c.pattern), Zo::CaseSensitive, c.syntax);
        EXPECT_FALSE(rx.isValid()) << str(u(c.pattern));
        EXPECT_EQ(rx.errorString().toStdString(), c.error) << str(u(c.pattern));
        // An invalid pattern never matches.
        EXPECT_EQ(rx.indexIn(u(u"ab)a]*")), -1);
        EXPECT_EQ(rx.matchedLength(), -1);
    }
    EXPECT_EQ(ZRegExp(u(u"a(b)")).errorString().toStdString(), "no error occurred");
    EXPECT_TRUE(ZRegExp().isValid());
}

TEST(ZRegExp, LookaheadAndBackReferenceLimits)
{
    ZString thirteen, fourteen;
    for (int i = 0; i < 13; ++i)
        thirteen = ZString::fromLatin1((thirteen.toStdString() + "(?=a)").c_str());
    fourteen = ZString::fromLatin1((thirteen.toStdString() + "(?=a)").c_str());
    ZRegExp ok(ZString::fromLatin1((thirteen.toStdString() + "a").c_str()));
    EXPECT_TRUE(ok.isValid());
    EXPECT_EQ(ok.indexIn(u(u"ba")), 1);
    ZRegExp bad(fourteen);
    EXPECT_FALSE(bad.isValid());
    EXPECT_EQ(bad.errorString().toStdString(), "met internal limit");
}

// Heap bytes in use now, from the allocator in charge.
size_t heapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 mi = mallinfo2();
    return mi.uordblks + mi.hblkhd;
#endif
}

struct Construction
{
    bool valid;
    std::string error;
    size_t heldBytes; // heap the live object holds: engine and match state
};

Construction construct(const ZString &pattern, Syntax syntax)
{
    const size_t before = heapInUse();
    ZRegExp rx(pattern, Zo::CaseSensitive, syntax);
    const size_t after = heapInUse();
    Construction c{rx.isValid(), rx.errorString().toStdString(), after > before ? after - before : 0};
    // An invalid pattern never matches, and its results stay readable.
    EXPECT_EQ(rx.indexIn(u(u"aaaabbbcccd")), -1);
    EXPECT_EQ(rx.matchedLength(), -1);
    EXPECT_EQ(rx.capturedTexts().size(), rx.captureCount() + 1);
    return c;
}

// Numbers in a pattern must not decide how much memory it takes: a back-reference past the
// limit makes the pattern invalid without sizing anything by its number.
TEST(ZRegExp, BackReferencePastLimitIsOnlyAnError)
{
    for (const char16_t *pattern : {u"\\d{661}\\666666", u"a{100}\\9999999", u"(a)\\15", u"(a)\\15\\14"}) {
        const Construction c = construct(u(pattern), ZRegExp::StandardRegExp);
        EXPECT_FALSE(c.valid) << str(u(pattern));
        EXPECT_EQ(c.error, "met internal limit") << str(u(pattern));
        EXPECT_LT(c.heldBytes, size_t(1) << 20) << str(u(pattern));
    }
    ZRegExp rx(u(u"(a)\\15"));
    EXPECT_EQ(rx.captureCount(), 1);
    EXPECT_EQ(rx.exactMatch(u(u"a")), false);
    EXPECT_EQ(rx.pos(1), -1);
}

// Bounds nest multiplicatively; past the automaton's size budget the pattern is refused
// while it is built, so time and memory stay bounded for any pattern.
TEST(ZRegExp, AutomatonSizeIsBounded)
{
    const struct {
        Syntax syntax;
        const char16_t *pattern;
    } cases[] = {
        {ZRegExp::StandardRegExp, u"((a.?b*c){1000}d){1000}"},
        {ZRegExp::StandardRegExp, u"((a{1000}){1000}){1000}"},
        {ZRegExp::StandardRegExp, u"(((((((a{9}){9}){9}){9}){9}){9}){9})"},
        {ZRegExp::StandardRegExp, u"(a{1,1000}){1,1000}"},
        {ZRegExp::StandardRegExp, u"(a{2,}b{0,1024}){1024}"},
        {ZRegExp::StandardRegExp, u"((a|b|c){1000}|d){1000}"},
        {ZRegExp::StandardRegExp, u"(x{1024}|y{1024}){1024}"},
        {ZRegExp::StandardRegExp, u"[a-z0-9_]{1024}[^x]{1024}(.{1024}){1024}"},
        {ZRegExp::StandardRegExp, u"(((){1000}){1000}){1000}"},
        {ZRegExp::StandardRegExp, u"((^|\\b){1000}){1000}"},
        {ZRegExp::StandardRegExp, u"((?=a{1000})b){1000}"},
        {ZRegExp::StandardRegExp, u"(?=((a{1000}){1000}))"},
        {ZRegExp::GreedyRegExp, u"((a*){100}){100}"},
    };
    for (const auto &c : cases) {
        const Construction r = construct(u(c.pattern), c.syntax);
        EXPECT_FALSE(r.valid) << str(u(c.pattern));
        EXPECT_EQ(r.error, "met internal limit") << str(u(c.pattern));
        EXPECT_LT(r.heldBytes, size_t(1) << 20) << str(u(c.pattern));
    }
}

// Single bounds up to the tokenizer's 1024 stay inside the budget.
TEST(ZRegExp, LargeSingleBoundsStillMatch)
{
    const std::string as(1024, 'a'), abs = [] {
        std::string s;
        for (int i = 0; i < 1024; ++i)
            s += "ab";
        return s;
    }();
    const struct {
        const char *pattern;
        std::string subject;
        int pos;
        int len;
    } cases[] = {
        {"a{1024}", "b" + as + "a", 1, 1024},
        {"a{1024}", "b" + as.substr(1), -1, -1},
        {"(ab){1024}", "x" + abs, 1, 2048},
        {"[0-9]{1,1024}", "x" + std::string(2000, '7'), 1, 1024},
        {"[0-9]{1,1024}", "x7y", 1, 1},
        {"\\d{3}-\\d{4}", "call 555-1234 now", 5, 8},
        {"(a|b){1,1024}x", "zababx", 1, 5},
        {"([a-z]{1,20}@[a-z]{1,20}\\.com;){100}", "<" + [] {
             std::string s;
             for (int i = 0; i < 100; ++i)
                 s += "ann@example.com;";
             return s;
         }(), 1, 1600},
        {"(\\w+\\s*,\\s*){1024}", "." + [] {
             std::string s;
             for (int i = 0; i < 1024; ++i)
                 s += "w , ";
             return s;
         }(), 1, 4096},
    };
    for (const auto &c : cases) {
        ZRegExp rx(ZString::fromLatin1(c.pattern));
        ASSERT_TRUE(rx.isValid()) << c.pattern << ": " << rx.errorString().toStdString();
        EXPECT_EQ(rx.indexIn(ZString::fromLatin1(c.subject.c_str())), c.pos) << c.pattern;
        EXPECT_EQ(rx.matchedLength(), c.len) << c.pattern;
    }
}

// The parser recurses once per level of nesting; a deep pattern is refused, not a crash.
TEST(ZRegExp, DeepNestingIsRefused)
{
    const auto nested = [](const char *open, int depth) {
        std::string p;
        for (int i = 0; i < depth; ++i)
            p += open;
        p += "a";
        p += std::string(size_t(depth), ')');
        return ZString::fromLatin1(p.c_str());
    };
    ZRegExp ok(nested("(?:", 500));
    EXPECT_TRUE(ok.isValid());
    EXPECT_EQ(ok.indexIn(u(u"xa")), 1);
    EXPECT_EQ(ZRegExp(nested("(", 100)).captureCount(), 100);

    for (const char *open : {"(", "(?:", "(?="}) {
        ZRegExp deep(nested(open, 100000));
        EXPECT_FALSE(deep.isValid()) << open;
        EXPECT_EQ(deep.indexIn(u(u"a")), -1) << open;
    }
    EXPECT_EQ(ZRegExp(nested("(", 100000)).errorString().toStdString(), "met internal limit");

    // A bad body deep inside lookaheads is reported without parsing the inner ones again
    // at every level.
    std::string p;
    for (int i = 0; i < 40; ++i)
        p += "(?=";
    p += "*" + std::string(40, ')');
    ZRegExp bad(ZString::fromLatin1(p.c_str()));
    EXPECT_FALSE(bad.isValid());
    EXPECT_EQ(bad.errorString().toStdString(), "bad lookahead syntax");
}

TEST(ZRegExp, CharacterClassMembers)
{
    const struct {
        Syntax syntax;
        const char16_t *pattern;
        std::vector<ushort> in;
        std::vector<ushort> out;
    } cases[] = {
        {ZRegExp::StandardRegExp, u"[]a]", {']', 'a'}, {'b', '['}},
        {ZRegExp::StandardRegExp, u"[a-]", {'a', '-'}, {'b'}},
        {ZRegExp::StandardRegExp, u"[^]a]", {'b', 'c'}, {']', 'a'}},
        {ZRegExp::StandardRegExp, u"[z-a]", {'a', 'm', 'z'}, {'{', '`'}},
        {ZRegExp::StandardRegExp, u"[a\\b]", {'a', 8}, {'b', '\\'}},
        {ZRegExp::StandardRegExp, u"[a-\\d]", {'a', '-', '7', 0x0663}, {'b', 'c'}},
        {ZRegExp::StandardRegExp, u"[\\x0000-\\xffff]", {0, 'a', 0xd800, 0xffff}, {}},
        {ZRegExp::StandardRegExp, u"\\x4142", {0x4142}, {0x41}},
        {ZRegExp::StandardRegExp, u"\\x", {0}, {'x'}},
        {ZRegExp::StandardRegExp, u"\\0101", {'A'}, {'1'}},
        {ZRegExp::StandardRegExp, u".", {0x263a, 0, '\n'}, {}},
        {ZRegExp::StandardRegExp, u"\\s", {' ', '\t', 0x0d, 0x85, 0x2028, 0x3000}, {'a', 0x0e}},
        {ZRegExp::StandardRegExp, u"\\S", {'a', 0x84, 0x0e}, {' ', '\t', 0x85}},
        {ZRegExp::StandardRegExp, u"\\w", {'_', 'a', '5', 0x0301}, {'-', ' '}},
        {ZRegExp::StandardRegExp, u"\\W", {0x2040, 0xff3f, '-', ' '}, {0x00e9, '_', '0'}},
        {ZRegExp::StandardRegExp, u"\\D", {'a'}, {'5', 0x0663}},
        {ZRegExp::StandardRegExp, u"\\p", {'p'}, {'a'}},
        {ZRegExp::XmlSchemaRegExp, u"\\p{IsBasicLatin}", {0, 0x7f}, {0x80}},
        {ZRegExp::XmlSchemaRegExp, u"\\p{IsArabicPresentationForms-A}", {0xfb50, 0xfdff}, {0xfe70}},
        {ZRegExp::XmlSchemaRegExp, u"\\P{N}", {'a'}, {'5'}},
        {ZRegExp::XmlSchemaRegExp, u"\\p{Lu}", {'A'}, {'a'}},
        {ZRegExp::XmlSchemaRegExp, u"\\I", {'-', ' '}, {'a', ':'}},
        {ZRegExp::XmlSchemaRegExp, u"\\C", {' '}, {'-', '.', 0xb7, '9'}},
    };
    for (const auto &c : cases) {
        ZRegExp rx(u(c.pattern), Zo::CaseSensitive, c.syntax);
        ASSERT_TRUE(rx.isValid()) << str(u(c.pattern)) << ": " << rx.errorString().toStdString();
        for (ushort ch : c.in)
            EXPECT_TRUE(rx.exactMatch(ZString(ZChar(ch)))) << str(u(c.pattern)) << " should hold " << ch;
        for (ushort ch : c.out)
            EXPECT_FALSE(rx.exactMatch(ZString(ZChar(ch)))) << str(u(c.pattern)) << " should not hold " << ch;
    }
    // A back-reference number keeps all its digits.
    ZRegExp br(u(u"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)\\12"));
    EXPECT_TRUE(br.exactMatch(u(u"abcdefghijkll")));
    EXPECT_FALSE(br.exactMatch(u(u"abcdefghijkla2")));
}

TEST(ZRegExp, ExactMatchAndMatchedLength)
{
    ZRegExp rx(u(u"abc"));
    EXPECT_FALSE(rx.exactMatch(u(u"abx")));
    EXPECT_EQ(rx.matchedLength(), 2);
    EXPECT_EQ(rx.pos(0), 0);
    EXPECT_TRUE(rx.exactMatch(u(u"abc")));
    EXPECT_FALSE(rx.exactMatch(u(u"abcd")));

    ZRegExp star(u(u"a*"));
    EXPECT_TRUE(star.exactMatch(u(u"aa")));
    star.setMinimal(true);
    EXPECT_FALSE(star.exactMatch(u(u"aa")));

    ZRegExp empty;
    EXPECT_TRUE(empty.exactMatch(ZString()));
    EXPECT_FALSE(empty.exactMatch(u(u"a")));
    EXPECT_EQ(empty.indexIn(u(u"abc"), 3), 3);
    EXPECT_EQ(empty.indexIn(u(u"abc"), 4), -1);

    ZRegExp invalid(u(u"a("));
    EXPECT_FALSE(invalid.exactMatch(u(u"a")));
    EXPECT_EQ(invalid.pos(0), 0);
    EXPECT_EQ(invalid.matchedLength(), 0);
}

TEST(ZRegExp, OffsetsAndCaretModes)
{
    ZRegExp rx(u(u"a"));
    EXPECT_EQ(rx.indexIn(u(u"aaaaa"), -2), 3);
    EXPECT_EQ(rx.lastIndexIn(u(u"aaaaa"), 6), -1);
    EXPECT_EQ(rx.matchedLength(), -1);
    EXPECT_EQ(rx.indexIn(u(u"aaaaa"), 6), -1);

    ZRegExp abc(u(u"abc"));
    EXPECT_EQ(abc.lastIndexIn(u(u"abcabc"), 5), 3);
    EXPECT_EQ(abc.lastIndexIn(u(u"abcabc"), -4), 0);

    ZRegExp caret(u(u"^abc"));
    EXPECT_EQ(caret.lastIndexIn(u(u"abcabc"), 5, ZRegExp::CaretAtSearchOffset), 3);
    EXPECT_EQ(caret.lastIndexIn(u(u"abcabc"), 5, ZRegExp::CaretAtStringStart), 0);
    EXPECT_EQ(caret.lastIndexIn(u(u"abcabc"), 5, ZRegExp::CaretNeverMatches), -1);
    EXPECT_EQ(caret.indexIn(u(u"xabc"), 1, ZRegExp::CaretAtSearchOffset), 1);
    EXPECT_EQ(caret.indexIn(u(u"xabc"), 1, ZRegExp::CaretAtStringStart), -1);
    EXPECT_EQ(ZRegExp(u(u"^a")).indexIn(u(u"a"), 0, ZRegExp::CaretNeverMatches), -1);
}

TEST(ZRegExp, CapturedTextsNullAndEmpty)
{
    ZRegExp rx(u(u"(a)(b)?"));
    EXPECT_EQ(rx.captureCount(), 2);
    ASSERT_EQ(rx.indexIn(u(u"ac")), 0);
    EXPECT_EQ(rx.pos(2), -1);
    EXPECT_TRUE(rx.cap(2).isNull());
    EXPECT_TRUE(rx.cap(3).isNull());
    EXPECT_EQ(rx.pos(3), -1);
    ASSERT_EQ(rx.indexIn(u(u"ab")), 0);
    EXPECT_EQ(caps(rx), (std::vector<std::string>{"ab", "a", "b"}));
    EXPECT_EQ(rx.pos(2), 1);

    ZRegExp empty(u(u"(a*)b"));
    ASSERT_EQ(empty.indexIn(u(u"b")), 0);
    EXPECT_TRUE(empty.cap(1).isNull());
    EXPECT_EQ(empty.pos(1), -1);

    ZRegExp none;
    ASSERT_EQ(none.indexIn(u(u"x")), 0);
    EXPECT_FALSE(none.cap(0).isNull());
    EXPECT_TRUE(none.cap(0).isEmpty());

    // Changing the key drops the results until the next attempt.
    ZRegExp changed(u(u"(x)"));
    ASSERT_EQ(changed.indexIn(u(u"ax")), 1);
    changed.setPattern(u(u"(y)(z)"));
    EXPECT_EQ(changed.matchedLength(), -1);
    EXPECT_EQ(changed.pos(0), -1);
    EXPECT_EQ(changed.captureCount(), 2);
}

TEST(ZRegExp, EscapeAndWildcardConversion)
{
    EXPECT_EQ(ZRegExp::escape(u(u"a.b*c")).toStdString(), "a\\.b\\*c");
    EXPECT_EQ(ZRegExp::escape(u(u"$()*+.?[\\]^{}|-/\u00e9\u263a")).toStdString(),
              ZString(u(u"\\$\\(\\)\\*\\+\\.\\?\\[\\\\\\]\\^\\{\\}\\|-/\u00e9\u263a")).toStdString());

    const struct {
        Syntax syntax;
        const char16_t *in;
        const char16_t *out;
    } cases[] = {
        {ZRegExp::GlobPattern, u"a*b?c", u"a.*b.c"},
        {ZRegExp::GlobPattern, u"a.b", u"a\\.b"},
        {ZRegExp::GlobPattern, u"a\\*b", u"a\\\\.*b"},
        {ZRegExp::GlobPattern, u"[]a]", u"[]a]"},
        {ZRegExp::GlobPattern, u"[^x\\]", u"[^x\\\\]"},
        {ZRegExp::GlobPattern, u"[!x]", u"[!x]"},
        {ZRegExp::GlobPattern, u"$(+^{|})", u"\\$\\(\\+\\^\\{\\|\\}\\)"},
        {ZRegExp::EscapableGlobPattern, u"a\\*b", u"a\\*b"},
        {ZRegExp::EscapableGlobPattern, u"a\\?\\[\\]", u"a\\?\\[\\]"},
        {ZRegExp::EscapableGlobPattern, u"\\a", u"\\\\a"},
        {ZRegExp::EscapableGlobPattern, u"\\.", u"\\\\\\."},
        {ZRegExp::EscapableGlobPattern, u"a\\", u"a\\\\"},
        {ZRegExp::EscapableGlobPattern, u"\\\\*", u"\\\\\\*"},
        {ZRegExp::LiteralText, u"a+b", u"a\\+b"},
        {ZRegExp::StandardRegExp, u"a*", u"a*"},
        {ZRegExp::XmlSchemaRegExp, u"a*", u"a*"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(zo_regexp_toCanonical(u(c.in), c.syntax).toStdString(), u(c.out).toStdString())
            << u(c.in).toStdString();

    ZRegExp glob(u(u"a\\*b"), Zo::CaseSensitive, ZRegExp::GlobPattern);
    EXPECT_TRUE(glob.exactMatch(u(u"a\\xyzb")));
    EXPECT_FALSE(glob.exactMatch(u(u"a*b")));
    ZRegExp escapable(u(u"a\\*b"), Zo::CaseSensitive, ZRegExp::EscapableGlobPattern);
    EXPECT_TRUE(escapable.exactMatch(u(u"a*b")));
    EXPECT_FALSE(escapable.exactMatch(u(u"axb")));
}

TEST(ZRegExp, CopiesAndComparison)
{
    ZRegExp a(u(u"(b+)"), Zo::CaseInsensitive);
    a.setMinimal(true);
    ASSERT_EQ(a.indexIn(u(u"aBBc")), 1);
    ZRegExp b(a);
    EXPECT_TRUE(a == b);
    EXPECT_EQ(zo_regexp_engine(a), zo_regexp_engine(b));
    EXPECT_EQ(b.cap(1).toStdString(), "B");
    EXPECT_EQ(b.matchedLength(), 1);
    // The copy has its own match state.
    ASSERT_EQ(b.indexIn(u(u"xxbb")), 2);
    EXPECT_EQ(a.pos(0), 1);
    b.setMinimal(false);
    EXPECT_TRUE(a != b);
    ZRegExp c(u(u"(b+)"), Zo::CaseSensitive);
    c.setMinimal(true);
    EXPECT_TRUE(a != c);
    c.setCaseSensitivity(Zo::CaseInsensitive);
    EXPECT_TRUE(a == c);

    // Any non-zero value is case sensitive and keeps the engine.
    ZRegExp d(u(u"q"));
    const ZRegExpEngine *e = zo_regexp_engine(d);
    d.setCaseSensitivity(Zo::CaseSensitivity(2));
    EXPECT_EQ(zo_regexp_engine(d), e);

    ZRegExp moved(u(u"m"));
    moved = ZRegExp(u(u"n+"));
    EXPECT_EQ(moved.pattern().toStdString(), "n+");
    EXPECT_EQ(moved.indexIn(u(u"ann")), 1);
}

TEST(ZRegExp, StreamFormReadsBackAndRefusesUnknownSyntax)
{
    struct Case {
        zuint8 cs, syntax, minimal;
        bool accepted;
        Zo::CaseSensitivity expectedCs;
    };
    const Case cases[] = {
        {0, 0, 0, true, Zo::CaseInsensitive},
        {1, 5, 1, true, Zo::CaseSensitive},
        {7, 2, 1, true, Zo::CaseSensitive},
        {1, 6, 0, false, Zo::CaseSensitive},
        {255, 255, 255, false, Zo::CaseSensitive},
    };
    for (const Case &c : cases) {
        ZByteArray bytes;
        {
            ZDataStream out(&bytes, ZIODevice::WriteOnly);
            out << u(u"a+b") << c.cs << c.syntax << c.minimal;
        }
        ZRegExp target(u(u"kept"), Zo::CaseInsensitive, ZRegExp::LiteralText);
        ZDataStream in(bytes);
        in >> target;
        SCOPED_TRACE(int(c.syntax));
        if (c.accepted) {
            EXPECT_EQ(in.status(), ZDataStream::Ok);
            EXPECT_EQ(target.pattern().toStdString(), "a+b");
            EXPECT_EQ(int(target.patternSyntax()), int(c.syntax));
            EXPECT_EQ(target.caseSensitivity(), c.expectedCs);
            EXPECT_EQ(target.isMinimal(), c.minimal != 0);
        } else {
            EXPECT_EQ(in.status(), ZDataStream::ReadCorruptData);
            EXPECT_EQ(target.pattern().toStdString(), "kept");
            EXPECT_EQ(target.patternSyntax(), ZRegExp::LiteralText);
        }
    }
}

TEST(ZRegExp, EngineCacheReusesReleasedEngines)
{
    const ZString pattern = u(u"cache(d|e)+ reuse");
    const ZRegExpEngine *first;
    {
        ZRegExp rx(pattern);
        first = zo_regexp_engine(rx);
    }
    const int compiled = zo_regexp_compiledEngines();
    {
        ZRegExp again(pattern);
        EXPECT_EQ(zo_regexp_engine(again), first);
        EXPECT_EQ(again.indexIn(u(u"xcachede reuse")), 1);
    }
    EXPECT_EQ(zo_regexp_compiledEngines(), compiled);
    // A different syntax or case is another key.
    ZRegExp other(pattern, Zo::CaseInsensitive);
    EXPECT_NE(zo_regexp_engine(other), first);
    EXPECT_EQ(zo_regexp_compiledEngines(), compiled + 1);

    // Patterns too long for the cache are compiled every time.
    const ZString longPattern(400, ZChar(ushort('z')));
    { ZRegExp l(longPattern); }
    const int before = zo_regexp_compiledEngines();
    { ZRegExp l(longPattern); }
    EXPECT_EQ(zo_regexp_compiledEngines(), before + 1);
}

TEST(ZRegExp, EngineSharedAcrossThreads)
{
    const ZString pattern = u(u"th(r|e)+ads?[0-9]");
    std::atomic<int> sharedWithKeeper(0);
    std::atomic<int> matches(0);
    {
        ZRegExp keeper(pattern);
        const ZRegExpEngine *engine = zo_regexp_engine(keeper);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&, t] {
                for (int i = 0; i < 200; ++i) {
                    const ZString subject =
                        ZString::fromLatin1(("x threeads" + std::to_string((t + i) % 10)).c_str());
                    // Copies share the keeper's engine and match at the same time.
                    ZRegExp copy(keeper);
                    if (zo_regexp_engine(copy) == engine)
                        ++sharedWithKeeper;
                    // Fresh objects go through the cache under its lock.
                    ZRegExp fresh(pattern);
                    if (copy.indexIn(subject) == 2 && copy.matchedLength() == 9 && fresh.indexIn(subject) == 2
                        && fresh.cap(1).toStdString() == "e")
                        ++matches;
                }
            });
        }
        for (std::thread &th : threads)
            th.join();
    }
    EXPECT_EQ(sharedWithKeeper.load(), 800);
    EXPECT_EQ(matches.load(), 800);
    // Whatever the interleaving, a released engine for the key is waiting in the cache.
    const int compiled = zo_regexp_compiledEngines();
    ZRegExp after(pattern);
    EXPECT_EQ(zo_regexp_compiledEngines(), compiled);
    EXPECT_EQ(after.indexIn(u(u"threads1")), 0);
}

// The search strategies (substring, good string, bad character, caret) must find what a
// single attempt at every position finds.
TEST(ZRegExp, SearchStrategiesAgreeWithSingleAttempts)
{
    const char16_t *patterns[] = {u"abc",     u"ab+c",      u"a.c",       u"(ab|ba)c", u"c[ab]{2}",
                                  u"b*ca",    u"^ab",       u"a\\w*b$",   u"(a)\\1b",  u"[^c]cb",
                                  u"a(?=b)b", u"\\bab",     u"cab|abc|b", u"a{2,3}c",  u"x?"};
    std::mt19937 rng(7);
    for (const char16_t *p : patterns) {
        for (int cs = 0; cs < 2; ++cs) {
            ZRegExp rx(u(p), Zo::CaseSensitivity(cs));
            ZRegExp single(rx);
            for (int n = 0; n < 60; ++n) {
                std::u16string s;
                const int len = int(rng() % 12);
                for (int i = 0; i < len; ++i)
                    s += char16_t("abcAB "[rng() % 6]);
                const ZString subject(reinterpret_cast<const ZChar *>(s.data()), int(s.size()));
                int expected = -1, expectedLen = -1;
                for (int at = 0; at <= len; ++at) {
                    if (single.lastIndexIn(subject, at) == at) {
                        expected = at;
                        expectedLen = single.matchedLength();
                        break;
                    }
                }
                EXPECT_EQ(rx.indexIn(subject), expected) << str(u(p)) << " in '" << str(subject) << "'";
                EXPECT_EQ(rx.matchedLength(), expectedLen) << str(u(p)) << " in '" << str(subject) << "'";
            }
        }
    }
}

TEST(ZRegExp, LongSubjectWithBackReferenceSleep)
{
    std::u16string s(5000, u'x');
    s += u"abcdabcd";
    const ZString subject(reinterpret_cast<const ZChar *>(s.data()), int(s.size()));
    ZRegExp rx(u(u"(ab.d)\\1"));
    EXPECT_EQ(rx.indexIn(subject), 5000);
    EXPECT_EQ(rx.matchedLength(), 8);
    EXPECT_EQ(rx.cap(1).toStdString(), "abcd");
}

TEST(ZRegExp, EngineListing)
{
    ZRegExp rx(u(u"(x)[b-c]"), Zo::CaseInsensitive);
    std::string out;
    zp::setDebugOutputHook(captureLine, &out);
    zo_regexp_engine(rx)->dump();
    zp::setDebugOutputHook(nullptr);
    for (const char *line : {"Case insensitive engine", "  States", "  0 (initial)", "  1 (final)",
                             "    match 0x0078 (x)", "    match character class 2", "    positive character class",
                             "      0x0062 through 0x0063", "    -> 2", "  Atom    Parent  Capture",
                             "       0      -1     nil", "       1       0       0  official"})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
}

TEST(ZRegExp, EngineProperties)
{
    const struct {
        Syntax syntax;
        const char16_t *pattern;
        bool caretAnchored;
        bool literalOnly;
        int minLength;
        int captures;
    } cases[] = {
        {ZRegExp::StandardRegExp, u"^abc|^d", true, false, 1, 0},
        {ZRegExp::StandardRegExp, u"^abc|d", false, false, 1, 0},
        {ZRegExp::StandardRegExp, u"abc", false, true, 3, 0},
        {ZRegExp::StandardRegExp, u"a+", false, false, 1, 0},
        {ZRegExp::StandardRegExp, u"(a)(?:b)(c)", false, false, 3, 2},
        {ZRegExp::StandardRegExp, u"x{2,4}y?", false, false, 2, 0},
        {ZRegExp::StandardRegExp, u"a{1024}", false, false, 1024, 0},
        {ZRegExp::LiteralText, u"a+b(", false, true, 4, 0},
        {ZRegExp::GlobPattern, u"*.txt", false, false, 4, 0},
    };
    for (const auto &c : cases) {
        ZRegExp rx(u(c.pattern), Zo::CaseSensitive, c.syntax);
        const ZRegExpEngine *e = zo_regexp_engine(rx);
        ASSERT_TRUE(e->isValid()) << str(u(c.pattern));
        EXPECT_EQ(e->caretAnchored, c.caretAnchored) << str(u(c.pattern));
        EXPECT_EQ(e->trivial, c.literalOnly) << str(u(c.pattern));
        EXPECT_EQ(e->minl, c.minLength) << str(u(c.pattern));
        EXPECT_EQ(rx.captureCount(), c.captures) << str(u(c.pattern));
    }
}

} // namespace
