#include "corelib/io/zurl.h"
#include "corelib/io/zurlquery.h"

#include "../../../shared/messagecapture.h"
#include "tst_zurl_helpers.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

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

namespace {

// toString() without options writes components noted as already in their URL form by plain
// copies; with an option that changes nothing it recodes every component. Both must agree.
void expectRecodedText(const ZUrl &url, const std::string &how)
{
    EXPECT_EQ(s(url.toString()), s(url.toString(ZUrl::ReservedAsPercent))) << how;
}

// Pieces of component text: plain units, escapes the recoder decodes, keeps, repairs or
// normalises (halves of one UTF-8 sequence too, which a path must not join across a
// removed segment), and literal units the stored form keeps but the whole URL encodes.
const char *const textPieces[] = {
    "a", "Z", "0", "-", ".", "~", "!", "$", "&", "'", "(", "*", "+", ",", ";", "=", ":", "@", "/",
    "%41", "%25", "%2F", "%3F", "%23", "%22", "%5B", "%40", "%3A", "%26", "%20", "%7F", "%c3%a9",
    "%C3%A9", "%C3", "%A9", "%FF", "%E2%82", "%zz", "%", "\"", "<", ">", "`", "{", "|", "}", "^", "\\", "[", "]",
    " ", "\x7f", "\xc3\xa9", "\xf0\x9f\x98\x80", "?", "#"
};

struct TextGenerator
{
    std::mt19937 rng{20261217u};

    const char *pick(const char *const *array, size_t count) { return array[rng() % count]; }
    // Mostly plain text, so that a plain component often becomes one that is not and back.
    std::string text(int maxPieces)
    {
        std::string out;
        const int count = int(rng() % unsigned(maxPieces + 1));
        for (int i = 0; i < count; ++i)
            out += rng() % 3 ? textPieces[rng() % 19] : textPieces[rng() % (sizeof textPieces / sizeof *textPieces)];
        return out;
    }
    std::string url()
    {
        static const char *const schemes[] = {"http:", "HTTP:", "file:", "ftp:", "mailto:", ""};
        static const char *const hosts[] = {"h.example", "[::1]", "192.0.2.1", "xn--caf-dma.example",
                                            "\xc3\x89X.example", ""};
        std::string out = schemes[rng() % 6];
        if (rng() % 4) {
            out += "//";
            if (rng() % 3 == 0)
                out += text(3) + (rng() % 2 ? ":" + text(3) : std::string()) + "@";
            out += hosts[rng() % 6];
            if (rng() % 4 == 0)
                out += ":" + std::to_string(rng() % 65536);
            out += "/";
        }
        const int segments = int(rng() % 4);
        for (int i = 0; i < segments; ++i)
            out += (rng() % 5 == 0 ? std::string(rng() % 2 ? "." : "..") : text(4)) + "/";
        out += text(4);
        if (rng() % 2)
            out += "?" + text(6);
        if (rng() % 3 == 0)
            out += "#" + text(4);
        return out;
    }
    // A reference that keeps parts of its base.
    std::string reference()
    {
        switch (rng() % 5) {
        case 0:
            return "?" + text(6);
        case 1:
            return "#" + text(4);
        case 2:
            return "../" + text(3) + (rng() % 2 ? "#" + text(2) : std::string());
        case 3:
            return "//h2.example/" + text(3);
        default:
            return text(4);
        }
    }
};

} // namespace

// Every way a component is replaced must keep what toString() knows of its text: parsed,
// resolved, adjusted, set through each setter and through a query object.
TEST(ZUrlText, ComponentsWrittenAsStoredMatchTheRecoder)
{
    TextGenerator gen;
    static const int adjustments[] = {ZUrl::DropTrailingSlashes, ZUrl::OmitFileName, ZUrl::CleanPathSegments,
                                      ZUrl::OmitQuery | ZUrl::OmitUserInfo, ZUrl::OmitPassword | ZUrl::OmitPort};
    for (int i = 0; i < 500; ++i) {
        const std::string text = gen.url();
        SCOPED_TRACE(text);
        const ZUrl url(z(text.c_str()), ZUrl::LenientMode);
        expectRecodedText(url, "parsed");
        if (!url.isValid())
            continue;

        const std::string relative = i % 3 ? gen.reference() : gen.url();
        expectRecodedText(url.resolved(ZUrl(z(relative.c_str()), ZUrl::LenientMode)), "resolved " + relative);
        expectRecodedText(ZUrl(z(relative.c_str()), ZUrl::LenientMode).resolved(url), "base of " + relative);
        expectRecodedText(url.adjusted(ZUrl::FormattingOptions(adjustments[i % 5])), "adjusted");

        const std::string piece = gen.text(4);
        const ZString value = z(piece.c_str());
        const ZUrl::ParsingMode mode = i % 2 ? ZUrl::DecodedMode : ZUrl::LenientMode;
        ZUrl changed = url;
        switch (i % 8) {
        case 0:
            changed.setPath(ZLatin1String("/") + value, mode);
            break;
        case 1:
            changed.setQuery(value, mode);
            break;
        case 2:
            changed.setFragment(value, mode);
            break;
        case 3:
            changed.setUserName(value, mode);
            break;
        case 4:
            changed.setPassword(value, mode);
            break;
        case 5:
            changed.setQuery(ZUrlQuery(value));
            break;
        case 6:
            changed.setAuthority(value + ZLatin1String("@h.example:81"), ZUrl::LenientMode);
            break;
        default:
            changed.setUserInfo(value, ZUrl::LenientMode);
            break;
        }
        expectRecodedText(changed, "set " + std::to_string(i % 8) + " to " + piece);
        // The original is shared with the copies and must not see their changes.
        expectRecodedText(url, "after the copy changed");
        EXPECT_EQ(s(url.toString()), s(ZUrl(z(text.c_str()), ZUrl::LenientMode).toString()));
    }
}

// A component without units to recode is stored without the recoder. Unit by unit, it must be
// stored as the recoder stores it: a trailing control unit, which always forces the recoder,
// may only add its own escape.
TEST(ZUrlText, UnitsStoredWithoutTheRecoderAreStoredAsItWould)
{
    typedef void (ZUrl::*Setter)(const ZString &, ZUrl::ParsingMode);
    typedef ZString (ZUrl::*Getter)(ZUrl::ComponentFormattingOptions) const;
    struct Component {
        const char *name;
        Setter set;
        Getter get;
    };
    static const Component components[] = {
        {"user name", &ZUrl::setUserName, &ZUrl::userName}, {"password", &ZUrl::setPassword, &ZUrl::password},
        {"path", &ZUrl::setPath, &ZUrl::path}, {"query", &ZUrl::setQuery, &ZUrl::query},
        {"fragment", &ZUrl::setFragment, &ZUrl::fragment}
    };
    std::vector<ushort> units;
    for (ushort c = 1; c < 0x80; ++c)
        units.push_back(c);
    units.insert(units.end(), {ushort(0xE9), ushort(0xD800), ushort(0xDC00), ushort(0xFFFD)});
    for (const Component &component : components) {
        for (ushort c : units) {
            SCOPED_TRACE(std::string(component.name) + " with unit " + std::to_string(c));
            const ZString text = ZLatin1String("/a") + ZChar(c) + ZLatin1String("b");
            ZUrl alone(z("s://h"));
            (alone.*component.set)(text, ZUrl::LenientMode);
            ZUrl forced(z("s://h"));
            (forced.*component.set)(text + ZChar(ushort(1)), ZUrl::LenientMode);
            EXPECT_EQ(s((forced.*component.get)(ZUrl::ReadableDecoded)),
                      s((alone.*component.get)(ZUrl::ReadableDecoded)) + "%01");
            expectRecodedText(alone, "alone");
        }
    }
}
