#include "corelib/io/zurl.h"

#include "corelib/tools/zhash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::string s(const ZString &text)
{
    return text.toStdString();
}

ZUrl u(const char *text)
{
    return ZUrl(ZString::fromUtf8(text));
}

struct ResolveCase {
    const char *relative;
    const char *expected;
};

} // namespace

// RFC 3986 section 5.4 against its base, normal and abnormal examples.
TEST(ZUrlResolve, ReferenceResolutionExamples)
{
    const ZUrl base = u("http://a/b/c/d;p?q");
    const ResolveCase cases[] = {
        {"g:h", "g:h"},
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g"},
        {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q#s"},
        {"g#s", "http://a/b/c/g#s"},
        {"g?y#s", "http://a/b/c/g?y#s"},
        {";x", "http://a/b/c/;x"},
        {"g;x", "http://a/b/c/g;x"},
        {"g;x?y#s", "http://a/b/c/g;x?y#s"},
        {"", "http://a/b/c/d;p?q"},
        {".", "http://a/b/c/"},
        {"./", "http://a/b/c/"},
        {"..", "http://a/b/"},
        {"../", "http://a/b/"},
        {"../g", "http://a/b/g"},
        {"../..", "http://a/"},
        {"../../", "http://a/"},
        {"../../g", "http://a/g"},
        // Abnormal examples.
        {"../../../g", "http://a/g"},
        {"../../../../g", "http://a/g"},
        {"/./g", "http://a/g"},
        {"/../g", "http://a/g"},
        {"g.", "http://a/b/c/g."},
        {".g", "http://a/b/c/.g"},
        {"g..", "http://a/b/c/g.."},
        {"..g", "http://a/b/c/..g"},
        {"./../g", "http://a/b/g"},
        {"./g/.", "http://a/b/c/g/"},
        {"g/./h", "http://a/b/c/g/h"},
        {"g/../h", "http://a/b/c/h"},
        {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
        {"g;x=1/../y", "http://a/b/c/y"},
        {"g?y/./x", "http://a/b/c/g?y/./x"},
        {"g?y/../x", "http://a/b/c/g?y/../x"},
        {"g#s/./x", "http://a/b/c/g#s/./x"},
        {"g#s/../x", "http://a/b/c/g#s/../x"},
        // The same scheme as the base resolves as if there were none.
        {"http:g", "http://a/b/c/g"},
    };
    for (const ResolveCase &c : cases) {
        SCOPED_TRACE(c.relative);
        const ZUrl relative = u(c.relative);
        const ZUrl result = base.resolved(relative);
        EXPECT_EQ(s(result.toString()), c.expected);
        EXPECT_TRUE(result.isValid());
    }
}

TEST(ZUrlResolve, EmptyAndSchemeOnlyCases)
{
    // No reference at all keeps the base whole, fragment included; a reference parsed
    // from the empty text drops the base's fragment.
    const ZUrl base = u("s://h/p?q#f");
    EXPECT_EQ(s(base.resolved(ZUrl()).toString()), "s://h/p?q#f");
    EXPECT_EQ(s(base.resolved(u("")).toString()), "s://h/p?q");
    EXPECT_EQ(s(ZUrl().resolved(u("a/b")).toString()), "a/b");

    // A base with an authority and no path stands for "/".
    EXPECT_EQ(s(u("s://h").resolved(u("g")).toString()), "s://h/g");
    EXPECT_EQ(s(u("s://h?x").resolved(u("#y")).toString()), "s://h?x#y");

    // Another scheme: taken as it is, only its dot segments go.
    const ZUrl other = u("t://x/a/../b?c#d");
    EXPECT_EQ(s(base.resolved(other).toString()), "t://x/b?c#d");
    EXPECT_EQ(s(base.resolved(u("mailto:a/./b")).toString()), "mailto:a/b");

    // A reference with an authority keeps its own path and query.
    EXPECT_EQ(s(base.resolved(u("//u@g:81/x/../y?z")).toString()), "s://u@g:81/y?z");

    // The base's user info and port carry over to a relative path.
    EXPECT_EQ(s(u("s://u:pw@h:8/a/b").resolved(u("c")).toString()), "s://u:pw@h:8/a/c");

    // A local file base stays a local file.
    const ZUrl file = ZUrl::fromLocalFile(ZString::fromUtf8("/tmp/dir/x.txt"));
    const ZUrl sibling = file.resolved(u("y.txt"));
    EXPECT_TRUE(sibling.isLocalFile());
    EXPECT_EQ(s(sibling.toLocalFile()), "/tmp/dir/y.txt");
}

// Dot-segment removal, seen through a base that has no path of its own.
TEST(ZUrlResolve, DotSegmentRemoval)
{
    const ZUrl base = u("s:");
    const ResolveCase cases[] = {
        {"a/../b", "s:b"},
        {"/a/b/c/./../../g", "s:/a/g"},
        {".", "s:"},
        {"..", "s:"},
        {"./a", "s:a"},
        {"../a", "s:a"},
        {"a/..", "s:"},
        {"/a/..", "s:/"},
        {"/a/.", "s:/a/"},
        {"/..", "s:/"},
        {"/../a", "s:/a"},
        {"a/./b/../../c", "s:c"},
        {"a/b/../../../c", "s:c"},
        {"/a/b/../../../c", "s:/c"},
        {"a/.b/..c/d", "s:a/.b/..c/d"},
        {"/a//../b", "s:/a/b"},
    };
    for (const ResolveCase &c : cases) {
        SCOPED_TRACE(c.relative);
        EXPECT_EQ(s(base.resolved(u(c.relative)).toString()), c.expected);
    }
}

TEST(ZUrlResolve, IsParentOf)
{
    struct Case {
        const char *parent;
        const char *child;
        bool expected;
    };
    const Case cases[] = {
        {"s://h/a", "s://h/a/b", true},
        {"s://h/a", "s://h/a/", true},
        {"s://h/a", "s://h/ab", false},
        {"s://h/a/", "s://h/a/b", true},
        {"s://h/a/", "s://h/a/", false},
        {"s://h/a", "s://h/a", false},
        {"s://h/a", "t://h/a/b", false},
        {"s://h/a", "s://g/a/b", false},
        // An empty scheme or authority in the child is not compared.
        {"s://h/a", "/a/b", true},
        {"s://h/", "s://h/x", true},
        {"s://u@h/a", "s://h/a/b", false},
        // Paths compare decoded.
        {"s://h/a%20b", "s://h/a b/c", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.parent) + " > " + c.child);
        EXPECT_EQ(u(c.parent).isParentOf(u(c.child)), c.expected);
    }

    // Without data of its own, a URL is the parent of every absolute path-only URL.
    EXPECT_TRUE(ZUrl().isParentOf(u("/a")));
    EXPECT_FALSE(ZUrl().isParentOf(u("a")));
    EXPECT_FALSE(ZUrl().isParentOf(u("s:/a")));
    EXPECT_FALSE(ZUrl().isParentOf(u("//h/a")));
}

TEST(ZUrlCompare, EqualityFollowsStoredComponents)
{
    // A local file with an empty host present is the same file as one without a host.
    const ZUrl parsed = u("file:///x");
    const ZUrl built = ZUrl::fromLocalFile(ZString::fromUtf8("/x"));
    EXPECT_TRUE(parsed == built);
    EXPECT_FALSE(parsed != built);
    EXPECT_EQ(zHash(parsed), zHash(built));
    EXPECT_EQ(zHash(parsed, 7u), zHash(built, 7u));

    // Not so for other schemes.
    EXPECT_FALSE(u("s:///x") == u("s:/x"));

    // Stored forms are normalised, so different spellings of one URL are equal.
    EXPECT_TRUE(u("HTTP://h/%7Ea") == u("http://h/~a"));
    EXPECT_TRUE(u("http://H/a") == u("http://h/a"));
    EXPECT_FALSE(u("http://h/a") == u("http://h/A"));
    EXPECT_FALSE(u("http://h/a%2Fb") == u("http://h/a/b"));

    // Absent and empty queries and fragments differ.
    EXPECT_FALSE(u("s://h/a") == u("s://h/a?"));
    EXPECT_FALSE(u("s://h/a") == u("s://h/a#"));
    EXPECT_FALSE(u("s://h/a") == u("s://h:0/a"));
    EXPECT_FALSE(u("s://u@h/a") == u("s://h/a"));
    EXPECT_FALSE(u("s://u:@h/a") == u("s://u@h/a"));

    // Empty URLs: no private data equals private data that holds nothing.
    ZUrl cleared = u("s://h");
    cleared.setScheme(ZString());
    cleared.setAuthority(ZString());
    EXPECT_TRUE(cleared.isEmpty());
    EXPECT_TRUE(ZUrl() == ZUrl());
    EXPECT_TRUE(ZUrl() == cleared);
    EXPECT_TRUE(cleared == ZUrl());
    EXPECT_FALSE(ZUrl() == u("a"));
    EXPECT_FALSE(u("a") == ZUrl());
}

TEST(ZUrlCompare, OrderingIsAStrictWeakOrder)
{
    EXPECT_TRUE(u("s://h/a") < u("s://h/a?"));
    EXPECT_FALSE(u("s://h/a?") < u("s://h/a"));
    EXPECT_TRUE(u("s://h/a?x") < u("s://h/a?x#"));
    EXPECT_TRUE(u("s://h/a") < u("s://h:1/a"));
    EXPECT_TRUE(u("s://h:1/b") < u("s://h:2/a"));
    EXPECT_TRUE(u("a://z") < u("b://a"));
    EXPECT_FALSE(u("s://h/a") < u("s://h/a"));
    EXPECT_TRUE(ZUrl() < u("a"));
    EXPECT_FALSE(u("a") < ZUrl());
    EXPECT_FALSE(ZUrl() < ZUrl());

    // Sorting a shuffled list must give the same order each time and keep equal URLs
    // together; the comparison must never say both a < b and b < a.
    std::vector<ZUrl> urls = {
        u("s://h/b"), u("s://h/a?"), u("s://h/a"), u("s://h/a#f"), u("s://h:8/a"),
        u("s://u@h/a"), u("t:x"), ZUrl(), u("s://h/a?"), u("s://h/a#"), u("s://h/a?q#f"),
    };
    for (const ZUrl &a : urls) {
        for (const ZUrl &b : urls) {
            EXPECT_FALSE(a < b && b < a) << s(a.toString()) << " / " << s(b.toString());
            if (a == b) {
                EXPECT_FALSE(a < b);
            }
        }
    }
    std::vector<ZUrl> sorted = urls;
    std::sort(sorted.begin(), sorted.end());
    std::vector<ZUrl> reversed(urls.rbegin(), urls.rend());
    std::sort(reversed.begin(), reversed.end());
    for (size_t i = 0; i < sorted.size(); ++i)
        EXPECT_TRUE(sorted[i] == reversed[i]) << i;
    for (size_t i = 1; i < sorted.size(); ++i)
        EXPECT_FALSE(sorted[i] < sorted[i - 1]) << i;
}

TEST(ZUrlCompare, MatchesUnderOptions)
{
    struct Case {
        const char *a;
        const char *b;
        ZUrl::FormattingOptions options;
        bool expected;
    };
    const Case cases[] = {
        {"s://u:p@h:1/a?q#f", "s://u:p@h:1/a?q#f", ZUrl::OmitNothing, true},
        {"s://u:p@h/a", "s://u:x@h/a", ZUrl::OmitNothing, false},
        {"s://u:p@h/a", "s://u:x@h/a", ZUrl::OmitPassword, true},
        {"s://u:p@h/a", "s://u@h/a", ZUrl::OmitPassword, true},
        // OmitPassword alone still compares the user name and the host.
        {"s://u:p@h/a", "s://v:p@h/a", ZUrl::OmitPassword, false},
        {"s://u:p@h/a", "s://u:p@g/a", ZUrl::OmitPassword, false},
        {"s://u:p@h/a", "s://v:x@h/a", ZUrl::OmitUserInfo, true},
        {"s://u@h:1/a", "s://h:2/a", ZUrl::OmitUserInfo, false},
        {"s://u@h:1/a", "s://h:2/a", ZUrl::OmitUserInfo | ZUrl::OmitPort, true},
        {"s://h:1/a", "s://h/a", ZUrl::OmitPort, true},
        {"s://u:p@h:1/a", "s://g/a", ZUrl::OmitAuthority, true},
        {"s://u:p@h:1/a", "s:/a", ZUrl::OmitAuthority, true},
        {"s://h/a", "t://h/a", ZUrl::OmitScheme, true},
        {"s://h/a", "t://h/a", ZUrl::OmitNothing, false},
        {"s://h/a", "s://h/b", ZUrl::OmitPath, true},
        {"s://h/a?x", "s://h/a?y", ZUrl::OmitQuery, true},
        {"s://h/a?x", "s://h/a", ZUrl::OmitQuery, true},
        {"s://h/a#x", "s://h/a", ZUrl::OmitFragment, true},
        {"s://h/a#x", "s://h/a", ZUrl::OmitNothing, false},
        {"s://h/a/", "s://h/a", ZUrl::DropTrailingSlashes, true},
        {"s://h/a/", "s://h/a", ZUrl::OmitNothing, false},
        {"s://h/a/b", "s://h/a/c", ZUrl::OmitFileName, true},
        {"s://h/a/./b", "s://h/a/b", ZUrl::CleanPathSegments, true},
        {"s://h/a b", "s://h/a%20b", ZUrl::FullyEncoded, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " ~ " + c.b + " / " + std::to_string(int(c.options)));
        EXPECT_EQ(u(c.a).matches(u(c.b), c.options), c.expected);
        EXPECT_EQ(u(c.b).matches(u(c.a), c.options), c.expected);
    }
    EXPECT_TRUE(ZUrl().matches(ZUrl(), ZUrl::OmitNothing));
    EXPECT_FALSE(ZUrl().matches(u("a"), ZUrl::OmitPath));
}

TEST(ZUrlCompare, HashAgreesWithEquality)
{
    const std::vector<std::pair<ZUrl, ZUrl> > equalPairs = {
        {u("HTTP://h/%7e"), u("http://h/~")},
        {u("file:///x"), ZUrl::fromLocalFile(ZString::fromUtf8("/x"))},
        {ZUrl(), ZUrl()},
        {u("s://u:p@h:9/a?b#c"), u("s://u:p@h:9/a?b#c")},
    };
    for (const auto &pair : equalPairs) {
        ASSERT_TRUE(pair.first == pair.second);
        for (uint seed : {0u, 1u, 0xdeadbeefu})
            EXPECT_EQ(zHash(pair.first, seed), zHash(pair.second, seed));
    }
    // The seed reaches the hash, and the components do.
    EXPECT_NE(zHash(ZUrl(), 0), zHash(ZUrl(), 1));
    EXPECT_NE(zHash(u("s://h:1/a")), zHash(u("s://h:2/a")));
    EXPECT_NE(zHash(u("s://h/a")), zHash(u("s://h/b")));

    ZHash<ZUrl, int> table;
    table.insert(u("http://h/~"), 1);
    table.insert(u("HTTP://h/%7E"), 2);
    EXPECT_EQ(table.size(), 1);
    EXPECT_EQ(table.value(u("http://h/~")), 2);
}
