#include "corelib/io/zurl.h"

#include "../../../shared/messagecapture.h"
#include "tst_zurl_helpers.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace UrlTest;

namespace {

struct TextCase {
    const char *input;
    int options;  // ZUrl::FormattingOptions as an int
    const char *expected;
};

// toString under formatting options.
const TextCase toStringCases[] = {
    { "s://h/a b", 0, "s://h/a b" },
    { "s://h/a b", ZUrl::SpacesAsPercent, "s://h/a%20b" },
    { "s://h/a b", ZUrl::FullyEncoded, "s://h/a%20b" },
    { "s://h/\xc3\xa9", 0, "s://h/\xc3\xa9" },
    { "s://h/\xc3\xa9", ZUrl::UnicodeAsPercent, "s://h/%C3%A9" },
    // Reserved characters are stored decoded and written encoded unless asked otherwise.
    { "s://h/a%7Bb%5C", 0, "s://h/a%7Bb%5C" },
    { "s://h/a%7Bb%5C", ZUrl::ReservedDecoded, "s://h/a{b\\" },
    { "s://h/a%2Fb", ZUrl::ReservedDecoded, "s://h/a%2Fb" },
    { "s://h/p#a#b", 0, "s://h/p#a#b" },
    { "s://h/p#a#b", ZUrl::DelimitersAsPercent, "s://h/p#a%23b" },
    { "s://u:p@h:8/p?q#f", 0, "s://u:p@h:8/p?q#f" },
    { "s://u:p@h:8/p?q#f", ZUrl::OmitScheme, "//u:p@h:8/p?q#f" },
    { "s://u:p@h:8/p?q#f", ZUrl::OmitPassword, "s://u@h:8/p?q#f" },
    { "s://u:p@h:8/p?q#f", ZUrl::OmitUserInfo, "s://h:8/p?q#f" },
    { "s://u:p@h:8/p?q#f", ZUrl::OmitPort, "s://u:p@h/p?q#f" },
    { "s://u:p@h:8/p?q#f", ZUrl::OmitAuthority, "s:/p?q#f" },
    { "s://u:p@h:8/p?q#f", ZUrl::OmitPath, "s://u:p@h:8?q#f" },
    { "s://u:p@h:8/p?q#f", ZUrl::OmitQuery, "s://u:p@h:8/p#f" },
    { "s://u:p@h:8/p?q#f", ZUrl::OmitFragment, "s://u:p@h:8/p?q" },
    // A composite omission counts only with all its bits.
    { "s://u:p@h:8/p", 0x4, "s://u:p@h:8/p" },
    { "s://u:p@h:8/p", 0x10, "s://u:p@h:8/p" },
    { "s://:p@h/", 0, "s://:p@h/" },
    { "s://:p@h/", ZUrl::OmitPassword, "s://@h/" },
    { "s://h/a/b.txt", ZUrl::OmitFileName, "s://h/a/" },
    { "s:b.txt", ZUrl::OmitFileName, "s:" },
    { "s://h/a//", ZUrl::DropTrailingSlashes, "s://h/a" },
    { "s://h/", ZUrl::DropTrailingSlashes, "s://h/" },
    { "s://h/a/./b/c", ZUrl::CleanPathSegments | ZUrl::OmitFileName, "s://h/a/b/" },
    { "s://h/a/../b", ZUrl::CleanPathSegments, "s://h/b" },
    { "file:///x/y", 0, "file:///x/y" },
    { "file:/x/y", 0, "file:///x/y" },
    { "file:x/y", 0, "file:x/y" },
    { "file:///x/y", ZUrl::LocalFileAsPath, "/x/y" },
    { "FILE:///x/y", ZUrl::LocalFileAsPath, "/x/y" },
    { "file:///x/a b?q", ZUrl::LocalFileAsPath, "file:///x/a b?q" },
    { "file:///x/a b?q", ZUrl::LocalFileAsPath | ZUrl::OmitQuery, "/x/a b" },
    { "file:///x/a b#f", ZUrl::LocalFileAsPath | ZUrl::OmitFragment | ZUrl::SpacesAsPercent, "/x/a%20b" },
    { "file://h/x", ZUrl::LocalFileAsPath, "/x" },
    { "s:///x", ZUrl::LocalFileAsPath, "s:///x" },
};

class ZUrlToString : public ::testing::TestWithParam<TextCase> {};

TEST_P(ZUrlToString, WritesUnderOptions)
{
    const TextCase &c = GetParam();
    const ZUrl url(z(c.input));
    ASSERT_TRUE(url.isValid()) << s(url.errorString());
    const ZUrl::FormattingOptions options = ZUrl::FormattingOptions(ZFlag(c.options));
    EXPECT_EQ(s(url.toString(options)), c.expected) << c.input;
    EXPECT_EQ(s(url.url(options)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Options, ZUrlToString, ::testing::ValuesIn(toStringCases));

TEST(ZUrlText, DelimitersDependOnContext)
{
    ZUrl url(z("s://h/p"));
    url.setUserName(z("a:b@c"));
    url.setPassword(z("x:y@z"));
    EXPECT_EQ(s(url.toString()), "s://a%3Ab%40c:x:y%40z@h/p");
    EXPECT_EQ(s(url.authority()), "a%3Ab%40c:x:y%40z@h");
    EXPECT_EQ(s(url.userInfo()), "a%3Ab@c:x:y@z");
    EXPECT_EQ(s(url.userName()), "a:b@c");
    EXPECT_EQ(s(url.userName(ZUrl::DelimitersAsPercent)), "a%3Ab%40c");
    EXPECT_EQ(s(url.password()), "x:y@z");
    EXPECT_EQ(s(url.userInfo(ZUrl::DelimitersAsPercent)), "a%3Ab%40c:x:y%40z");

    url.setPath(z("/a?b#c"));
    url.setQuery(z("x#y"));
    EXPECT_EQ(s(url.path()), "/a?b#c");
    EXPECT_EQ(s(url.path(ZUrl::DelimitersAsPercent)), "/a%3Fb%23c");
    EXPECT_EQ(s(url.query()), "x#y");
    EXPECT_EQ(s(url.query(ZUrl::DelimitersAsPercent)), "x%23y");
    EXPECT_EQ(s(url.toString(ZUrl::OmitUserInfo)), "s://h/a%3Fb%23c?x%23y");
    EXPECT_EQ(s(url.fileName()), "a?b#c");
}

TEST(ZUrlText, EncodedFormIsAscii)
{
    const ZUrl url(z("s://u:p@h/a b/\xc3\xa9?q r#f\x7f"));
    EXPECT_EQ(b(url.toEncoded()), "s://u:p@h/a%20b/%C3%A9?q%20r#f%7F");
    EXPECT_EQ(b(url.toEncoded(ZUrl::OmitPassword | ZUrl::OmitQuery)), "s://u@h/a%20b/%C3%A9#f%7F");
    // Decoding bits are dropped: the encoded form stays encoded.
    EXPECT_EQ(b(url.toEncoded(ZUrl::FullyDecoded)), "s://u:p@h/a%20b/%C3%A9?q%20r#f%7F");
    EXPECT_EQ(s(ZUrl::fromEncoded(url.toEncoded()).toString()), s(url.toString()));
    EXPECT_EQ(s(url.toDisplayString()), "s://u@h/a b/\xc3\xa9?q r#f%7F");
    EXPECT_TRUE(ZUrl(z("1:")).toEncoded().isEmpty());
}

TEST(ZUrlText, FullyDecodedIsRefusedForWholeTexts)
{
    const ZUrl url(z("s://u@h/a%2Fb%20c"));
    ZoTest::WarningCapture warnings;
    EXPECT_EQ(s(url.toString(ZUrl::FullyDecoded)), s(url.toString()));
    EXPECT_EQ(warnings.last(), "ZUrl: ZUrl::FullyDecoded is not permitted when reconstructing the full URL");
    EXPECT_TRUE(url.authority(ZUrl::FullyDecoded).isNull());
    EXPECT_EQ(warnings.last(), "ZUrl::authority(): ZUrl::FullyDecoded is not permitted in this function");
    EXPECT_TRUE(url.userInfo(ZUrl::FullyDecoded).isNull());
    EXPECT_EQ(warnings.last(), "ZUrl::userInfo(): ZUrl::FullyDecoded is not permitted in this function");
    EXPECT_EQ(warnings.seen.size(), 3u);
    // A single component may be fully decoded.
    EXPECT_EQ(s(url.path(ZUrl::FullyDecoded)), "/a/b c");
    EXPECT_EQ(s(url.path()), "/a%2Fb c");
}

TEST(ZUrlText, QueryAndFragmentTellAbsentFromEmpty)
{
    const ZUrl withMarks(z("s://h/p?#"));
    EXPECT_FALSE(withMarks.query().isNull());
    EXPECT_TRUE(withMarks.query().isEmpty());
    EXPECT_FALSE(withMarks.fragment(ZUrl::FullyEncoded).isNull());
    EXPECT_FALSE(withMarks.encodedQuery().isNull());
    EXPECT_TRUE(withMarks.encodedQuery().isEmpty());
    const ZUrl without(z("s://h/p"));
    EXPECT_TRUE(without.query().isNull());
    EXPECT_TRUE(without.fragment().isNull());
    EXPECT_TRUE(without.encodedQuery().isNull());
    EXPECT_TRUE(ZUrl().userName().isNull());
    EXPECT_TRUE(ZUrl().authority().isNull());
}

TEST(ZUrlText, Adjusted)
{
    const ZUrl url(z("s://u:p@h:8/a/b/?q#f"));
    const struct { int options; const char *expected; } cases[] = {
        { ZUrl::DropTrailingSlashes, "s://u:p@h:8/a/b?q#f" },
        { ZUrl::OmitPassword, "s://u@h:8/a/b/?q#f" },
        { ZUrl::OmitUserInfo | ZUrl::OmitPort, "s://h/a/b/?q#f" },
        { ZUrl::OmitAuthority | ZUrl::OmitScheme, "/a/b/?q#f" },
        { ZUrl::OmitQuery | ZUrl::OmitFragment, "s://u:p@h:8/a/b/" },
        { ZUrl::OmitPath, "s://u:p@h:8?q#f" },
        { ZUrl::OmitFileName | ZUrl::DropTrailingSlashes, "s://u:p@h:8/a/b?q#f" },
    };
    for (const auto &c : cases) {
        const ZUrl adjusted = url.adjusted(ZUrl::FormattingOptions(ZFlag(c.options)));
        EXPECT_TRUE(adjusted.isValid());
        EXPECT_EQ(s(adjusted.toString()), c.expected) << c.options;
    }
    EXPECT_EQ(s(url.toString()), "s://u:p@h:8/a/b/?q#f"); // the source is untouched
    EXPECT_TRUE(ZUrl(z("s://h:x")).adjusted(ZUrl::OmitPort).isEmpty());
}

TEST(ZUrlText, ToStringRoundTrips)
{
    const char *const urls[] = {
        "s://u:p@h:8/a b/%2F?q=1&r#f#g",
        "s://a%3Ab%40c:x%3Ay@h/p",
        "s:/a/b",
        "s:a:b",
        "//h/p",
        "/a/b?c",
        "s://h/%25zz\xc3\xa9%C3",
        "file:///x%20y",
        "s://h/p?%23#%23",
        "s://h/\x01\x7f`{}|^\"<>",
    };
    for (const char *text : urls) {
        const ZUrl url(z(text));
        ASSERT_TRUE(url.isValid()) << text << ": " << s(url.errorString());
        const ZString once = url.toString();
        EXPECT_EQ(s(ZUrl(once).toString()), s(once)) << text;
        const ZByteArray encoded = url.toEncoded();
        const ZUrl reparsed = ZUrl::fromEncoded(encoded, ZUrl::ValidatingMode);
        EXPECT_TRUE(reparsed.isValid()) << b(encoded);
        EXPECT_EQ(b(reparsed.toEncoded()), b(encoded));
    }
}

TEST(ZUrlText, PercentEncodingHelpers)
{
    EXPECT_EQ(b(ZUrl::toPercentEncoding(z("a b/\xc3\xa9~"))), "a%20b%2F%C3%A9~");
    EXPECT_EQ(b(ZUrl::toPercentEncoding(z("a b/"), ZByteArray("/"), ZByteArray("a"))), "%61%20b/");
    EXPECT_EQ(s(ZUrl::fromPercentEncoding(ZByteArray("a%20b%C3%A9%2f"))), "a b\xc3\xa9/");
    EXPECT_EQ(s(ZUrl::fromEncodedComponent_helper(ZByteArray("a\xe9"))), "a%E9");
    EXPECT_EQ(s(ZUrl::fromEncodedComponent_helper(ZByteArray("100%"))), "100%");
    EXPECT_TRUE(ZUrl::fromEncodedComponent_helper(ZByteArray()).isNull());
    EXPECT_TRUE(ZUrl::toLatin1_helper(ZString()).isNull());
    EXPECT_FALSE(ZUrl::toLatin1_helper(z("")).isNull());
    EXPECT_EQ(b(ZUrl::toLatin1_helper(z("ab"))), "ab");
}

TEST(ZUrlText, ByteArrayMembers)
{
    ZUrl url;
    url.setEncodedUrl(ZByteArray("s://h/a%20\xc3\xa9"));
    EXPECT_EQ(s(url.path()), "/a \xc3\xa9");
    EXPECT_EQ(b(url.encodedPath()), "/a%20%C3%A9");

    // The encoded setters read escapes, so they round-trip with the encoded getters.
    url.setEncodedUserName(ZByteArray("a%40b"));
    EXPECT_EQ(s(url.userName()), "a@b");
    EXPECT_EQ(b(url.encodedUserName()), "a%40b");
    url.setEncodedPassword(ZByteArray("x%3Ay\xc3\xa9"));
    EXPECT_EQ(s(url.password()), "x%3Ay\xc3\xa9"); // ':' is no delimiter of a password
    EXPECT_EQ(b(url.encodedPassword()), "x%3Ay%C3%A9");
    url.setEncodedPath(ZByteArray("/p%20q%2Fr"));
    EXPECT_EQ(s(url.path()), "/p q%2Fr");
    EXPECT_EQ(b(url.encodedPath()), "/p%20q%2Fr");
    url.setEncodedQuery(ZByteArray("a=%C3%A9"));
    EXPECT_EQ(s(url.query()), "a=\xc3\xa9");
    EXPECT_EQ(b(url.encodedQuery()), "a=%C3%A9");
    url.setEncodedFragment(ZByteArray("f%20g"));
    EXPECT_EQ(s(url.fragment()), "f g");
    EXPECT_EQ(b(url.encodedFragment()), "f%20g");
    url.setEncodedHost(ZByteArray("H.example"));
    EXPECT_EQ(b(url.encodedHost()), "h.example");
    EXPECT_EQ(b(url.toEncoded()), "s://a%40b:x%3Ay%C3%A9@h.example/p%20q%2Fr?a=%C3%A9#f%20g");
}

} // namespace

// Components of plain URL characters are copied into the whole URL without recoding. Spaces
// aside, SpacesAsPercent writes the same text through the recoder, so both must agree;
// the texts mix plain characters with ones the recoder writes differently.
TEST(ZUrlText, PlainComponentsAreWrittenAsTheRecoderWrites)
{
    static const char plain[] = "aZ09-._~!$&'()*+,;=:@/";
    static const char *const others[] = {"?", "#", "%41", "%25", "%2F", "%zz", "\"", "<", "`", "{", "[", "]",
                                         "\x7f", "\xc3\xa9", "%C3%A9", "\x01"};
    std::mt19937 rng(20261220u);
    // Every other URL is plain only, so the copy is taken for all three of its components.
    auto component = [&](bool plainOnly) {
        std::string text;
        const int length = int(rng() % 16);
        for (int i = 0; i < length; ++i) {
            if (plainOnly || rng() % 6)
                text += plain[rng() % (sizeof plain - 1)];
            else
                text += others[rng() % (sizeof others / sizeof others[0])];
        }
        return text;
    };
    for (int i = 0; i < 400; ++i) {
        const std::string path = "/" + component(i % 2);
        const std::string query = component(i % 2);
        const std::string fragment = component(i % 2);
        ZUrl url;
        url.setScheme(z("s"));
        url.setHost(z("h"));
        url.setPath(z(path.c_str()), ZUrl::LenientMode);
        url.setQuery(z(query.c_str()), ZUrl::LenientMode);
        url.setFragment(z(fragment.c_str()), ZUrl::LenientMode);
        ASSERT_TRUE(url.isValid()) << path << " " << s(url.errorString());
        SCOPED_TRACE(path + " ? " + query + " # " + fragment);
        const std::string written = s(url.toString());
        EXPECT_EQ(written, s(url.toString(ZUrl::SpacesAsPercent)));
        EXPECT_EQ(written, s(ZUrl(url.toString()).toString()));
        if (i % 2) {
            // The path setter cleans its segments; plain text is otherwise written as given.
            EXPECT_EQ(written, "s://h" + s(url.path()) + "?" + query + "#" + fragment);
        }
    }
}
