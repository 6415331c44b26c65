#include "winrtrotationsensor.h"

#include "corelib/global/zlogging.h"
#include "corelib/io/zdebug.h"

WinRtRotationSensor::WinRtRotationSensor(ZSensor *sensor) : ZSensorBackend(sensor), link(this, zp::InclinometerKind, true)
{
    if (link.construct({ "Unable to initialize rotation sensor factory.", "Unable to get default rotation sensor." }))
        setReading<ZRotationReading>(nullptr);
}

WinRtRotationSensor::~WinRtRotationSensor() = default;

void WinRtRotationSensor::start()
{
    link.start([this](zp::SensorDevice *, zp::SensorEventArgs *args) { return readingChanged(args); });
}

void WinRtRotationSensor::stop()
{
    link.stop();
}

bool WinRtRotationSensor::isFeatureSupported(ZSensor::Feature feature) const
{
    return feature == ZSensor::AxesOrientation || feature == ZSensor::AccelerationMode;
}

int WinRtRotationSensor::readingChanged(zp::SensorEventArgs *args)
{
    zp::SensorReading *reading = nullptr;
    int hr = zp::getEventReading(args, &reading);
    if (hr) {
        ZO_WINRT_WARNING("Failed to get rotation reading", hr);
        return hr;
    }
    // Pitch, roll and yaw in degrees; a component that cannot be read is published as 0.
    static const char *const texts[] = { "Failed to get rotation X", "Failed to get rotation Y",
                                         "Failed to get rotation Z" };
    double values[3] = { 0, 0, 0 };
    for (int i = 0; i < 3; ++i) {
        float value = 0;
        if ((hr = zp::getReadingValueFloat(reading, i, &value)))
            ZO_WINRT_WARNING(texts[i], hr);
        values[i] = double(value);
    }
    link.postStamped(reading, values, 3, "Failed to get rotation timestamp");
    return 0;
}

bool WinRtRotationSensor::event(ZEvent *event)
{
    if (int(event->type()) != WinRtValuesEvent::eventType())
        return ZSensorBackend::event(event);
    const WinRtValuesEvent *e = static_cast<const WinRtValuesEvent *>(event);
    static_cast<ZRotationReading *>(reading())->setFromEuler(e->values[0], e->values[1], e->values[2]);
    reading()->setTimestamp(e->timestamp);
    newReadingAvailable();
    return true;
}
