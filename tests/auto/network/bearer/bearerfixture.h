#ifndef BEARERFIXTURE_H
#define BEARERFIXTURE_H

// An application object with a real dispatcher and the test bearer plug-ins on the library
// path; helpers that drive the "test" engine on the bearer thread and wait for the
// manager's queued signals.

#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/text/zstringlist.h"
#include "network/bearer/zbearerengine_p.h"
#include "network/bearer/znetworkconfigmanager_p.h"
#include "shared/waituntil.h"

#include <gtest/gtest.h>

#include <memory>

namespace bearertest {

inline ZString zs(const char *s)
{
    return ZString::fromLatin1(s);
}

// The engines in load order, by object name ("<plug-in class>:<key>").
inline ZStringList engineNames()
{
    ZStringList names;
    if (ZNetworkConfigurationManagerPrivate *priv = zNetworkConfigurationManagerPrivate()) {
        for (ZBearerEngine *engine : priv->engines())
            names << engine->objectName();
    }
    return names;
}

inline ZBearerEngine *engineNamed(const char *name)
{
    for (ZBearerEngine *engine : zNetworkConfigurationManagerPrivate()->engines()) {
        if (engine->objectName() == ZLatin1String(name))
            return engine;
    }
    return nullptr;
}

// Pumps the calling thread's events until pred holds; false on the long time-out.
template <typename Pred>
bool pumpUntil(Pred pred)
{
    return ZoTest::waitUntil([&] {
        ZCoreApplication::processEvents();
        return pred();
    });
}

class BearerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app.reset(new ZCoreApplication(argc, argv));
        ZCoreApplication::setLibraryPaths(ZStringList() << zs(ZO_TEST_BEARER_DIR));
    }
    void TearDown() override { app.reset(); }

    // The "test" engine; each test starts with a fresh one.
    ZBearerEngine *engine()
    {
        ZBearerEngine *e = engineNamed("BetaPlugin:test");
        EXPECT_NE(nullptr, e);
        return e;
    }

    // Runs an engine method on the bearer thread and waits for it.
    void call(const char *method, ZGenericArgument a0 = ZGenericArgument(nullptr),
              ZGenericArgument a1 = ZGenericArgument(), ZGenericArgument a2 = ZGenericArgument(),
              ZGenericArgument a3 = ZGenericArgument())
    {
        ASSERT_TRUE(ZMetaObject::invokeMethod(engine(), method, Zo::BlockingQueuedConnection, a0, a1, a2, a3))
            << method;
    }
    int count(const char *method, ZBearerEngine *e = nullptr)
    {
        int n = -1;
        EXPECT_TRUE(ZMetaObject::invokeMethod(e ? e : engine(), method, Zo::BlockingQueuedConnection,
                                              Z_RETURN_ARG(int, n)));
        return n;
    }
    void add(const char *id, ZNetworkConfiguration::Type type, int state,
             ZNetworkConfiguration::BearerType bearer = ZNetworkConfiguration::BearerEthernet)
    {
        const ZString identifier = zs(id);
        const int t = type;
        const int b = bearer;
        call("addConfiguration", Z_ARG(ZString, identifier), Z_ARG(int, t), Z_ARG(int, state), Z_ARG(int, b));
    }
    void setState(const char *id, int state)
    {
        const ZString identifier = zs(id);
        call("setState", Z_ARG(ZString, identifier), Z_ARG(int, state));
    }
    void remove(const char *id)
    {
        const ZString identifier = zs(id);
        call("removeConfiguration", Z_ARG(ZString, identifier));
    }

    char arg0[20] = "tst_network_bearer";
    char *argv[2] = { arg0, nullptr };
    int argc = 1;
    std::unique_ptr<ZCoreApplication> app;
};

} // namespace bearertest

#endif
