#include "sensors/zsensor.h"
#include "sensors/zsensorbackend.h"
#include "sensors/zsensormanager.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Only the last configuration directory is read: the first one names another default.
struct PinConfigDirs
{
    PinConfigDirs()
    {
        const std::string data = ZO_TEST_DATA_DIR "/sensors";
        setenv("XDG_CONFIG_DIRS", (data + "/xdg-first:" + data + "/xdg-second").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (data + "/no-such-home").c_str(), 1);
    }
} pinConfigDirs;

struct NullFactory : ZSensorBackendFactory
{
    ZSensorBackend *createBackend(ZSensor *) override { return nullptr; }
} factory;

void reg(const char *type, std::initializer_list<const char *> ids)
{
    for (const char *id : ids)
        ZSensorManager::registerBackend(type, id, &factory);
}

} // namespace

TEST(SensorConfig, defaultsComeFromTheDefaultSectionOfTheLastDirectory)
{
    reg("CfgBefore", { "first", "before.default" });
    reg("CfgCase", { "first", "other.case", "lower.case" });
    reg("CfgType", { "first", "configured.one", "from.first.directory" });
    reg("CfgUnreg", { "first" });
    reg("CfgLater", { "first", "after.other.section" });
    reg("a", { "b" });
    reg("CfgOverride", { "first", "from.code", "from.file" });
    // Set before the file is read: the file's entry replaces it.
    ZSensorManager::setDefaultBackend("CfgOverride", "from.code");

    const struct {
        const char *type;
        const char *expected;
    } cases[] = {
        { "CfgOverride", "from.file" },
        { "CfgBefore", "first" },            // stands before the section
        { "CfgCase", "first" },              // " [Default]" and "[default]" do not open it
        { "CfgType", "configured.one" },     // spaces anywhere are dropped
        { "CfgUnreg", "first" },             // unregistered identifiers are ignored
        { "CfgLater", "after.other.section" }, // other sections do not end it
        { "a", "b" },                        // two "=": not an entry
    };
    for (const auto &t : cases)
        EXPECT_EQ(ZByteArray(t.expected), ZSensor::defaultSensorForType(t.type)) << t.type;

    // Set after the file was read: it wins.
    ZSensorManager::setDefaultBackend("CfgOverride", "from.code");
    EXPECT_EQ(ZByteArray("from.code"), ZSensor::defaultSensorForType("CfgOverride"));
}
