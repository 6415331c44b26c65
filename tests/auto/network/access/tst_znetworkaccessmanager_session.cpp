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

namespace {

// An engine that requires a session: the first request creates one for the default
// configuration, without naming one.
class AccessSessionRequired : public bearertest::BearerFixture
{
protected:
    void SetUp() override
    {
        BearerFixture::SetUp();
        add("ap", ZNetworkConfiguration::AccessPoint, ZNetworkConfiguration::Discovered);
        call("setCapabilityBits", Z_ARG(int, 0x40));
        manager.reset(new ZNetworkAccessManager);
        factory.reset(new accesstest::ScriptedFactory("tst-mgr", &script));
    }
    void TearDown() override
    {
        manager.reset();
        ZCoreApplication::sendPostedEvents(nullptr, ZEvent::DeferredDelete);
        BearerFixture::TearDown();
    }

    accesstest::BackendScript script;
    std::unique_ptr<accesstest::ScriptedFactory> factory;
    std::unique_ptr<ZNetworkAccessManager> manager;
};

} // namespace

TEST_F(AccessSessionRequired, FirstRequestCreatesTheSession)
{
    ZNetworkAccessManagerPrivate *d = ZNetworkAccessManagerPrivate::get(manager.get());
    EXPECT_TRUE(d->sessionRequired);
    EXPECT_FALSE(d->getNetworkSession());
    // No session yet: the effective value is unknown, not the stored one.
    EXPECT_EQ(ZNetworkAccessManager::AccessUnknown, manager->networkAccessible());

    ZNetworkReply *reply = manager->get(ZNetworkRequest(ZUrl(zs("tst-mgr://example.com/"))));
    SignalLog log(reply);
    ASSERT_TRUE(d->getNetworkSession());
    EXPECT_FALSE(d->initializeSession);
    ASSERT_TRUE(bearertest::pumpUntil([&] { return d->getNetworkSession()->state() == ZNetworkSession::Connecting; }));
    accesstest::drainEvents();
    EXPECT_EQ(0, script.opened);
    EXPECT_EQ(ZNetworkAccessManager::AccessDisabled, manager->networkAccessible());
    reply->abort();
    EXPECT_EQ(1, log.count("error 5"));
}

// A download cut short while the session roams moves to a new back-end, which resumes at
// the offset reached once the session is connected again.
TEST_F(AccessSession, RoamingResumesAnIncompleteDownload)
{
    session()->open();
    steer("finishOpen");
    ASSERT_TRUE(bearertest::pumpUntil([&] { return session()->state() == ZNetworkSession::Connected; }));

    script.resumable = true;
    script.onOpen = [](accesstest::ScriptedBackend *b) {
        if (b->script->opened == 1) {
            b->setHeader(ZNetworkRequest::ContentLengthHeader, zint64(10));
            b->deliver(ZByteArray("01234"));
        }
    };
    ZNetworkReply *reply = get("tst-mgr://example.com/big");
    SignalLog log(reply);
    ASSERT_TRUE(bearertest::pumpUntil([&] { return reply->bytesAvailable() == 5; }));

    const ZString other = zs("ap");
    steer("roamTo", Z_ARG(ZString, other));
    ASSERT_TRUE(bearertest::pumpUntil([&] { return session()->state() == ZNetworkSession::Roaming; }));
    script.last->done(); // the link broke off mid-body
    accesstest::drainEvents();
    EXPECT_EQ(0, log.finishedCount);
    EXPECT_EQ(1, script.opened);

    script.onOpen = [](accesstest::ScriptedBackend *b) {
        b->setHeader(ZNetworkRequest::ContentLengthHeader, zint64(10 - 5));
        b->deliver(ZByteArray("56789"));
        b->done();
    };
    session()->migrate();
    ASSERT_TRUE(log.waitFinished());
    EXPECT_EQ(zuint64(5), script.resumeOffset);
    EXPECT_GE(script.opened, 2);
    EXPECT_EQ(ZNetworkReply::NoError, reply->error());
    EXPECT_EQ(1, log.count("progress 10/10"));
    EXPECT_EQ("0123456789", str(reply->readAll()));
}
