#ifndef ZP_PERFCOUNTER_H
#define ZP_PERFCOUNTER_H

// The platform's high-resolution performance counter and millisecond tick count, here over
// the monotonic clock. Tests can make the counter queries fail (testhooks_p.h).
#include "platform/zplatformglobal.h"

namespace zp {

// Counter ticks per second; false when the platform has no counter.
ZP_EXPORT bool queryPerformanceFrequency(long long *frequency);
// The current counter reading; false when it cannot be read.
ZP_EXPORT bool queryPerformanceCounter(long long *count);
// Milliseconds of the monotonic clock.
ZP_EXPORT unsigned long long getTickCount64();

} // namespace zp

#endif
