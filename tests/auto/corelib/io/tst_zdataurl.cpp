// Media type and payload of "data:" URLs, including the lenient readings real-world
// URLs need, and the URLs that are left alone.

#include "corelib/io/zdataurl_p.h"
#include "corelib/io/zurl.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string bytes(const ZByteArray &b)
{
    return std::string(b.constData(), size_t(b.size()));
}

const char *const untouched = "<untouched>";

struct Case
{
    const char *url;
    const char *mimeType;
    std::string payload; // std::string so that NUL bytes count
};

TEST(ZDataUrl, DecodesMediaTypeAndPayload)
{
    const Case cases[] = {
        {"data:,Hello%2C%20World!", "text/plain;charset=US-ASCII", "Hello, World!"},
        {"data:text/plain;base64,SGVsbG8=", "text/plain", "Hello"},
        {"data:text/plain;base64,SGVsbG8", "text/plain", "Hello"},       // no padding
        {"data:;base64,SGV sbG8=", "text/plain;charset=US-ASCII", "Hello"}, // blank skipped
        {"data:;base64,SGVs%0AbG8=", "text/plain;charset=US-ASCII", "Hello"},
        {"data:;base64,SG%56sbG8=", "text/plain;charset=US-ASCII", "Hello"}, // escaped letter
        {"data:charset=utf-8,x", "text/plain;charset=utf-8", "x"},
        {"data:Charset=utf-8,x", "text/plain;Charset=utf-8", "x"},
        {"data:charset  =x,y", "text/plain;charset  =x", "y"},
        {"data:charset,x", "charset", "x"},
        {"data:charsetx=1,y", "charsetx=1", "y"},
        {"data:text/html,a#b", "text/html", "a#b"},
        {"data:text/html,a?q=1#f", "text/html", "a?q=1#f"},
        {"data:text/html?q,a", "text/html?q", "a"},
        {"data: text/plain ;base64 ,SGk=", "text/plain", "Hi"},
        {"data:text/plain;BASE64,SGk=", "text/plain;BASE64", "SGk="}, // suffix compared exactly
        {"data:text/plain;charset=%E9,x", "text/plain;charset=\xc3\xa9", "x"}, // Latin-1
        {"data:application/octet-stream,%00%FF%41", "application/octet-stream",
         std::string("\0\xff" "A", 3)},
        {"data:,\xc3\xa9", "text/plain;charset=US-ASCII", "\xc3\xa9"}, // UTF-8 of the text
        {"data:,", "text/plain;charset=US-ASCII", ""},
        {"data:a,b,c", "a", "b,c"},
        {"data:;base64,!!!", "text/plain;charset=US-ASCII", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        ZString mimeType = ZString::fromLatin1(untouched);
        ZByteArray payload(untouched);
        EXPECT_TRUE(zDecodeDataUrl(ZUrl(ZString::fromUtf8(c.url)), mimeType, payload));
        EXPECT_EQ(mimeType.toStdString(), c.mimeType);
        EXPECT_EQ(bytes(payload), c.payload);
    }
}

TEST(ZDataUrl, WithoutCommaOnlyTheMediaTypeIsSet)
{
    for (const char *url : {"data:text/plain", "data:", "data:text/plain;base64"}) {
        SCOPED_TRACE(url);
        ZString mimeType = ZString::fromLatin1(untouched);
        ZByteArray payload(untouched);
        EXPECT_TRUE(zDecodeDataUrl(ZUrl(ZString::fromUtf8(url)), mimeType, payload));
        EXPECT_EQ(mimeType.toStdString(), "text/plain;charset=US-ASCII");
        EXPECT_EQ(bytes(payload), untouched);
    }
}

TEST(ZDataUrl, OtherUrlsAreLeftAlone)
{
    ZUrl withHost;
    withHost.setScheme(ZString::fromLatin1("data"));
    withHost.setHost(ZString::fromLatin1("h"));
    withHost.setPath(ZString::fromLatin1("/,x"));

    const ZUrl urls[] = {
        ZUrl(ZString::fromLatin1("data://h/x,y")),
        withHost,
        ZUrl(ZString::fromLatin1("http://example.com/,x")),
        ZUrl(ZString::fromLatin1("datax:,x")),
        ZUrl(ZString::fromLatin1(",x")),
        ZUrl(),
    };
    for (const ZUrl &url : urls) {
        SCOPED_TRACE(url.toString().toStdString());
        ZString mimeType = ZString::fromLatin1(untouched);
        ZByteArray payload(untouched);
        EXPECT_FALSE(zDecodeDataUrl(url, mimeType, payload));
        EXPECT_EQ(mimeType.toStdString(), untouched);
        EXPECT_EQ(bytes(payload), untouched);
    }

    // The scheme is stored in lower case, so an upper-case one is still "data".
    ZString mimeType;
    ZByteArray payload;
    EXPECT_TRUE(zDecodeDataUrl(ZUrl(ZString::fromLatin1("DATA:text/x,1")), mimeType, payload));
    EXPECT_EQ(mimeType.toStdString(), "text/x");
    EXPECT_EQ(bytes(payload), "1");
}

TEST(ZDataUrl, UrlsBuiltFromDecodedComponents)
{
    // A payload set in decoded form goes through the URL's own encoding and comes back.
    ZUrl url;
    url.setScheme(ZString::fromLatin1("data"));
    url.setPath(ZString::fromUtf8("text/plain;charset=utf-8,50% of \xe2\x82\xac"), ZUrl::DecodedMode);
    url.setFragment(ZString::fromLatin1("end"));
    ZString mimeType;
    ZByteArray payload;
    ASSERT_TRUE(zDecodeDataUrl(url, mimeType, payload));
    EXPECT_EQ(mimeType.toStdString(), "text/plain;charset=utf-8");
    EXPECT_EQ(bytes(payload), "50% of \xe2\x82\xac#end");
}

} // namespace
