#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/plugin/zpluginloader.h"
#include "corelib/text/zstringlist.h"
#include "platform/sensors.h"
#include "platform/testhooks_p.h"
#include "sensors/zaccelerometer.h"
#include "sensors/zambientlightsensor.h"
#include "sensors/zcompass.h"
#include "sensors/zgyroscope.h"
#include "sensors/zorientationsensor.h"
#include "sensors/zrotationsensor.h"
#include "sensors/zsensorbackend.h"
#include "sensors/zsensormanager.h"
#include "shared/coreapplicationfixture.h"
#include "shared/messagecapture.h"
#include "shared/waituntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <string>
#include <thread>

namespace {

// 1970-01-01 in the platform's 100-ns intervals since 1601.
const long long Epoch1970 = 116444736000000000LL;

// The plug-in comes from the build folder; the platform is reset for every test.
class WinRtSensorsTest : public CoreApplicationFixture
{
protected:
    void SetUp() override
    {
        static bool paths = false;
        if (!paths) {
            ZCoreApplication::setLibraryPaths(ZStringList() << ZString::fromLatin1(ZO_TEST_PLUGIN_ROOT));
            paths = true;
        }
        createApplication(false);
        zp::setSensorCallFails(-1, 0);
        for (int k = 0; k < zp::SensorKindCount; ++k)
            zp::setSensorPresent(k, true);
    }
    void TearDown() override
    {
        zp::setSensorCallFails(-1, 0);
        CoreApplicationFixture::TearDown();
    }

    // Hands one reading to the platform and runs the event loop until it was published.
    bool deliver(ZSensor &sensor, zp::SensorKind kind, std::initializer_list<double> values, long long dateTime,
                 int accuracy = 0)
    {
        int published = 0;
        const ZMetaObject::Connection c =
            ZObject::connect(&sensor, &ZSensor::readingChanged, [&] { ++published; });
        const std::vector<double> v(values);
        zp::injectSensorReading(kind, v.data(), int(v.size()), dateTime, accuracy);
        zp::flushSensorReadings();
        ZCoreApplication::processEvents();
        ZObject::disconnect(c);
        return published == 1;
    }

    static long count(const ZoTest::WarningCapture &w, const std::string &prefix)
    {
        return std::count_if(w.seen.begin(), w.seen.end(),
                             [&](const std::string &l) { return l.rfind(prefix, 0) == 0; });
    }
};

} // namespace

TEST_F(WinRtSensorsTest, thePluginRegistersSixBackendsWhateverTheDevice)
{
    for (int k = 0; k < zp::SensorKindCount; ++k)
        zp::setSensorPresent(k, false);
    const struct {
        const char *type, *identifier;
    } rows[] = {
        { ZAccelerometer::type, "WinRtAccelerometer" }, { ZCompass::type, "WinRtCompass" },
        { ZGyroscope::type, "WinRtGyroscope" }, { ZRotationSensor::type, "WinRtRotationSensor" },
        { ZAmbientLightSensor::type, "WinRtAmbientLightSensor" }, { ZOrientationSensor::type, "WinRtOrientationSensor" },
    };
    for (const auto &row : rows)
        EXPECT_TRUE(ZSensorManager::isBackendRegistered(row.type, row.identifier)) << row.identifier;

    ZPluginLoader loader(ZString::fromLatin1(ZO_TEST_PLUGIN_ROOT "/sensors/libzosensors_winrt.so"));
    ZObject *root = loader.instance();
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(root, loader.instance());
    EXPECT_STREQ("WinRtSensorPlugin", root->metaObject()->className());
    auto *factory = static_cast<ZSensorBackendFactory *>(root->zo_metacast("ZSensorBackendFactory"));
    ASSERT_NE(nullptr, factory);
    EXPECT_NE(nullptr, root->zo_metacast(ZSensorPluginInterface_iid));
    EXPECT_EQ(nullptr, root->zo_metacast(nullptr));

    // Only the identifier decides, byte for byte.
    const struct {
        const char *identifier, *className;
    } made[] = { { "WinRtCompass", "WinRtCompass" }, { "", nullptr }, { "winrt", nullptr }, { "winrtcompass", nullptr } };
    ZoTest::WarningCapture quiet; // the absent device's warnings
    for (const auto &m : made) {
        ZSensor other("SomethingElse");
        other.setIdentifier(m.identifier);
        std::unique_ptr<ZSensorBackend> backend(factory->createBackend(&other));
        if (m.className) {
            ASSERT_NE(nullptr, backend);
            EXPECT_STREQ(m.className, backend->metaObject()->className());
        } else {
            EXPECT_EQ(nullptr, backend) << m.identifier;
        }
    }
}

TEST_F(WinRtSensorsTest, accelerometerPublishesMetresPerSecondSquaredAndMilliseconds)
{
    ZAccelerometer sensor;
    ASSERT_TRUE(sensor.start());
    EXPECT_EQ(ZByteArray("WinRtAccelerometer"), sensor.identifier());
    EXPECT_FALSE(sensor.isFeatureSupported(ZSensor::AccelerationMode));
    const struct {
        long long dateTime;
        zuint64 timestamp;
    } times[] = { { Epoch1970, 0 }, { Epoch1970 + 10000000, 1000 }, { Epoch1970 + 9999, 0 } };
    for (const auto &t : times) {
        ASSERT_TRUE(deliver(sensor, zp::AccelerometerKind, { 1, 0, -0.5 }, t.dateTime));
        EXPECT_DOUBLE_EQ(9.80665, sensor.reading()->x());
        EXPECT_EQ(0.0, sensor.reading()->y());
        EXPECT_DOUBLE_EQ(-0.5 * 9.80665, sensor.reading()->z());
        EXPECT_EQ(t.timestamp, sensor.reading()->timestamp());
    }
}

TEST_F(WinRtSensorsTest, conversionsOfLightCompassOrientationAndRotation)
{
    ZAmbientLightSensor light;
    ASSERT_TRUE(light.start());
    const struct {
        double lux;
        ZAmbientLightReading::LightLevel level;
    } levels[] = { { 9.99, ZAmbientLightReading::Dark },    { 10, ZAmbientLightReading::Twilight },
                   { 80, ZAmbientLightReading::Light },     { 400, ZAmbientLightReading::Bright },
                   { 2499.9, ZAmbientLightReading::Bright }, { 2500, ZAmbientLightReading::Sunny },
                   { -1, ZAmbientLightReading::Dark } };
    for (const auto &l : levels) {
        ASSERT_TRUE(deliver(light, zp::LightSensorKind, { l.lux }, Epoch1970));
        EXPECT_EQ(l.level, light.reading()->lightLevel()) << l.lux;
    }

    ZCompass compass;
    ASSERT_TRUE(compass.start());
    const struct {
        int accuracy;
        double level;
    } accuracies[] = { { zp::HeadingUnknown, 0.0 }, { zp::HeadingUnreliable, 0.33 },
                       { zp::HeadingApproximate, 0.67 }, { zp::HeadingHigh, 1.0 }, { 9, 0.0 } };
    for (const auto &a : accuracies) {
        ASSERT_TRUE(deliver(compass, zp::CompassKind, { 123.5 }, Epoch1970, a.accuracy));
        EXPECT_EQ(a.level, compass.reading()->calibrationLevel()) << a.accuracy;
        EXPECT_EQ(123.5, compass.reading()->azimuth());
    }

    ZOrientationSensor orientation;
    ASSERT_TRUE(orientation.start());
    const struct {
        int platform;
        ZOrientationReading::Orientation orientation;
    } sides[] = { { zp::NotRotated, ZOrientationReading::TopUp },
                  { zp::Rotated90DegreesCounterclockwise, ZOrientationReading::RightUp },
                  { zp::Rotated180DegreesCounterclockwise, ZOrientationReading::TopDown },
                  { zp::Rotated270DegreesCounterclockwise, ZOrientationReading::LeftUp },
                  { zp::Faceup, ZOrientationReading::FaceUp },
                  { zp::Facedown, ZOrientationReading::FaceDown },
                  { 6, ZOrientationReading::Undefined } };
    for (const auto &s : sides) {
        ASSERT_TRUE(deliver(orientation, zp::SimpleOrientationKind, { double(s.platform) }, Epoch1970));
        EXPECT_EQ(s.orientation, orientation.reading()->orientation()) << s.platform;
    }

    ZRotationSensor rotation;
    ASSERT_TRUE(rotation.start());
    EXPECT_TRUE(rotation.isFeatureSupported(ZSensor::AccelerationMode));
    EXPECT_TRUE(rotation.isFeatureSupported(ZSensor::AxesOrientation));
    EXPECT_FALSE(rotation.isFeatureSupported(ZSensor::Buffering));
    ASSERT_TRUE(deliver(rotation, zp::InclinometerKind, { 10.1, -20, 30 }, Epoch1970));
    EXPECT_EQ(double(10.1f), rotation.reading()->x()); // single precision, widened
    EXPECT_EQ(-20.0, rotation.reading()->y());
    EXPECT_EQ(30.0, rotation.reading()->z());
}

TEST_F(WinRtSensorsTest, reportIntervalFollowsTheDataRateAboveTheDeviceMinimum)
{
    zp::SensorStatics *statics = nullptr;
    zp::SensorDevice *device = nullptr;
    ASSERT_EQ(0, zp::getSensorStatics(zp::AccelerometerKind, &statics));
    ASSERT_EQ(0, zp::getDefaultSensor(statics, &device));
    const struct {
        int rate;
        unsigned interval;
    } cases[] = { { 20, 50 }, { 100, 16 }, { 2000, 16 }, { 0, 0 }, { -1, unsigned(-1000) } };
    for (const auto &c : cases) {
        ZAccelerometer sensor;
        sensor.setDataRate(c.rate);
        ASSERT_TRUE(sensor.start());
        EXPECT_EQ(c.interval, zp::reportInterval(device)) << c.rate;
        zp::putReportInterval(device, 7);
        sensor.stop();
        EXPECT_EQ(0u, zp::reportInterval(device)); // back to the platform's default
    }
}

TEST_F(WinRtSensorsTest, startAttachesOnceAndStopDetaches)
{
    const int before = zp::attachedSensorHandlerCount();
    ZGyroscope sensor;
    sensor.stop(); // never started: nothing
    ASSERT_TRUE(sensor.start());
    ASSERT_TRUE(sensor.start());
    EXPECT_EQ(before + 1, zp::attachedSensorHandlerCount());
    sensor.stop();
    EXPECT_EQ(before, zp::attachedSensorHandlerCount());
    ASSERT_TRUE(sensor.start());
    EXPECT_EQ(before + 1, zp::attachedSensorHandlerCount());
    ASSERT_TRUE(deliver(sensor, zp::GyrometerKind, { 1, 2, 3 }, Epoch1970));
    EXPECT_EQ(2.0, sensor.reading()->y());
}

TEST_F(WinRtSensorsTest, constructionFailuresWarnReportAndLeaveAnInertBackend)
{
    const struct {
        int call; // -1: no device
        int error;
        const char *warning;
        int reported;
    } cases[] = {
        { -1, 0, "Unable to get default accelerometer.", 0 },
        { zp::SensorActivation, EACCES, "Unable to initialize accelerometer factory.", EACCES },
        { zp::SensorGetDefault, EIO, "Unable to get default accelerometer.", EIO },
        { zp::SensorGetMinimumReportInterval, EBUSY, "Unable to get the minimum report interval.", EBUSY },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.warning);
        if (c.call < 0)
            zp::setSensorPresent(zp::AccelerometerKind, false);
        else
            zp::setSensorCallFails(c.call, c.error);
        ZoTest::WarningCapture warnings;
        ZAccelerometer sensor;
        int reported = -1;
        ZObject::connect(&sensor, &ZSensor::sensorError, [&](int e) { reported = e; });
        const int handlers = zp::attachedSensorHandlerCount();
        ASSERT_TRUE(sensor.connectToBackend());
        EXPECT_EQ(1, count(warnings, c.warning));
        EXPECT_EQ(c.reported, reported);
        EXPECT_EQ(nullptr, sensor.reading());
        zp::setSensorCallFails(-1, 0);
        zp::setSensorPresent(zp::AccelerometerKind, true);
        sensor.start();
        sensor.stop();
        EXPECT_EQ(handlers, zp::attachedSensorHandlerCount()); // never attached
    }
}

TEST_F(WinRtSensorsTest, startAndStopFailuresWarnAndReport)
{
    const struct {
        int call;
        const char *warning;
        int attachedAfterStart, attachedAfterStop;
    } cases[] = {
        { zp::SensorAddHandler, "Unable to attach to reading changed event.", 0, 0 },
        { zp::SensorPutReportInterval, "Unable to attach to set report interval.", 1, 0 },
        { zp::SensorRemoveHandler, "Unable to detach from reading changed event.", 1, 1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.warning);
        const int before = zp::attachedSensorHandlerCount();
        ZoTest::WarningCapture warnings;
        {
            ZCompass sensor;
            ZList<int> errors;
            ZObject::connect(&sensor, &ZSensor::sensorError, [&](int e) { errors.append(e); });
            ASSERT_TRUE(sensor.connectToBackend());
            if (c.call != zp::SensorRemoveHandler)
                zp::setSensorCallFails(c.call, EPERM);
            sensor.start();
            EXPECT_EQ(before + c.attachedAfterStart, zp::attachedSensorHandlerCount());
            zp::setSensorCallFails(c.call, EPERM);
            sensor.stop();
            EXPECT_EQ(before + c.attachedAfterStop, zp::attachedSensorHandlerCount());
            EXPECT_EQ(1, count(warnings, c.warning));
            EXPECT_TRUE(errors.contains(EPERM));
            zp::setSensorCallFails(-1, 0);
        }
        // A back-end destroyed while attached leaves no handler behind.
        EXPECT_EQ(before, zp::attachedSensorHandlerCount());
    }

    zp::setSensorCallFails(zp::SensorPutReportInterval, EPERM);
    ZoTest::WarningCapture warnings;
    ZCompass sensor;
    ASSERT_TRUE(sensor.start());
    sensor.stop();
    EXPECT_EQ(1, count(warnings, "Unable to reset report interval."));
}

TEST_F(WinRtSensorsTest, readingFailuresWarnAndPublishOnlyWhereTheyMay)
{
    ZAccelerometer accelerometer;
    ZCompass compass;
    ZAmbientLightSensor light;
    ZOrientationSensor orientation;
    ASSERT_TRUE(accelerometer.start() && compass.start() && light.start() && orientation.start());
    const struct {
        ZSensor *sensor;
        zp::SensorKind kind;
        int call;
        const char *warning;
        bool published;
    } cases[] = {
        { &accelerometer, zp::AccelerometerKind, zp::SensorGetReading, "Failed to get accelerometer reading", false },
        { &accelerometer, zp::AccelerometerKind, zp::SensorGetComponent0, "Failed to get acceleration X", true },
        { &accelerometer, zp::AccelerometerKind, zp::SensorGetTimestamp, "Failed to get acceleration timestamp", true },
        { &compass, zp::CompassKind, zp::SensorGetReading, "Failed to get compass reading", false },
        { &compass, zp::CompassKind, zp::SensorGetComponent0, "Failed to get compass heading.", false },
        { &compass, zp::CompassKind, zp::SensorCastAccuracy, "Failed to cast compass reading to obtain accuracy.", false },
        { &compass, zp::CompassKind, zp::SensorGetAccuracy, "Failed to get compass reading accuracy.", false },
        { &light, zp::LightSensorKind, zp::SensorGetComponent0, "Failed to get illuminance value", false },
        { &light, zp::LightSensorKind, zp::SensorGetTimestamp, "Failed to get light sensor reading timestamp", false },
        { &orientation, zp::SimpleOrientationKind, zp::SensorGetComponent0, "Failed to get orientation value.", false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.warning);
        zp::setSensorCallFails(c.call, ENODATA);
        ZoTest::WarningCapture warnings;
        EXPECT_EQ(c.published, deliver(*c.sensor, c.kind, { 2, 3, 4 }, Epoch1970 + 20000000));
        EXPECT_EQ(1, count(warnings, c.warning));
        zp::setSensorCallFails(-1, 0);
    }
    // The failed component was published as 0, the others converted.
    ASSERT_TRUE(deliver(accelerometer, zp::AccelerometerKind, { 2, 3, 4 }, Epoch1970));
    zp::setSensorCallFails(zp::SensorGetComponent0, ENODATA);
    ZoTest::WarningCapture warnings;
    ASSERT_TRUE(deliver(accelerometer, zp::AccelerometerKind, { 2, 3, 4 }, Epoch1970));
    EXPECT_EQ(0.0, accelerometer.reading()->x());
    EXPECT_DOUBLE_EQ(3 * 9.80665, accelerometer.reading()->y());
}

TEST_F(WinRtSensorsTest, readingsFromTheWorkerWhileSensorsStartStopAndDie)
{
    // The worker hands out readings while the main thread attaches, detaches and destroys;
    // the address checker sees any handler or event that outlives its back-end.
    const int before = zp::attachedSensorHandlerCount();
    std::atomic<bool> done { false };
    std::thread feeder([&] {
        const double v[3] = { 1, 2, 3 };
        for (int i = 0; i < 2000 && !done; ++i)
            zp::injectSensorReading(zp::AccelerometerKind, v, 3, Epoch1970 + i);
    });
    for (int round = 0; round < 50; ++round) {
        ZAccelerometer sensor;
        EXPECT_TRUE(sensor.start());
        ZCoreApplication::processEvents();
        if (round % 2)
            sensor.stop();
    }
    done = true;
    feeder.join();
    zp::flushSensorReadings();
    ZCoreApplication::processEvents(); // events for dead back-ends went with them
    EXPECT_EQ(before, zp::attachedSensorHandlerCount());
}
