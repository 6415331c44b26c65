#include "winrtgyroscope.h"

#include "corelib/global/zlogging.h"
#include "corelib/io/zdebug.h"

WinRtGyroscope::WinRtGyroscope(ZSensor *sensor) : ZSensorBackend(sensor), link(this, zp::GyrometerKind, true)
{
    if (link.construct({ "Unable to initialize gyroscope sensor factory.", "Unable to get default gyroscope sensor." }))
        setReading<ZGyroscopeReading>(nullptr);
}

WinRtGyroscope::~WinRtGyroscope() = default;

void WinRtGyroscope::start()
{
    link.start([this](zp::SensorDevice *, zp::SensorEventArgs *args) { return readingChanged(args); });
}

void WinRtGyroscope::stop()
{
    link.stop();
}

bool WinRtGyroscope::isFeatureSupported(ZSensor::Feature feature) const
{
    return feature == ZSensor::AxesOrientation || feature == ZSensor::AccelerationMode;
}

int WinRtGyroscope::readingChanged(zp::SensorEventArgs *args)
{
    zp::SensorReading *reading = nullptr;
    int hr = zp::getEventReading(args, &reading);
    if (hr) {
        ZO_WINRT_WARNING("Failed to get gyroscope reading", hr);
        return hr;
    }
    // Degrees per second, unchanged; a component that cannot be read is published as 0.
    static const char *const texts[] = { "Failed to get gyroscope X", "Failed to get gyroscope Y",
                                         "Failed to get gyroscope Z" };
    double values[3] = { 0, 0, 0 };
    for (int i = 0; i < 3; ++i) {
        if ((hr = zp::getReadingValue(reading, i, &values[i])))
            ZO_WINRT_WARNING(texts[i], hr);
    }
    link.postStamped(reading, values, 3, "Failed to get gyroscope timestamp");
    return 0;
}

bool WinRtGyroscope::event(ZEvent *event)
{
    if (int(event->type()) != WinRtValuesEvent::eventType())
        return ZSensorBackend::event(event);
    const WinRtValuesEvent *e = static_cast<const WinRtValuesEvent *>(event);
    ZGyroscopeReading *r = static_cast<ZGyroscopeReading *>(reading());
    r->setX(e->values[0]);
    r->setY(e->values[1]);
    r->setZ(e->values[2]);
    reading()->setTimestamp(e->timestamp);
    newReadingAvailable();
    return true;
}
