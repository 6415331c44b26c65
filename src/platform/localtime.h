#ifndef ZP_LOCALTIME_H
#define ZP_LOCALTIME_H

// The C run-time's local-time services and the wall clock, here over mktime, localtime_r
// and the process's TZ. Tests can make the conversions fail or substitute the answer of
// the local-time construction (localtime_p.h).
#include "platform/zplatformglobal.h"

namespace zp {

// The C broken-down time: month 0..11, year since 1900, isdst > 0 daylight, 0 standard,
// < 0 unknown (as a hint on input).
struct BrokenDownTime
{
    int sec, min, hour, mday, mon, year, wday, yday, isdst;
};

// Local broken-down time to seconds since the epoch, normalising tm in place. Returns -1
// on failure (a genuine -1 second is reported as failure as well, as the platform does).
ZP_EXPORT long long makeTime(BrokenDownTime *tm);
// Seconds since the epoch to the local broken-down time; false when it cannot be converted.
ZP_EXPORT bool localTime(long long secs, BrokenDownTime *tm);
// Seconds to add to local standard time to obtain UTC (positive west of Greenwich).
ZP_EXPORT bool zoneOffset(long *seconds);
// The zone's name, index 0 standard and 1 daylight, zero-terminated into buf.
ZP_EXPORT bool zoneName(int index, char *buf, unsigned long size);

// The wall clock, local and UTC.
struct SystemTime
{
    int year, month, day, hour, minute, second, milliseconds;
};
ZP_EXPORT void getLocalTime(SystemTime *st);
ZP_EXPORT void getSystemTime(SystemTime *st);

} // namespace zp

#endif
