// The HTTP reply and the manager's network session, with the test bearer engine: a reply
// waits for a connecting session and then goes out, fails with a failing session, and is
// refused as background traffic when the session blocks it. Loopback hosts never wait, so
// the server is reached through a made-up name that the look-up hook sends to 127.0.0.1.

#include "httpreplytest.h"
#include "httpfixtures.h"

#include "corelib/kernel/zcoreevent.h"
#include "corelib/kernel/zmetaobject.h"
#include "network/access/znetworkaccessmanager_p.h"
#include "network/bearer/znetworkconfigmanager.h"
#include "network/bearer/znetworksession.h"
#include "network/bearer/znetworksession_p.h"
#include "network/bearer/zbearerengine_p.h"
#include "network/bearer/znetworkconfigmanager_p.h"
#include "platform/hostname.h"
#include "platform/testhooks_p.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

using namespace HttpReplyTest;
using ZoTest::ScriptedServer;

namespace {

ZBearerEngine *testEngine()
{
    for (ZBearerEngine *engine : zNetworkConfigurationManagerPrivate()->engines()) {
        if (engine->objectName() == ZLatin1String("BetaPlugin:test"))
            return engine;
    }
    return nullptr;
}

class HttpSessionTest : public ReplyFixture
{
protected:
    void SetUp() override
    {
        // The engines load with the first configuration manager: the paths come first.
        app.reset(new ZCoreApplication(argc, argv));
        ZCoreApplication::setLibraryPaths(ZStringList() << ZString::fromLatin1(ZO_TEST_BEARER_DIR));
        manager.reset(new ZNetworkAccessManager);
        configurations.reset(new ZNetworkConfigurationManager);
        ZBearerEngine *engine = testEngine();
        ASSERT_NE(engine, nullptr);
        const ZString id = ZString::fromLatin1("wlan");
        const int type = ZNetworkConfiguration::AccessPoint;
        const int state = ZNetworkConfiguration::Discovered;
        const int bearer = ZNetworkConfiguration::BearerWLAN;
        ASSERT_TRUE(ZMetaObject::invokeMethod(engine, "addConfiguration", Zo::BlockingQueuedConnection,
                                              Z_ARG(ZString, id), Z_ARG(int, type), Z_ARG(int, state),
                                              Z_ARG(int, bearer)));
        manager->setConfiguration(configurations->configurationFromIdentifier(id));

        ASSERT_TRUE(server.start()) << server.errorString();
        server.setDefaultHandler([](const ScriptedServer::Request &) {
            return ScriptedServer::Response{ ScriptedServer::send(ScriptedServer::reply("200 OK", "through")) };
        });
        zp::ResolvedAddress loopback;
        loopback.family = 4; // the stand-in numbers families 4 and 6
        const in_addr a{ htonl(INADDR_LOOPBACK) };
        memcpy(loopback.address, &a, sizeof a);
        zp::setFixedHostAddresses("session.test", &loopback, 1);
        target = "http://session.test:" + std::to_string(server.port()) + "/";
    }
    void TearDown() override
    {
        zp::setFixedHostAddresses(nullptr, nullptr, 0);
        manager.reset();
        // The last holder of a session deletes it later: let that happen before the
        // application object goes.
        ZCoreApplication::sendPostedEvents(nullptr, ZEvent::DeferredDelete);
        ReplyFixture::TearDown();
        configurations.reset();
        server.stop();
    }
    ZSharedPointer<ZNetworkSession> session()
    {
        return ZNetworkAccessManagerPrivate::getNetworkSession(manager.get());
    }
    void steer(const char *method, ZGenericArgument a0 = ZGenericArgument(nullptr),
               ZGenericArgument a1 = ZGenericArgument())
    {
        ZObject *backend = session()->property("testBackend").value<ZObject *>();
        ASSERT_NE(backend, nullptr);
        ASSERT_TRUE(ZMetaObject::invokeMethod(backend, method, Zo::DirectConnection, a0, a1)) << method;
    }
    // Events for a while, so that a reply that should wait shows that it does.
    void settle()
    {
        for (int i = 0; i < 50; ++i)
            ZCoreApplication::processEvents();
    }

    std::unique_ptr<ZNetworkConfigurationManager> configurations;
    ScriptedServer server;
    std::string target;
};

// One test, as one session's life: the session registry keeps one session per
// configuration for the thread, and a second test would meet the first one's.
TEST_F(HttpSessionTest, RepliesFollowTheSession)
{
    {
        SCOPED_TRACE("a failing session fails the waiting reply");
        ZNetworkReply *reply = manager->get(requestFor(target));
        Recorder recorder(reply);
        settle();
        ASSERT_TRUE(session());
        EXPECT_EQ(session()->state(), ZNetworkSession::Connecting);
        EXPECT_EQ(recorder.outcome.finished, 0);
        const int code = ZNetworkSession::InvalidConfigurationError;
        const ZString text = ZString::fromLatin1("radio off");
        steer("fail", Z_ARG(int, code), Z_ARG(ZString, text));
        ASSERT_TRUE(recorder.wait());
        ASSERT_EQ(recorder.outcome.errors.size(), 1u);
        EXPECT_EQ(recorder.outcome.errors[0], ZNetworkReply::NetworkSessionFailedError);
        EXPECT_EQ(reply->errorString(), text);
        EXPECT_EQ(recorder.outcome.finished, 1);
        EXPECT_EQ(server.connectionCount(), 0);
    }
    {
        SCOPED_TRACE("a reply waits for the session to connect, then goes out");
        ZNetworkReply *reply = manager->get(requestFor(target));
        Recorder recorder(reply);
        settle();
        EXPECT_EQ(recorder.outcome.finished, 0);
        EXPECT_EQ(server.connectionCount(), 0);
        steer("finishOpen");
        ASSERT_TRUE(recorder.wait());
        EXPECT_TRUE(recorder.outcome.errors.empty()) << reply->errorString().toStdString();
        EXPECT_EQ(recorder.outcome.body, "through");
        EXPECT_EQ(server.requests().size(), 1u);
    }
    {
        SCOPED_TRACE("blocked background traffic is refused, foreground traffic goes");
        ZNetworkSessionPrivate::setUsagePolicies(*session(), ZNetworkSession::BackgroundTrafficBlocked);
        ZNetworkRequest request = requestFor(target);
        request.setAttribute(ZNetworkRequest::BackgroundAttribute, true);
        const Outcome background = run(manager->get(request));
        ASSERT_EQ(background.errors.size(), 1u);
        EXPECT_EQ(background.errors[0], ZNetworkReply::BackgroundRequestNotAllowedError);
        EXPECT_EQ(background.finished, 1);
        EXPECT_EQ(server.requests().size(), 1u);

        const Outcome foreground = get(target);
        EXPECT_TRUE(foreground.errors.empty());
        EXPECT_EQ(server.requests().size(), 2u);
        ZNetworkSessionPrivate::setUsagePolicies(*session(), ZNetworkSession::NoPolicy);
    }
    {
        SCOPED_TRACE("a GET restarted after roaming resumes where it stopped");
        std::string whole;
        for (int i = 0; i < 1000; ++i)
            whole += char('a' + i % 26);
        // The first answer stalls after 500 bytes; a ranged request gets the rest.
        server.addRoute("/resumable", [whole](const ScriptedServer::Request &r) {
            const std::string range = r.header("Range");
            if (range.empty()) {
                const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nAccept-Ranges: bytes\r\n\r\n";
                return ScriptedServer::Response{ ScriptedServer::send(head + whole.substr(0, 500)),
                                                 ScriptedServer::pause(3000), ScriptedServer::close() };
            }
            const size_t from = size_t(std::stoul(range.substr(6)));
            return ScriptedServer::Response{ ScriptedServer::send(ScriptedServer::reply(
                "206 Partial Content", whole.substr(from),
                "Content-Range: bytes " + std::to_string(from) + "-999/1000\r\n")) };
        });
        const size_t before = server.requests().size();
        const std::string url = "http://session.test:" + std::to_string(server.port()) + "/resumable";
        // A body in one preallocated buffer cannot resume: ask for chunks.
        ZNetworkRequest request = requestFor(url);
        request.setAttribute(ZNetworkRequest::DownloadBufferLimitAttribute, zint64(0));
        ZNetworkReply *reply = manager->get(request);
        Recorder recorder(reply);
        ASSERT_TRUE(ZoTest::waitUntil([&] {
            ZCoreApplication::processEvents();
            return recorder.outcome.body.size() >= 500;
        }));
        // The session comes back on another network: the reply starts over from byte 500.
        manager->networkSessionConnected();
        ASSERT_TRUE(recorder.wait());
        EXPECT_TRUE(recorder.outcome.errors.empty()) << reply->errorString().toStdString();
        EXPECT_TRUE(recorder.outcome.body == whole);
        ASSERT_EQ(server.requests().size(), before + 2);
        EXPECT_EQ(server.requests().back().header("Range"), "bytes=500-");
        ASSERT_FALSE(recorder.outcome.downloadProgress.empty());
        EXPECT_EQ(recorder.outcome.downloadProgress.back(), std::make_pair(zint64(1000), zint64(1000)));
    }
}

} // namespace
