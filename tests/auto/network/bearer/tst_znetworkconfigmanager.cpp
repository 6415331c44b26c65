#include "bearerfixture.h"

#include "corelib/tools/zpointer.h"
#include "corelib/kernel/ztimer.h"
#include "corelib/thread/zthread.h"
#include "network/bearer/znetworkconfigmanager.h"
#include "corelib/kernel/zvariant.h"
#include "network/bearer/znetworksession.h"
#include "corelib/kernel/zcoreevent.h"
#include "shared/childcheck.h"

#include <atomic>
#include <thread>
#include <vector>

using namespace bearertest;

namespace {

typedef ZNetworkConfiguration C;
const int Active = C::Active;
const int Discovered = C::Discovered;
const int Defined = C::Defined;

class ConfigManagerTest : public BearerFixture
{
protected:
    // Records the relayed signals of one public manager, in order.
    void watch(ZNetworkConfigurationManager &manager)
    {
        ZObject::connect(&manager, &ZNetworkConfigurationManager::onlineStateChanged,
                         [this](bool online) { events << (online ? zs("online") : zs("offline")); });
        ZObject::connect(&manager, &ZNetworkConfigurationManager::configurationAdded,
                         [this](ZNetworkConfiguration c) { events << zs("added ") + c.identifier(); });
        ZObject::connect(&manager, &ZNetworkConfigurationManager::configurationRemoved,
                         [this](ZNetworkConfiguration c) {
                             events << zs("removed ") + c.name() + (c.isValid() ? zs(" valid") : zs(""));
                         });
        ZObject::connect(&manager, &ZNetworkConfigurationManager::configurationChanged,
                         [this](ZNetworkConfiguration c) { events << zs("changed ") + c.identifier(); });
        ZObject::connect(&manager, &ZNetworkConfigurationManager::updateCompleted,
                         [this]() { events << zs("updated"); });
    }
    // Waits until the signals that the last engine calls cause have all arrived.
    bool waitForEvents(int n)
    {
        return pumpUntil([&] { return events.count() >= n; }) && events.count() == n;
    }
    ZTimer *pollTimer()
    {
        return zNetworkConfigurationManagerPrivate()->findChild<ZTimer *>();
    }

    ZStringList events;
};

} // namespace

TEST_F(ConfigManagerTest, loadsOneEnginePerKeyGenericLastOnTheBearerThread)
{
    ZNetworkConfigurationManager manager;
    // Keys in plug-in order: "generic" (first plug-in) goes last, "Generic" is an ordinary
    // key, "test" is taken from the first plug-in offering it, "refused" makes no engine.
    EXPECT_EQ(ZStringList() << zs("BetaPlugin:Generic") << zs("BetaPlugin:test") << zs("AlphaPlugin:generic"),
              engineNames());
    for (ZBearerEngine *e : zNetworkConfigurationManagerPrivate()->engines()) {
        EXPECT_EQ(1, count("initializeCount", e)) << e->objectName().toStdString();
        ASSERT_NE(nullptr, e->thread());
        EXPECT_NE(ZThread::currentThread(), e->thread());
        EXPECT_EQ(zs("Zo bearer thread"), e->thread()->objectName());
    }
    EXPECT_EQ(zNetworkConfigurationManagerPrivate()->thread(), engine()->thread());
    EXPECT_EQ(zNetworkConfigurationManagerPrivate(), zNetworkConfigurationManagerPrivate());
}

TEST_F(ConfigManagerTest, shutdownWaitsForTheBearerThreadAndRestartsFresh)
{
    ZPointer<ZThread> bearer;
    ZPointer<ZBearerEngine> oldEngine;
    {
        ZNetworkConfigurationManager manager;
        bearer = engine()->thread();
        oldEngine = engine();
        add("ap", C::AccessPoint, Active);
    }
    const ZNetworkConfiguration held = zNetworkConfigurationManagerPrivate()->configurationFromIdentifier(zs("ap"));
    ASSERT_TRUE(held.isValid());
    ASSERT_FALSE(bearer.isNull());

    app.reset();
    // The thread ended within the wait and its object went with the instance; the
    // engine's end left the held configuration invalid.
    EXPECT_TRUE(bearer.isNull());
    EXPECT_TRUE(oldEngine.isNull());
    EXPECT_FALSE(held.isValid());
    EXPECT_EQ(nullptr, zNetworkConfigurationManagerPrivate());
    {
        ZNetworkConfigurationManager orphan;
        EXPECT_FALSE(orphan.isOnline());
        EXPECT_TRUE(orphan.allConfigurations().isEmpty());
        EXPECT_FALSE(orphan.defaultConfiguration().isValid());
        EXPECT_EQ(0, int(orphan.capabilities()));
        EXPECT_FALSE(orphan.configurationFromIdentifier(zs("ap")).isValid());
        orphan.updateConfigurations();
    }

    SetUp();
    ZNetworkConfigurationManager manager;
    ASSERT_EQ(3, engineNames().count());
    EXPECT_EQ(1, count("initializeCount"));
    EXPECT_TRUE(manager.allConfigurations().isEmpty()) << "a fresh engine starts empty";
}

TEST_F(ConfigManagerTest, onlineStateFollowsExactlyActiveConfigurations)
{
    ZNetworkConfigurationManager manager;
    watch(manager);
    int n = 0;
    const struct {
        const char *action;
        const char *id;
        int state;
        const char *expected; // the signals this step adds, ';'-separated
        bool online;
    } steps[] = {
        { "add", "a", Active, "added a;online", true },
        { "add", "b", Active, "added b", true },          // a second active one says nothing
        { "set", "a", Discovered, "changed a", true },    // b keeps the device online
        { "remove", "b", 0, "removed b;offline", false },
        { "add", "c", Discovered, "added c", false },
        { "remove", "c", 0, "removed c;offline", false }, // said again although already offline
        { "add", "d", 0xf, "added d", false },            // active plus undefined is not online
        { "set", "d", Active, "changed d;online", true },
        { "set", "d", Defined, "changed d;offline", false },
    };
    for (const auto &step : steps) {
        const ZString action = zs(step.action);
        if (action == ZLatin1String("add"))
            add(step.id, C::AccessPoint, step.state);
        else if (action == ZLatin1String("set"))
            setState(step.id, step.state);
        else
            remove(step.id);
        const ZStringList expected = zs(step.expected).split(ZLatin1Char(';'));
        n += expected.count();
        ASSERT_TRUE(waitForEvents(n)) << step.action << " " << step.id << ": "
                                      << events.join(zs(",")).toStdString();
        EXPECT_EQ(expected, events.mid(n - expected.count())) << step.action << " " << step.id;
        EXPECT_EQ(step.online, manager.isOnline()) << step.action << " " << step.id;
    }
}

TEST_F(ConfigManagerTest, relaysEngineChangesWithSharedRecords)
{
    ZNetworkConfigurationManager manager;
    watch(manager);
    add("ap", C::AccessPoint, Discovered, C::BearerWLAN);
    ASSERT_TRUE(waitForEvents(1));
    const ZNetworkConfiguration fromQuery = manager.configurationFromIdentifier(zs("ap"));
    ASSERT_TRUE(fromQuery.isValid());
    setState("ap", Active);
    ASSERT_TRUE(waitForEvents(3));
    EXPECT_EQ(Active, int(fromQuery.state())) << "the query's value shares the engine's record";
    remove("ap");
    ASSERT_TRUE(waitForEvents(5));
    EXPECT_EQ(ZStringList() << zs("added ap") << zs("changed ap") << zs("online") << zs("removed ap") << zs("offline"),
              events)
        << "the manager marks a removed record invalid before relaying it";
    EXPECT_FALSE(fromQuery.isValid());
    EXPECT_FALSE(manager.configurationFromIdentifier(zs("ap")).isValid());
}

TEST_F(ConfigManagerTest, defaultConfigurationAmongAccessPoints)
{
    // Outcomes that hold in any table order: among equal states Ethernet is never
    // replaced and WLAN only by Ethernet; an active point beats discovered ones.
    const struct {
        std::vector<std::pair<int, int>> points; // (bearer, state)
        int expected;                            // index into points, -1 for none
    } table[] = {
        { { { C::Bearer2G, Discovered }, { C::BearerWLAN, Discovered } }, 1 },
        { { { C::BearerWLAN, Discovered }, { C::BearerEthernet, Discovered } }, 1 },
        { { { C::Bearer2G, Discovered }, { C::BearerWLAN, Discovered }, { C::BearerEthernet, Discovered } }, 2 },
        { { { C::BearerEthernet, Discovered }, { C::BearerWLAN, Discovered }, { C::BearerLTE, Discovered } }, 0 },
        { { { C::BearerEthernet, Discovered }, { C::Bearer2G, Active } }, 1 },
        { { { C::BearerWLAN, Active }, { C::BearerEthernet, Discovered }, { C::BearerHSPA, Discovered } }, 0 },
        { { { C::BearerEthernet, Defined }, { C::BearerLTE, Discovered } }, 1 },
        { { { C::BearerEthernet, Defined } }, -1 },
        { {}, -1 },
    };
    int row = 0;
    for (const auto &entry : table) {
        SCOPED_TRACE(row);
        ZNetworkConfigurationManager manager;
        std::vector<std::string> ids;
        for (size_t i = 0; i < entry.points.size(); ++i) {
            ids.push_back("r" + std::to_string(row) + "p" + std::to_string(i));
            add(ids.back().c_str(), C::AccessPoint, entry.points[i].second, C::BearerType(entry.points[i].first));
        }
        const ZNetworkConfiguration chosen = manager.defaultConfiguration();
        if (entry.expected < 0)
            EXPECT_FALSE(chosen.isValid());
        else
            EXPECT_EQ(ids[size_t(entry.expected)], chosen.identifier().toStdString());
        for (const std::string &id : ids)
            remove(id.c_str());
        ++row;
    }
}

TEST_F(ConfigManagerTest, defaultConfigurationPrefersEngineThenServiceNetworks)
{
    ZNetworkConfigurationManager manager;
    add("ap", C::AccessPoint, Active, C::BearerEthernet);
    add("uc", C::UserChoice, Active, C::BearerUnknown);
    EXPECT_EQ(zs("ap"), manager.defaultConfiguration().identifier()) << "user choices are never chosen";
    add("sn", C::ServiceNetwork, Discovered, C::BearerUnknown);
    EXPECT_EQ(zs("sn"), manager.defaultConfiguration().identifier()) << "discovered network over active point";
    add("defined", C::ServiceNetwork, Defined, C::BearerUnknown);
    EXPECT_EQ(zs("sn"), manager.defaultConfiguration().identifier());
    setState("defined", Active);
    EXPECT_EQ(zs("defined"), manager.defaultConfiguration().identifier()) << "active network first";

    const ZString preferred = zs("uc");
    call("setPreferred", Z_ARG(ZString, preferred));
    EXPECT_EQ(zs("uc"), manager.defaultConfiguration().identifier()) << "the engine's own choice wins";
}

TEST_F(ConfigManagerTest, listsAndFindsConfigurations)
{
    ZNetworkConfigurationManager manager;
    add("ap1", C::AccessPoint, Active);
    add("ap2", C::AccessPoint, Defined);
    add("sn", C::ServiceNetwork, Active);
    add("uc", C::UserChoice, Active);

    const struct {
        int filter;
        const char *ids;
    } table[] = { { 0, "ap1,ap2,sn" }, { Active, "ap1,sn" }, { Discovered, "ap1,sn" }, { Defined, "ap1,ap2,sn" },
                  { C::Undefined, "" } };
    for (const auto &row : table) {
        ZStringList ids;
        for (const ZNetworkConfiguration &c : manager.allConfigurations(C::StateFlags(row.filter)))
            ids << c.identifier();
        ids.sort();
        EXPECT_EQ(zs(row.ids), ids.join(zs(","))) << row.filter;
    }
    EXPECT_EQ(C::UserChoice, manager.configurationFromIdentifier(zs("uc")).type());
    EXPECT_EQ(C::ServiceNetwork, manager.configurationFromIdentifier(zs("sn")).type());
    EXPECT_FALSE(manager.configurationFromIdentifier(zs("nowhere")).isValid());
}

TEST_F(ConfigManagerTest, capabilitiesJoinEveryEngine)
{
    ZNetworkConfigurationManager manager;
    EXPECT_EQ(0, int(manager.capabilities()));
    int bits = ZNetworkConfigurationManager::NetworkSessionRequired | ZNetworkConfigurationManager::ForcedRoaming;
    call("setCapabilityBits", Z_ARG(int, bits));
    bits = ZNetworkConfigurationManager::DataStatistics;
    ASSERT_TRUE(ZMetaObject::invokeMethod(engineNamed("AlphaPlugin:generic"), "setCapabilityBits",
                                          Zo::BlockingQueuedConnection, Z_ARG(int, bits)));
    EXPECT_EQ(0x40 | 0x10 | 0x20, int(manager.capabilities()));
}

TEST_F(ConfigManagerTest, updateCompletesWhenEveryEngineHasAnswered)
{
    ZNetworkConfigurationManager manager;
    watch(manager);
    bool no = false;
    call("setAnswerUpdates", Z_ARG(bool, no));
    manager.updateConfigurations();
    for (ZBearerEngine *e : zNetworkConfigurationManagerPrivate()->engines())
        EXPECT_TRUE(pumpUntil([&] { return count("requestCount", e) == 1; })) << e->objectName().toStdString();
    ZCoreApplication::processEvents();
    EXPECT_TRUE(events.isEmpty()) << "one engine still owes its answer";
    call("completeUpdate");
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(zs("updated"), events.at(0));

    // A stray answer outside a request completes nothing.
    call("completeUpdate");
    add("barrier", C::AccessPoint, Defined);
    ASSERT_TRUE(waitForEvents(2));
    EXPECT_EQ(zs("added barrier"), events.at(1));
}

TEST_F(ConfigManagerTest, pollsOnlyEnginesThatNeedItWhileSomeoneCares)
{
    ZNetworkConfigurationManagerPrivate *priv = zNetworkConfigurationManagerPrivate();
    auto syncBearerThread = [&] { count("requestCount"); };

    // Nobody cares and no configuration is in use: even a polling engine starts no timer.
    bool yes = true;
    call("setPolling", Z_ARG(bool, yes));
    add("ap", C::AccessPoint, Discovered);
    ASSERT_TRUE(ZMetaObject::invokeMethod(priv, "startPolling", Zo::BlockingQueuedConnection));
    ASSERT_NE(nullptr, pollTimer());
    EXPECT_FALSE(pollTimer()->isActive());

    // A held configuration is reason enough.
    {
        const ZNetworkConfiguration held = priv->configurationFromIdentifier(zs("ap"));
        ASSERT_TRUE(ZMetaObject::invokeMethod(priv, "startPolling", Zo::BlockingQueuedConnection));
        EXPECT_TRUE(pollTimer()->isActive());
        ASSERT_TRUE(ZMetaObject::invokeMethod(pollTimer(), "stop", Zo::BlockingQueuedConnection));
    }

    // A live public manager forces polling; the poll asks only the polling engine, and
    // the timer restarts once it has answered.
    ZNetworkConfigurationManager manager;
    syncBearerThread();
    EXPECT_TRUE(pollTimer()->isActive());
    ASSERT_TRUE(ZMetaObject::invokeMethod(pollTimer(), "stop", Zo::BlockingQueuedConnection));
    bool no = false;
    call("setAnswerUpdates", Z_ARG(bool, no));
    ASSERT_TRUE(ZMetaObject::invokeMethod(priv, "pollEngines", Zo::BlockingQueuedConnection));
    EXPECT_EQ(1, count("requestCount"));
    EXPECT_EQ(0, count("requestCount", engineNamed("AlphaPlugin:generic")));
    EXPECT_FALSE(pollTimer()->isActive()) << "waiting for the polled engine";
    call("completeUpdate");
    syncBearerThread();
    EXPECT_TRUE(pollTimer()->isActive());
}

namespace {

// Bodies of the checks that need a process of their own: the plug-in loader scans its
// folders once per process.
void noPluginsChild()
{
    int argc = 1;
    char arg0[] = "tst_network_bearer";
    char *argv[] = { arg0, nullptr };
    ZCoreApplication app(argc, argv);
    ZCoreApplication::setLibraryPaths(ZStringList() << zs(ZO_TEST_BEARER_DIR "/nothing-here"));
    ZNetworkConfigurationManager manager;
    bool completed = false;
    ZObject::connect(&manager, &ZNetworkConfigurationManager::updateCompleted, [&] { completed = true; });
    CHILD_CHECK(zNetworkConfigurationManagerPrivate()->engines().isEmpty());
    CHILD_CHECK(manager.allConfigurations().isEmpty());
    CHILD_CHECK(!manager.isOnline());
    CHILD_CHECK(!manager.defaultConfiguration().isValid());
    CHILD_CHECK(manager.capabilities() == 0);
    manager.updateConfigurations();
    CHILD_CHECK(completed);
    std::_Exit(0);
}

void workerCreationChild(bool deleteHelper)
{
    int argc = 1;
    char arg0[] = "tst_network_bearer";
    char *argv[] = { arg0, nullptr };
    ZNetworkConfigurationManagerPrivate *made = nullptr;
    {
        ZCoreApplication app(argc, argv);
        ZCoreApplication::setLibraryPaths(ZStringList() << zs(ZO_TEST_BEARER_DIR));
        std::thread worker([&] { made = zNetworkConfigurationManagerPrivate(); });
        worker.join();
        CHILD_CHECK(made != nullptr);
        CHILD_CHECK(engineNames().count() == 3);
        if (deleteHelper)
            ZCoreApplication::sendPostedEvents(nullptr, ZEvent::DeferredDelete);
    }
    CHILD_CHECK(zNetworkConfigurationManagerPrivate() == (deleteHelper ? nullptr : made));
    std::_Exit(0);
}

} // namespace

TEST(ConfigManagerWithoutPlugins, hasNothingAndCompletesUpdatesAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(noPluginsChild(), testing::ExitedWithCode(0), "");
}

TEST(ConfigManagerFromWorker, registersShutdownOnlyWhenTheMainThreadDeletesItsHelper)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Made from a worker thread, the instance is taken away at the application's end only
    // once the main thread has deleted the helper object.
    EXPECT_EXIT(workerCreationChild(false), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(workerCreationChild(true), testing::ExitedWithCode(0), "");
}

TEST_F(ConfigManagerTest, queriesAndSessionsFromManyThreadsWhileTheEngineChanges)
{
    ZNetworkConfigurationManager manager;
    add("sn", C::ServiceNetwork, Discovered, C::BearerUnknown);
    std::atomic<bool> stop{false};
    std::atomic<int> found{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&stop, &found] {
            do {
                ZNetworkConfigurationManager local;
                for (const ZNetworkConfiguration &c : local.allConfigurations()) {
                    if (!c.name().isEmpty())
                        ++found;
                    c.bearerTypeName();
                    c.children();
                }
                local.defaultConfiguration().state();
                local.isOnline();
                const ZNetworkConfiguration ap = local.configurationFromIdentifier(zs("ap1"));
                ZNetworkSession session(ap);
                session.state();
                session.sessionProperty(zs("ActiveConfiguration"));
            } while (!stop.load());
        });
    }
    const ZString sn = zs("sn");
    for (int round = 0; round < 40; ++round) {
        add("ap1", C::AccessPoint, Discovered, C::BearerWLAN);
        add("ap2", C::AccessPoint, Discovered, C::BearerEthernet);
        const ZString ap1 = zs("ap1");
        const int key = round;
        call("addMember", Z_ARG(ZString, sn), Z_ARG(int, key), Z_ARG(ZString, ap1));
        setState("ap1", Active);
        remove("ap1");
        remove("ap2");
    }
    stop = true;
    for (std::thread &reader : readers)
        reader.join();
    EXPECT_GT(found.load(), 0) << "the readers saw at least the service network";
    EXPECT_TRUE(pumpUntil([&] { return !manager.isOnline(); }));
}
