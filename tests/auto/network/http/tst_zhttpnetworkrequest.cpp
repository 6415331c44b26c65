// The wire request: its header model, the request line and header block it writes, and the
// check that keeps an application's CR, LF or NUL from splitting a request.

#include "corelib/io/znoncontiguousbytedevice_p.h"
#include "corelib/io/zurl.h"
#include "network/access/zhttpnetworkrequest_p.h"
#include "shared/messagecapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

ZUrl url(const char *text)
{
    return ZUrl(ZString::fromLatin1(text));
}

std::string wire(const ZHttpNetworkRequest &request, bool throughProxy = false)
{
    const ZByteArray bytes = ZHttpNetworkRequestPrivate::header(request, throughProxy);
    return std::string(bytes.constData(), size_t(bytes.size()));
}

TEST(ZHttpNetworkRequest, RequestLinePerOperation)
{
    struct Case {
        ZHttpNetworkRequest::Operation operation;
        const char *verb;
        const char *line;
    } cases[] = {
        {ZHttpNetworkRequest::Options, "", "OPTIONS /p HTTP/1.1\r\n"},
        {ZHttpNetworkRequest::Get, "", "GET /p HTTP/1.1\r\n"},
        {ZHttpNetworkRequest::Head, "", "HEAD /p HTTP/1.1\r\n"},
        {ZHttpNetworkRequest::Put, "", "PUT /p HTTP/1.1\r\n"},
        {ZHttpNetworkRequest::Delete, "", "DELETE /p HTTP/1.1\r\n"},
        {ZHttpNetworkRequest::Trace, "", "TRACE /p HTTP/1.1\r\n"},
        {ZHttpNetworkRequest::Connect, "", "CONNECT /p HTTP/1.1\r\n"},
        {ZHttpNetworkRequest::Custom, "PROPFIND", "PROPFIND /p HTTP/1.1\r\n"},
        // The verb of other operations is ignored; an unknown operation has no verb.
        {ZHttpNetworkRequest::Get, "PROPFIND", "GET /p HTTP/1.1\r\n"},
        {ZHttpNetworkRequest::Operation(9), "", " /p HTTP/1.1\r\n"},
    };
    for (const Case &c : cases) {
        ZHttpNetworkRequest request(url("http://h/p"), c.operation);
        request.setCustomVerb(c.verb);
        request.setHeaderField("Host", "h");
        EXPECT_EQ(wire(request), std::string(c.line) + "Host: h\r\n\r\n") << c.line;
    }
}

TEST(ZHttpNetworkRequest, RequestTarget)
{
    struct Case {
        const char *url;
        bool throughProxy;
        const char *target;
    } cases[] = {
        {"http://user:pw@h:8080/a%20b?x=1#frag", false, "/a%20b?x=1"},
        {"http://user:pw@h:8080/a%20b?x=1#frag", true, "http://h:8080/a%20b?x=1"},
        {"http://h", false, "/"},
        {"http://h?q=2", false, "/?q=2"},
        {"http://h/\xc3\xa9", false, "/%C3%A9"},
    };
    for (const Case &c : cases) {
        const ZHttpNetworkRequest request(ZUrl(ZString::fromUtf8(c.url)));
        const ZByteArray target = request.requestTarget(c.throughProxy);
        EXPECT_EQ(std::string(target.constData(), size_t(target.size())), c.target) << c.url;
    }
}

TEST(ZHttpNetworkRequest, FieldsAreWrittenAsHeldInOrder)
{
    ZHttpNetworkRequest request(url("http://h/"));
    request.setHeaderField("X-B", "2");
    request.setHeaderField("x-a", "One  Two");
    request.setHeaderField("Accept-Encoding", "gzip, deflate");
    EXPECT_EQ(wire(request), "GET / HTTP/1.1\r\nX-B: 2\r\nx-a: One  Two\r\nAccept-Encoding: gzip, deflate\r\n\r\n");
}

TEST(ZHttpNetworkRequest, PostWithoutDeviceSendsQueryAsBody)
{
    ZoTest::WarningCapture warnings;
    ZHttpNetworkRequest request(url("http://h/form?a=1&b=2"), ZHttpNetworkRequest::Post);
    EXPECT_EQ(wire(request), "POST /form HTTP/1.1\r\n"
                             "Content-Type: application/x-www-form-urlencoded\r\n"
                             "Content-Length: 7\r\n\r\na=1&b=2");
    ASSERT_EQ(warnings.seen.size(), 1u);
    EXPECT_EQ(warnings.seen[0], "content-type missing in HTTP POST, defaulting to application/x-www-form-urlencoded. "
                                "Use ZNetworkRequest::setHeader() to fix this problem.");
    EXPECT_EQ(warnings.files[0], "access/zhttpnetworkrequest");
}

TEST(ZHttpNetworkRequest, PostWithDeviceKeepsQueryInTarget)
{
    ZoTest::WarningCapture warnings;
    ZByteArray body("xyz");
    ZNonContiguousByteDeviceByteArrayImpl device(&body);
    ZHttpNetworkRequest request(url("http://h/form?a=1"), ZHttpNetworkRequest::Post);
    request.setUploadDevice(&device);
    request.setHeaderField("Content-Type", "text/plain");
    request.setContentLength(3);
    EXPECT_EQ(wire(request), "POST /form?a=1 HTTP/1.1\r\nContent-Type: text/plain\r\nContent-Length: 3\r\n\r\n");
    EXPECT_TRUE(warnings.seen.empty());
}

TEST(ZHttpNetworkRequest, HeaderModel)
{
    ZHttpNetworkRequest request(url("http://h/"));
    request.setHeaderField("Accept", "a");
    request.setHeaderField("X-Other", "o");
    // Setting a name held in any case replaces it and moves it to the end.
    request.setHeaderField("accept", "new");
    const ZHttpHeaderFieldList fields = request.header();
    ASSERT_EQ(fields.size(), 2);
    EXPECT_EQ(fields.at(0).first, ZByteArray("X-Other"));
    EXPECT_EQ(fields.at(1).first, ZByteArray("accept"));
    EXPECT_EQ(fields.at(1).second, ZByteArray("new"));
    EXPECT_EQ(request.headerField("ACCEPT"), ZByteArray("new"));
    EXPECT_EQ(request.headerField("missing", "dflt"), ZByteArray("dflt"));

    ZHttpNetworkHeaderPrivate header;
    header.fields.append(ZHttpHeaderField("V", "a"));
    header.fields.append(ZHttpHeaderField("v", "b"));
    EXPECT_EQ(header.headerField("V"), ZByteArray("a, b"));
}

TEST(ZHttpNetworkRequest, ContentLength)
{
    struct Case {
        const char *first;
        const char *second;
        zint64 length;
    } cases[] = {
        {"10", "20", 10}, // the first field wins
        {"abc", "20", -1},
        {"-5", nullptr, -1},
        {"18446744073709551615", nullptr, -1}, // past what the count holds
        {"9223372036854775807", nullptr, 9223372036854775807LL},
    };
    for (const Case &c : cases) {
        ZHttpNetworkHeaderPrivate header;
        header.fields.append(ZHttpHeaderField("Content-Length", c.first));
        if (c.second)
            header.fields.append(ZHttpHeaderField("content-length", c.second));
        EXPECT_EQ(header.contentLength(), c.length) << c.first;
    }
    EXPECT_EQ(ZHttpNetworkHeaderPrivate().contentLength(), -1);
}

TEST(ZHttpNetworkRequest, CopiesShareUntilChangedAndCompareWithoutFields)
{
    ZHttpNetworkRequest a(url("http://h/"));
    a.setHeaderField("X", "1");
    ZHttpNetworkRequest b = a;
    b.setHeaderField("X", "2");
    EXPECT_EQ(a.headerField("X"), ZByteArray("1"));
    EXPECT_EQ(b.headerField("X"), ZByteArray("2"));
    EXPECT_TRUE(a == b); // fields are not compared

    b.setPriority(ZHttpNetworkRequest::High);
    EXPECT_FALSE(a == b);
    b = a;
    b.setCustomVerb("X"); // the verb counts only for custom requests
    EXPECT_TRUE(a == b);
    a.setOperation(ZHttpNetworkRequest::Custom);
    b.setOperation(ZHttpNetworkRequest::Custom);
    EXPECT_FALSE(a == b);
    EXPECT_EQ(a.majorVersion(), 1);
    EXPECT_EQ(a.minorVersion(), 1);
}

TEST(ZHttpNetworkRequest, WireSafety)
{
    struct Case {
        const char *why;
        ZByteArray verb;
        ZByteArray name;
        ZByteArray value;
        bool writable;
    } cases[] = {
        {"plain", "", "X-A", "v", true},
        {"value with inner space and tab", "", "X-A", "a b\tc", true},
        {"value with high bytes", "", "X-A", "\xc3\xa9", true},
        {"CR LF in value", "", "X-A", "v\r\nInjected: 1", false},
        {"bare LF in value", "", "X-A", "v\nX: y", false},
        {"bare CR in value", "", "X-A", "v\rX", false},
        {"NUL in value", "", "X-A", ZByteArray("v\0w", 3), false},
        {"LF in name", "", "X-A\nB", "v", false},
        {"colon in name", "", "X:A", "v", false},
        {"space in name", "", "X A", "v", false},
        {"empty name", "", "", "v", false},
        {"custom token verb", "PROPFIND", "X-A", "v", true},
        {"verb with space", "GET /evil HTTP/1.1\r\nX:", "X-A", "v", false},
        {"verb with NUL", ZByteArray("GE\0T", 4), "X-A", "v", false},
        {"empty verb", "", "X-A", "v", false},
    };
    for (const Case &c : cases) {
        const bool custom = !c.verb.isEmpty() || std::string(c.why) == "empty verb";
        ZHttpNetworkRequest request(url("http://h/"), custom ? ZHttpNetworkRequest::Custom : ZHttpNetworkRequest::Get);
        request.setCustomVerb(c.verb);
        request.setHeaderField(c.name, c.value);
        EXPECT_EQ(ZHttpNetworkRequestPrivate::isWritable(request), c.writable) << c.why;
    }
}

} // namespace
