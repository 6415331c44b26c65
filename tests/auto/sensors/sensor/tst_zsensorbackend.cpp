#include "corelib/kernel/zvariant.h"
#include "sensors/zsensorbackend.h"
#include "shared/messagecapture.h"
#include "testbackend.h"

#include <gtest/gtest.h>

namespace {

// A back-end whose constructor copies the rates of another sensor.
class CopyingBackend : public ZSensorBackend
{
public:
    CopyingBackend(ZSensor *sensor, const ZSensor *from) : ZSensorBackend(sensor) { setDataRates(from); }
    void start() override {}
    void stop() override {}
};

class CopyingFactory : public ZSensorBackendFactory
{
public:
    ZSensorBackend *createBackend(ZSensor *sensor) override { return new CopyingBackend(sensor, from); }
    const ZSensor *from = nullptr;
};

} // namespace

TEST(SensorReading, valuesAreTheMostDerivedClassesProperties)
{
    TestReading r;
    r.set(1.5, -2, true);
    r.setTimestamp(42);
    EXPECT_EQ(3, r.valueCount());
    EXPECT_EQ(1.5, r.value(0).toDouble());
    EXPECT_EQ(-2.0, r.value(1).toDouble());
    EXPECT_TRUE(r.value(2).toBool());
    EXPECT_FALSE(r.value(3).isValid());
    EXPECT_EQ(42u, r.value(-1).toULongLong()); // the base's timestamp

    TestReading copy;
    copy.copyValuesFrom(&r);
    EXPECT_EQ(1.5, copy.a());
    EXPECT_TRUE(copy.c());
    EXPECT_EQ(42u, copy.timestamp());
}

TEST(SensorBackend, setDataRatesRefusesMisuse)
{
    TestFactory plain("plain");
    ZSensorManager::registerBackend(ZByteArray("RatesFrom"), ZByteArray("plain"), &plain);
    ZSensor source(ZByteArray("RatesFrom"));
    ZSensor noId(ZByteArray("RatesFrom"));
    ASSERT_TRUE(source.connectToBackend());

    CopyingFactory copying;
    ZSensorManager::registerBackend(ZByteArray("RatesTo"), ZByteArray("copying"), &copying);
    const struct {
        const ZSensor *from;
        const char *warning;
        int rates;
    } cases[] = {
        { nullptr, "ERROR: Cannot call ZSensorBackend::setDataRates with 0", 0 },
        { &noId, "ERROR: Cannot call ZSensorBackend::setDataRates with an invalid sensor", 0 },
        { &source, "", 1 },
    };
    for (const auto &t : cases) {
        ZoTest::WarningCapture warnings;
        copying.from = t.from;
        ZSensor target(ZByteArray("RatesTo"));
        ASSERT_TRUE(target.connectToBackend());
        EXPECT_EQ(t.warning, warnings.last());
        EXPECT_EQ(t.rates, target.availableDataRates().size());
    }

    // Outside the constructor the copy is refused.
    ZoTest::WarningCapture warnings;
    ZSensor target(ZByteArray("RatesTo"));
    copying.from = &source;
    ASSERT_TRUE(target.connectToBackend());
    CopyingBackend late(&target, &source);
    EXPECT_EQ("ERROR: Cannot call ZSensorBackend::setDataRates outside of the constructor", warnings.last());
}

TEST(SensorBackend, errorsReachTheSensor)
{
    TestFactory plain("plain");
    ZSensorManager::registerBackend(ZByteArray("Errors"), ZByteArray("plain"), &plain);
    ZSensor sensor(ZByteArray("Errors"));
    int seen = 0;
    ZObject::connect(&sensor, &ZSensor::sensorError, [&](int e) { seen = e; });
    ASSERT_TRUE(sensor.connectToBackend());
    EXPECT_EQ(ZByteArray("plain"), sensor.identifier());
    TestBackend late(&sensor);
    late.sensorError(-7);
    EXPECT_EQ(-7, seen);
    EXPECT_EQ(-7, sensor.error());
}
