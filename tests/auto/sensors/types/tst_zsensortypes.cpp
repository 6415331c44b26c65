#include "calibratingbackend.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/kernel/zvariant.h"
#include "sensors/zaccelerometer.h"
#include "sensors/zaltimeter.h"
#include "sensors/zambientlightsensor.h"
#include "sensors/zambienttemperaturesensor.h"
#include "sensors/zcompass.h"
#include "sensors/zgyroscope.h"
#include "sensors/zholstersensor.h"
#include "sensors/zirproximitysensor.h"
#include "sensors/zlightsensor.h"
#include "sensors/zmagnetometer.h"
#include "sensors/zorientationsensor.h"
#include "sensors/zpressuresensor.h"
#include "sensors/zproximitysensor.h"
#include "sensors/zrotationsensor.h"
#include "sensors/zsensormanager.h"
#include "sensors/ztapsensor.h"
#include "sensors/ztiltsensor.h"
#include "shared/messagecapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

struct Family
{
    const char *type;
    std::function<ZSensor *()> sensor;
    std::function<ZSensorReading *()> reading;
    const char *values; // property names of the reading, in order
    const char *extra;  // the sensor's extra property and its initial value, or ""
};

template <typename S, typename R>
Family family(const char *values, const char *extra = "")
{
    return { S::type, [] { return new S; }, [] { return new R; }, values, extra };
}

const Family families[] = {
    family<ZAccelerometer, ZAccelerometerReading>("x,y,z", "accelerationMode=0"),
    family<ZAltimeter, ZAltimeterReading>("altitude"),
    family<ZAmbientLightSensor, ZAmbientLightReading>("lightLevel"),
    family<ZAmbientTemperatureSensor, ZAmbientTemperatureReading>("temperature"),
    family<ZCompass, ZCompassReading>("azimuth,calibrationLevel"),
    family<ZGyroscope, ZGyroscopeReading>("x,y,z"),
    family<ZHolsterSensor, ZHolsterReading>("holstered"),
    family<ZIRProximitySensor, ZIRProximityReading>("reflectance"),
    family<ZLightSensor, ZLightReading>("lux", "fieldOfView=0"),
    family<ZMagnetometer, ZMagnetometerReading>("x,y,z,calibrationLevel", "returnGeoValues=false"),
    family<ZOrientationSensor, ZOrientationReading>("orientation"),
    family<ZPressureSensor, ZPressureReading>("pressure,temperature"),
    family<ZProximitySensor, ZProximityReading>("close"),
    family<ZRotationSensor, ZRotationReading>("x,y,z", "hasZ=true"),
    family<ZTapSensor, ZTapReading>("tapDirection,doubleTap", "returnDoubleTapEvents=true"),
    family<ZTiltSensor, ZTiltReading>("yRotation,xRotation"),
};

std::string propertyNames(const ZMetaObject *mo)
{
    std::string names;
    for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i)
        names += std::string(names.empty() ? "" : ",") + mo->property(i).name();
    return names;
}

} // namespace

TEST(SensorTypes, everyFamilyHasItsTypeValuesAndExtraProperty)
{
    for (const Family &f : families) {
        SCOPED_TRACE(f.type);
        std::unique_ptr<ZSensor> sensor(f.sensor());
        EXPECT_EQ(ZByteArray(f.type), sensor->type());
        EXPECT_STREQ(f.type, sensor->metaObject()->className());
        EXPECT_FALSE(sensor->connectToBackend()); // nothing is registered for these types
        EXPECT_EQ(nullptr, sensor->reading());

        const ZMetaObject *smo = sensor->metaObject();
        if (*f.extra) {
            ASSERT_EQ(1, smo->propertyCount() - smo->propertyOffset());
            const ZMetaProperty p = smo->property(smo->propertyOffset());
            EXPECT_EQ(std::string(f.extra), std::string(p.name()) + "=" + sensor->property(p.name()).toString().toStdString());
            EXPECT_EQ(1, smo->methodCount() - smo->methodOffset()); // its changed signal
        } else {
            EXPECT_EQ(0, smo->propertyCount() - smo->propertyOffset());
        }

        std::unique_ptr<ZSensorReading> reading(f.reading());
        EXPECT_EQ(f.values, propertyNames(reading->metaObject()));
        EXPECT_EQ(ZByteArray("ZSensorReading"), ZByteArray(reading->metaObject()->superClass()->className()));
        for (int i = 0; i < reading->valueCount(); ++i)
            EXPECT_EQ(0, reading->value(i).toInt()) << i; // zero, false or Undefined
        EXPECT_FALSE(reading->value(reading->valueCount()).isValid());
    }
}

TEST(SensorTypes, validatingSettersStoreUndefinedOutsideTheirEnumeration)
{
    ZAmbientLightReading light;
    ZOrientationReading orientation;
    ZTapReading tap;
    const struct {
        std::function<void(int)> set;
        std::function<int()> get;
        int given, stored;
    } cases[] = {
        { [&](int v) { light.setLightLevel(ZAmbientLightReading::LightLevel(v)); }, [&] { return int(light.lightLevel()); }, 3, 3 },
        { [&](int v) { light.setLightLevel(ZAmbientLightReading::LightLevel(v)); }, [&] { return int(light.lightLevel()); }, 6, 0 },
        { [&](int v) { light.setLightLevel(ZAmbientLightReading::LightLevel(v)); }, [&] { return int(light.lightLevel()); }, -1, 0 },
        { [&](int v) { light.setLightLevel(ZAmbientLightReading::LightLevel(v)); }, [&] { return int(light.lightLevel()); }, 5, 5 },
        { [&](int v) { orientation.setOrientation(ZOrientationReading::Orientation(v)); }, [&] { return int(orientation.orientation()); }, 6, 6 },
        { [&](int v) { orientation.setOrientation(ZOrientationReading::Orientation(v)); }, [&] { return int(orientation.orientation()); }, 7, 0 },
        { [&](int v) { tap.setTapDirection(ZTapReading::TapDirection(v)); }, [&] { return int(tap.tapDirection()); }, 0x0111, 0x0111 },
        { [&](int v) { tap.setTapDirection(ZTapReading::TapDirection(v)); }, [&] { return int(tap.tapDirection()); }, 0x0001, 0 },
        { [&](int v) { tap.setTapDirection(ZTapReading::TapDirection(v)); }, [&] { return int(tap.tapDirection()); }, 0x0404, 0x0404 },
        { [&](int v) { tap.setTapDirection(ZTapReading::TapDirection(v)); }, [&] { return int(tap.tapDirection()); }, 0x0505, 0 },
    };
    for (const auto &t : cases) {
        t.set(1); // a valid value first, so that a stored Undefined is seen to replace it
        t.set(t.given);
        EXPECT_EQ(t.stored, t.get()) << t.given;
    }
    // The reading's value goes through the meta-object as its enumeration's number.
    light.setLightLevel(ZAmbientLightReading::Bright);
    EXPECT_EQ(int(ZAmbientLightReading::Bright), light.value(0).toInt());
}

TEST(SensorTypes, copyValuesFromCopiesEveryValueAndTheTimestamp)
{
    ZTapReading tap, tapCopy;
    tap.setTapDirection(ZTapReading::Z_Neg);
    tap.setDoubleTap(true);
    tap.setTimestamp(99);
    tapCopy.copyValuesFrom(&tap);
    EXPECT_EQ(ZTapReading::Z_Neg, tapCopy.tapDirection());
    EXPECT_TRUE(tapCopy.isDoubleTap());
    EXPECT_EQ(99u, tapCopy.timestamp());

    ZRotationReading rotation, rotationCopy;
    rotation.setFromEuler(1, 2, 3);
    rotationCopy.copyValuesFrom(&rotation);
    EXPECT_EQ(1.0, rotationCopy.x());
    EXPECT_EQ(2.0, rotationCopy.y());
    EXPECT_EQ(3.0, rotationCopy.z());

    ZTiltReading tilt;
    tilt.setYRotation(5);
    tilt.setXRotation(7);
    EXPECT_EQ(5.0, tilt.value(0).toDouble());
    EXPECT_EQ(7.0, tilt.value(1).toDouble());
}

TEST(SensorTypes, extraPropertiesSignalChangesAndReadOnlyOnesRefuseWrites)
{
    ZLightSensor light;
    ZList<zreal> fields;
    ZObject::connect(&light, &ZLightSensor::fieldOfViewChanged, [&](zreal v) { fields.append(v); });
    light.setFieldOfView(0.0);
    EXPECT_TRUE(fields.isEmpty());
    light.setFieldOfView(42.5);
    ASSERT_EQ(1, fields.size());
    EXPECT_EQ(42.5, fields.first());
    EXPECT_FALSE(light.setProperty("fieldOfView", ZVariant(1.0)));
    EXPECT_EQ(42.5, light.fieldOfView());

    ZRotationSensor rotation;
    EXPECT_FALSE(rotation.setProperty("hasZ", ZVariant(false)));
    EXPECT_TRUE(rotation.hasZ());

    ZAccelerometer accelerometer;
    int modes = 0;
    ZObject::connect(&accelerometer, &ZAccelerometer::accelerationModeChanged, [&](ZAccelerometer::AccelerationMode m) {
        EXPECT_EQ(ZAccelerometer::Gravity, m);
        ++modes;
    });
    EXPECT_TRUE(accelerometer.setProperty("accelerationMode", ZVariant(int(ZAccelerometer::Gravity))));
    EXPECT_EQ(ZAccelerometer::Gravity, accelerometer.accelerationMode());
    EXPECT_EQ(1, modes);

    ZTapSensor tap;
    int taps = 0;
    ZObject::connect(&tap, &ZTapSensor::returnDoubleTapEventsChanged, [&](bool) { ++taps; });
    tap.setReturnDoubleTapEvents(true);
    tap.setReturnDoubleTapEvents(false);
    EXPECT_EQ(1, taps);
}

namespace {

class DoubleX : public ZAccelerometerFilter
{
public:
    bool filter(ZAccelerometerReading *reading) override
    {
        reading->setX(reading->x() * 2);
        return reading->x() < 100;
    }
};

template <typename B>
struct Factory : ZSensorBackendFactory
{
    ZSensorBackend *createBackend(ZSensor *sensor) override { return last = new B(sensor); }
    B *last = nullptr;
};

} // namespace

TEST(SensorTypes, typedFiltersSeeTypedReadings)
{
    Factory<AccelerometerBackend> factory;
    ZSensorManager::registerBackend(ZAccelerometer::type, "test.accelerometer", &factory);
    ZAccelerometer sensor;
    DoubleX doubling;
    sensor.addFilter(&doubling);
    ASSERT_TRUE(sensor.start());
    factory.last->publish(3);
    ASSERT_NE(nullptr, sensor.reading());
    EXPECT_EQ(6.0, sensor.reading()->x());
    factory.last->publish(60); // doubled to 120: dropped
    EXPECT_EQ(6.0, sensor.reading()->x());
}

TEST(SensorTypes, calibrateRunsTheBackendsOwnMethod)
{
    ZTiltSensor unconnected;
    unconnected.calibrate(); // no back-end: nothing happens

    Factory<CalibratingBackend> calibrating;
    ZSensorManager::registerBackend(ZTiltSensor::type, "test.calibrating", &calibrating);
    ZTiltSensor tilt;
    ASSERT_TRUE(tilt.connectToBackend());
    tilt.calibrate();
    tilt.calibrate();
    EXPECT_EQ(2, calibrating.last->calibrations);

    Factory<AccelerometerBackend> plain; // has no calibrate()
    ZSensorManager::registerBackend(ZTiltSensor::type, "test.plain", &plain);
    ZTiltSensor other;
    other.setIdentifier("test.plain");
    ASSERT_TRUE(other.connectToBackend());
    ZoTest::WarningCapture warnings;
    other.calibrate();
    EXPECT_EQ("ZMetaObject::invokeMethod: No such method ZSensorBackend::calibrate()", warnings.last());
}
