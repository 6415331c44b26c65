#include "winrtaccelerometer.h"

#include "corelib/global/zlogging.h"
#include "corelib/io/zdebug.h"

WinRtAccelerometer::WinRtAccelerometer(ZSensor *sensor) : ZSensorBackend(sensor), link(this, zp::AccelerometerKind, true)
{
    if (link.construct({ "Unable to initialize accelerometer factory.", "Unable to get default accelerometer." }))
        setReading<ZAccelerometerReading>(nullptr);
}

WinRtAccelerometer::~WinRtAccelerometer() = default;

void WinRtAccelerometer::start()
{
    link.start([this](zp::SensorDevice *, zp::SensorEventArgs *args) { return readingChanged(args); });
}

void WinRtAccelerometer::stop()
{
    link.stop();
}

int WinRtAccelerometer::readingChanged(zp::SensorEventArgs *args)
{
    zp::SensorReading *reading = nullptr;
    int hr = zp::getEventReading(args, &reading);
    if (hr) {
        ZO_WINRT_WARNING("Failed to get accelerometer reading", hr);
        return hr;
    }
    // g to metres per second squared; a component that cannot be read is published as 0.
    static const char *const texts[] = { "Failed to get acceleration X", "Failed to get acceleration Y",
                                         "Failed to get acceleration Z" };
    double values[3] = { 0, 0, 0 };
    for (int i = 0; i < 3; ++i) {
        if ((hr = zp::getReadingValue(reading, i, &values[i])))
            ZO_WINRT_WARNING(texts[i], hr);
        values[i] *= 9.80665;
    }
    link.postStamped(reading, values, 3, "Failed to get acceleration timestamp");
    return 0;
}

bool WinRtAccelerometer::event(ZEvent *event)
{
    if (int(event->type()) != WinRtValuesEvent::eventType())
        return ZSensorBackend::event(event);
    const WinRtValuesEvent *e = static_cast<const WinRtValuesEvent *>(event);
    ZAccelerometerReading *r = static_cast<ZAccelerometerReading *>(reading());
    r->setX(e->values[0]);
    r->setY(e->values[1]);
    r->setZ(e->values[2]);
    reading()->setTimestamp(e->timestamp);
    newReadingAvailable();
    return true;
}
