#include "accessfixture.h"
#include "auto/network/bearer/bearerfixture.h"
#include "scriptedbackend.h"

#include "corelib/io/zurl.h"
#include "corelib/kernel/zcoreevent.h"
#include "network/access/znetworkaccessmanager_p.h"
#include "network/bearer/znetworkconfigmanager.h"
#include "network/bearer/znetworksession.h"
#include "network/bearer/znetworksession_p.h"

// Requests that go out while the manager's network session comes up, fails or forbids
// background traffic, with sessions of the test bearer engine.

using accesstest::SignalLog;
using accesstest::str;
using bearertest::zs;

namespace {

class AccessSession : public bearertest::BearerFixture
{
protected:
    void SetUp() override
    {
        BearerFixture::SetUp();
        add("ap", ZNetworkConfiguration::AccessPoint, ZNetworkConfiguration::Discovered);
        configs.reset(new ZNetworkConfigurationManager);
        manager.reset(new ZNetworkAccessManager);
        factory.reset(new accesstest::ScriptedFactory("tst-mgr", &script));
        ZObject::connect(manager.get(), &ZNetworkAccessManager::networkAccessibleChanged,
                         [this](ZNetworkAccessManager::NetworkAccessibility a) { accessibility.push_back(int(a)); });
        manager->setConfiguration(configs->configurationFromIdentifier(zs("ap")));
        ASSERT_TRUE(session());
    }
    void TearDown() override
    {
        manager.reset();
        configs.reset();
        // The shared session goes through the event loop once its last holder lets go.
        ZCoreApplication::sendPostedEvents(nullptr, ZEvent::DeferredDelete);
        BearerFixture::TearDown();
    }

    ZSharedPointer<ZNetworkSession> session() const
    {
        return ZNetworkAccessManagerPrivate::get(manager.get())->getNetworkSession();
    }
    // The session's test back-end, steered directly in this thread.
    void steer(const char *method, ZGenericArgument a0 = ZGenericArgument(nullptr),
               ZGenericArgument a1 = ZGenericArgument())
    {
        ZObject *backend = session()->property("testBackend").value<ZObject *>();
        ASSERT_NE(nullptr, backend);
        ASSERT_TRUE(ZMetaObject::invokeMethod(backend, method, Zo::DirectConnection, a0, a1)) << method;
    }
    ZNetworkReply *get(const char *url, bool background = false)
    {
        ZNetworkRequest request(ZUrl(zs(url)));
        if (background)
            request.setAttribute(ZNetworkRequest::BackgroundAttribute, true);
        return manager->get(request);
    }

    accesstest::BackendScript script;
    std::unique_ptr<accesstest::ScriptedFactory> factory;
    std::unique_ptr<ZNetworkConfigurationManager> configs;
    std::unique_ptr<ZNetworkAccessManager> manager;
    std::vector<int> accessibility;
};

} // namespace

// A remote host waits for the session, which the reply opens; it starts once connected.
TEST_F(AccessSession, RequestWaitsForTheSessionToConnect)
{
    ZNetworkReply *reply = get("tst-mgr://example.com/");
    SignalLog log(reply);
    ASSERT_TRUE(bearertest::pumpUntil([&] { return session()->state() == ZNetworkSession::Connecting; }));
    accesstest::drainEvents();
    EXPECT_EQ(0, script.opened);
    EXPECT_TRUE(log.events.empty());

    steer("finishOpen");
    ASSERT_TRUE(bearertest::pumpUntil([&] { return script.opened == 1; }));
    ASSERT_NE(nullptr, script.last);
    // The back-end carries the session it runs on.
    EXPECT_TRUE(script.last->property("_z_networksession").isValid());
    // Offline while connecting, then enabled once connected.
    ASSERT_FALSE(accessibility.empty());
    EXPECT_EQ(int(ZNetworkAccessManager::AccessEnabled), accessibility.back());
    EXPECT_EQ(ZNetworkAccessManager::AccessEnabled, manager->networkAccessible());
}

// Loopback traffic needs no session: such back-ends open while it still connects.
TEST_F(AccessSession, LoopbackHostsDoNotWait)
{
    const char *urls[] = {"tst-mgr://localhost/", "tst-mgr://127.0.0.1/", "tst-mgr://[::1]/"};
    int expected = 0;
    for (const char *u : urls) {
        SCOPED_TRACE(u);
        get(u);
        ++expected;
        ASSERT_TRUE(bearertest::pumpUntil([&] { return script.opened == expected; }));
    }
    EXPECT_NE(ZNetworkSession::Connected, session()->state());
}

TEST_F(AccessSession, FailedSessionFailsTheWaitingReply)
{
    ZNetworkReply *reply = get("tst-mgr://example.com/");
    SignalLog log(reply);
    ASSERT_TRUE(bearertest::pumpUntil([&] { return session()->state() == ZNetworkSession::Connecting; }));
    const ZString text = zs("radio off");
    steer("fail", Z_ARG(int, 1), Z_ARG(ZString, text));
    ASSERT_TRUE(log.waitFinished());
    EXPECT_EQ(1, log.count("error 8"));
    EXPECT_EQ(ZNetworkReply::NetworkSessionFailedError, reply->error());
    EXPECT_EQ("radio off", str(reply->errorString()));
    EXPECT_EQ(0, script.opened);
}

// Background requests fail while the session blocks background traffic, at the start or later.
TEST_F(AccessSession, BackgroundTrafficPolicyFailsBackgroundRequests)
{
    session()->open();
    steer("finishOpen");
    ASSERT_TRUE(bearertest::pumpUntil([&] { return session()->state() == ZNetworkSession::Connected; }));

    ZNetworkReply *running = get("tst-mgr://example.com/running", true);
    SignalLog runningLog(running);
    ZNetworkReply *foreground = get("tst-mgr://example.com/fg");
    SignalLog foregroundLog(foreground);
    ASSERT_TRUE(bearertest::pumpUntil([&] { return script.opened == 2; }));

    ZNetworkSessionPrivate::setUsagePolicies(*session(), ZNetworkSession::BackgroundTrafficBlocked);
    ASSERT_TRUE(runningLog.waitFinished());
    EXPECT_EQ(ZNetworkReply::BackgroundRequestNotAllowedError, running->error());
    EXPECT_EQ("Background request not allowed.", str(running->errorString()));

    ZNetworkReply *late = get("tst-mgr://example.com/late", true);
    SignalLog lateLog(late);
    ASSERT_TRUE(lateLog.waitFinished());
    EXPECT_EQ(ZNetworkReply::BackgroundRequestNotAllowedError, late->error());
    EXPECT_EQ(2, script.opened);

    accesstest::drainEvents();
    EXPECT_EQ(0, foregroundLog.count("error"));
}
