#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/kernel/zvariant.h"
#include "sensors/zsensor.h"
#include "shared/coreapplicationfixture.h"
#include "shared/messagecapture.h"
#include "testbackend.h"

#include <gtest/gtest.h>

namespace {

class Keep : public ZSensorFilter
{
public:
    explicit Keep(bool keep, zreal add = 0) : keep(keep), add(add) {}
    bool filter(ZSensorReading *r) override
    {
        ++calls;
        TestReading *t = static_cast<TestReading *>(r);
        t->set(t->a() + add, t->b(), t->c());
        return keep;
    }
    bool keep;
    zreal add;
    int calls = 0;
    ZSensor *attached() const { return ownerSensor; }
};

// One sensor of a type served by one counting factory.
class SensorTest : public CoreApplicationFixture
{
protected:
    void SetUp() override
    {
        createApplication(false);
        static TestFactory factory("sensor-tests");
        f = &factory;
        f->mode = TestBackend::Plain;
        if (!ZSensorManager::isBackendRegistered(ZByteArray("SensorTest"), ZByteArray("only")))
            ZSensorManager::registerBackend(ZByteArray("SensorTest"), ZByteArray("only"), f);
        sensor.reset(new ZSensor(ZByteArray("SensorTest")));
        ZObject::connect(sensor.get(), &ZSensor::readingChanged, [this] { ++readings; });
        ZObject::connect(sensor.get(), &ZSensor::activeChanged, [this] { ++activeChanges; });
        ZObject::connect(sensor.get(), &ZSensor::dataRateChanged, [this] { ++rateChanges; });
    }
    void TearDown() override
    {
        sensor.reset();
        CoreApplicationFixture::TearDown();
    }

    TestFactory *f = nullptr;
    std::unique_ptr<ZSensor> sensor;
    int readings = 0, activeChanges = 0, rateChanges = 0;
};

} // namespace

TEST_F(SensorTest, startConnectsAndBackendStateReportsWin)
{
    const struct {
        TestBackend::StartMode mode;
        bool active, busy;
    } cases[] = { { TestBackend::Plain, true, false }, { TestBackend::Stops, false, false }, { TestBackend::Busy, false, true } };
    for (const auto &t : cases) {
        f->mode = t.mode;
        ZSensor s(ZByteArray("SensorTest"));
        int changes = 0;
        ZObject::connect(&s, &ZSensor::activeChanged, [&] { ++changes; });
        EXPECT_EQ(t.active, s.start());
        EXPECT_EQ(t.active, s.isActive());
        EXPECT_EQ(t.busy, s.isBusy());
        EXPECT_EQ(1, changes);
        EXPECT_TRUE(s.isConnectedToBackend());
        EXPECT_EQ(1, f->last->starts);
    }
}

TEST_F(SensorTest, stopOnlyStopsAnActiveSensor)
{
    sensor->stop();
    EXPECT_EQ(0, activeChanges);
    ASSERT_TRUE(sensor->start());
    EXPECT_TRUE(sensor->start()); // already active: no second start
    TestBackend *b = f->last;
    EXPECT_EQ(1, b->starts);
    sensor->stop();
    EXPECT_FALSE(sensor->isActive());
    EXPECT_EQ(1, b->stops);
    EXPECT_EQ(2, activeChanges);
}

TEST_F(SensorTest, setActiveStartsOnTheNextEventLoopPass)
{
    sensor->setActive(true);
    EXPECT_FALSE(sensor->isActive());
    sensor->setActive(false); // not active yet: does nothing
    ZCoreApplication::processEvents();
    EXPECT_TRUE(sensor->isActive());
    sensor->setActive(false);
    EXPECT_FALSE(sensor->isActive());
}

TEST_F(SensorTest, settingsMadeBeforeConnectingAreValidatedThen)
{
    sensor->setDataRate(50);
    EXPECT_EQ(1, rateChanges);
    sensor->setOutputRange(2); // the back-end will declare two ranges
    EXPECT_EQ(2, sensor->outputRange());
    ZoTest::WarningCapture warnings;
    ASSERT_TRUE(sensor->connectToBackend());
    EXPECT_EQ(2, rateChanges);
    EXPECT_EQ(50, sensor->dataRate());
    EXPECT_EQ("setOutputRange: 2 is not supported by the sensor.", warnings.last());
    EXPECT_EQ(-1, sensor->outputRange());
    sensor->setOutputRange(1);
    EXPECT_EQ(1, sensor->outputRange());
    sensor->setOutputRange(-1);
    EXPECT_EQ(-1, sensor->outputRange());

    sensor->setIdentifier(ZByteArray("other"));
    EXPECT_EQ("ERROR: Cannot call ZSensor::setIdentifier while connected to a backend!", warnings.last());
    EXPECT_EQ(ZByteArray("only"), sensor->identifier());
    EXPECT_EQ(2u, warnings.seen.size());
}

TEST_F(SensorTest, theBackendDescribesTheDevice)
{
    ASSERT_TRUE(sensor->connectToBackend());
    ASSERT_EQ(1, sensor->availableDataRates().size());
    EXPECT_EQ(zrange(1, 100), sensor->availableDataRates().first());
    ASSERT_EQ(2, sensor->outputRanges().size());
    EXPECT_EQ(-20, sensor->outputRanges().at(1).minimum);
    EXPECT_EQ(1, sensor->outputRanges().at(1).resolution);
    EXPECT_EQ(ZString::fromLatin1("test back-end"), sensor->description());
    EXPECT_FALSE(sensor->isFeatureSupported(ZSensor::AlwaysOn));
    // The list properties travel in variants.
    const ZVariant rates = sensor->property("availableDataRates");
    EXPECT_TRUE(rates.isValid());
    EXPECT_EQ(1, rates.value<zrangelist>().size());
}

TEST_F(SensorTest, filtersRunInOrderOnACopyAndMayDropTheSample)
{
    ASSERT_TRUE(sensor->start());
    TestBackend *b = f->last;
    Keep addOne(true, 1), drop(false), after(true);
    sensor->addFilter(&addOne);
    sensor->addFilter(&drop);
    sensor->addFilter(&after);
    b->publish(1, 2, true, 7);
    EXPECT_EQ(0, readings);
    EXPECT_EQ(0, after.calls);
    EXPECT_EQ(0.0, static_cast<TestReading *>(sensor->reading())->a());

    sensor->removeFilter(&drop);
    EXPECT_EQ(nullptr, drop.attached());
    b->publish(1, 2, true, 8);
    EXPECT_EQ(1, readings);
    TestReading *shown = static_cast<TestReading *>(sensor->reading());
    EXPECT_EQ(2.0, shown->a()); // the filter's change reached the application
    EXPECT_EQ(8u, shown->timestamp());
    EXPECT_EQ(1.0, b->raw->a()); // but not the back-end's raw reading
    EXPECT_EQ(b->raw, b->reading());
    EXPECT_NE(static_cast<ZSensorReading *>(b->raw), sensor->reading());
}

TEST_F(SensorTest, filtersAndSensorsLetGoOfEachOther)
{
    ZoTest::WarningCapture warnings;
    sensor->addFilter(nullptr);
    EXPECT_EQ("addFilter: passed a null filter!", warnings.last());
    sensor->removeFilter(nullptr);
    EXPECT_EQ("removeFilter: passed a null filter!", warnings.last());

    Keep never(true);
    never.keep = true;
    sensor->removeFilter(&never);
    EXPECT_EQ(nullptr, never.attached());
    {
        Keep shortLived(true);
        sensor->addFilter(&shortLived);
        sensor->addFilter(&shortLived);
        EXPECT_EQ(2, sensor->filters().size());
    }
    // Its destructor took out both occurrences: none is left to run after its death.
    EXPECT_TRUE(sensor->filters().isEmpty());

    Keep survivor(true);
    sensor->addFilter(&survivor);
    sensor.reset();
    EXPECT_EQ(nullptr, survivor.attached()); // its destruction later touches no dead sensor
}

TEST_F(SensorTest, storedPropertiesSignalOnlyChanges)
{
    int orientation = -1, buffer = -1, always = 0, skips = 0;
    ZObject::connect(sensor.get(), &ZSensor::userOrientationChanged, [&](int v) { orientation = v; });
    ZObject::connect(sensor.get(), &ZSensor::bufferSizeChanged, [&](int v) { buffer = v; });
    ZObject::connect(sensor.get(), &ZSensor::alwaysOnChanged, [&] { ++always; });
    ZObject::connect(sensor.get(), &ZSensor::skipDuplicatesChanged, [&](bool) { ++skips; });
    sensor->setUserOrientation(90);
    sensor->setBufferSize(1); // unchanged
    sensor->setAlwaysOn(true);
    sensor->setAlwaysOn(true);
    sensor->setSkipDuplicates(true);
    EXPECT_EQ(90, orientation);
    EXPECT_EQ(-1, buffer);
    EXPECT_EQ(1, always);
    EXPECT_EQ(1, skips);
    EXPECT_TRUE(sensor->setProperty("axesOrientationMode", ZVariant(int(ZSensor::UserOrientation))));
    EXPECT_EQ(ZSensor::UserOrientation, sensor->axesOrientationMode());
    EXPECT_FALSE(sensor->setProperty("currentOrientation", ZVariant(3)));
}

TEST_F(SensorTest, metaObjectListsMethodsAndPropertiesInOrder)
{
    const ZMetaObject *mo = sensor->metaObject();
    const int m = mo->methodOffset();
    EXPECT_EQ(ZByteArray("busyChanged()"), mo->method(m).methodSignature());
    EXPECT_EQ(ZByteArray("bufferSizeChanged(int)"), mo->method(m + 13).methodSignature());
    EXPECT_EQ(ZByteArray("start()"), mo->method(m + 14).methodSignature());
    EXPECT_EQ(ZByteArray("isFeatureSupported(Feature)"), mo->method(m + 17).methodSignature());
    const int p = mo->propertyOffset();
    EXPECT_EQ(20, mo->propertyCount() - p);
    EXPECT_STREQ("reading", mo->property(p + 5).name());
    EXPECT_STREQ("bufferSize", mo->property(p + 19).name());
}
