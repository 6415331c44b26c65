#ifndef ZP_GEOLOCATOR_H
#define ZP_GEOLOCATOR_H

// The platform geolocator: report interval, desired accuracy, location status and a
// position-changed event. Positions come from the test hooks (testhooks_p.h) and are
// delivered on one platform worker thread. Every call returns 0 or an errno value.

#include "platform/zplatformglobal.h"

#include <functional>

namespace zp {

struct Geolocator;
struct Geoposition;
struct Geocoordinate;
struct PositionChangedEventArgs;

enum class PositionAccuracy { Default = 0, High = 1 };
enum class PositionStatus { Ready = 0, Initializing = 1, NoData = 2, Disabled = 3, NotInitialized = 4, NotAvailable = 5 };

// The handler returns a result code to the platform (0 for success).
typedef std::function<int(Geolocator *, PositionChangedEventArgs *)> PositionChangedHandler;

ZP_EXPORT int activateGeolocator(Geolocator **locator);
ZP_EXPORT void releaseGeolocator(Geolocator *locator);

ZP_EXPORT int geolocatorPutReportInterval(Geolocator *locator, unsigned int milliseconds);
ZP_EXPORT int geolocatorPutDesiredAccuracy(Geolocator *locator, PositionAccuracy accuracy);
ZP_EXPORT int geolocatorGetLocationStatus(Geolocator *locator, PositionStatus *status);
// Fills token (never 0) on success.
ZP_EXPORT int geolocatorAddPositionChanged(Geolocator *locator, PositionChangedHandler handler, long long *token);
// Once this returns no call of the handler runs any more, except one from inside the
// handler itself, which finishes.
ZP_EXPORT int geolocatorRemovePositionChanged(Geolocator *locator, long long token);

// Inside the handler only: the objects live until the handler returns.
ZP_EXPORT int positionChangedGetPosition(PositionChangedEventArgs *args, Geoposition **position);
ZP_EXPORT int geopositionGetCoordinate(Geoposition *position, Geocoordinate **coordinate);
ZP_EXPORT int geocoordinateGetLatitude(Geocoordinate *coordinate, double *value);
ZP_EXPORT int geocoordinateGetLongitude(Geocoordinate *coordinate, double *value);
ZP_EXPORT int geocoordinateGetAccuracy(Geocoordinate *coordinate, double *value);
// Optional values: *hasValue false when the platform has none.
ZP_EXPORT int geocoordinateGetAltitude(Geocoordinate *coordinate, bool *hasValue, double *value);
ZP_EXPORT int geocoordinateGetAltitudeAccuracy(Geocoordinate *coordinate, bool *hasValue, double *value);
ZP_EXPORT int geocoordinateGetSpeed(Geocoordinate *coordinate, bool *hasValue, double *value);

} // namespace zp

#endif
