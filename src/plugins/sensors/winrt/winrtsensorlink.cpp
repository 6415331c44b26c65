#include "winrtsensorlink.h"

#include "corelib/global/zlogging.h"
#include "corelib/io/zdebug.h"
#include "corelib/kernel/zcoreapplication.h"
#include "sensors/zsensor.h"

#include <algorithm>

const ZLoggingCategory &winrtSensorsCategory()
{
    static const ZLoggingCategory category("zo.sensors.winrt");
    return category;
}

zuint64 winrtTimestamp(long long dateTime)
{
    return zuint64(dateTime / 10000 - 11644473600000LL);
}

int WinRtValuesEvent::eventType()
{
    static const int type = ZEvent::registerEventType();
    return type;
}

WinRtSensorLink::~WinRtSensorLink()
{
    if (device && token)
        zp::removeReadingChanged(device, token);
}

bool WinRtSensorLink::construct(const Texts &texts)
{
    zp::SensorStatics *statics = nullptr;
    int hr = zp::getSensorStatics(kind, &statics);
    if (hr) {
        ZO_WINRT_WARNING(texts.noFactory, hr);
        backend->sensorError(hr);
        return false;
    }
    hr = zp::getDefaultSensor(statics, &device);
    if (hr || !device) {
        ZO_WINRT_WARNING(texts.noDevice, hr);
        backend->sensorError(hr);
        device = nullptr;
        return false;
    }
    if (hasReportInterval) {
        hr = zp::getMinimumReportInterval(device, &minimumReportInterval);
        if (hr) {
            ZO_WINRT_WARNING("Unable to get the minimum report interval.", hr);
            backend->sensorError(hr);
            return false;
        }
    }
    hasReadings = true;
    return true;
}

void WinRtSensorLink::start(zp::SensorHandler handler)
{
    // A construction that stopped before the readings existed never publishes.
    if (!device || token || !hasReadings)
        return;
    int hr = zp::addReadingChanged(device, std::move(handler), &token);
    if (hr) {
        token = 0;
        ZO_WINRT_WARNING("Unable to attach to reading changed event.", hr);
        backend->sensorError(hr);
        return;
    }
    if (!hasReportInterval)
        return;
    // Rate 0 means the application chose none: the platform's default interval.
    const int rate = backend->sensor()->dataRate();
    const unsigned interval = rate == 0 ? 0u : std::max(minimumReportInterval, unsigned(1000 / rate));
    hr = zp::putReportInterval(device, interval);
    if (hr) {
        ZO_WINRT_WARNING("Unable to attach to set report interval.", hr);
        backend->sensorError(hr);
    }
}

void WinRtSensorLink::stop()
{
    if (!device || !token)
        return;
    int hr = zp::removeReadingChanged(device, token);
    if (hr) {
        ZO_WINRT_WARNING("Unable to detach from reading changed event.", hr);
        backend->sensorError(hr);
        return;
    }
    token = 0;
    if (!hasReportInterval)
        return;
    hr = zp::putReportInterval(device, 0);
    if (hr) {
        ZO_WINRT_WARNING("Unable to reset report interval.", hr);
        backend->sensorError(hr);
    }
}

void WinRtSensorLink::post(const double *values, int count, zuint64 timestamp)
{
    WinRtValuesEvent *event = new WinRtValuesEvent;
    std::copy(values, values + count, event->values);
    event->timestamp = timestamp;
    ZCoreApplication::postEvent(backend, event);
}

void WinRtSensorLink::postStamped(zp::SensorReading *reading, const double *values, int count,
                                  const char *timestampWarning)
{
    long long dateTime = 0;
    zuint64 timestamp = 0;
    if (const int hr = zp::getReadingTimestamp(reading, &dateTime))
        ZO_WINRT_WARNING(timestampWarning, hr);
    else
        timestamp = winrtTimestamp(dateTime);
    post(values, count, timestamp);
}
