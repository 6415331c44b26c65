#include "corelib/text/zstringlist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

std::u16string U(const ZString &s)
{
    return std::u16string(reinterpret_cast<const char16_t *>(s.constData()), size_t(s.size()));
}

std::vector<std::u16string> parts(const ZStringList &l)
{
    std::vector<std::u16string> v;
    for (int i = 0; i < l.size(); ++i)
        v.push_back(U(l.at(i)));
    return v;
}

ZStringList list(std::initializer_list<const char *> items)
{
    ZStringList l;
    for (const char *i : items)
        l << ZString::fromUtf8(i);
    return l;
}

typedef std::vector<std::u16string> V;

} // namespace

TEST(ZStringList, Sort)
{
    ZStringList l = list({"b", "A", "a", "\xc3\xa9", "B"});
    l.sort();
    EXPECT_EQ(parts(l), (V{u"A", u"B", u"a", u"b", u"\u00e9"}));

    l = list({"b", "A", "a", "ab", "AA"});
    l.sort(Zo::CaseInsensitive);
    const V sorted = parts(l);
    ASSERT_EQ(sorted.size(), 5u);
    // 'A' and 'a' may come in either order, but before everything else.
    EXPECT_EQ(V(sorted.begin() + 2, sorted.end()), (V{u"AA", u"ab", u"b"}));
    EXPECT_TRUE((sorted[0] == u"A" && sorted[1] == u"a") || (sorted[0] == u"a" && sorted[1] == u"A"));

    // Sorting detaches: a copy keeps its order.
    ZStringList original = list({"c", "b", "a"});
    const ZStringList copy = original;
    original.sort();
    EXPECT_EQ(parts(copy), (V{u"c", u"b", u"a"}));
    EXPECT_EQ(parts(original), (V{u"a", u"b", u"c"}));

    // Ordinal order on a random list: the unit values decide, shorter prefixes first.
    std::mt19937 rng(3);
    ZStringList big;
    V model;
    for (int i = 0; i < 300; ++i) {
        std::u16string s;
        const int n = int(rng() % 4);
        for (int k = 0; k < n; ++k)
            s += char16_t(rng() % 2 ? u'a' + rng() % 3 : 0xD800 + rng() % 3);
        big << ZString(reinterpret_cast<const ZChar *>(s.data()), int(s.size()));
        model.push_back(s);
    }
    big.sort();
    std::sort(model.begin(), model.end());
    EXPECT_EQ(parts(big), model);
}

TEST(ZStringList, Join)
{
    const ZString sep = ZString::fromLatin1(", ");
    EXPECT_EQ(U(list({"a", "", "b"}).join(sep)), u"a, , b");
    EXPECT_EQ(U(list({"a", "b", "c"}).join(ZChar(ushort('/')))), u"a/b/c");
    EXPECT_EQ(U(list({"one"}).join(sep)), u"one");
    EXPECT_TRUE(ZStringList().join(sep).isNull());
    EXPECT_TRUE(list({""}).join(ZString()).isNull());
    EXPECT_TRUE(list({"", ""}).join(ZString()).isNull());
    EXPECT_EQ(U(list({"", ""}).join(ZChar(ushort('-')))), u"-");

    // One exact allocation for the whole result.
    const ZString joined = list({"alpha", "beta", "gamma"}).join(sep);
    EXPECT_EQ(joined.size(), 18);
    EXPECT_EQ(joined.capacity(), joined.size());
}

TEST(ZStringList, ContainsAndFilter)
{
    const ZStringList l = list({"abc", "Hello", "xABCy", "\xc3\x89t\xc3\xa9"});
    EXPECT_TRUE(l.contains(ZString::fromLatin1("ABC"), Zo::CaseInsensitive));
    EXPECT_FALSE(l.contains(ZString::fromLatin1("ABC")));
    EXPECT_TRUE(l.contains(ZString::fromLatin1("abc")));
    EXPECT_FALSE(l.contains(ZString::fromLatin1("ab"), Zo::CaseInsensitive)) << "whole elements only";
    EXPECT_TRUE(l.contains(ZString::fromUtf8("\xc3\xa9T\xc3\x89"), Zo::CaseInsensitive));

    EXPECT_EQ(parts(l.filter(ZString::fromLatin1("abc"))), (V{u"abc"}));
    EXPECT_EQ(parts(l.filter(ZString::fromLatin1("abc"), Zo::CaseInsensitive)), (V{u"abc", u"xABCy"}));
    EXPECT_EQ(parts(l.filter(ZString())), parts(l)) << "an empty text keeps every element";
    EXPECT_EQ(parts(l.filter(ZString::fromLatin1("zzz"))), V{});
    EXPECT_EQ(l.size(), 4) << "the list itself is unchanged";
}

TEST(ZStringList, ReplaceInStrings)
{
    ZStringList l = list({"a-b", "A-A", "none"});
    const ZStringList copy = l;
    l.replaceInStrings(ZString::fromLatin1("a"), ZString::fromLatin1("xy"), Zo::CaseInsensitive);
    EXPECT_EQ(parts(l), (V{u"xy-b", u"xy-xy", u"none"}));
    EXPECT_EQ(parts(copy), (V{u"a-b", u"A-A", u"none"}));

    // The search text may be an element of the list being changed.
    ZStringList self = list({"ab", "abab", "b"});
    self.replaceInStrings(self.at(0), ZString::fromLatin1("-"));
    EXPECT_EQ(parts(self), (V{u"-", u"--", u"b"}));
}

TEST(ZStringList, RemoveDuplicates)
{
    struct Case { std::vector<const char *> in; V out; int removed; };
    const Case cases[] = {
        {{"a", "b", "a", "c", "b"}, V{u"a", u"b", u"c"}, 2},
        {{"a", "A", "a"}, V{u"a", u"A"}, 1},
        {{"x", "x", "x", "x"}, V{u"x"}, 3},
        {{}, V{}, 0},
    };
    for (const Case &c : cases) {
        ZStringList l;
        for (const char *s : c.in)
            l << ZString::fromLatin1(s);
        EXPECT_EQ(l.removeDuplicates(), c.removed);
        EXPECT_EQ(parts(l), c.out);
    }
    // Null and empty strings are equal and count as one.
    ZStringList ne;
    ne << ZString() << ZString::fromLatin1("") << ZString();
    EXPECT_EQ(ne.removeDuplicates(), 2);
    EXPECT_EQ(ne.size(), 1);

    // Without repeats nothing is erased and a shared list stays shared.
    ZStringList unique = list({"a", "b", "c"});
    const ZStringList copy = unique;
    EXPECT_EQ(unique.removeDuplicates(), 0);
    EXPECT_TRUE(unique.isSharedWith(copy));

    // A shared list detaches before compacting.
    ZStringList dup = list({"a", "a", "b"});
    const ZStringList dupCopy = dup;
    EXPECT_EQ(dup.removeDuplicates(), 1);
    EXPECT_EQ(parts(dupCopy), (V{u"a", u"a", u"b"}));
    EXPECT_EQ(parts(dup), (V{u"a", u"b"}));
}

TEST(ZStringList, ConstructionAndOperators)
{
    ZStringList l{ZString::fromLatin1("a"), ZString::fromLatin1("b")};
    l << ZString::fromLatin1("c") << list({"d", "e"});
    const ZStringList sum = l + list({"f"});
    EXPECT_EQ(parts(sum), (V{u"a", u"b", u"c", u"d", u"e", u"f"}));
    EXPECT_EQ(parts(ZStringList(ZString::fromLatin1("one"))), (V{u"one"}));
    const ZList<ZString> plain = sum;
    EXPECT_EQ(ZStringList(plain).size(), 6);
}
