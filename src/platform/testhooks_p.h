#ifndef ZP_TESTHOOKS_P_H
#define ZP_TESTHOOKS_P_H

// Test hooks of the platform stand-in: they make a service fail, capture what it
// writes or answer for the user, so that tests reach the framework's failure paths.
// Only the stand-in and the tests include this header; it is never installed. The
// hooks are exported from Zo5Core so that the tests share the library's one copy.
#include "platform/zplatformglobal.h"

namespace zp {

// Debugger output: a hook receives each line instead of standard error. Null restores
// standard error; returns the previous hook.
typedef void (*DebugOutputHook)(const char *utf8Text, void *userData);
ZP_EXPORT DebugOutputHook setDebugOutputHook(DebugOutputHook hook, void *userData = nullptr);

// Debug report: the answer the "window" mode asks the user for (0 ignore, 1 break,
// -1 abort). Null restores the default, which answers "abort".
typedef int (*ReportAnswerHook)(int reportType, const char *message);
ZP_EXPORT ReportAnswerHook setReportAnswerHook(ReportAnswerHook hook);

// Events: the next n calls of createEvent fail (n <= 0 clears it).
ZP_EXPORT void setEventCreationFailures(int n);
// Number of events currently open, for tests that check reuse.
ZP_EXPORT int openEventCount();

// Performance counter: make the frequency or the counter query fail from now on.
ZP_EXPORT void setPerformanceFrequencyFails(bool fails);
ZP_EXPORT void setPerformanceCounterFails(bool fails);
// Performance counter: the next n successful reads return ticks[0..n-1] in order, then
// the clock again (n <= 0 drops what is left). The number of fed ticks not yet read
// tells a test whether the counter was consulted.
ZP_EXPORT void setPerformanceCounterTicks(const long long *ticks, int n);
ZP_EXPORT int pendingPerformanceCounterTicks();

// Timers: from now on getTimerFactory (or createPeriodicTimer) fails with error;
// 0 makes it work again.
ZP_EXPORT void setTimerFactoryUnavailable(int error);
ZP_EXPORT void setTimerCreationFails(int error);
// Number of periodic timers created and not yet freed, for tests that check release.
ZP_EXPORT int liveTimerCount();

// Core dispatcher: from now on captureCoreDispatcher fails with error; 0 restores it.
ZP_EXPORT void setCoreDispatcherUnavailable(int error);

// Collation: from now on opening a collator, setting its flags, comparing and making
// sort keys fail with error; 0 makes them work again.
ZP_EXPORT void setCollationFails(int error);

// Locale services: the hook's non-null members answer before the core's locale data
// (systemlocale.h); returns the previous hook, null removes it.
struct LocaleAnswers;
ZP_EXPORT const LocaleAnswers *setLocaleAnswerHook(const LocaleAnswers *hook);

// File locks: from now on lockFile fails with error; 0 makes it work again.
ZP_EXPORT void setFileLockFails(int error);

// Network interfaces: from now on networkInterfaces answers a copy of list[0..count-1]
// (count 0: no interface); a negative count scans the kernel again.
struct InterfaceInfo;
ZP_EXPORT void setFixedNetworkInterfaces(const InterfaceInfo *list, int count);
// Number of interface scans so far, for tests that check nothing is cached.
ZP_EXPORT int networkInterfaceScanCount();

// Host names: from now on every resolution fails with the EAI_* code eaiCode; 0 makes
// them work again.
ZP_EXPORT void setHostNameResolutionFails(int eaiCode);
// Host names: name resolves to list[0..count-1] (count 0: no address) before any other
// rule; a negative count forgets the name, a null name forgets every fixed answer.
struct ResolvedAddress;
ZP_EXPORT void setFixedHostAddresses(const char *name, const ResolvedAddress *list, int count);
// Host names: from now on resolutions wait before answering; releasing lets n waiting
// or later ones go, a negative n all of them and ends the hold.
ZP_EXPORT void holdHostNameResolutions();
ZP_EXPORT void releaseHostNameResolutions(int n);
// Resolutions waiting in the hold now, and resolutions started so far.
ZP_EXPORT int heldHostNameResolutionCount();
ZP_EXPORT int hostNameResolutionCount();

// Sockets (socket.h): from now on the chosen call fails with error (0 makes it work
// again). Create fails the factories; Connect, Bind, Listen, Read, Write and Send end
// their operation with status Error and that errno.
enum SocketHookCall { SocketCreate, SocketConnect, SocketBind, SocketListen, SocketRead,
                      SocketWrite, SocketSend, SocketHookCallCount };
ZP_EXPORT void setSocketCallFails(SocketHookCall call, int error);
// Sockets: while held, operations that end (also by cancellation) wait instead of
// running their handlers; release ends them on the calling thread, in order.
ZP_EXPORT void setSocketCompletionsHeld(bool held);
ZP_EXPORT int heldSocketCompletions();
ZP_EXPORT void releaseSocketCompletions();
// Sensors: whether the device has a sensor of the kind (all present by default).
ZP_EXPORT void setSensorPresent(int kind, bool present);
// Sensors: from now on the call (a zp::SensorCall) fails with error; 0 makes it work
// again, and a negative call clears every failure.
ZP_EXPORT void setSensorCallFails(int call, int error);
// Sensors: queues a reading for the worker thread, which hands it to the kind's handlers:
// up to three values, the compass accuracy and a platform time stamp (100-ns units since
// 1601). Values of single-precision sensors are rounded to float.
ZP_EXPORT void injectSensorReading(int kind, const double *values, int count, long long dateTime,
                                   int accuracy = 0);
// Sensors: waits until every queued reading has been handed out.
ZP_EXPORT void flushSensorReadings();
// Sensors: handlers attached now, all kinds together.
ZP_EXPORT int attachedSensorHandlerCount();
// Geolocator: the status every geolocator reports (Ready at start).
enum class PositionStatus;
ZP_EXPORT void setGeolocatorStatus(PositionStatus status);
// Geolocator: from now on the named call fails with error (0 makes it work again);
// GeolocatorCall::Count clears every forced failure.
enum class GeolocatorCall {
    Activate, PutReportInterval, PutDesiredAccuracy, GetLocationStatus, AddPositionChanged,
    RemovePositionChanged, GetPosition, GetCoordinate, GetLatitude, GetLongitude, GetAccuracy,
    GetAltitude, GetAltitudeAccuracy, GetSpeed, Count
};
ZP_EXPORT void setGeolocatorCallFails(GeolocatorCall call, int error);
// Geolocator: one position as the platform reports it; the optional values carry a flag.
struct GeopositionData
{
    double latitude = 0, longitude = 0, accuracy = 0;
    bool hasAltitude = false;
    double altitude = 0;
    bool hasAltitudeAccuracy = false;
    double altitudeAccuracy = 0;
    bool hasSpeed = false;
    double speed = 0;
};
// Geolocator: runs every attached position handler with data on the platform worker
// thread and returns, after they ran, how many were called.
ZP_EXPORT int injectGeoposition(const GeopositionData &data);
// Geolocator: attached handlers, the last report interval and desired accuracy (-1 before
// any) set on any geolocator, and geolocators not yet released.
ZP_EXPORT int geolocatorHandlerCount();
ZP_EXPORT unsigned int geolocatorLastReportInterval();
ZP_EXPORT int geolocatorLastDesiredAccuracy();
ZP_EXPORT int liveGeolocatorCount();

} // namespace zp

#endif
