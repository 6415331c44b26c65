#include "bearerfixture.h"

#include "corelib/kernel/zcoreevent.h"
#include "corelib/tools/zpointer.h"
#include "corelib/kernel/ztimer.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/thread/zthread.h"
#include "network/bearer/znetworkconfigmanager.h"
#include "network/bearer/znetworksession.h"
#include "network/bearer/znetworksession_p.h"

#include <thread>

using namespace bearertest;

namespace {

typedef ZNetworkConfiguration C;
typedef ZNetworkSession S;

class SessionTest : public BearerFixture
{
protected:
    void SetUp() override
    {
        BearerFixture::SetUp();
        manager.reset(new ZNetworkConfigurationManager);
        add("ap", C::AccessPoint, C::Discovered, C::BearerWLAN);
        add("ap2", C::AccessPoint, C::Discovered, C::BearerEthernet);
    }
    void TearDown() override
    {
        manager.reset();
        BearerFixture::TearDown();
    }

    ZNetworkConfiguration config(const char *id) { return manager->configurationFromIdentifier(zs(id)); }

    // The session's backend, steered by name in the session's own thread.
    static ZObject *backend(const S &session)
    {
        return session.property("testBackend").value<ZObject *>();
    }
    static void steer(const S &session, const char *method, ZGenericArgument a0 = ZGenericArgument(nullptr),
                      ZGenericArgument a1 = ZGenericArgument())
    {
        ASSERT_NE(nullptr, backend(session));
        ASSERT_TRUE(ZMetaObject::invokeMethod(backend(session), method, Zo::DirectConnection, a0, a1)) << method;
    }
    static bool alrEnabled(const S &session)
    {
        bool on = false;
        EXPECT_TRUE(ZMetaObject::invokeMethod(backend(session), "isALREnabled", Zo::DirectConnection,
                                              Z_RETURN_ARG(bool, on)));
        return on;
    }

    // Every signal of a session, in order.
    void watch(S &session)
    {
        ZObject::connect(&session, &S::stateChanged, [this](S::State s) { events << zs("state ") + ZString::number(int(s)); });
        ZObject::connect(&session, &S::opened, [this] { events << zs("opened"); });
        ZObject::connect(&session, &S::closed, [this] { events << zs("closed"); });
        ZObject::connect(&session, static_cast<void (S::*)(S::SessionError)>(&S::error),
                         [this](S::SessionError e) { events << zs("error ") + ZString::number(int(e)); });
        ZObject::connect(&session, &S::newConfigurationActivated, [this] { events << zs("activated"); });
        ZObject::connect(&session, &S::usagePoliciesChanged,
                         [this](S::UsagePolicies p) { events << zs("policies ") + ZString::number(int(p)); });
    }

    std::unique_ptr<ZNetworkConfigurationManager> manager;
    ZStringList events;
};

} // namespace

TEST_F(SessionTest, withoutBackendReportsAnInvalidConfiguration)
{
    ZNetworkConfiguration unknownRecord = config("ap");
    remove("ap"); // its identifier stays on the record, but no engine claims it now
    const struct {
        const char *what;
        ZNetworkConfiguration config;
    } cases[] = { { "null", ZNetworkConfiguration() }, { "unclaimed", unknownRecord } };
    for (const auto &c : cases) {
        S session(c.config);
        events.clear();
        watch(session);
        session.open();
        EXPECT_EQ(ZStringList() << zs("error 4"), events) << c.what;
        EXPECT_EQ(S::InvalidConfigurationError, session.error());
        EXPECT_EQ(zs("Invalid configuration."), session.errorString());
        EXPECT_EQ(S::Invalid, session.state());
        EXPECT_FALSE(session.isOpen());
        EXPECT_FALSE(session.waitForOpened(1000));
        EXPECT_FALSE(session.sessionProperty(zs("ActiveConfiguration")).isValid());
        EXPECT_FALSE(session.configuration().isValid());
        EXPECT_FALSE(session.interface().isValid());
        EXPECT_EQ(0, int(session.usagePolicies()));
        EXPECT_EQ(zuint64(0), session.bytesWritten());
        session.close();
        session.migrate();
        EXPECT_EQ(1, events.count()) << c.what << ": slots without backend do nothing";
    }
}

TEST_F(SessionTest, opensAndClosesThroughTheBackend)
{
    S session(config("ap"));
    ASSERT_NE(nullptr, backend(session));
    watch(session);
    EXPECT_EQ(5, int(session.state())) << "the backend's synchronised state";
    EXPECT_EQ(zs("ap"), session.configuration().identifier());
    EXPECT_EQ(zs(""), session.sessionProperty(zs("ActiveConfiguration")).toString());
    EXPECT_TRUE(session.sessionProperty(zs("ActiveConfiguration")).isValid()) << "empty, not invalid";

    session.open();
    EXPECT_EQ(S::Connecting, session.state());
    EXPECT_FALSE(session.isOpen());
    steer(session, "finishOpen");
    EXPECT_TRUE(session.isOpen());
    EXPECT_EQ(S::Connected, session.state());
    EXPECT_EQ(zs("ap"), session.sessionProperty(zs("ActiveConfiguration")).toString());
    EXPECT_EQ(zs(""), session.sessionProperty(zs("UserChoiceConfiguration")).toString());
    EXPECT_EQ(zs("lo"), session.interface().name());

    session.close();
    EXPECT_FALSE(session.isOpen());
    EXPECT_EQ(zs(""), session.sessionProperty(zs("ActiveConfiguration")).toString());
    EXPECT_EQ(ZStringList() << zs("state 2") << zs("state 3") << zs("opened") << zs("state 5") << zs("closed"),
              events);
}

TEST_F(SessionTest, failureReachesTheSessionWithTheBackendsText)
{
    S session(config("ap"));
    watch(session);
    session.open();
    const int code = 7;
    const ZString text = zs("Link lost");
    steer(session, "fail", Z_ARG(int, code), Z_ARG(ZString, text));
    EXPECT_EQ(ZStringList() << zs("state 2") << zs("error 7"), events);
    EXPECT_EQ(7, int(session.error()));
    EXPECT_EQ(text, session.errorString());
    EXPECT_FALSE(session.isOpen());
}

TEST_F(SessionTest, ownPropertiesAreReadOnlyAndOthersReachTheBackend)
{
    S session(config("ap"));
    session.setSessionProperty(zs("ActiveConfiguration"), ZVariant(zs("x")));
    session.setSessionProperty(zs("UserChoiceConfiguration"), ZVariant(zs("x")));
    session.setSessionProperty(zs("activeconfiguration"), ZVariant(zs("y")));
    session.setSessionProperty(zs("ConnectInBackground"), ZVariant(true));
    ZStringList set;
    ASSERT_TRUE(ZMetaObject::invokeMethod(backend(session), "propertiesSet", Zo::DirectConnection,
                                          Z_RETURN_ARG(ZStringList, set)));
    EXPECT_EQ(ZStringList() << zs("activeconfiguration") << zs("ConnectInBackground"), set);
    EXPECT_EQ(zs("y"), session.sessionProperty(zs("activeconfiguration")).toString());
    EXPECT_TRUE(session.sessionProperty(zs("ConnectInBackground")).toBool());

    // Once the requested configuration is gone, nothing is answered. The manager marks it
    // invalid when the engine's report reaches the bearer thread.
    remove("ap");
    ASSERT_TRUE(pumpUntil([&] { return !session.configuration().isValid(); }));
    EXPECT_FALSE(session.sessionProperty(zs("ActiveConfiguration")).isValid());
    EXPECT_FALSE(session.sessionProperty(zs("ConnectInBackground")).isValid());
}

TEST_F(SessionTest, userChoiceNamesTheServiceNetworkItResolvedTo)
{
    add("uc", C::UserChoice, C::Discovered, C::BearerUnknown);
    add("sn", C::ServiceNetwork, C::Discovered, C::BearerUnknown);
    const ZString sn = zs("sn"), ap2 = zs("ap2");
    const int key = 1;
    call("addMember", Z_ARG(ZString, sn), Z_ARG(int, key), Z_ARG(ZString, ap2));
    call("setPreferred", Z_ARG(ZString, sn));

    S session(config("uc"));
    session.open();
    steer(session, "finishOpen");
    EXPECT_EQ(zs("sn"), session.sessionProperty(zs("UserChoiceConfiguration")).toString());
    EXPECT_EQ(zs("ap2"), session.sessionProperty(zs("ActiveConfiguration")).toString());

    // Without a service network the configuration in use is named.
    const ZString ap = zs("ap");
    call("setPreferred", Z_ARG(ZString, ap));
    S direct(config("uc"));
    direct.open();
    steer(direct, "finishOpen");
    EXPECT_EQ(zs("ap"), direct.sessionProperty(zs("UserChoiceConfiguration")).toString());
}

TEST_F(SessionTest, waitForOpenedWaitsOnlyWhileConnecting)
{
    S session(config("ap"));
    EXPECT_FALSE(session.waitForOpened(-1)) << "not connecting: no wait";

    session.open();
    // Zero: one pass of the loop, the open state as it then is.
    EXPECT_FALSE(session.waitForOpened(0));

    // Without limit: returns when the backend says the session is open.
    ZTimer::singleShot(0, backend(session), SLOT(finishOpen()));
    EXPECT_TRUE(session.waitForOpened(-1));
    EXPECT_TRUE(session.waitForOpened(0)) << "already open";

    // An error ends the wait with false.
    S failing(config("ap2"));
    failing.open();
    ZObject *b = backend(failing);
    ZTimer timer;
    timer.setSingleShot(true);
    ZObject::connect(&timer, &ZTimer::timeout, [b] {
        ZMetaObject::invokeMethod(b, "fail", Zo::DirectConnection, Z_ARG(int, 1), Z_ARG(ZString, zs("no")));
    });
    timer.start(0);
    EXPECT_FALSE(failing.waitForOpened(-1));
    EXPECT_EQ(1, int(failing.error()));
}

TEST_F(SessionTest, roamingAndApplicationLevelNotices)
{
    S session(config("ap"));
    watch(session);
    session.open();
    steer(session, "finishOpen");
    events.clear();

    ZStringList offers;
    auto first = ZObject::connect(&session, &S::preferredConfigurationChanged,
                                  [&](ZNetworkConfiguration c, bool seamless) {
                                      offers << c.identifier() + (seamless ? zs(" seamless") : zs(""));
                                  });
    EXPECT_TRUE(alrEnabled(session));
    ZObject other;
    ZObject::connect(&session, &S::preferredConfigurationChanged, &other, [](ZNetworkConfiguration, bool) {});

    const ZString target = zs("ap2");
    steer(session, "roamTo", Z_ARG(ZString, target));
    EXPECT_EQ(ZStringList() << zs("ap2 seamless"), offers);
    EXPECT_EQ(S::Roaming, session.state());
    session.migrate();
    EXPECT_EQ(S::Connected, session.state());
    EXPECT_EQ(zs("ap2"), session.sessionProperty(zs("ActiveConfiguration")).toString());
    EXPECT_EQ(ZStringList() << zs("state 6") << zs("activated") << zs("state 3"), events);

    for (const char *slot : { "accept", "ignore", "reject" }) {
        ASSERT_TRUE(ZMetaObject::invokeMethod(&session, slot, Zo::DirectConnection));
        ZString decision;
        ASSERT_TRUE(ZMetaObject::invokeMethod(backend(session), "decision", Zo::DirectConnection,
                                              Z_RETURN_ARG(ZString, decision)));
        EXPECT_EQ(zs(slot), decision);
    }

    // Any disconnection turns the notices off, though another connection remains.
    ASSERT_TRUE(ZObject::disconnect(&session, SIGNAL(preferredConfigurationChanged(ZNetworkConfiguration,bool)),
                                    &other, nullptr));
    EXPECT_FALSE(alrEnabled(session));
    (void)first;
}

TEST_F(SessionTest, usagePoliciesPassThroughUnchanged)
{
    S session(config("ap"));
    watch(session);
    ZNetworkSessionPrivate::setUsagePolicies(session, S::UsagePolicies(S::BackgroundTrafficBlocked | 0x100));
    EXPECT_EQ(0x101, int(session.usagePolicies()));
    EXPECT_EQ(ZStringList() << zs("policies 257"), events);
    const int out = 12, in = 34;
    steer(session, "setTraffic", Z_ARG(int, out), Z_ARG(int, in));
    EXPECT_EQ(zuint64(12), session.bytesWritten());
    EXPECT_EQ(zuint64(34), session.bytesReceived());

    S orphan{ZNetworkConfiguration()};
    ZNetworkSessionPrivate::setUsagePolicies(orphan, S::BackgroundTrafficBlocked);
    EXPECT_EQ(0, int(orphan.usagePolicies()));
}

TEST_F(SessionTest, sharedSessionsPerThreadAndConfiguration)
{
    ZPointer<S> first;
    {
        const ZSharedPointer<S> a = ZSharedNetworkSessionManager::sessionFor(config("ap"));
        const ZSharedPointer<S> b = ZSharedNetworkSessionManager::sessionFor(config("ap"));
        const ZSharedPointer<S> other = ZSharedNetworkSessionManager::sessionFor(config("ap2"));
        ASSERT_FALSE(a.isNull());
        EXPECT_EQ(a.data(), b.data());
        EXPECT_NE(a.data(), other.data());
        EXPECT_EQ(zs("ap"), a->configuration().identifier());
        first = a.data();

        // The socket layer's property carries the shared pointer.
        ZObject carrier;
        carrier.setProperty("_z_networksession", ZVariant::fromValue(a));
        EXPECT_EQ(a.data(), zSharedPointerFromVariant<S>(carrier.property("_z_networksession")).data());

        // Another thread gets a session of its own; it hands it to this thread's loop to end.
        const ZNetworkConfiguration ap = config("ap");
        S *theirs = nullptr;
        S *theirsAgain = nullptr;
        std::thread worker([&] {
            ZSharedPointer<S> session = ZSharedNetworkSessionManager::sessionFor(ap);
            theirs = session.data();
            theirsAgain = ZSharedNetworkSessionManager::sessionFor(ap).data();
            session->moveToThread(app->thread());
        });
        worker.join();
        EXPECT_NE(a.data(), theirs);
        EXPECT_EQ(theirs, theirsAgain);
    }
    EXPECT_FALSE(first.isNull()) << "deleted through the event loop, not at once";
    ZCoreApplication::sendPostedEvents(nullptr, ZEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    ZSharedPointer<S> again = ZSharedNetworkSessionManager::sessionFor(config("ap"));
    EXPECT_FALSE(again.isNull());
    EXPECT_EQ(zs("ap"), again->configuration().identifier());
    again.reset();
    ZCoreApplication::sendPostedEvents(nullptr, ZEvent::DeferredDelete);
}
