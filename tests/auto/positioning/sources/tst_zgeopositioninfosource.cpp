#include "corelib/json/zjsonobject.h"
#include "corelib/json/zjsonvalue.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/text/zstringlist.h"
#include "positioning/zgeopluginregistry_p.h"
#include "positioning/zgeopositioninfosource.h"
#include "shared/childprocess.h"
#include "testsources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

ZString zs(const char *s) { return ZString::fromLatin1(s); }
std::string str(const ZString &s) { return s.toUtf8().constData(); }

const char *const noPluginsVariable = "ZO_TEST_NO_POSITION_PLUGINS";

// Every test of this program sees the test plug-ins, unless it runs as the child that
// checks an empty plug-in folder.
struct PluginPath
{
    PluginPath()
    {
        const char *empty = std::getenv(noPluginsVariable);
        ZCoreApplication::setLibraryPaths(ZStringList() << zs(empty ? empty : ZO_TEST_POSITION_PLUGIN_DIR));
    }
} pluginPath;

std::vector<std::string> providersInPriorityOrder()
{
    std::vector<std::string> names;
    for (const ZJsonObject &record : ZGeoPluginRegistry::sorted())
        names.push_back(str(record.value(zs("Provider")).toString()));
    return names;
}

TEST(ZGeoPluginRegistry, PriorityOrder)
{
    if (std::getenv(noPluginsVariable))
        GTEST_SKIP();
    // Numbers first, larger first; then non-numeric priorities; then none.
    const std::vector<std::string> expected = { "broken", "alpha", "beta", "beta", "gamma", "" };
    EXPECT_EQ(providersInPriorityOrder(), expected);
    ZJsonObject none, text, negative;
    text.insert(zs("Priority"), zs("high"));
    negative.insert(zs("Priority"), -1);
    EXPECT_TRUE(ZGeoPluginRegistry::comparePriority(negative, none));
    EXPECT_TRUE(ZGeoPluginRegistry::comparePriority(negative, text));
    EXPECT_TRUE(ZGeoPluginRegistry::comparePriority(text, none));
    EXPECT_FALSE(ZGeoPluginRegistry::comparePriority(text, text));
    EXPECT_FALSE(ZGeoPluginRegistry::comparePriority(none, text));
    EXPECT_EQ(ZGeoPluginRegistry::table().count(zs("beta")), 2);
}

TEST(ZGeoPositionInfoSource, DefaultSourceSkipsFailingPlugins)
{
    if (std::getenv(noPluginsVariable))
        GTEST_SKIP();
    // "broken" has no factory and "alpha" makes no source: "beta" (10) comes next.
    std::unique_ptr<ZGeoPositionInfoSource> source(ZGeoPositionInfoSource::createDefaultSource(nullptr));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(str(source->objectName()), "BetaPlugin");
    EXPECT_EQ(str(source->sourceName()), "beta");
    ZObject parent;
    ZGeoPositionInfoSource *child = ZGeoPositionInfoSource::createDefaultSource(&parent);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->parent(), &parent);
}

TEST(ZGeoPositionInfoSource, NamedSources)
{
    if (std::getenv(noPluginsVariable))
        GTEST_SKIP();
    struct Case { const char *name; const char *made; };
    const Case cases[] = {
        { "gamma", "GammaPlugin" },   // "Position" is a string, but the name is still asked
        { "", "DeltaPlugin" },        // registered under the empty name
        { "alpha", nullptr },         // its factory makes no position source
        { "broken", nullptr },        // no factory
        { "Beta", nullptr },          // names are case-sensitive
        { "nowhere", nullptr },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ZGeoPositionInfoSource> source(ZGeoPositionInfoSource::createSource(zs(c.name), nullptr));
        if (!c.made) {
            EXPECT_EQ(source, nullptr);
            continue;
        }
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(str(source->objectName()), c.made);
        EXPECT_EQ(str(source->sourceName()), c.name);
    }
    // Two plug-ins declare "beta": the one registered last answers.
    const ZJsonObject last = ZGeoPluginRegistry::table().value(zs("beta"));
    const char *expected = last.value(zs("Priority")).toDouble() == 10 ? "BetaPlugin" : "BetaTwoPlugin";
    std::unique_ptr<ZGeoPositionInfoSource> beta(ZGeoPositionInfoSource::createSource(zs("beta"), nullptr));
    ASSERT_NE(beta, nullptr);
    EXPECT_EQ(str(beta->objectName()), expected);
}

TEST(ZGeoPositionInfoSource, AvailableSources)
{
    if (std::getenv(noPluginsVariable))
        GTEST_SKIP();
    ZStringList names = ZGeoPositionInfoSource::availableSources();
    names.sort();
    // "gamma" declares Position as a string; "beta" is declared twice.
    EXPECT_EQ(str(names.join(zs(","))), ",alpha,beta,beta,broken");
}

TEST(ZGeoPositionInfoSource, CommonSettings)
{
    TestPositionSource source("direct", nullptr);
    EXPECT_EQ(source.updateInterval(), 0);
    EXPECT_EQ(int(source.preferredPositioningMethods()), 0);
    EXPECT_TRUE(source.sourceName().isEmpty());
    source.setUpdateInterval(-5);
    EXPECT_EQ(source.updateInterval(), -5);
    struct Case { unsigned requested, stored; };
    const Case cases[] = {
        { 0, 0x10f },                       // none: everything supported
        { 0x00000001, 0x001 },
        { 0xffffffff, 0x10f },
        { 0x0000f000, 0x10f },              // disjoint: everything supported
        { 0x00000300, 0x100 },
    };
    for (const Case &c : cases) {
        source.setPreferredPositioningMethods(ZGeoPositionInfoSource::PositioningMethods(int(c.requested)));
        EXPECT_EQ(unsigned(int(source.preferredPositioningMethods())), c.stored) << c.requested;
    }
}

TEST(ZGeoPositionInfoSource, MetaObjectCallsTheVirtualSlots)
{
    TestPositionSource source("direct", nullptr);
    EXPECT_TRUE(ZMetaObject::invokeMethod(&source, "requestUpdate"));
    EXPECT_EQ(source.requests, 1);
    EXPECT_EQ(source.lastTimeout, 0);
    EXPECT_TRUE(ZMetaObject::invokeMethod(&source, "requestUpdate", Z_ARG(int, 250)));
    EXPECT_EQ(source.lastTimeout, 250);
    EXPECT_TRUE(ZMetaObject::invokeMethod(&source, "startUpdates"));
    EXPECT_TRUE(ZMetaObject::invokeMethod(&source, "stopUpdates"));
    EXPECT_EQ(source.starts, 1);
    EXPECT_EQ(source.stops, 1);
    EXPECT_EQ(source.property("minimumUpdateInterval").toInt(), 100);
    EXPECT_TRUE(source.setProperty("updateInterval", ZVariant(42)));
    EXPECT_EQ(source.updateInterval(), 42);
    const ZMetaObject *meta = source.metaObject();
    EXPECT_GE(meta->indexOfEnumerator("Error"), 0);
    EXPECT_GE(meta->indexOfSignal("error(ZGeoPositionInfoSource::Error)"), 0);
    EXPECT_GE(meta->indexOfSignal("positionUpdated(ZGeoPositionInfo)"), 0);
}

// The provider table is built once per process, so the empty folder is checked in a child.
TEST(ZGeoPositionInfoSource, NoPluginsInstalled)
{
    if (std::getenv(noPluginsVariable)) {
        EXPECT_EQ(ZGeoPositionInfoSource::createDefaultSource(nullptr), nullptr);
        EXPECT_TRUE(ZGeoPositionInfoSource::availableSources().isEmpty());
        EXPECT_TRUE(ZGeoPluginRegistry::sorted().isEmpty());
        return;
    }
    char variable[256];
    std::snprintf(variable, sizeof variable, "%s=%s", noPluginsVariable, ZO_TEST_DATA_DIR "/nmea/no-such-folder");
    char *env[] = { variable, nullptr };
    int status = 0;
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = '\0';
    const std::string output = runChild({ self, "--gtest_filter=ZGeoPositionInfoSource.NoPluginsInstalled" }, env, &status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

} // namespace
