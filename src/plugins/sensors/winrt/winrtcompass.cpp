#include "winrtcompass.h"

#include "corelib/global/zlogging.h"
#include "corelib/io/zdebug.h"

WinRtCompass::WinRtCompass(ZSensor *sensor) : ZSensorBackend(sensor), link(this, zp::CompassKind, true)
{
    if (link.construct({ "Unable to initialize compass factory.", "Unable to get default compass." }))
        setReading<ZCompassReading>(nullptr);
}

WinRtCompass::~WinRtCompass() = default;

void WinRtCompass::start()
{
    link.start([this](zp::SensorDevice *, zp::SensorEventArgs *args) { return readingChanged(args); });
}

void WinRtCompass::stop()
{
    link.stop();
}

int WinRtCompass::readingChanged(zp::SensorEventArgs *args)
{
    zp::SensorReading *reading = nullptr;
    int hr = zp::getEventReading(args, &reading);
    if (hr) {
        ZO_WINRT_WARNING("Failed to get compass reading", hr);
        return hr;
    }
    double values[2] = { 0, 0 };
    if ((hr = zp::getReadingValue(reading, 0, &values[0]))) {
        ZO_WINRT_WARNING("Failed to get compass heading.", hr);
        return hr;
    }
    long long dateTime = 0;
    if ((hr = zp::getReadingTimestamp(reading, &dateTime))) {
        ZO_WINRT_WARNING("Failed to get compass reading timestamp.", hr);
        return hr;
    }
    if ((hr = zp::castCompassAccuracy(reading))) {
        ZO_WINRT_WARNING("Failed to cast compass reading to obtain accuracy.", hr);
        return hr;
    }
    int accuracy = zp::HeadingUnknown;
    if ((hr = zp::getCompassAccuracy(reading, &accuracy))) {
        ZO_WINRT_WARNING("Failed to get compass reading accuracy.", hr);
        return hr;
    }
    switch (accuracy) {
    case zp::HeadingUnreliable: values[1] = 0.33; break;
    case zp::HeadingApproximate: values[1] = 0.67; break;
    case zp::HeadingHigh: values[1] = 1.0; break;
    default: values[1] = 0.0; break;
    }
    link.post(values, 2, winrtTimestamp(dateTime));
    return 0;
}

bool WinRtCompass::event(ZEvent *event)
{
    if (int(event->type()) != WinRtValuesEvent::eventType())
        return ZSensorBackend::event(event);
    const WinRtValuesEvent *e = static_cast<const WinRtValuesEvent *>(event);
    ZCompassReading *r = static_cast<ZCompassReading *>(reading());
    r->setAzimuth(e->values[0]);
    r->setCalibrationLevel(e->values[1]);
    reading()->setTimestamp(e->timestamp);
    newReadingAvailable();
    return true;
}
