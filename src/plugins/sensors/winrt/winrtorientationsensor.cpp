#include "winrtorientationsensor.h"

#include "corelib/global/zlogging.h"
#include "corelib/io/zdebug.h"

WinRtOrientationSensor::WinRtOrientationSensor(ZSensor *sensor) : ZSensorBackend(sensor), link(this, zp::SimpleOrientationKind, false)
{
    if (link.construct({ "Unable to initialize orientation sensor factory.", "Unable to get default orientation sensor." }))
        setReading<ZOrientationReading>(nullptr);
}

WinRtOrientationSensor::~WinRtOrientationSensor() = default;

void WinRtOrientationSensor::start()
{
    link.start([this](zp::SensorDevice *, zp::SensorEventArgs *args) { return readingChanged(args); });
}

void WinRtOrientationSensor::stop()
{
    link.stop();
}

int WinRtOrientationSensor::readingChanged(zp::SensorEventArgs *args)
{
    int orientation = 0;
    int hr = zp::getEventOrientation(args, &orientation);
    if (hr) {
        ZO_WINRT_WARNING("Failed to get orientation value.", hr);
        return hr;
    }
    long long dateTime = 0;
    if ((hr = zp::getEventTimestamp(args, &dateTime))) {
        ZO_WINRT_WARNING("Failed to get orientation reading timestamp.", hr);
        return hr;
    }
    ZOrientationReading::Orientation value = ZOrientationReading::Undefined;
    switch (orientation) {
    case zp::NotRotated: value = ZOrientationReading::TopUp; break;
    case zp::Rotated90DegreesCounterclockwise: value = ZOrientationReading::RightUp; break;
    case zp::Rotated180DegreesCounterclockwise: value = ZOrientationReading::TopDown; break;
    case zp::Rotated270DegreesCounterclockwise: value = ZOrientationReading::LeftUp; break;
    case zp::Faceup: value = ZOrientationReading::FaceUp; break;
    case zp::Facedown: value = ZOrientationReading::FaceDown; break;
    default: break;
    }
    const double values[1] = { double(value) };
    link.post(values, 1, winrtTimestamp(dateTime));
    return 0;
}

bool WinRtOrientationSensor::event(ZEvent *event)
{
    if (int(event->type()) != WinRtValuesEvent::eventType())
        return ZSensorBackend::event(event);
    const WinRtValuesEvent *e = static_cast<const WinRtValuesEvent *>(event);
    static_cast<ZOrientationReading *>(reading())->setOrientation(ZOrientationReading::Orientation(int(e->values[0])));
    reading()->setTimestamp(e->timestamp);
    newReadingAvailable();
    return true;
}
