#include "sensors/zsensor.h"
#include "sensors/zsensormanager.h"
#include "shared/messagecapture.h"
#include "testbackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

ZByteArray ba(const char *s)
{
    return ZByteArray(s);
}

// The registry lives for the process: each test uses types of its own.
class SensorManagerTest : public ::testing::Test
{
protected:
    void reg(const char *type, const char *id, ZSensorBackendFactory *f)
    {
        ZSensorManager::registerBackend(ba(type), ba(id), f);
    }
    TestFactory a { "a" }, b { "b" }, c { "c" }, d { "d" };
};

} // namespace

TEST_F(SensorManagerTest, fallbackPrefersTheFirstNonGenericIdentifier)
{
    struct Case {
        const char *type;
        std::vector<const char *> ids;
        const char *fallback;
    } cases[] = {
        { "FbA", { "generic.one", "generic.two", "plain", "generic.three" }, "plain" },
        { "FbB", { "generic.one", "generic.two" }, "generic.two" },
        { "FbC", { "first", "second" }, "first" },
    };
    for (const Case &t : cases) {
        for (const char *id : t.ids)
            reg(t.type, id, &a);
        EXPECT_EQ(ba(t.fallback), ZSensor::defaultSensorForType(ba(t.type))) << t.type;
        EXPECT_EQ(int(t.ids.size()), ZSensor::sensorsForType(ba(t.type)).size());
    }
}

TEST_F(SensorManagerTest, unregisteringTheFallbackPicksANonGenericOneWhileThereIsOne)
{
    reg("UnA", "plain1", &a);
    reg("UnA", "generic.x", &a);
    reg("UnA", "plain2", &a);
    ASSERT_EQ(ba("plain1"), ZSensor::defaultSensorForType(ba("UnA")));
    ZSensorManager::unregisterBackend(ba("UnA"), ba("plain1"));
    EXPECT_EQ(ba("plain2"), ZSensor::defaultSensorForType(ba("UnA")));
    ZSensorManager::unregisterBackend(ba("UnA"), ba("plain2"));
    EXPECT_EQ(ba("generic.x"), ZSensor::defaultSensorForType(ba("UnA")));
    ZSensorManager::unregisterBackend(ba("UnA"), ba("generic.x"));
    EXPECT_TRUE(ZSensor::defaultSensorForType(ba("UnA")).isEmpty());
    EXPECT_FALSE(ZSensor::sensorTypes().contains(ba("UnA")));
    EXPECT_TRUE(ZSensor::sensorsForType(ba("UnA")).isEmpty());
}

TEST_F(SensorManagerTest, misuseWarnsAndChangesNothing)
{
    ZoTest::WarningCapture warnings;
    reg("Dup", "one", &a);
    reg("Dup", "one", &b);
    ASSERT_EQ(1u, warnings.seen.size());
    EXPECT_EQ("A backend with type \"Dup\" and identifier \"one\" has already been registered!", warnings.last());

    ZSensorManager::unregisterBackend(ba("NeverRegistered"), ba("one"));
    EXPECT_EQ("No backends of type \"NeverRegistered\" are registered", warnings.last());
    ZSensorManager::unregisterBackend(ba("Dup"), ba("two"));
    EXPECT_EQ("Identifier \"two\" is not registered", warnings.last());
    EXPECT_EQ(3u, warnings.seen.size());

    // The first factory stayed.
    ZSensor sensor(ba("Dup"));
    ASSERT_TRUE(sensor.connectToBackend());
    EXPECT_EQ(1u, a.calls.size());
    EXPECT_TRUE(b.calls.empty());
    EXPECT_TRUE(ZSensorManager::isBackendRegistered(ba("Dup"), ba("one")));
    EXPECT_FALSE(ZSensorManager::isBackendRegistered(ba("Dup"), ba("two")));
    EXPECT_FALSE(ZSensorManager::isBackendRegistered(ba("Nope"), ba("one")));
}

TEST_F(SensorManagerTest, withoutIdentifierTheDefaultIsTriedOnceThenEveryOther)
{
    TestFactory decliner("x", false), other("y", false);
    reg("TryAll", "def", &decliner);
    reg("TryAll", "other1", &other);
    reg("TryAll", "other2", &other);
    ZSensor sensor(ba("TryAll"));
    EXPECT_FALSE(sensor.connectToBackend());
    // The factory saw its own identifier set on the sensor before it ran.
    EXPECT_EQ(std::vector<std::string>({ "def" }), decliner.calls);
    std::vector<std::string> others = other.calls;
    std::sort(others.begin(), others.end());
    EXPECT_EQ(std::vector<std::string>({ "other1", "other2" }), others);
    EXPECT_TRUE(sensor.identifier().isEmpty());

    // A later identifier that serves wins and stays set.
    reg("TryAll", "serves", &a);
    EXPECT_TRUE(sensor.connectToBackend());
    EXPECT_EQ(ba("serves"), sensor.identifier());
}

TEST_F(SensorManagerTest, anExplicitIdentifierIsTheOnlyOneTried)
{
    TestFactory decliner("x", false);
    reg("Explicit", "declines", &decliner);
    reg("Explicit", "serves", &a);
    ZSensor sensor(ba("Explicit"));
    sensor.setIdentifier(ba("declines"));
    EXPECT_FALSE(sensor.connectToBackend());
    EXPECT_EQ(ba("declines"), sensor.identifier());
    EXPECT_TRUE(a.calls.empty());

    ZSensor unknown(ba("Explicit"));
    unknown.setIdentifier(ba("missing"));
    EXPECT_FALSE(unknown.connectToBackend());
    EXPECT_EQ(ba("missing"), unknown.identifier());

    ZSensor noType(ba("NoSuchType"));
    EXPECT_FALSE(noType.start());
    EXPECT_FALSE(noType.isActive());
}

TEST_F(SensorManagerTest, setDefaultBackendWinsOverTheFallbackWhenRegistered)
{
    reg("Def", "generic.first", &a);
    reg("Def", "second", &b);
    ZSensorManager::setDefaultBackend(ba("Def"), ba("generic.first"));
    EXPECT_EQ(ba("generic.first"), ZSensor::defaultSensorForType(ba("Def")));
    ZSensorManager::setDefaultBackend(ba("Def"), ba("unregistered"));
    EXPECT_EQ(ba("second"), ZSensor::defaultSensorForType(ba("Def")));
}

TEST_F(SensorManagerTest, everySensorForwardsEachAnnouncement)
{
    // The first query loads the (absent) plug-ins, after which changes are announced at once.
    ZSensor::sensorTypes();
    ZSensor one(ba("Announce")), two(ba("Other"));
    int seenOne = 0, seenTwo = 0;
    ZObject::connect(&one, &ZSensor::availableSensorsChanged, [&] { ++seenOne; });
    ZObject::connect(&two, &ZSensor::availableSensorsChanged, [&] { ++seenTwo; });
    reg("Announce", "x", &a);
    EXPECT_EQ(1, seenOne);
    EXPECT_EQ(1, seenTwo);
    ZSensorManager::unregisterBackend(ba("Announce"), ba("x"));
    EXPECT_EQ(2, seenOne);
    // A refused change announces nothing.
    ZoTest::WarningCapture warnings;
    ZSensorManager::unregisterBackend(ba("Announce"), ba("x"));
    EXPECT_EQ(2, seenTwo);
}
