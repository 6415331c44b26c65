#ifndef WINRTSENSORLINK_H
#define WINRTSENSORLINK_H

// What the six back-ends share: obtaining the platform device, attaching to its change
// event with the report interval, and handing converted values to the sensor's thread.
//  1. The platform calls the handler on its worker thread. The handler only reads the
//     platform's values and posts them, converted, to the back-end as a ValuesEvent; the
//     back-end writes its reading and publishes on its own thread.
//  2. Detaching waits for a running handler, and the destructor detaches: no handler runs
//     for a dead back-end, and events already posted die with it.

#include "corelib/io/zloggingcategory.h"
#include "corelib/kernel/zcoreevent.h"
#include "platform/sensors.h"
#include "sensors/zsensorbackend.h"

const ZLoggingCategory &winrtSensorsCategory();

// A platform failure: the text, then the error text of its code.
#define ZO_WINRT_WARNING(text, code) zWarning(winrtSensorsCategory()) << text << zo_error_string(code)

// Milliseconds since 1970 from the platform's 100-ns intervals since 1601.
zuint64 winrtTimestamp(long long dateTime);

class WinRtValuesEvent : public ZEvent
{
public:
    WinRtValuesEvent() : ZEvent(Type(eventType())) {}
    static int eventType();
    double values[3] = { 0, 0, 0 };
    zuint64 timestamp = 0;
};

class WinRtSensorLink
{
public:
    struct Texts
    {
        const char *noFactory;
        const char *noDevice;
    };

    WinRtSensorLink(ZSensorBackend *backend, zp::SensorKind kind, bool hasReportInterval)
        : backend(backend), kind(kind), hasReportInterval(hasReportInterval) {}
    ~WinRtSensorLink();

    // Until the device is known; true when the back-end may create its readings.
    bool construct(const Texts &texts);
    void start(zp::SensorHandler handler);
    void stop();
    // From the platform's worker thread.
    void post(const double *values, int count, zuint64 timestamp);
    // Posts the values with the reading's time stamp; one that cannot be read warns with
    // timestampWarning and is published as 0.
    void postStamped(zp::SensorReading *reading, const double *values, int count,
                     const char *timestampWarning);

    ZSensorBackend *const backend;
    const zp::SensorKind kind;
    const bool hasReportInterval;
    zp::SensorDevice *device = nullptr;
    long long token = 0;
    unsigned minimumReportInterval = 0;
    bool hasReadings = false;
};

#endif
