#include "corelib/text/zstring.h"
#include "corelib/text/zstringmatcher.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

ZString str(const std::u16string &s)
{
    return ZString(reinterpret_cast<const ZChar *>(s.data()), int(s.size()));
}

int sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// Reference folding: a low surrogate after a high one (not before `start`) folds as the pair.
uint foldAt(const std::u16string &s, size_t i, size_t start)
{
    const char16_t u = s[i];
    if (ZChar::isLowSurrogate(u) && i > start && ZChar::isHighSurrogate(s[i - 1]))
        return ZChar::toCaseFolded(ZChar::surrogateToUcs4(ushort(s[i - 1]), ushort(u)));
    return ZChar::toCaseFolded(uint(u));
}

int refCompare(const std::u16string &a, const std::u16string &b, Zo::CaseSensitivity cs)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int fa = cs == Zo::CaseSensitive ? int(a[i]) : int(foldAt(a, i, 0));
        const int fb = cs == Zo::CaseSensitive ? int(b[i]) : int(foldAt(b, i, 0));
        if (fa != fb)
            return fa - fb;
    }
    if (cs == Zo::CaseSensitive)
        return int(a.size()) - int(b.size());
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool refMatchAt(const std::u16string &h, size_t p, const std::u16string &n, Zo::CaseSensitivity cs)
{
    for (size_t k = 0; k < n.size(); ++k) {
        if (cs == Zo::CaseSensitive) {
            if (h[p + k] != n[k])
                return false;
        } else if (n.size() == 1) {
            // One-unit needles fold unit by unit.
            if (ZChar::toCaseFolded(uint(h[p])) != ZChar::toCaseFolded(uint(n[0])))
                return false;
        } else if (foldAt(h, p + k, 0) != foldAt(n, k, 0)) {
            return false;
        }
    }
    return true;
}

// The unit search clamps a far negative `from` to 0; the text search gives -1.
int refIndexOf(const std::u16string &h, const std::u16string &n, int from, Zo::CaseSensitivity cs,
               bool unitForm = false)
{
    const int hl = int(h.size()), nl = int(n.size());
    if (from < 0)
        from = unitForm ? std::max(from + hl, 0) : from + hl;
    if (from < 0 || from + nl > hl)
        return -1;
    for (int p = from; p + nl <= hl; ++p) {
        if (refMatchAt(h, size_t(p), n, cs))
            return p;
    }
    return -1;
}

int refLastIndexOf(const std::u16string &h, const std::u16string &n, int from, Zo::CaseSensitivity cs)
{
    const int hl = int(h.size()), nl = int(n.size());
    if (from < 0)
        from += hl;
    if (nl == 0 && from == hl)
        return from;
    if (from < 0 || from >= hl || nl > hl)
        return -1;
    for (int p = std::min(from, hl - nl); p >= 0; --p) {
        if (refMatchAt(h, size_t(p), n, cs))
            return p;
    }
    return -1;
}

int refCount(const std::u16string &h, const std::u16string &n, Zo::CaseSensitivity cs)
{
    int num = 0;
    for (int p = 0; p + int(n.size()) <= int(h.size()); ++p)
        num += refMatchAt(h, size_t(p), n, cs);
    return num;
}

// Prefix test with fresh folding on both sides.
bool refStartsAt(const std::u16string &h, size_t at, const std::u16string &n, Zo::CaseSensitivity cs)
{
    if (n.size() > h.size() - at)
        return false;
    for (size_t k = 0; k < n.size(); ++k) {
        const uint a = cs == Zo::CaseSensitive ? uint(h[at + k]) : foldAt(h, at + k, at);
        const uint b = cs == Zo::CaseSensitive ? uint(n[k]) : foldAt(n, k, 0);
        if (a != b)
            return false;
    }
    return true;
}

// Letters with one-way and many-to-one foldings (Kelvin sign, final sigma, ypogegrammeni,
// capital sharp s), a Deseret pair in both cases, lone surrogates.
const std::vector<std::u16string> &pieces()
{
    static const std::vector<std::u16string> p = {
        u"a", u"b", u"A", u"B", u"a", u"b", u"k", u"K", u"\u212A", u"\u00DF", u"\u1E9E",
        u"\u03C3", u"\u03C2", u"\u03A3", u"\u0345", u"\u03B9", u"\u1FBE", u"\U00010400",
        u"\U00010428", std::u16string(1, char16_t(0xDC00)), std::u16string(1, char16_t(0xD801)),
        u"\uFFFF", std::u16string(1, char16_t(0))};
    return p;
}

std::u16string randomText(std::mt19937 &rng, int units)
{
    std::u16string s;
    while (int(s.size()) < units)
        s += pieces()[rng() % pieces().size()];
    return s;
}

// Swaps case-variants so that folded searches have something to find.
std::u16string varyCase(std::mt19937 &rng, std::u16string s)
{
    for (char16_t &c : s) {
        if (rng() % 2)
            continue;
        switch (c) {
        case u'a': c = u'A'; break;
        case u'A': c = u'a'; break;
        case u'k': c = rng() % 2 ? u'K' : u'\u212A'; break;
        case u'\u03C3': c = rng() % 2 ? u'\u03A3' : u'\u03C2'; break;
        case u'\u00DF': c = u'\u1E9E'; break;
        case u'\u03B9': c = u'\u0345'; break;
        case 0xDC00: c = 0xDC28; break;
        default: break;
        }
    }
    return s;
}

const Zo::CaseSensitivity bothCases[] = {Zo::CaseSensitive, Zo::CaseInsensitive};

} // namespace

TEST(ZStringCompare, CompareMatchesReferenceOnRandomText)
{
    std::mt19937 rng(11);
    for (int round = 0; round < 3000; ++round) {
        const std::u16string a = randomText(rng, int(rng() % 8));
        const std::u16string b = rng() % 3 ? varyCase(rng, a.substr(0, rng() % (a.size() + 1)))
                                           : randomText(rng, int(rng() % 8));
        for (Zo::CaseSensitivity cs : bothCases) {
            SCOPED_TRACE(round);
            const int expected = refCompare(a, b, cs);
            EXPECT_EQ(str(a).compare(str(b), cs), expected);
            EXPECT_EQ(ZString::compare(str(a), str(b), cs), expected);
        }
        EXPECT_EQ(str(a) == str(b), a == b);
        EXPECT_EQ(str(a) < str(b), a < b);
        EXPECT_EQ(str(a) >= str(b), !(a < b));
        EXPECT_EQ(sign(str(a).localeAwareCompare(str(b))), sign(refCompare(a, b, Zo::CaseSensitive)));
    }
}

TEST(ZStringCompare, CompareSignsAndValues)
{
    struct Case { const char16_t *a; const char16_t *b; Zo::CaseSensitivity cs; int expected; };
    const Case cases[] = {
        {u"abc", u"ABD", Zo::CaseInsensitive, 'c' - 'd'},
        {u"ab", u"abc", Zo::CaseInsensitive, -1},
        {u"ab", u"abc", Zo::CaseSensitive, -1},
        {u"a", u"abc", Zo::CaseSensitive, -2},
        {u"a", u"abc", Zo::CaseInsensitive, -1},
        {u"abcd", u"ab", Zo::CaseInsensitive, 1},
        {u"abc", u"abC", Zo::CaseSensitive, 'c' - 'C'},
        {u"\uFFFF", u"a", Zo::CaseSensitive, 0xFFFF - 'a'},
        {u"\u212A", u"k", Zo::CaseInsensitive, 0},
        {u"\u03C2", u"\u03A3", Zo::CaseInsensitive, 0},
        {u"\U00010400", u"\U00010428", Zo::CaseInsensitive, 0},
        {u"\U00010400", u"\U00010428", Zo::CaseSensitive, 0xDC00 - 0xDC28},
        {u"x", u"\U00010400", Zo::CaseSensitive, 'x' - 0xD801},
        // ASCII runs fold four units at a time; the letters' neighbours must not fold.
        {u"xyz@tail", u"XYZ`tail", Zo::CaseInsensitive, '@' - '`'},
        {u"abc[tail", u"ABC{tail", Zo::CaseInsensitive, '[' - '{'},
        {u"ZZZZaaaa", u"zzzzAAAA", Zo::CaseInsensitive, 0},
        {u"abcd\u00C4", u"ABCD\u00E4", Zo::CaseInsensitive, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::u16string(c.a).size());
        EXPECT_EQ(str(c.a).compare(str(c.b), c.cs), c.expected);
        EXPECT_EQ(str(c.b).compare(str(c.a), c.cs), -c.expected);
    }
    // A case sensitivity other than the exact value 1 folds.
    EXPECT_EQ(ZString("ABC").compare(ZString("abc"), Zo::CaseSensitivity(7)), 0);

    // Null and empty compare equal but stay distinguishable.
    const ZString null, empty("");
    EXPECT_TRUE(null == empty);
    EXPECT_EQ(null.compare(empty), 0);
    EXPECT_EQ(ZString("a").compare(null), 1);
    EXPECT_EQ(null.compare(ZString("ab"), Zo::CaseInsensitive), -1);
    const ZString s("same");
    EXPECT_EQ(s.compare(s, Zo::CaseInsensitive), 0);
}

TEST(ZStringCompare, Latin1FormsAgreeWithWidenedText)
{
    std::mt19937 rng(5);
    const char alphabet[] = {'a', 'A', 'b', 'k', 'K', char(0xDF), char(0xC4), char(0xE4), char(0xFF), char(0xB5)};
    for (int round = 0; round < 2000; ++round) {
        std::string l1;
        for (int i = int(rng() % 6); i > 0; --i)
            l1 += alphabet[rng() % sizeof(alphabet)];
        const std::u16string t = rng() % 2 ? randomText(rng, int(rng() % 6))
                                           : std::u16string(l1.begin(), l1.end());
        const ZString s = str(t);
        const ZLatin1String view(l1.data(), int(l1.size()));
        const ZString wide = ZString::fromLatin1(l1.data(), int(l1.size()));
        std::u16string w;
        for (char c : l1)
            w += char16_t(uchar(c));
        SCOPED_TRACE(round);
        for (Zo::CaseSensitivity cs : bothCases) {
            EXPECT_EQ(s.compare(view, cs), refCompare(t, w, cs));
            EXPECT_EQ(ZString::compare(view, s, cs), -refCompare(t, w, cs));
            const int from = int(rng() % 9) - 4;
            EXPECT_EQ(s.indexOf(view, from, cs), s.indexOf(wide, from, cs));
            EXPECT_EQ(s.lastIndexOf(view, from, cs), s.lastIndexOf(wide, from, cs));
            EXPECT_EQ(s.startsWith(view, cs), s.startsWith(wide, cs));
            EXPECT_EQ(s.endsWith(view, cs), s.endsWith(wide, cs));
            EXPECT_EQ(s.contains(view, cs), s.contains(wide, cs));
        }
        if (!l1.empty()) {
            EXPECT_EQ(s == view, t == w);
            EXPECT_EQ(s < view, t < w);
            EXPECT_EQ(s > view, w < t);
            EXPECT_EQ(view < s, w < t);
            EXPECT_EQ(s <= view, !(w < t));
        }
    }
}

TEST(ZStringCompare, Latin1EmptyAndNullRules)
{
    const ZString null, empty(""), abc("abc");
    const ZLatin1String nullView, emptyView(""), zeroFirst("\0ab", 3);
    EXPECT_TRUE(null == emptyView);
    EXPECT_TRUE(empty == emptyView);
    EXPECT_TRUE(null == nullView);
    EXPECT_TRUE(abc == ZLatin1String("abc"));
    EXPECT_FALSE(abc == ZLatin1String("abd"));
    // A text starting with a zero byte orders as empty.
    EXPECT_FALSE(abc < zeroFirst);
    EXPECT_TRUE(abc > zeroFirst);
    EXPECT_FALSE(empty > zeroFirst);
    EXPECT_FALSE(abc == zeroFirst);
    EXPECT_TRUE(abc >= zeroFirst);
    // A null Latin-1 text compares as the string's length.
    EXPECT_EQ(abc.compare(nullView), 3);
    EXPECT_EQ(empty.compare(nullView, Zo::CaseInsensitive), 0);
    EXPECT_EQ(abc.compare(ZLatin1String("ABD"), Zo::CaseInsensitive), 'c' - 'd');
    EXPECT_EQ(ZString("\u00E4").compare(ZLatin1String("\xC4"), Zo::CaseInsensitive), 0);
}

TEST(ZStringCompare, Utf8AndByteArrayOperators)
{
    struct Case { const char *utf8; const char16_t *text; };
    const Case cases[] = {
        {"abc", u"abc"}, {"ab", u"abc"}, {"abd", u"abc"}, {"", u""}, {"", u"a"},
        {"\xC3\xA4", u"\u00E4"}, {"\xC3\xA4", u"\u00E5"}, {"\xF0\x90\x90\x80", u"\U00010400"},
        {"\xEF\xBB\xBF" "a", u"a"}, {"\xFF", u"\uFFFD"}, {"a\xFF", u"a"}, {"zz", u"\u00E4"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.utf8);
        const ZString s = str(c.text);
        const int expected = sign(s.compare(ZString::fromUtf8(c.utf8)));
        EXPECT_EQ(s == c.utf8, expected == 0);
        EXPECT_EQ(s != c.utf8, expected != 0);
        EXPECT_EQ(s < c.utf8, expected < 0);
        EXPECT_EQ(s > c.utf8, expected > 0);
        EXPECT_EQ(c.utf8 < s, expected > 0);
        EXPECT_EQ(c.utf8 >= s, expected <= 0);
        const ZByteArray ba(c.utf8);
        EXPECT_EQ(s == ba, expected == 0);
        EXPECT_EQ(s <= ba, expected <= 0);
        EXPECT_EQ(s > ba, expected > 0);
    }
    const char *nullText = nullptr;
    EXPECT_TRUE(ZString() == nullText);
    EXPECT_TRUE(ZString("") == nullText);
    EXPECT_TRUE(ZString("a") > nullText);
    // A byte array is read up to its first zero byte.
    EXPECT_TRUE(ZString("ab") == ZByteArray("ab\0cd", 5));
    EXPECT_TRUE(ZString() == ZByteArray());
}

TEST(ZStringSearch, SearchesMatchReferenceOnRandomText)
{
    std::mt19937 rng(23);
    for (int round = 0; round < 1500; ++round) {
        // Haystacks beyond 500 units take the skip-table path for needles over 5 units;
        // from 32 units on, a needle's first unit drops out of the rolling hash.
        const int hlen = round % 10 == 0 ? 520 + int(rng() % 200)
                                         : (round % 3 == 0 ? 60 + int(rng() % 80) : int(rng() % 40));
        const std::u16string h = randomText(rng, hlen);
        const int nlens[] = {0, 1, 2, 3, 6, 9, 31, 32, 33, 40};
        const int nl = std::min(nlens[rng() % 10], int(h.size()) + 1);
        std::u16string n;
        if (rng() % 4 && int(h.size()) >= nl) {
            const size_t at = rng() % (h.size() - size_t(nl) + 1);
            n = varyCase(rng, h.substr(at, size_t(nl)));
        } else {
            n = randomText(rng, nl);
        }
        const ZString hs = str(h), ns = str(n);
        for (Zo::CaseSensitivity cs : bothCases) {
            for (int t = 0; t < 4; ++t) {
                const int from = int(rng() % (h.size() + 6)) - int(h.size() / 2) - 3;
                SCOPED_TRACE(testing::Message() << "round " << round << " from " << from << " cs " << cs);
                EXPECT_EQ(hs.indexOf(ns, from, cs), refIndexOf(h, n, from, cs));
                EXPECT_EQ(hs.lastIndexOf(ns, from, cs), refLastIndexOf(h, n, from, cs));
                if (n.size() == 1) {
                    EXPECT_EQ(hs.indexOf(ns.at(0), from, cs), refIndexOf(h, n, from, cs, true));
                    EXPECT_EQ(hs.lastIndexOf(ns.at(0), from, cs), refLastIndexOf(h, n, from, cs));
                }
            }
            const int expectedCount = n.empty() ? int(h.size()) + 1 : refCount(h, n, cs);
            EXPECT_EQ(hs.count(ns, cs), expectedCount) << "round " << round;
            EXPECT_EQ(hs.contains(ns, cs), refIndexOf(h, n, 0, cs) != -1);
            if (n.size() == 1) {
                EXPECT_EQ(hs.count(ns.at(0), cs), expectedCount);
            }
            EXPECT_EQ(hs.startsWith(ns, cs), refStartsAt(h, 0, n, cs)) << "round " << round;
            EXPECT_EQ(hs.endsWith(ns, cs),
                      n.size() <= h.size() && refStartsAt(h, h.size() - n.size(), n, cs))
                << "round " << round;
        }
    }
}

TEST(ZStringSearch, ShortNeedlesWithoutCaseInMostlyAsciiText)
{
    // ASCII text is filtered eight positions at a time; a Kelvin sign or a long s among
    // it still folds to its letter, '@' / '`' or '[' / '{' differ only in bit 5, and a
    // zero unit would match a terminator read past the end.
    const std::u16string alphabet(u"aAkKsSzZ@`[{09 \0", 16);
    std::mt19937 rng(5);
    for (int round = 0; round < 600; ++round) {
        std::u16string h;
        const int hlen = 2 + int(rng() % 70);
        while (int(h.size()) < hlen)
            h += rng() % 30 ? alphabet[rng() % alphabet.size()] : (rng() % 2 ? u'\u212A' : u'\u017F');
        const size_t nl = std::min(size_t(2 + rng() % 4), h.size());
        // Needles from the very start, the very end, or anywhere, in varied case.
        const size_t slots = h.size() - nl + 1;
        const size_t at = round % 3 == 0 ? 0 : (round % 3 == 1 ? slots - 1 : rng() % slots);
        std::u16string n = h.substr(at, nl);
        for (char16_t &c : n) {
            if (c == u'k' || c == u'K')
                c = rng() % 3 ? char16_t(c ^ 0x20) : u'\u212A';
            else if (c >= u'A' && c <= u'z' && rng() % 2)
                c = char16_t(c ^ 0x20);
        }
        // Borrowed from a buffer of the exact size, so that reading past the end shows.
        const std::vector<char16_t> exact(h.begin(), h.end());
        const ZString hs = ZString::fromRawData(reinterpret_cast<const ZChar *>(exact.data()), int(exact.size()));
        const ZString ns = str(n);
        for (int from = 0; from <= int(h.size()); from += 1 + int(rng() % 9)) {
            SCOPED_TRACE(testing::Message() << "round " << round << " from " << from);
            EXPECT_EQ(hs.indexOf(ns, from, Zo::CaseInsensitive), refIndexOf(h, n, from, Zo::CaseInsensitive));
        }
        EXPECT_EQ(hs.count(ns, Zo::CaseInsensitive), refCount(h, n, Zo::CaseInsensitive)) << "round " << round;
    }
}

TEST(ZStringSearch, PositionEdgeCases)
{
    const ZString abc("abc"), empty(""), null;
    struct Case { int got; int expected; };
    const Case cases[] = {
        {abc.indexOf(empty, 3), 3},
        {abc.indexOf(empty, 4), -1},
        {abc.indexOf(empty, -1), 2},
        {abc.lastIndexOf(empty, 3), 3},
        {abc.lastIndexOf(empty, -1), 2},
        {abc.lastIndexOf(empty, 4), -1},
        {empty.lastIndexOf(empty, -1), -1},
        {empty.lastIndexOf(empty, 0), 0},
        {null.indexOf(empty), 0},
        {ZString("abxy").indexOf(ZString("xy"), -10), -1},
        {ZString("abxy").indexOf(ZChar(ushort('x')), -10), 2},
        {ZString("abxy").indexOf(ZString("xy"), -2), 2},
        {ZString("abxy").indexOf(ZString("xy"), -1), -1},
        {ZString("abab").lastIndexOf(ZString("ab"), 100), -1},
        {ZString("abab").lastIndexOf(ZString("ab"), 3), 2},
        {ZString("abab").lastIndexOf(ZString("ab"), -2), 2},
        {ZString("abab").lastIndexOf(ZChar(ushort('a')), 4), -1},
        {ZString("abab").lastIndexOf(ZChar(ushort('a')), -1), 2},
        {ZString("abab").lastIndexOf(ZChar(ushort('a')), -5), -1},
        {ZString("ab").lastIndexOf(ZString("abc"), -1), -1},
        {abc.count(empty), 4},
        {ZString("aaaa").count(ZString("aa")), 3},
        {ZString("AaAa").count(ZChar(ushort('a')), Zo::CaseInsensitive), 4},
        {abc.indexOf(ZLatin1String("BC"), 0, Zo::CaseInsensitive), 1},
        {abc.lastIndexOf(ZLatin1String("c"), -1), 2},
        {abc.indexOf(ZLatin1String(), 1), 1},
        {abc.indexOf(ZString(), 5), -1},
        {abc.indexOf(ZString("abc"), 2147483647), -1},
        {abc.indexOf(ZString("ab"), -2147483647 - 1), -1},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        EXPECT_EQ(cases[i].got, cases[i].expected) << "case " << i;
}

TEST(ZStringSearch, LongLatin1NeedleIsWidenedOnTheHeap)
{
    std::string needle(300, 'x');
    needle += "yz";
    const ZString text = str(std::u16string(500, u'x') + std::u16string(needle.begin(), needle.end()));
    EXPECT_EQ(text.indexOf(ZLatin1String(needle.c_str())), 500);
    EXPECT_EQ(text.lastIndexOf(ZLatin1String(needle.c_str())), 500);
    EXPECT_EQ(text.indexOf(ZLatin1String("XYZ"), 0, Zo::CaseInsensitive), 800 - 1);
}

TEST(ZStringSearch, PrefixAndSuffixNullRules)
{
    const ZString null, empty(""), abc("abc");
    EXPECT_TRUE(null.startsWith(null));
    EXPECT_FALSE(null.startsWith(empty));
    EXPECT_FALSE(null.endsWith(empty));
    EXPECT_TRUE(empty.startsWith(null));
    EXPECT_TRUE(empty.startsWith(empty));
    EXPECT_TRUE(abc.startsWith(null));
    EXPECT_TRUE(abc.endsWith(empty));
    EXPECT_FALSE(null.startsWith(ZLatin1String("")));
    EXPECT_TRUE(null.startsWith(ZLatin1String()));
    EXPECT_TRUE(empty.startsWith(ZLatin1String("\0x", 2)));
    EXPECT_TRUE(abc.startsWith(ZLatin1String("AB"), Zo::CaseInsensitive));
    EXPECT_FALSE(abc.startsWith(ZLatin1String("AB")));
    EXPECT_TRUE(abc.endsWith(ZLatin1String("BC"), Zo::CaseInsensitive));
    EXPECT_FALSE(abc.endsWith(ZLatin1String("abcd")));
    EXPECT_FALSE(empty.startsWith(ZChar(ushort('a'))));
    EXPECT_TRUE(abc.startsWith(ZChar(ushort('A')), Zo::CaseInsensitive));
    EXPECT_FALSE(abc.startsWith(ZChar(ushort('A'))));
    EXPECT_TRUE(abc.endsWith(ZChar(ushort('C')), Zo::CaseInsensitive));
    EXPECT_FALSE(null.endsWith(ZChar(ushort(0))));
}

TEST(ZStringMatcher, StringPatternIsKeptAndReplaceable)
{
    ZStringMatcher m(str(u"needleS"), Zo::CaseInsensitive);
    const ZString text = str(std::u16string(600, u'n') + u"NEEDLEs");
    EXPECT_EQ(m.indexIn(text), 600);
    EXPECT_EQ(m.indexIn(text, 601), -1);
    EXPECT_EQ(m.pattern(), ZString("needleS"));

    const ZStringMatcher copy(m);
    m.setPattern(ZString("nnN"));
    EXPECT_EQ(m.pattern(), ZString("nnN"));
    EXPECT_EQ(m.indexIn(text, 10), 10);
    EXPECT_EQ(copy.indexIn(text), 600);
    m.setCaseSensitivity(Zo::CaseSensitive);
    EXPECT_EQ(m.indexIn(text), 598);

    // A raw-buffer pattern is copied out by pattern().
    std::u16string raw = u"xyz";
    const ZStringMatcher rawMatcher(reinterpret_cast<const ZChar *>(raw.data()), 3);
    const ZString copied = rawMatcher.pattern();
    raw[0] = u'q';
    EXPECT_EQ(copied, ZString("xyz"));
    EXPECT_TRUE(ZStringMatcher().pattern().isNull());
}

TEST(ZChar, DecompositionAsString)
{
    EXPECT_EQ(ZChar::decomposition(0xAC00), str(u"\u1100\u1161"));
    EXPECT_EQ(ZChar::decomposition(0xAC01), str(u"\u1100\u1161\u11A8"));
    EXPECT_EQ(ZChar::decomposition(0x1D15E), str(u"\U0001D157\U0001D165"));
    EXPECT_EQ(ZChar(ushort(0xC4)).decomposition(), str(u"A\u0308"));
    EXPECT_EQ(ZChar(ushort(0xFB01)).decomposition(), ZString("fi"));
    EXPECT_TRUE(ZChar::decomposition(0x41).isNull());
    EXPECT_TRUE(ZChar::decomposition(0x110000).isNull());
}
