#include "corelib/io/zurlquery.h"

#include "corelib/io/zurl.h"
#include "corelib/text/zstringlist.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

std::string s(const ZString &text)
{
    return text.toStdString();
}

ZString z(const char *utf8)
{
    return ZString::fromUtf8(utf8);
}

// Items as (key, value) with "<null>" for a null value, so null and empty show apart.
std::vector<std::pair<std::string, std::string> > items(const ZList<std::pair<ZString, ZString> > &list)
{
    std::vector<std::pair<std::string, std::string> > out;
    for (const auto &item : list)
        out.emplace_back(s(item.first), item.second.isNull() ? std::string("<null>") : s(item.second));
    return out;
}

typedef std::vector<std::pair<std::string, std::string> > Items;

} // namespace

TEST(ZUrlQuery, ParsesSegmentsAndAssemblesThemBack)
{
    struct Case {
        const char *text;
        Items expected;
        const char *assembled;
    };
    const Case cases[] = {
        {"a=1&b=2", {{"a", "1"}, {"b", "2"}}, "a=1&b=2"},
        // Null and empty values stay apart.
        {"a&b=&c=3", {{"a", "<null>"}, {"b", ""}, {"c", "3"}}, "a&b=&c=3"},
        // An empty segment is an item with an empty key and no value.
        {"a=1&&b=2", {{"a", "1"}, {"", "<null>"}, {"b", "2"}}, "a=1&&b=2"},
        // ...but a leading one leaves no trace when assembled.
        {"&b=2", {{"", "<null>"}, {"b", "2"}}, "b=2"},
        // A trailing pair delimiter adds nothing.
        {"a=1&", {{"a", "1"}}, "a=1"},
        // Only the first value delimiter splits.
        {"a=b=c", {{"a", "b=c"}}, "a=b%3Dc"},
        {"=v", {{"", "v"}}, "=v"},
        {"a b=c d", {{"a b", "c d"}}, "a b=c d"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const ZUrlQuery q(z(c.text));
        EXPECT_EQ(items(q.queryItems()), c.expected);
        EXPECT_EQ(s(q.query()), c.assembled);
        EXPECT_EQ(s(q.toString()), c.assembled);
    }
}

TEST(ZUrlQuery, DuplicateKeys)
{
    ZUrlQuery q(z("a=1&b=2&a=3"));
    EXPECT_TRUE(q.hasQueryItem(z("a")));
    EXPECT_FALSE(q.hasQueryItem(z("A")));
    EXPECT_EQ(s(q.queryItemValue(z("a"))), "1");
    const ZStringList all = q.allQueryItemValues(z("a"));
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(s(all.at(0)), "1");
    EXPECT_EQ(s(all.at(1)), "3");
    EXPECT_TRUE(q.queryItemValue(z("x")).isNull());
    EXPECT_TRUE(q.allQueryItemValues(z("x")).isEmpty());

    ZUrlQuery first = q;
    first.removeQueryItem(z("a"));
    EXPECT_EQ(s(first.query()), "b=2&a=3");

    ZUrlQuery all2 = q;
    all2.removeAllQueryItems(z("a"));
    EXPECT_EQ(s(all2.query()), "b=2");
    all2.removeAllQueryItems(z("b"));
    EXPECT_TRUE(all2.isEmpty());
    EXPECT_TRUE(all2.query().isEmpty());

    // The copies detached; the original is untouched.
    EXPECT_EQ(s(q.query()), "a=1&b=2&a=3");
}

TEST(ZUrlQuery, StoredFormAndOutputEncodings)
{
    // A delimiter inside a value is stored decoded and encoded again on output.
    ZUrlQuery amp(z("k=a%26b"));
    EXPECT_EQ(s(amp.queryItemValue(z("k"))), "a&b");
    EXPECT_EQ(s(amp.query()), "k=a%26b");
    EXPECT_EQ(s(amp.query(ZUrl::FullyEncoded)), "k=a%26b");

    // Other escaped delimiters stay escaped in storage, in upper case.
    ZUrlQuery slash(z("k=a%2fb"));
    EXPECT_EQ(s(slash.queryItemValue(z("k"))), "a%2Fb");
    EXPECT_EQ(s(slash.queryItemValue(z("k"), ZUrl::FullyDecoded)), "a/b");

    // UTF-8 escapes are stored as the character.
    ZUrlQuery utf(z("q=%C3%A9"));
    EXPECT_EQ(s(utf.queryItemValue(z("q"))), "\xC3\xA9");
    EXPECT_EQ(s(utf.query(ZUrl::FullyEncoded)), "q=%C3%A9");
    EXPECT_EQ(s(utf.query()), "q=\xC3\xA9");
    EXPECT_EQ(s(utf.queryItemValue(z("q"), ZUrl::UnicodeAsPercent)), "%C3%A9");

    // Spaces: literal when decoded, %20 when encoded; '+' is left alone.
    ZUrlQuery space(z("a%20b=c+d"));
    EXPECT_EQ(s(space.queryItems().at(0).first), "a b");
    EXPECT_EQ(s(space.query(ZUrl::FullyEncoded)), "a%20b=c+d");

    // The unsafe characters are stored decoded and written encoded.
    ZUrlQuery unsafe(z("k=%7B%22x%22%7D"));
    EXPECT_EQ(s(unsafe.queryItemValue(z("k"))), "{\"x\"}");
    EXPECT_EQ(s(unsafe.query()), "k=%7B%22x%22%7D");
    EXPECT_EQ(s(unsafe.queryItemValue(z("k"), ZUrl::FullyEncoded)), "%7B%22x%22%7D");
}

TEST(ZUrlQuery, NumberSignIsEncodedOnlyWithDelimitersAsPercent)
{
    ZUrlQuery q;
    q.addQueryItem(z("k"), z("a#b"));
    EXPECT_EQ(s(q.query()), "k=a#b");
    EXPECT_EQ(s(q.query(ZUrl::DelimitersAsPercent)), "k=a%23b");
    EXPECT_EQ(s(q.query(ZUrl::FullyEncoded)), "k=a%23b");
    EXPECT_EQ(s(q.queryItemValue(z("k"))), "a#b");
    EXPECT_EQ(s(q.queryItemValue(z("k"), ZUrl::DelimitersAsPercent)), "a%23b");
    // Other options encode no delimiter of the item.
    EXPECT_EQ(s(q.queryItemValue(z("k"), ZUrl::SpacesAsPercent)), "a#b");

    // "%23" read from text is stored as '#'.
    EXPECT_EQ(s(ZUrlQuery(z("k=a%23b")).queryItemValue(z("k"))), "a#b");
}

TEST(ZUrlQuery, KeysAreLookedUpInStoredForm)
{
    ZUrlQuery q;
    q.addQueryItem(z("a&b"), z("1"));
    q.addQueryItem(z("c%41"), z("2"));
    // The caller's key goes through the same conversion as the stored one.
    EXPECT_TRUE(q.hasQueryItem(z("a%26b")));
    EXPECT_TRUE(q.hasQueryItem(z("a&b")));
    EXPECT_EQ(s(q.queryItemValue(z("cA"))), "2");
    EXPECT_EQ(s(q.query()), "a%26b=1&cA=2");

    EXPECT_EQ(items(q.queryItems(ZUrl::DelimitersAsPercent)),
              (Items{{"a%26b", "1"}, {"cA", "2"}}));
    EXPECT_EQ(items(q.queryItems()), (Items{{"a&b", "1"}, {"cA", "2"}}));
}

TEST(ZUrlQuery, CustomDelimiters)
{
    ZUrlQuery q;
    EXPECT_EQ(q.queryValueDelimiter(), ZChar(ushort('=')));
    EXPECT_EQ(q.queryPairDelimiter(), ZChar(ushort('&')));
    EXPECT_EQ(ZUrlQuery::defaultQueryValueDelimiter(), ZChar(ushort('=')));
    EXPECT_EQ(ZUrlQuery::defaultQueryPairDelimiter(), ZChar(ushort('&')));

    q.setQueryDelimiters(ZLatin1Char(':'), ZLatin1Char(';'));
    q.setQuery(z("x:1;y:2;z=3&w"));
    EXPECT_EQ(items(q.queryItems()), (Items{{"x", "1"}, {"y", "2"}, {"z=3&w", "<null>"}}));
    q.addQueryItem(z("k"), z("a;b:c"));
    EXPECT_EQ(s(q.query()), "x:1;y:2;z=3&w;k:a%3Bb%3Ac");

    // Equal delimiters: every segment ends at its first delimiter, with no value.
    ZUrlQuery same;
    same.setQueryDelimiters(ZLatin1Char('&'), ZLatin1Char('&'));
    same.setQuery(z("a&b&c"));
    EXPECT_EQ(items(same.queryItems()), (Items{{"a", "<null>"}, {"b", "<null>"}, {"c", "<null>"}}));

    // A delimiter outside printable ASCII splits too; the recoder never sees it.
    ZUrlQuery wide;
    wide.setQueryDelimiters(ZChar(ushort(0x2192)), ZChar(ushort(0x00B7)));
    wide.setQuery(z("a\xE2\x86\x92" "1\xC2\xB7" "b\xE2\x86\x92" "2"));
    EXPECT_EQ(items(wide.queryItems()), (Items{{"a", "1"}, {"b", "2"}}));
    EXPECT_EQ(s(wide.query()), "a\xE2\x86\x92" "1\xC2\xB7" "b\xE2\x86\x92" "2");
}

TEST(ZUrlQuery, EqualityAndSharing)
{
    const ZUrlQuery none;
    EXPECT_TRUE(none.isEmpty());
    EXPECT_FALSE(none.isDetached());
    EXPECT_TRUE(none.query().isNull());
    EXPECT_TRUE(ZUrlQuery(ZString()) == none);
    EXPECT_TRUE(ZUrlQuery(z("")) == none);

    ZUrlQuery cleared(z("a=1"));
    cleared.clear();
    EXPECT_TRUE(cleared.isEmpty());
    EXPECT_FALSE(cleared == none);
    EXPECT_TRUE(cleared != none);

    ZUrlQuery a(z("a=1&b"));
    ZUrlQuery b(z("a=1&b"));
    EXPECT_TRUE(a == b);
    // Null and empty values compare equal.
    EXPECT_TRUE(a == ZUrlQuery(z("a=1&b=")));
    EXPECT_FALSE(a == ZUrlQuery(z("b&a=1")));
    b.setQueryDelimiters(ZLatin1Char('='), ZLatin1Char(';'));
    EXPECT_FALSE(a == b);

    ZUrlQuery copy = a;
    EXPECT_FALSE(a.isDetached());
    EXPECT_TRUE(copy == a);
    copy.addQueryItem(z("c"), z("3"));
    EXPECT_TRUE(copy.isDetached());
    EXPECT_TRUE(a.isDetached());
    EXPECT_EQ(s(a.query()), "a=1&b");
    EXPECT_EQ(s(copy.query()), "a=1&b&c=3");

    ZUrlQuery moved;
    moved = std::move(copy);
    EXPECT_EQ(s(moved.query()), "a=1&b&c=3");
    moved.swap(a);
    EXPECT_EQ(s(a.query()), "a=1&b&c=3");
    EXPECT_EQ(s(moved.query()), "a=1&b");
}

TEST(ZUrlQuery, SetQueryItemsReplacesTheList)
{
    ZUrlQuery q(z("old=1"));
    q.setQueryItems({{z("a"), z("1 2")}, {z("b"), ZString()}, {z("c"), z("x&y")}});
    EXPECT_EQ(s(q.query()), "a=1 2&b&c=x%26y");
    EXPECT_EQ(s(q.query(ZUrl::FullyEncoded)), "a=1%202&b&c=x%26y");
    q.setQueryItems({});
    EXPECT_TRUE(q.isEmpty());

    ZUrlQuery untouched;
    untouched.setQueryItems({});
    EXPECT_TRUE(untouched == ZUrlQuery());
    untouched.removeQueryItem(z("a"));
    untouched.removeAllQueryItems(z("a"));
    untouched.clear();
    EXPECT_TRUE(untouched == ZUrlQuery());
}

TEST(ZUrlQuery, UrlMembersWorkThroughTheQuery)
{
    ZUrl url(z("http://h/p?a=1&a=2&b=3#f"));
    ZUrlQuery fromUrl(url);
    EXPECT_EQ(s(fromUrl.query()), "a=1&a=2&b=3");
    EXPECT_TRUE(ZUrlQuery(ZUrl(z("http://h/p"))) == ZUrlQuery());

    EXPECT_TRUE(url.hasQueryItem(z("b")));
    EXPECT_EQ(s(url.queryItemValue(z("a"))), "1");
    EXPECT_EQ(url.allQueryItemValues(z("a")).size(), 2);
    EXPECT_EQ(items(url.queryItems()), (Items{{"a", "1"}, {"a", "2"}, {"b", "3"}}));

    url.removeAllQueryItems(z("a"));
    EXPECT_EQ(s(url.query()), "b=3");
    EXPECT_EQ(s(url.toString()), "http://h/p?b=3#f");

    url.addQueryItem(z("c d"), z("x#y&z"));
    EXPECT_EQ(s(url.toString()), "http://h/p?b=3&c d=x%23y%26z#f");
    EXPECT_EQ(s(url.queryItemValue(z("c d"))), "x#y&z");

    url.removeQueryItem(z("b"));
    url.removeQueryItem(z("c d"));
    // The last item gone, the URL has no query at all.
    EXPECT_FALSE(url.hasQuery());
    EXPECT_EQ(s(url.toString()), "http://h/p#f");

    url.setQueryItems({{z("k"), z("v")}});
    EXPECT_EQ(s(url.toString()), "http://h/p?k=v#f");

    // An empty URL has no items; adding one gives it a query and nothing else.
    ZUrl empty;
    EXPECT_TRUE(empty.queryItems().isEmpty());
    EXPECT_FALSE(empty.hasQueryItem(z("a")));
    EXPECT_TRUE(empty.queryItemValue(z("a")).isNull());
    empty.addQueryItem(z("a"), z("b c"));
    EXPECT_EQ(s(empty.toString()), "?a=b c");
    EXPECT_EQ(s(empty.toString(ZUrl::FullyEncoded)), "?a=b%20c");

    ZUrl viaQuery(z("http://h/"));
    ZUrlQuery q;
    q.addQueryItem(z("x"), z("1"));
    viaQuery.setQuery(q);
    EXPECT_TRUE(viaQuery.hasQuery());
    EXPECT_EQ(s(viaQuery.toString()), "http://h/?x=1");
    viaQuery.setQuery(ZUrlQuery());
    EXPECT_FALSE(viaQuery.hasQuery());
}

TEST(ZUrlQuery, EncodedUrlMembers)
{
    ZUrl url(z("http://h/"));
    // Bytes from 0x80 travel as escapes; others as they stand.
    url.addEncodedQueryItem(ZByteArray("k\xE9"), ZByteArray("a%26b"));
    EXPECT_EQ(s(url.query(ZUrl::FullyEncoded)), "k%E9=a%26b");
    EXPECT_TRUE(url.hasEncodedQueryItem(ZByteArray("k\xE9")));
    EXPECT_TRUE(url.hasEncodedQueryItem(ZByteArray("k%E9")));
    EXPECT_EQ(url.encodedQueryItemValue(ZByteArray("k\xE9")), ZByteArray("a%26b"));

    url.addEncodedQueryItem(ZByteArray("k\xE9"), ZByteArray("%C3%A9"));
    const ZList<ZByteArray> values = url.allEncodedQueryItemValues(ZByteArray("k\xE9"));
    ASSERT_EQ(values.size(), 2);
    EXPECT_EQ(values.at(1), ZByteArray("%C3%A9"));

    const ZList<std::pair<ZByteArray, ZByteArray> > all = url.encodedQueryItems();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all.at(0).first, ZByteArray("k%E9"));
    EXPECT_EQ(all.at(1).second, ZByteArray("%C3%A9"));

    url.removeEncodedQueryItem(ZByteArray("k%E9"));
    EXPECT_EQ(url.allEncodedQueryItemValues(ZByteArray("k%E9")).size(), 1);
    url.removeAllEncodedQueryItems(ZByteArray("k%E9"));
    EXPECT_FALSE(url.hasQuery());

    url.setEncodedQueryItems({{ZByteArray("a"), ZByteArray("1")}, {ZByteArray("b c"), ZByteArray("\xFF")}});
    EXPECT_EQ(s(url.toString(ZUrl::FullyEncoded)), "http://h/?a=1&b%20c=%FF");
}
