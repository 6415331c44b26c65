// The HTTP connection and its channels driven directly through sendRequest, against a
// scripted POSIX peer: connection reuse, the channel limit, pipelining, resends, priority,
// withdrawal, pre-connect, uploads, the read limit and the IPv6/IPv4 race.

#include "httpconnectionfixture.h"

#include "corelib/io/znoncontiguousbytedevice_p.h"
#include "corelib/io/zurl.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/thread/zthread.h"
#include "network/access/zhttpnetworkconnection_p.h"
#include "network/access/zhttpnetworkconnectionchannel_p.h"
#include "network/access/zhttpnetworkreply_p.h"
#include "network/access/zhttpnetworkrequest_p.h"
#include "corelib/text/zlocale_data_p.h"
#include "platform/hostname.h"
#include "platform/systemlocale.h"
#include "platform/testhooks_p.h"
#include "shared/waituntil.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <memory>
#include <string>
#include <vector>

using namespace HttpPeer;

namespace {

Answer echoPath(const Seen &s)
{
    Answer a;
    a.bytes = ok(s.target());
    return a;
}

} // namespace

TEST_F(HttpConnectionTest, SequentialRequestsShareOneTcpConnection)
{
    ScriptedPeer peer(echoPath);
    ZHttpNetworkConnection connection(ZLatin1String("127.0.0.1"), zuint16(peer.port));
    for (int i = 0; i < 100; ++i) {
        const std::string path = "/r" + std::to_string(i);
        std::unique_ptr<ZHttpNetworkReply> reply(connection.sendRequest(get(peer.port, path)));
        ReplyWatch w(reply.get());
        ASSERT_TRUE(spinUntil([&] { return w.done(); })) << i;
        ASSERT_TRUE(w.finished) << w.text;
        EXPECT_EQ(path, w.body);
    }
    EXPECT_EQ(1, peer.connections.load());
    EXPECT_EQ(100, peer.requestCount());
}

TEST_F(HttpConnectionTest, ParallelRequestsUseAtMostSixSockets)
{
    ScriptedPeer peer(echoPath);
    ZHttpNetworkConnection connection(ZLatin1String("127.0.0.1"), zuint16(peer.port));
    std::vector<std::unique_ptr<ZHttpNetworkReply>> replies;
    std::vector<std::unique_ptr<ReplyWatch>> watches;
    for (int i = 0; i < 24; ++i) {
        replies.emplace_back(connection.sendRequest(get(peer.port, "/p" + std::to_string(i))));
        watches.emplace_back(new ReplyWatch(replies.back().get()));
    }
    ASSERT_TRUE(spinUntil([&] {
        for (auto &w : watches)
            if (!w->done())
                return false;
        return true;
    }));
    for (int i = 0; i < 24; ++i) {
        EXPECT_TRUE(watches[size_t(i)]->finished);
        EXPECT_EQ("/p" + std::to_string(i), watches[size_t(i)]->body);
    }
    EXPECT_EQ(6, peer.connections.load());
    EXPECT_LE(peer.mostOpenAtOnce.load(), 6);
}

TEST_F(HttpConnectionTest, QueuedRequestsLeaveByPriorityThenArrival)
{
    std::atomic<bool> hold{true};
    ScriptedPeer peer([&](const Seen &s) {
        if (s.target() == "/busy")
            ZoTest::waitUntil([&] { return !hold.load(); }, 10000);
        return echoPath(s);
    });
    ZHttpNetworkConnection connection(1, ZLatin1String("127.0.0.1"), zuint16(peer.port));
    std::vector<std::unique_ptr<ZHttpNetworkReply>> replies;
    replies.emplace_back(connection.sendRequest(get(peer.port, "/busy")));
    ASSERT_TRUE(spinUntil([&] { return peer.requestCount() == 1; }));
    // The only channel is busy: everything below waits in the queues.
    for (const char *path : { "/n1", "/n2", "/low", "/n3" }) {
        ZHttpNetworkRequest r = get(peer.port, path);
        if (std::string(path) == "/low")
            r.setPriority(ZHttpNetworkRequest::Low);
        replies.emplace_back(connection.sendRequest(r));
    }
    ZHttpNetworkRequest high = get(peer.port, "/high");
    high.setPriority(ZHttpNetworkRequest::High);
    replies.emplace_back(connection.sendRequest(high));
    hold = false;

    ASSERT_TRUE(spinUntil([&] {
        for (auto &r : replies)
            if (!r->isFinished())
                return false;
        return true;
    }));
    std::vector<std::string> order;
    for (const Seen &s : peer.seen())
        order.push_back(s.target());
    // Normal and low share one queue in arrival order.
    EXPECT_EQ((std::vector<std::string>{ "/busy", "/high", "/n1", "/n2", "/low", "/n3" }), order);
}

// Pipelining: a keep-alive HTTP/1.1 peer gets up to three GETs behind the current one;
// the listed refusals keep every request alone on the wire.
struct PipelineCase
{
    const char *name;
    const char *statusLine;
    const char *serverField;
    bool pipelining;      // request allows it
    const char *userInfo; // user information in the later URLs
    bool post;            // later requests are POSTs
    bool expectPipelined;
};

class HttpPipelineTest : public HttpConnectionTest, public ::testing::WithParamInterface<PipelineCase>
{
};

TEST_P(HttpPipelineTest, PipelinesOnlyWhereAllowed)
{
    const PipelineCase c = GetParam();
    ScriptedPeer peer([&c](const Seen &s) {
        Answer a;
        const std::string body = s.target() + "|" + s.body;
        a.bytes = std::string(c.statusLine) + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n"
            + (c.serverField[0] ? std::string("Server: ") + c.serverField + "\r\n" : std::string())
            + (std::string(c.statusLine).find("1.0") != std::string::npos ? "Connection: keep-alive\r\n" : "")
            + "\r\n" + body;
        return a;
    });
    ZHttpNetworkConnection connection(1, ZLatin1String("127.0.0.1"), zuint16(peer.port));

    // The first answer tells the channel what the server is.
    ZHttpNetworkRequest first = get(peer.port, "/first");
    first.setPipeliningAllowed(c.pipelining);
    std::unique_ptr<ZHttpNetworkReply> r0(connection.sendRequest(first));
    ASSERT_TRUE(spinUntil([&] { return r0->isFinished(); }));

    std::vector<std::unique_ptr<ZHttpNetworkReply>> replies;
    std::vector<std::unique_ptr<ReplyWatch>> watches;
    ZByteArray payload("x");
    std::vector<std::unique_ptr<ZNonContiguousByteDevice>> devices;
    for (int i = 0; i < 4; ++i) {
        ZHttpNetworkRequest r = get(peer.port, "/q" + std::to_string(i));
        r.setPipeliningAllowed(c.pipelining);
        if (i > 0 && c.userInfo[0]) {
            ZUrl u = r.url();
            u.setUserInfo(ZLatin1String(c.userInfo));
            r.setUrl(u);
        }
        if (i > 0 && c.post) {
            r.setOperation(ZHttpNetworkRequest::Post);
            devices.emplace_back(ZNonContiguousByteDeviceFactory::create(&payload));
            r.setUploadDevice(devices.back().get());
        }
        replies.emplace_back(connection.sendRequest(r));
        watches.emplace_back(new ReplyWatch(replies.back().get()));
    }
    ASSERT_TRUE(spinUntil([&] {
        for (auto &w : watches)
            if (!w->done())
                return false;
        return true;
    }));

    int pipelined = 0;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(watches[size_t(i)]->finished) << watches[size_t(i)]->text;
        // Each answer reaches its own request, in order.
        EXPECT_EQ(0u, watches[size_t(i)]->body.find("/q" + std::to_string(i))) << watches[size_t(i)]->body;
        pipelined += replies[size_t(i)]->isPipeliningUsed() ? 1 : 0;
    }
    if (c.expectPipelined) {
        EXPECT_EQ(3, pipelined);
        EXPECT_EQ(1, peer.connections.load());
    } else {
        EXPECT_EQ(0, pipelined);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HttpPipelineTest,
    ::testing::Values(PipelineCase{ "KeepAlive11", "HTTP/1.1 200 OK", "", true, "", false, true },
                      PipelineCase{ "NotAllowed", "HTTP/1.1 200 OK", "", false, "", false, false },
                      PipelineCase{ "Http10", "HTTP/1.0 200 OK", "", true, "", false, false },
                      PipelineCase{ "WebLogic", "HTTP/1.1 200 OK", "WebLogic 8.1", true, "", false, false },
                      PipelineCase{ "Rocket", "HTTP/1.1 200 OK", "Rocket/2", true, "", false, false },
                      PipelineCase{ "UserInfo", "HTTP/1.1 200 OK", "", true, "u:p", false, false },
                      PipelineCase{ "Post", "HTTP/1.1 200 OK", "", true, "", true, false }),
    [](const ::testing::TestParamInfo<PipelineCase> &info) { return std::string(info.param.name); });

// A response that breaks off before its body: two reconnects and resends, then the reply
// fails with "Connection closed".
struct PrematureCase
{
    const char *name;
    const char *partial;
    int brokenAnswers; // how many attempts the peer breaks
    bool expectSuccess;
    int expectRequests;
};

class HttpPrematureEndTest : public HttpConnectionTest, public ::testing::WithParamInterface<PrematureCase>
{
};

TEST_P(HttpPrematureEndTest, ResendsTwiceThenFails)
{
    const PrematureCase c = GetParam();
    std::atomic<int> count{0};
    ScriptedPeer peer([&](const Seen &s) {
        Answer a;
        if (count++ < c.brokenAnswers) {
            a.bytes = c.partial;
            a.closeAfter = true;
        } else {
            a.bytes = ok(s.target());
        }
        return a;
    });
    ZHttpNetworkConnection connection(ZLatin1String("127.0.0.1"), zuint16(peer.port));
    std::unique_ptr<ZHttpNetworkReply> reply(connection.sendRequest(get(peer.port, "/again")));
    ReplyWatch w(reply.get());
    ASSERT_TRUE(spinUntil([&] { return w.done(); }));
    if (c.expectSuccess) {
        EXPECT_TRUE(w.finished) << w.text;
        EXPECT_EQ(0, w.errors);
        EXPECT_EQ("/again", w.body);
    } else {
        EXPECT_EQ(1, w.errors);
        EXPECT_EQ(ZNetworkReply::RemoteHostClosedError, w.code);
        EXPECT_EQ("Connection closed", w.text);
        EXPECT_FALSE(w.finished);
    }
    ASSERT_TRUE(spinUntil([&] { return peer.requestCount() >= c.expectRequests; }));
    EXPECT_EQ(c.expectRequests, peer.requestCount());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HttpPrematureEndTest,
    ::testing::Values(PrematureCase{ "NothingOnceThenOk", "", 1, true, 2 },
                      PrematureCase{ "MidStatusTwiceThenOk", "HTTP/1.1 20", 2, true, 3 },
                      PrematureCase{ "NothingThreeTimes", "", 3, false, 3 },
                      PrematureCase{ "MidHeaderThreeTimes", "HTTP/1.1 200 OK\r\nContent-Le", 3, false, 3 }),
    [](const ::testing::TestParamInfo<PrematureCase> &info) { return std::string(info.param.name); });

TEST_F(HttpConnectionTest, IdleCloseByPeerIsFollowedByANewConnection)
{
    ScriptedPeer peer([](const Seen &s) {
        Answer a;
        a.bytes = ok(s.target()); // keep-alive promised, then closed while idle
        a.closeAfter = true;
        return a;
    });
    ZHttpNetworkConnection connection(1, ZLatin1String("127.0.0.1"), zuint16(peer.port));
    for (int i = 0; i < 5; ++i) {
        std::unique_ptr<ZHttpNetworkReply> reply(connection.sendRequest(get(peer.port, "/idle")));
        ReplyWatch w(reply.get());
        ASSERT_TRUE(spinUntil([&] { return w.done(); }));
        ASSERT_TRUE(w.finished) << i << " " << w.text;
        EXPECT_EQ("/idle", w.body);
    }
    // A request never follows another on a connection the peer closed; one that met the
    // close on the wire went again on a new connection.
    for (const Seen &s : peer.seen())
        EXPECT_EQ(0, s.onConnection);
    EXPECT_GE(peer.connections.load(), 5);
}

TEST_F(HttpConnectionTest, BodyEndedByPeerCloseFinishesNormally)
{
    ScriptedPeer peer([](const Seen &) {
        Answer a;
        a.bytes = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nuntil the end";
        a.closeAfter = true;
        return a;
    });
    ZHttpNetworkConnection connection(ZLatin1String("127.0.0.1"), zuint16(peer.port));
    std::unique_ptr<ZHttpNetworkReply> reply(connection.sendRequest(get(peer.port, "/")));
    ReplyWatch w(reply.get());
    ASSERT_TRUE(spinUntil([&] { return w.done(); }));
    EXPECT_TRUE(w.finished) << w.text;
    EXPECT_EQ("until the end", w.body);
}

TEST_F(HttpConnectionTest, WithdrawnRepliesNeverReachOrStopThePeer)
{
    std::atomic<bool> holdSlow{true};
    ScriptedPeer peer([&](const Seen &s) {
        Answer a;
        if (s.target() == "/slow") {
            ZoTest::waitUntil([&] { return !holdSlow.load(); }, 5000);
            a.bytes = ok("slow");
        } else {
            a.bytes = ok(s.target());
        }
        return a;
    });
    ZHttpNetworkConnection connection(1, ZLatin1String("127.0.0.1"), zuint16(peer.port));
    ZHttpNetworkReply *running = connection.sendRequest(get(peer.port, "/slow"));
    ZHttpNetworkReply *queued = connection.sendRequest(get(peer.port, "/never"));
    std::unique_ptr<ZHttpNetworkReply> after(connection.sendRequest(get(peer.port, "/after")));
    ReplyWatch w(after.get());

    ASSERT_TRUE(spinUntil([&] { return peer.requestCount() == 1; }));
    delete queued;  // still in the queue
    delete running; // on the wire: its channel must close and start over
    holdSlow = false;
    ASSERT_TRUE(spinUntil([&] { return w.done(); }));
    EXPECT_TRUE(w.finished) << w.text;
    EXPECT_EQ("/after", w.body);
    std::vector<std::string> targets;
    for (const Seen &s : peer.seen())
        targets.push_back(s.target());
    EXPECT_EQ((std::vector<std::string>{ "/slow", "/after" }), targets);
    EXPECT_EQ(2, peer.connections.load());
}

TEST_F(HttpConnectionTest, PreconnectOpensTheConnectionWithoutWritingAndIsReused)
{
    ScriptedPeer peer(echoPath);
    ZHttpNetworkConnection connection(1, ZLatin1String("127.0.0.1"), zuint16(peer.port));
    ZHttpNetworkRequest pre(ZUrl(ZString::fromLatin1("preconnect-http://127.0.0.1:%1/").arg(peer.port)),
                            ZHttpNetworkRequest::Get);
    pre.setPreconnect(true);
    std::unique_ptr<ZHttpNetworkReply> preReply(connection.sendRequest(pre));
    ReplyWatch pw(preReply.get());
    ASSERT_TRUE(spinUntil([&] { return pw.done(); }));
    EXPECT_TRUE(pw.finished);
    // The peer's thread accepts on its own time.
    EXPECT_TRUE(spinUntil([&] { return peer.connections.load() == 1; }));
    EXPECT_EQ(0, peer.bytesReceived.load());
    EXPECT_EQ(0, connection.d_func()->pendingPreconnects);

    std::unique_ptr<ZHttpNetworkReply> reply(connection.sendRequest(get(peer.port, "/real")));
    ReplyWatch w(reply.get());
    ASSERT_TRUE(spinUntil([&] { return w.done(); }));
    EXPECT_EQ("/real", w.body);
    EXPECT_EQ(1, peer.connections.load());
}

TEST_F(HttpConnectionTest, UploadIsRewoundForAResendAndAFixedOneFails)
{
    ZByteArray payload(100000, 'u');
    for (int i = 0; i < payload.size(); ++i)
        payload[i] = char('a' + i % 26);
    std::atomic<int> count{0};
    ScriptedPeer peer([&](const Seen &s) {
        Answer a;
        if (count++ == 0) {
            a.closeAfter = true; // body read, no answer: the client must send it all again
        } else {
            a.bytes = ok(std::to_string(s.body.size()));
        }
        return a;
    });
    ZHttpNetworkConnection connection(1, ZLatin1String("127.0.0.1"), zuint16(peer.port));

    std::unique_ptr<ZNonContiguousByteDevice> device(ZNonContiguousByteDeviceFactory::create(&payload));
    ZHttpNetworkRequest post = get(peer.port, "/up");
    post.setOperation(ZHttpNetworkRequest::Post);
    post.setUploadDevice(device.get());
    std::unique_ptr<ZHttpNetworkReply> reply(connection.sendRequest(post));
    ReplyWatch w(reply.get());
    ASSERT_TRUE(spinUntil([&] { return w.done(); }));
    ASSERT_TRUE(w.finished) << w.text;
    EXPECT_EQ("100000", w.body);
    const std::vector<Seen> seen = peer.seen();
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(std::string(payload.constData(), size_t(payload.size())), seen[0].body);
    EXPECT_EQ(seen[0].body, seen[1].body);

    // A body that cannot be rewound fails the resend.
    count = 0;
    std::unique_ptr<ZNonContiguousByteDevice> fixed(ZNonContiguousByteDeviceFactory::create(&payload));
    fixed->disableReset();
    ZHttpNetworkRequest post2 = get(peer.port, "/up");
    post2.setOperation(ZHttpNetworkRequest::Post);
    post2.setUploadDevice(fixed.get());
    std::unique_ptr<ZHttpNetworkReply> reply2(connection.sendRequest(post2));
    ReplyWatch w2(reply2.get());
    ASSERT_TRUE(spinUntil([&] { return w2.done(); }));
    EXPECT_EQ(ZNetworkReply::ContentReSendError, w2.code);
    EXPECT_FALSE(w2.finished);
}

TEST_F(HttpConnectionTest, LimitedReaderKeepsTheBufferBounded)
{
    const size_t size = 16 * 1024 * 1024;
    ScriptedPeer peer([size](const Seen &) {
        std::string body(size, '\0');
        for (size_t i = 0; i < size; ++i)
            body[i] = char(i * 7 + (i >> 16));
        Answer a;
        a.bytes = ok(body, "Content-Type: application/octet-stream\r\n");
        return a;
    });
    ZHttpNetworkConnection connection(ZLatin1String("127.0.0.1"), zuint16(peer.port));
    ZHttpNetworkRequest r = get(peer.port, "/big");
    r.setHeaderField("Accept-Encoding", "identity");
    std::unique_ptr<ZHttpNetworkReply> reply(connection.sendRequest(r));
    reply->setDownstreamLimited(true);
    bool finished = false;
    ZObject::connect(reply.get(), &ZHttpNetworkReply::finished, [&] { finished = true; });

    size_t received = 0;
    zint64 mostBuffered = 0;
    bool intact = true;
    ASSERT_TRUE(spinUntil([&] {
        mostBuffered = std::max(mostBuffered, connection.d_func()->bufferedBodyBytes(reply.get()));
        // Read slowly: one block per pass.
        if (reply->hasBufferedData()) {
            const ZByteArray block = reply->readAny();
            for (int i = 0; i < block.size() && intact; ++i)
                intact = block[i] == char((received + size_t(i)) * 7 + ((received + size_t(i)) >> 16));
            received += size_t(block.size());
        }
        return finished && !reply->hasBufferedData();
    }));
    EXPECT_TRUE(intact);
    EXPECT_EQ(size, received);
    // The reader throttles the socket: far less than the body waits in memory.
    EXPECT_LT(mostBuffered, zint64(1024 * 1024));
}

TEST_F(HttpConnectionTest, StandardFieldsAreAddedUnlessGiven)
{
    ScriptedPeer peer(echoPath, /*ipv6*/ true);
    ZHttpNetworkConnection connection(ZLatin1String("::1"), zuint16(peer.port));

    ZHttpNetworkRequest plain(ZUrl(ZLatin1String("http://[::1]:8080/a")), ZHttpNetworkRequest::Get);
    ZHttpNetworkRequest given(ZUrl(ZLatin1String("http://[::1]/b")), ZHttpNetworkRequest::Get);
    given.setHeaderField("connection", "close");
    given.setHeaderField("Accept-Encoding", "identity");
    given.setHeaderField("Accept-Language", "xx");
    given.setHeaderField("User-Agent", "tester");
    given.setHeaderField("Host", "elsewhere");
    ZHttpNetworkRequest noPort(ZUrl(ZLatin1String("http://[::1]/c")), ZHttpNetworkRequest::Get);

    std::vector<std::unique_ptr<ZHttpNetworkReply>> replies;
    for (const ZHttpNetworkRequest &r : { plain, given, noPort })
        replies.emplace_back(connection.sendRequest(r));
    ASSERT_TRUE(spinUntil([&] { return peer.requestCount() == 3 && replies[2]->isFinished(); }));

    std::map<std::string, Seen> byTarget;
    for (const Seen &s : peer.seen())
        byTarget[s.target()] = s;
    const Seen &a = byTarget["/a"];
    EXPECT_EQ("[::1]:8080", a.field("Host"));
    EXPECT_EQ("Keep-Alive", a.field("Connection"));
    EXPECT_EQ("gzip, deflate", a.field("Accept-Encoding"));
    EXPECT_EQ("Mozilla/5.0", a.field("User-Agent"));
    EXPECT_FALSE(a.field("Accept-Language").empty());
    const Seen &b = byTarget["/b"];
    EXPECT_EQ("close", b.field("Connection"));
    EXPECT_EQ("identity", b.field("Accept-Encoding"));
    EXPECT_EQ("xx", b.field("Accept-Language"));
    EXPECT_EQ("tester", b.field("User-Agent"));
    EXPECT_EQ("elsewhere", b.field("Host"));
    EXPECT_EQ("[::1]", byTarget["/c"].field("Host"));
}

namespace {
const char16_t *g_localeName = u"C";
bool answerLocaleName(std::u16string *out)
{
    *out = g_localeName;
    return true;
}
} // namespace

TEST_F(HttpConnectionTest, AcceptLanguageFollowsTheSystemLocale)
{
    struct { const char16_t *platformName; const char *expected; } cases[] = {
        { u"en-GB", "en-GB,*" },
        { u"fr-FR", "fr-FR,en,*" },
        { u"de-CH", "de-CH,en,*" },
        { u"C", "en,*" },
    };
    zp::LocaleAnswers answers{};
    answers.userLocaleName = answerLocaleName;
    const zp::LocaleAnswers *previous = zp::setLocaleAnswerHook(&answers);
    ScriptedPeer peer(echoPath);
    for (const auto &c : cases) {
        g_localeName = c.platformName;
        ZLocalePrivate::updateSystemPrivate();
        // A new connection per locale: a prepared request keeps its fields.
        ZHttpNetworkConnection connection(ZLatin1String("127.0.0.1"), zuint16(peer.port));
        std::unique_ptr<ZHttpNetworkReply> reply(connection.sendRequest(get(peer.port, "/l")));
        ASSERT_TRUE(spinUntil([&] { return reply->isFinished(); }));
        EXPECT_EQ(c.expected, peer.seen().back().field("Accept-Language")) << c.expected;
    }
    zp::setLocaleAnswerHook(previous);
    ZLocalePrivate::updateSystemPrivate();
}

TEST_F(HttpConnectionTest, EncryptionFailsWithoutConnecting)
{
    ScriptedPeer peer(echoPath);
    ZHttpNetworkConnection connection(ZLatin1String("127.0.0.1"), zuint16(peer.port), /*encrypt*/ true);
    ZHttpNetworkRequest r = get(peer.port, "/secret");
    r.setEncrypted(true);
    std::unique_ptr<ZHttpNetworkReply> reply(connection.sendRequest(r));
    std::unique_ptr<ZHttpNetworkReply> second(connection.sendRequest(get(peer.port, "/secret2")));
    ReplyWatch w(reply.get());
    ReplyWatch w2(second.get());
    ASSERT_TRUE(spinUntil([&] { return w.done() && w2.done(); }));
    EXPECT_EQ(ZNetworkReply::ProtocolUnknownError, w.code);
    EXPECT_EQ("Unknown protocol specified", w.text);
    EXPECT_EQ(ZNetworkReply::ProtocolUnknownError, w2.code);
    // Let anything that was wrongly started arrive before counting.
    for (int i = 0; i < 20; ++i)
        ZCoreApplication::processEvents();
    EXPECT_EQ(0, peer.connections.load());
}

TEST_F(HttpConnectionTest, ConnectionErrorFailsEveryWaitingRequest)
{
    int port = 0;
    {
        ScriptedPeer gone(echoPath);
        port = gone.port;
    } // nothing listens there any more
    ZHttpNetworkConnection connection(1, ZLatin1String("127.0.0.1"), zuint16(port));
    std::vector<std::unique_ptr<ZHttpNetworkReply>> replies;
    std::vector<std::unique_ptr<ReplyWatch>> watches;
    for (int i = 0; i < 4; ++i) {
        replies.emplace_back(connection.sendRequest(get(port, "/x")));
        watches.emplace_back(new ReplyWatch(replies.back().get()));
    }
    ASSERT_TRUE(spinUntil([&] {
        for (auto &w : watches)
            if (!w->done())
                return false;
        return true;
    }));
    for (auto &w : watches) {
        EXPECT_EQ(ZNetworkReply::ConnectionRefusedError, w->code);
        EXPECT_EQ("Connection refused", w->text);
        EXPECT_EQ(1, w->errors);
    }
}

// Host names resolved through the platform hook.
class HttpProtocolRaceTest : public HttpConnectionTest
{
protected:
    void TearDown() override
    {
        zp::setFixedHostAddresses(nullptr, nullptr, 0);
        HttpConnectionTest::TearDown();
    }
    static zp::ResolvedAddress v4()
    {
        zp::ResolvedAddress a;
        a.family = 4;
        const in_addr loop{ htonl(INADDR_LOOPBACK) };
        memcpy(a.address, &loop, 4);
        return a;
    }
    static zp::ResolvedAddress v6()
    {
        zp::ResolvedAddress a;
        a.family = 6;
        memcpy(a.address, &in6addr_loopback, 16);
        return a;
    }
};

TEST_F(HttpProtocolRaceTest, TheFamilyThatConnectsWinsAndTheLoserStaysSilent)
{
    struct { const char *host; bool serverIpv6; bool ipv6FirstInAnswer; int expectedState; } cases[] = {
        { "race-a.test", false, true, ZHttpNetworkConnectionPrivate::UseIpv4 },
        { "race-b.test", true, false, ZHttpNetworkConnectionPrivate::UseIpv6 },
        { "race-c.test", false, false, ZHttpNetworkConnectionPrivate::UseIpv4 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.host);
        const zp::ResolvedAddress both[2] = { c.ipv6FirstInAnswer ? v6() : v4(), c.ipv6FirstInAnswer ? v4() : v6() };
        zp::setFixedHostAddresses(c.host, both, 2);
        ScriptedPeer peer(echoPath, c.serverIpv6);
        ZHttpNetworkConnection connection(ZLatin1String(c.host), zuint16(peer.port));
        std::unique_ptr<ZHttpNetworkReply> reply(connection.sendRequest(get(peer.port, "/race", c.host)));
        ReplyWatch w(reply.get());
        ASSERT_TRUE(spinUntil([&] { return w.done(); }));
        EXPECT_TRUE(w.finished) << w.text;
        EXPECT_EQ(0, w.errors);
        EXPECT_EQ("/race", w.body);
        EXPECT_EQ(c.expectedState, int(connection.d_func()->networkLayerState));
    }
}

TEST_F(HttpProtocolRaceTest, BothFamiliesFailingReachTheReplyAndAHostWithoutAddressesFailsTheOldest)
{
    int port = 0;
    {
        ScriptedPeer gone(echoPath);
        port = gone.port;
    }
    const zp::ResolvedAddress both[2] = { v6(), v4() };
    zp::setFixedHostAddresses("race-none.test", both, 2);
    ZHttpNetworkConnection connection(ZLatin1String("race-none.test"), zuint16(port));
    std::unique_ptr<ZHttpNetworkReply> reply(connection.sendRequest(get(port, "/", "race-none.test")));
    ReplyWatch w(reply.get());
    ASSERT_TRUE(spinUntil([&] { return w.done(); }));
    EXPECT_EQ(1, w.errors);
    EXPECT_EQ(ZNetworkReply::ConnectionRefusedError, w.code);
    EXPECT_EQ(ZHttpNetworkConnectionPrivate::Unknown, connection.d_func()->networkLayerState);

    zp::setFixedHostAddresses("nowhere.test", nullptr, 0);
    ZHttpNetworkConnection nowhere(ZLatin1String("nowhere.test"), 80);
    std::unique_ptr<ZHttpNetworkReply> first(nowhere.sendRequest(get(80, "/1", "nowhere.test")));
    ReplyWatch fw(first.get());
    ASSERT_TRUE(spinUntil([&] { return fw.done(); }));
    EXPECT_EQ(ZNetworkReply::HostNotFoundError, fw.code);
    EXPECT_EQ("Host nowhere.test not found", fw.text);

    // The second look-up is answered from the cache; the failure still reaches the reply.
    ZHttpNetworkConnection again(ZLatin1String("nowhere.test"), 80);
    std::unique_ptr<ZHttpNetworkReply> second(again.sendRequest(get(80, "/2", "nowhere.test")));
    ReplyWatch sw(second.get());
    ASSERT_TRUE(spinUntil([&] { return sw.done(); }));
    EXPECT_EQ(ZNetworkReply::HostNotFoundError, sw.code);
}

// As in production: the connection lives on its own thread with its own event loop, and
// the host look-up answers from the look-up pool.
namespace {
class ConnectionThread : public ZThread
{
public:
    explicit ConnectionThread(int port) : port(port) {}
    void run() override
    {
        ZHttpNetworkConnection connection(ZLatin1String("threaded.test"), zuint16(port));
        std::vector<std::unique_ptr<ZHttpNetworkReply>> replies;
        for (int i = 0; i < 30; ++i) {
            ZHttpNetworkRequest r(ZUrl(ZString::fromLatin1("http://threaded.test:%1/t%2").arg(port).arg(i)),
                                  ZHttpNetworkRequest::Get);
            replies.emplace_back(connection.sendRequest(r));
        }
        const bool done = ZoTest::waitUntil([&] {
            ZCoreApplication::processEvents();
            for (auto &r : replies)
                if (!r->isFinished() && r->errorString().isEmpty())
                    return false;
            return true;
        });
        for (int i = 0; i < 30 && done; ++i) {
            if (replies[size_t(i)]->readAll() == ZByteArray("/t").append(ZByteArray::number(i)))
                ++correct;
        }
    }
    int port;
    int correct = 0;
};
} // namespace

TEST_F(HttpProtocolRaceTest, ConnectionRunsOnItsOwnThread)
{
    const zp::ResolvedAddress one[1] = { v4() };
    zp::setFixedHostAddresses("threaded.test", one, 1);
    ScriptedPeer peer(echoPath);
    ConnectionThread thread(peer.port);
    thread.start();
    ASSERT_TRUE(thread.wait(ZoTest::LongWaitMs));
    EXPECT_EQ(30, thread.correct);
    EXPECT_LE(peer.connections.load(), 6);
}

TEST_F(HttpConnectionTest, WithdrawingAPipelinedReplyResendsTheOthersOnANewConnection)
{
    std::atomic<bool> hold{true};
    ScriptedPeer peer([&](const Seen &s) {
        if (s.target() == "/hold")
            ZoTest::waitUntil([&] { return !hold.load(); }, 10000);
        return echoPath(s);
    });
    ZHttpNetworkConnection connection(1, ZLatin1String("127.0.0.1"), zuint16(peer.port));
    auto pipelinable = [&](const char *path) {
        ZHttpNetworkRequest r = get(peer.port, path);
        r.setPipeliningAllowed(true);
        return r;
    };
    std::unique_ptr<ZHttpNetworkReply> first(connection.sendRequest(pipelinable("/first")));
    ASSERT_TRUE(spinUntil([&] { return first->isFinished(); }));

    std::unique_ptr<ZHttpNetworkReply> held(connection.sendRequest(pipelinable("/hold")));
    ReplyWatch hw(held.get());
    std::unique_ptr<ZHttpNetworkReply> p1(connection.sendRequest(pipelinable("/p1")));
    ZHttpNetworkReply *p2 = connection.sendRequest(pipelinable("/p2"));
    std::unique_ptr<ZHttpNetworkReply> p3(connection.sendRequest(pipelinable("/p3")));
    ReplyWatch w1(p1.get());
    ReplyWatch w3(p3.get());
    ASSERT_TRUE(p2->isPipeliningUsed()); // written behind /hold
    ASSERT_FALSE(p3->isPipeliningUsed());
    delete p2;
    hold = false;

    ASSERT_TRUE(spinUntil([&] { return hw.done() && w1.done() && w3.done(); }));
    EXPECT_EQ("/hold", hw.body);
    EXPECT_EQ("/p1", w1.body);
    EXPECT_EQ("/p3", w3.body);
    // /p1 and /p2 were pipelined (a channel is topped up only while two places are free),
    // /p3 still waited. The connection closed after /hold; /p1, handed back, went behind /p3.
    std::vector<std::string> second;
    for (const Seen &s : peer.seen())
        if (s.connection == 1)
            second.push_back(s.target());
    EXPECT_EQ((std::vector<std::string>{ "/p3", "/p1" }), second);
    EXPECT_EQ(2, peer.connections.load());
}

TEST_F(HttpConnectionTest, AConnectionTypeThatIsNotServedFailsItsRequests)
{
    ScriptedPeer peer(echoPath);
    ZHttpNetworkConnection connection(ZLatin1String("127.0.0.1"), zuint16(peer.port));
    connection.setConnectionType(ZHttpNetworkConnection::ConnectionTypeMultiplexed);
    std::unique_ptr<ZHttpNetworkReply> reply(connection.sendRequest(get(peer.port, "/m")));
    ReplyWatch w(reply.get());
    ASSERT_TRUE(spinUntil([&] { return w.done(); }));
    EXPECT_EQ(ZNetworkReply::ProtocolUnknownError, w.code);
    EXPECT_EQ(0, peer.connections.load());
}

TEST_F(HttpProtocolRaceTest, AReplyDeletedByItsErrorReceiverIsLeftAlone)
{
    zp::setFixedHostAddresses("gone.test", nullptr, 0);
    ZHttpNetworkConnection connection(ZLatin1String("gone.test"), 80);
    ZHttpNetworkReply *reply = connection.sendRequest(get(80, "/", "gone.test"));
    bool failed = false;
    ZObject::connect(reply, &ZHttpNetworkReply::finishedWithError, [&](ZNetworkReply::NetworkError, const ZString &) {
        failed = true;
        delete reply;
    });
    ASSERT_TRUE(spinUntil([&] { return failed; }));
    // The connection carries on: the next request fails the same way.
    std::unique_ptr<ZHttpNetworkReply> next(connection.sendRequest(get(80, "/", "gone.test")));
    ReplyWatch w(next.get());
    ASSERT_TRUE(spinUntil([&] { return w.done(); }));
    EXPECT_EQ(ZNetworkReply::HostNotFoundError, w.code);
}
