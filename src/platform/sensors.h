#ifndef ZP_SENSORS_H
#define ZP_SENSORS_H

// The platform's six motion and light sensors. Each kind has one statics object (its
// activation factory) and at most one default device; a device calls its reading-changed
// handlers on one platform worker thread, in the order the readings arrived.

#include "platform/zplatformglobal.h"

#include <functional>

namespace zp {

enum SensorKind {
    AccelerometerKind,     // X, Y, Z in g (double)
    CompassKind,           // heading to magnetic north in degrees (double), heading accuracy
    GyrometerKind,         // angular velocity X, Y, Z in degrees per second (double)
    InclinometerKind,      // pitch, roll, yaw in degrees (single precision)
    LightSensorKind,       // illuminance in lux (single precision)
    SimpleOrientationKind, // one SimpleOrientation value, carried by the event itself
    SensorKindCount
};

enum SimpleOrientation {
    NotRotated,
    Rotated90DegreesCounterclockwise,
    Rotated180DegreesCounterclockwise,
    Rotated270DegreesCounterclockwise,
    Faceup,
    Facedown
};

enum CompassHeadingAccuracy { HeadingUnknown, HeadingUnreliable, HeadingApproximate, HeadingHigh };

// The calls of this interface, so that a test can make any one of them fail.
enum SensorCall {
    SensorActivation,
    SensorGetDefault,
    SensorGetMinimumReportInterval,
    SensorAddHandler,
    SensorRemoveHandler,
    SensorPutReportInterval,
    SensorGetReading,     // the event arguments' reading
    SensorGetComponent0,  // the first value (X, heading, pitch, illuminance, orientation)
    SensorGetComponent1,
    SensorGetComponent2,
    SensorGetTimestamp,
    SensorCastAccuracy,   // the compass reading's accuracy interface
    SensorGetAccuracy,
    SensorCallCount
};

struct SensorStatics;
struct SensorDevice;
struct SensorEventArgs;
struct SensorReading;

// The handler's result goes back to the platform, which ignores it.
typedef std::function<int(SensorDevice *, SensorEventArgs *)> SensorHandler;

// Every call returns 0 or an errno value.
ZP_EXPORT int getSensorStatics(SensorKind kind, SensorStatics **statics);
// A device that has no sensor of the kind answers 0 and a null device.
ZP_EXPORT int getDefaultSensor(SensorStatics *statics, SensorDevice **device);
ZP_EXPORT int getMinimumReportInterval(SensorDevice *device, unsigned *milliseconds);
// 0 asks for the platform's default interval.
ZP_EXPORT int putReportInterval(SensorDevice *device, unsigned milliseconds);
ZP_EXPORT unsigned reportInterval(SensorDevice *device);
// Fills token with a non-zero value. Once removeReadingChanged returns, the handler is not
// running and will not run again, unless the removal came from the handler itself.
ZP_EXPORT int addReadingChanged(SensorDevice *device, SensorHandler handler, long long *token);
ZP_EXPORT int removeReadingChanged(SensorDevice *device, long long token);

// Event arguments and readings are valid during the handler's call only.
ZP_EXPORT int getEventReading(SensorEventArgs *args, SensorReading **reading);
ZP_EXPORT int getReadingValue(SensorReading *reading, int component, double *value);
ZP_EXPORT int getReadingValueFloat(SensorReading *reading, int component, float *value);
// 100-ns intervals since 1601-01-01 UTC.
ZP_EXPORT int getReadingTimestamp(SensorReading *reading, long long *dateTime);
// The compass reading's accuracy is reached through a second interface of the reading.
ZP_EXPORT int castCompassAccuracy(SensorReading *reading);
ZP_EXPORT int getCompassAccuracy(SensorReading *reading, int *accuracy);
// The simple orientation sensor's event carries its value and time stamp directly.
ZP_EXPORT int getEventOrientation(SensorEventArgs *args, int *orientation);
ZP_EXPORT int getEventTimestamp(SensorEventArgs *args, long long *dateTime);

} // namespace zp

#endif
