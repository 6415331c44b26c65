#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/plugin/zpluginloader.h"
#include "corelib/text/zstringlist.h"
#include "sensors/zsensor.h"
#include "sensors/zsensormanager.h"
#include "shared/messagecapture.h"
#include "testsensorplugins.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// Linked into the program; its metadata block is empty, so only the static list shows it.
// Told of the first change, it registers one more back-end, which takes another pass.
class StaticPlugin : public ZObject, public ZSensorPluginInterface, public ZSensorChangesInterface
{
public:
    void *zo_metacast(const char *name) override
    {
        if (name && !std::strcmp(name, ZSensorPluginInterface_iid))
            return static_cast<ZSensorPluginInterface *>(this);
        if (name && !std::strcmp(name, ZSensorChangesInterface_iid))
            return static_cast<ZSensorChangesInterface *>(this);
        return ZObject::zo_metacast(name);
    }
    void backendsChanged() override
    {
        if (++changes == 1)
            ZSensorManager::registerBackend("ReentrantType", "reentrant", &factory);
    }
    int changes = 0;
    void registerBackends() override
    {
        ++registrations;
        ZSensorManager::registerBackend("StaticType", "static.one", &factory);
    }
    struct Factory : ZSensorBackendFactory
    {
        ZSensorBackend *createBackend(ZSensor *sensor) override { return new PluginBackend(sensor); }
    } factory;
    int registrations = 0;
};

StaticPlugin *staticPlugin;
ZObject *staticOther;
ZObject *staticInstance() { return staticPlugin; }
ZObject *otherInstance() { return staticOther; }
// A block whose header declares no document: it does not validate.
const char *noMetaData()
{
    static const char block[64] = {};
    return block;
}

// Before the registry exists: the folder and the two static plug-ins.
void setUpPlugins()
{
    ZCoreApplication::setLibraryPaths(ZStringList() << ZString::fromLatin1(ZO_TEST_SENSOR_PLUGIN_DIR));
    staticPlugin = new StaticPlugin;
    staticOther = new ZObject; // answers neither interface: skipped without a warning
    zRegisterStaticPluginFunction({ staticInstance, noMetaData });
    zRegisterStaticPluginFunction({ otherInstance, noMetaData });
}

int changesSeenBy(const char *name)
{
    ZPluginLoader loader(ZString::fromLatin1(ZO_TEST_SENSOR_PLUGIN_DIR "/sensors/lib") + ZString::fromLatin1(name)
                         + ZString::fromLatin1(".so"));
    ZObject *root = loader.instance();
    return root ? root->property("changes").toInt() : -1;
}

struct Factory : ZSensorBackendFactory
{
    ZSensorBackend *createBackend(ZSensor *sensor) override { return new PluginBackend(sensor); }
};

bool listed(const char *type)
{
    return ZSensor::sensorTypes().contains(ZByteArray(type));
}

} // namespace

TEST(SensorPlugins, loadOnceOnTheFirstQueryAndAnnounceOnce)
{
    setUpPlugins();
    ZSensor sensor("PluginType");
    int announced = 0;
    ZObject::connect(&sensor, &ZSensor::availableSensorsChanged, [&] { ++announced; });

    // Registered before any query: held back until the plug-ins have loaded.
    static Factory app;
    ZSensorManager::registerBackend("AppType", "app", &app);
    EXPECT_EQ(0, announced);

    ZoTest::WarningCapture warnings;
    ASSERT_TRUE(listed("PluginType"));
    EXPECT_TRUE(listed("PluginType2"));
    EXPECT_TRUE(listed("StaticType"));
    EXPECT_TRUE(listed("AppType"));
    EXPECT_TRUE(listed("ReentrantType"));
    // One announcement; the registration from inside the first pass made a second pass.
    EXPECT_EQ(1, announced);
    EXPECT_EQ(1, staticPlugin->registrations);
    EXPECT_EQ(2, staticPlugin->changes);
    EXPECT_EQ(2, changesSeenBy("zosensorstest_both"));
    EXPECT_EQ(2, changesSeenBy("zosensorstest_changes"));
    // The folder plug-ins that cannot register say so; the static one that cannot says nothing.
    const long cannotCast = std::count_if(warnings.seen.begin(), warnings.seen.end(), [](const std::string &w) {
        return w.rfind("Can't cast to plugin", 0) == 0;
    });
    EXPECT_EQ(2, cannotCast);
    EXPECT_EQ(2u, warnings.seen.size());

    // Later queries load nothing again; later changes are announced one by one.
    ZSensor::sensorTypes();
    EXPECT_EQ(1, staticPlugin->registrations);
    ZSensorManager::unregisterBackend("AppType", "app");
    EXPECT_EQ(2, announced);
    EXPECT_EQ(3, changesSeenBy("zosensorstest_both"));
    EXPECT_EQ(3, staticPlugin->changes);

    ASSERT_TRUE(sensor.start());
    EXPECT_EQ(ZByteArray("plugin.both"), sensor.identifier());
}

TEST(SensorPluginsOff, staticPluginsStillLoadWhenFolderPluginsAreOff)
{
    if (zgetenv("ZO_SENSORS_LOAD_PLUGINS") != ZByteArray("0"))
        GTEST_SKIP() << "runs as its own ctest entry, with ZO_SENSORS_LOAD_PLUGINS=0";
    setUpPlugins();
    EXPECT_TRUE(listed("StaticType"));
    EXPECT_FALSE(listed("PluginType"));
    EXPECT_EQ(1, staticPlugin->registrations);
}
