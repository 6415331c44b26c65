#ifndef ZP_LOCALTIME_P_H
#define ZP_LOCALTIME_P_H

// Test hooks of the local-time stand-in. Only the stand-in and the tests include this.
#include "platform/zplatformglobal.h"
#include "platform/localtime.h"

namespace zp {

// From now on makeTime (or localTime, zoneName) fails; false makes it work again.
ZP_EXPORT void setMakeTimeFails(bool fails);
ZP_EXPORT void setLocalTimeFails(bool fails);
ZP_EXPORT void setZoneNameFails(bool fails);

// Replaces the answer of makeTime: the hook gets the caller's broken-down time, may change
// it, and returns the seconds (-1 for failure). Null restores the C run-time.
typedef long long (*MakeTimeHook)(BrokenDownTime *tm);
ZP_EXPORT MakeTimeHook setMakeTimeHook(MakeTimeHook hook);

// Rereads TZ after a test changed it in the process environment.
ZP_EXPORT void reloadTimeZone();

} // namespace zp

#endif
