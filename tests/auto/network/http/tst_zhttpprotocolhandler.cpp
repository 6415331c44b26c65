// The protocol handler between a connection and a scripted POSIX peer: what it refuses to
// write, interim responses, body streaming in bounded pieces, and the malformed answers
// that fail a reply without sending it again.

#include "httpconnectionfixture.h"

#include "corelib/io/znoncontiguousbytedevice_p.h"
#include "network/access/zhttpnetworkconnection_p.h"
#include "network/access/zhttpprotocolhandler_p.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace HttpPeer;

namespace {

class HttpProtocolHandlerTest : public HttpConnectionTest
{
};

TEST_F(HttpProtocolHandlerTest, LineBreaksInFieldsOrVerbSendNothing)
{
    ScriptedPeer peer([](const Seen &s) { return Answer{ ok(s.target()) }; });
    ZHttpNetworkConnection connection(1, ZLatin1String("127.0.0.1"), zuint16(peer.port));

    struct Case {
        const char *why;
        ZByteArray verb;
        ZByteArray name;
        ZByteArray value;
    } cases[] = {
        {"CR LF in a value", "", "X-A", "v\r\nX-Injected: 1"},
        {"NUL in a value", "", "X-A", ZByteArray("v\0w", 3)},
        {"LF in a name", "", "X\nA", "v"},
        {"verb that is not a token", "GET / HTTP/1.1\r\nX:", "X-A", "v"},
    };
    for (const Case &c : cases) {
        ZHttpNetworkRequest request = get(peer.port, "/bad");
        if (!c.verb.isEmpty()) {
            request.setOperation(ZHttpNetworkRequest::Custom);
            request.setCustomVerb(c.verb);
        }
        request.setHeaderField(c.name, c.value);
        std::unique_ptr<ZHttpNetworkReply> reply(connection.sendRequest(request));
        ReplyWatch watch(reply.get());
        ASSERT_TRUE(spinUntil([&] { return watch.done(); })) << c.why;
        EXPECT_EQ(watch.errors, 1) << c.why;
        EXPECT_EQ(watch.code, ZNetworkReply::ProtocolInvalidOperationError) << c.why;
        EXPECT_FALSE(watch.finished) << c.why;
    }
    // The connection still serves a sound request, and it is the first the peer sees.
    std::unique_ptr<ZHttpNetworkReply> reply(connection.sendRequest(get(peer.port, "/good")));
    ReplyWatch watch(reply.get());
    ASSERT_TRUE(spinUntil([&] { return watch.done(); }));
    EXPECT_TRUE(watch.finished);
    EXPECT_EQ(watch.body, "/good");
    const std::vector<Seen> seen = peer.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].target(), "/good");
    EXPECT_EQ(seen[0].head.find("X-Injected"), std::string::npos);
}

TEST_F(HttpProtocolHandlerTest, InterimContinueGivesOnlyTheFinalResponse)
{
    ScriptedPeer peer([](const Seen &) {
        return Answer{ "HTTP/1.1 100 Continue\r\nX-Interim: 1\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nbody" };
    });
    ZHttpNetworkConnection connection(ZLatin1String("127.0.0.1"), zuint16(peer.port));
    std::unique_ptr<ZHttpNetworkReply> reply(connection.sendRequest(get(peer.port, "/")));
    ReplyWatch watch(reply.get());
    int headers = 0;
    ZObject::connect(reply.get(), &ZHttpNetworkReply::headerChanged, [&] {
        ++headers;
        EXPECT_EQ(reply->statusCode(), 200);
        EXPECT_TRUE(reply->headerField("X-Interim").isEmpty());
    });
    ASSERT_TRUE(spinUntil([&] { return watch.done(); }));
    EXPECT_TRUE(watch.finished) << watch.text;
    EXPECT_EQ(headers, 1);
    EXPECT_EQ(watch.body, "body");
}

TEST_F(HttpProtocolHandlerTest, BodyGoesOutInBoundedPieces)
{
    ScriptedPeer peer([](const Seen &s) { return Answer{ ok(std::to_string(s.body.size())) }; });
    ZHttpNetworkConnection connection(ZLatin1String("127.0.0.1"), zuint16(peer.port));
    ZByteArray payload;
    for (int i = 0; i < 40000; ++i)
        payload.append(char('a' + i % 26));
    std::unique_ptr<ZNonContiguousByteDevice> device(ZNonContiguousByteDeviceFactory::create(&payload));
    ZHttpNetworkRequest request = get(peer.port, "/upload");
    request.setOperation(ZHttpNetworkRequest::Put);
    request.setUploadDevice(device.get());
    request.setContentLength(payload.size());
    std::unique_ptr<ZHttpNetworkReply> reply(connection.sendRequest(request));
    ReplyWatch watch(reply.get());
    std::vector<zint64> progress;
    ZObject::connect(reply.get(), &ZHttpNetworkReply::dataSendProgress, [&](zint64 done, zint64 total) {
        EXPECT_EQ(total, 40000);
        progress.push_back(done);
    });
    ASSERT_TRUE(spinUntil([&] { return watch.done(); }));
    EXPECT_TRUE(watch.finished) << watch.text;
    EXPECT_EQ(watch.body, "40000");
    ASSERT_EQ(peer.seen().size(), 1u);
    EXPECT_TRUE(peer.seen()[0].body == std::string(payload.constData(), size_t(payload.size())));
    // Pieces of at most 16384 bytes, each reported.
    ASSERT_GE(progress.size(), 3u);
    EXPECT_EQ(progress[0], 16384);
    EXPECT_EQ(progress[1], 32768);
    EXPECT_EQ(progress[2], 40000);
}

TEST_F(HttpProtocolHandlerTest, MalformedAnswersFailWithoutResend)
{
    struct Case {
        const char *why;
        std::string answer;
    } cases[] = {
        {"status line past its cap", "HTTP/1.1 200 " + std::string(9000, 'r') + "\r\n\r\n"},
        {"header block past its cap", "HTTP/1.1 200 OK\r\nX: " + std::string(70000, 'v') + "\r\n\r\n"},
        {"chunk size not hexadecimal", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n0\r\n\r\n"},
        {"chunk size past 64 bits",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10000000000000005\r\nhello\r\n0\r\n\r\n"},
    };
    for (const Case &c : cases) {
        const std::string answer = c.answer;
        ScriptedPeer peer([answer](const Seen &) { return Answer{ answer }; });
        ZHttpNetworkConnection connection(ZLatin1String("127.0.0.1"), zuint16(peer.port));
        std::unique_ptr<ZHttpNetworkReply> reply(connection.sendRequest(get(peer.port, "/")));
        ReplyWatch watch(reply.get());
        ASSERT_TRUE(spinUntil([&] { return watch.done(); })) << c.why;
        EXPECT_EQ(watch.errors, 1) << c.why;
        EXPECT_EQ(watch.code, ZNetworkReply::ProtocolFailure) << c.why;
        EXPECT_EQ(watch.text, "Data corrupted") << c.why;
        EXPECT_EQ(peer.requestCount(), 1) << c.why;
    }
}

TEST_F(HttpProtocolHandlerTest, CompressedBodyIsDecodedOnTheWay)
{
    // "hello hello hello" through zlib at level 9, sent as deflate with a zlib wrapper.
    const std::string deflated("\x78\xda\xcb\x48\xcd\xc9\xc9\x57\xc8\x40\x90\x00\x3a\x2e\x06\x7d", 16);
    ScriptedPeer peer([deflated](const Seen &s) {
        EXPECT_NE(s.field("Accept-Encoding").find("deflate"), std::string::npos);
        return Answer{ ok(deflated, "Content-Encoding: deflate\r\n") };
    });
    ZHttpNetworkConnection connection(ZLatin1String("127.0.0.1"), zuint16(peer.port));
    std::unique_ptr<ZHttpNetworkReply> reply(connection.sendRequest(get(peer.port, "/z")));
    ReplyWatch watch(reply.get());
    ASSERT_TRUE(spinUntil([&] { return watch.done(); }));
    EXPECT_TRUE(watch.finished) << watch.text;
    EXPECT_EQ(watch.body, "hello hello hello");
    EXPECT_TRUE(reply->headerField("Content-Length").isEmpty());
}

} // namespace
