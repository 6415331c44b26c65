#include "winrtambientlightsensor.h"

#include "corelib/global/zlogging.h"
#include "corelib/io/zdebug.h"

WinRtAmbientLightSensor::WinRtAmbientLightSensor(ZSensor *sensor) : ZSensorBackend(sensor), link(this, zp::LightSensorKind, true)
{
    if (link.construct({ "Unable to initialize light sensor factory.", "Unable to get default light sensor." }))
        setReading<ZAmbientLightReading>(nullptr);
}

WinRtAmbientLightSensor::~WinRtAmbientLightSensor() = default;

void WinRtAmbientLightSensor::start()
{
    link.start([this](zp::SensorDevice *, zp::SensorEventArgs *args) { return readingChanged(args); });
}

void WinRtAmbientLightSensor::stop()
{
    link.stop();
}

int WinRtAmbientLightSensor::readingChanged(zp::SensorEventArgs *args)
{
    zp::SensorReading *reading = nullptr;
    int hr = zp::getEventReading(args, &reading);
    if (hr) {
        ZO_WINRT_WARNING("Failed to get light sensor reading", hr);
        return hr;
    }
    float lux = 0;
    if ((hr = zp::getReadingValueFloat(reading, 0, &lux))) {
        ZO_WINRT_WARNING("Failed to get illuminance value", hr);
        return hr;
    }
    long long dateTime = 0;
    if ((hr = zp::getReadingTimestamp(reading, &dateTime))) {
        ZO_WINRT_WARNING("Failed to get light sensor reading timestamp", hr);
        return hr;
    }
    // Each test strict; a value that is not a number fails them all and ends at Sunny.
    ZAmbientLightReading::LightLevel level = ZAmbientLightReading::Sunny;
    if (lux < 10)
        level = ZAmbientLightReading::Dark;
    else if (lux < 80)
        level = ZAmbientLightReading::Twilight;
    else if (lux < 400)
        level = ZAmbientLightReading::Light;
    else if (lux < 2500)
        level = ZAmbientLightReading::Bright;
    const double values[1] = { double(level) };
    link.post(values, 1, winrtTimestamp(dateTime));
    return 0;
}

bool WinRtAmbientLightSensor::event(ZEvent *event)
{
    if (int(event->type()) != WinRtValuesEvent::eventType())
        return ZSensorBackend::event(event);
    const WinRtValuesEvent *e = static_cast<const WinRtValuesEvent *>(event);
    static_cast<ZAmbientLightReading *>(reading())->setLightLevel(ZAmbientLightReading::LightLevel(int(e->values[0])));
    reading()->setTimestamp(e->timestamp);
    newReadingAvailable();
    return true;
}
