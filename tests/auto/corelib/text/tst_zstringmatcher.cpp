#include "corelib/text/zstringmatcher.h"
#include "corelib/text/zstringmatcher_p.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

typedef std::vector<ZChar> Text;

Text text(const char16_t *s)
{
    Text t;
    for (; *s; ++s)
        t.push_back(ZChar(ushort(*s)));
    return t;
}

// Folded value of s[i]: a low surrogate after a high one folds as the pair's code point.
uint folded(const Text &s, size_t i)
{
    if (s[i].isLowSurrogate() && i > 0 && s[i - 1].isHighSurrogate())
        return ZChar::toCaseFolded(ZChar::surrogateToUcs4(s[i - 1], s[i]));
    return ZChar::toCaseFolded(uint(s[i].unicode()));
}

int naiveIndexOf(const Text &hay, const Text &needle, int from, Zo::CaseSensitivity cs)
{
    const int hl = int(hay.size()), nl = int(needle.size());
    if (from < 0)
        from = 0;
    if (nl == 0)
        return from <= hl ? from : -1;
    for (int p = from; p + nl <= hl; ++p) {
        int k = 0;
        while (k < nl
               && (cs == Zo::CaseSensitive ? hay[p + k] == needle[k]
                                           : folded(hay, p + k) == folded(needle, k)))
            ++k;
        if (k == nl)
            return p;
    }
    return -1;
}

TEST(ZStringMatcher, DefaultMatcherFindsTheEmptyPattern)
{
    const ZStringMatcher m;
    EXPECT_EQ(m.caseSensitivity(), Zo::CaseSensitive);
    const Text t = text(u"abc");
    EXPECT_EQ(m.indexIn(t.data(), 3, 0), 0);
    EXPECT_EQ(m.indexIn(t.data(), 3, -5), 0);
    EXPECT_EQ(m.indexIn(t.data(), 3, 2), 2);
    EXPECT_EQ(m.indexIn(t.data(), 3, 3), 3);
    EXPECT_EQ(m.indexIn(t.data(), 3, 4), -1);
    EXPECT_EQ(m.indexIn(nullptr, 0, 0), 0);
}

TEST(ZStringMatcher, CaseSensitivity)
{
    const Text pattern = text(u"ABC");
    const Text hay = text(u"xxabcxxABC");
    ZStringMatcher m(pattern.data(), 3, Zo::CaseInsensitive);
    EXPECT_EQ(m.indexIn(hay.data(), 10), 2);
    EXPECT_EQ(m.indexIn(hay.data(), 10, 3), 7);
    m.setCaseSensitivity(Zo::CaseSensitive);
    EXPECT_EQ(m.caseSensitivity(), Zo::CaseSensitive);
    EXPECT_EQ(m.indexIn(hay.data(), 5), -1);
    EXPECT_EQ(m.indexIn(hay.data(), 10), 7);
    EXPECT_EQ(m.indexIn(hay.data(), 10, 8), -1);

    // Folding, not upper-casing: the sharp s matches its capital, and Deseret pairs match.
    const Text sharp = text(u"\u1E9E");
    const Text hay2 = text(u"stra\u00DFe \U00010428x"); // the pair starts at 7
    EXPECT_EQ(ZStringMatcher(sharp.data(), 1, Zo::CaseInsensitive).indexIn(hay2.data(), int(hay2.size())), 4);
    const Text deseret = text(u"\U00010400X");
    EXPECT_EQ(ZStringMatcher(deseret.data(), 3, Zo::CaseInsensitive).indexIn(hay2.data(), int(hay2.size())), 7);
    EXPECT_EQ(ZStringMatcher(deseret.data(), 3, Zo::CaseSensitive).indexIn(hay2.data(), int(hay2.size())), -1);
}

TEST(ZStringMatcher, CopiesShareTheRawPatternAndTable)
{
    const Text pattern = text(u"needle");
    const Text hay = text(u"haystack with a NEEDLE and a needle");
    ZStringMatcher a(pattern.data(), 6, Zo::CaseInsensitive);
    ZStringMatcher b(a);
    ZStringMatcher c;
    c = a;
    c = c;
    for (const ZStringMatcher *m : {&a, &b, &c}) {
        EXPECT_EQ(m->caseSensitivity(), Zo::CaseInsensitive);
        EXPECT_EQ(m->indexIn(hay.data(), int(hay.size())), 16);
    }
    b.setCaseSensitivity(Zo::CaseSensitive);
    EXPECT_EQ(b.indexIn(hay.data(), int(hay.size())), 29);
    EXPECT_EQ(a.indexIn(hay.data(), int(hay.size())), 16);
}

// Patterns longer than the 255-unit skip table, where a surrogate pair straddles the
// start of the part the table covers: the text sees the pair, so the table must too.
TEST(ZStringMatcher, LongPatternWithPairAtTheTableBoundary)
{
    Text pattern(300, ZChar('x'));
    pattern[44] = ZChar(ushort(0xd801));
    pattern[45] = ZChar(ushort(0xdc00)); // U+10400, folds to U+10428
    pattern[299] = ZChar('z');
    Text hay(254, ZChar('y'));
    hay.insert(hay.end(), pattern.begin(), pattern.end());
    hay.push_back(ZChar('y'));
    for (Zo::CaseSensitivity cs : {Zo::CaseSensitive, Zo::CaseInsensitive}) {
        ZStringMatcher m(pattern.data(), int(pattern.size()), cs);
        EXPECT_EQ(m.indexIn(hay.data(), int(hay.size())), 254) << cs;
        EXPECT_EQ(findWithBoyerMoore(hay.data(), int(hay.size()), 0, pattern.data(), int(pattern.size()), cs), 254);
    }
}

TEST(ZStringMatcher, AgreesWithNaiveSearchOnRandomText)
{
    // Case pairs, one-to-many folds, far folds, low-byte collisions ('a' and U+0161),
    // surrogate pairs with case and lone surrogates.
    const std::vector<std::vector<ushort>> fragments = {
        {'a'}, {'A'}, {'b'}, {'B'}, {0x161}, {0x160}, {0xdf}, {0x1e9e}, {0x1d79}, {0xa77d},
        {0xd801, 0xdc00}, {0xd801, 0xdc28}, {0xdc00}, {0xd801}, {0x3a3}, {0x3c2}, {0x3c3}};
    std::mt19937 rng(20130927);
    auto randomText = [&](int fragmentCount) {
        Text t;
        for (int i = 0; i < fragmentCount; ++i)
            for (ushort u : fragments[rng() % fragments.size()])
                t.push_back(ZChar(u));
        return t;
    };
    int found = 0;
    for (int iter = 0; iter < 3000; ++iter) {
        const bool longCase = iter % 50 == 0;
        const Text hay = randomText(longCase ? 700 : int(rng() % 120));
        Text needle;
        if (rng() % 3 && !hay.empty()) {
            const size_t len = longCase ? 256 + rng() % 100 : rng() % 12;
            const size_t start = rng() % hay.size();
            needle.assign(hay.begin() + start, hay.begin() + std::min(hay.size(), start + len));
        } else {
            needle = randomText(int(rng() % 4));
        }
        const int from = int(rng() % (hay.size() + 4)) - 2;
        for (Zo::CaseSensitivity cs : {Zo::CaseSensitive, Zo::CaseInsensitive}) {
            const int expected = naiveIndexOf(hay, needle, from, cs);
            found += expected >= 0;
            const ZStringMatcher m(needle.data(), int(needle.size()), cs);
            ASSERT_EQ(m.indexIn(hay.data(), int(hay.size()), from), expected) << iter << " cs " << cs;
            ASSERT_EQ(findWithBoyerMoore(hay.data(), int(hay.size()), from, needle.data(), int(needle.size()), cs),
                      expected)
                << iter;
        }
    }
    EXPECT_GT(found, 2000); // most searches hit, so both the match and the skip paths run
}

} // namespace
