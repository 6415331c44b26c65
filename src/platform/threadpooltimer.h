#ifndef ZP_THREADPOOLTIMER_H
#define ZP_THREADPOOLTIMER_H

// Periodic timers whose callbacks run on one shared worker thread.

#include "platform/zplatformglobal.h"

#include <functional>

namespace zp {

struct TimerFactory;
struct ThreadPoolTimer;

// The callback receives its own timer (an identity to look up) on the worker thread.
typedef std::function<void(ThreadPoolTimer *)> TimerElapsedHandler;

// Returns 0 and the factory (it lives as long as the process), or an errno value
// when it cannot be obtained (tests force this through testhooks_p.h).
ZP_EXPORT int getTimerFactory(TimerFactory **factory);

// Starts a timer that calls handler every period (in 100-ns units, > 0), the
// first time one period from now. Returns 0 and the timer, or an errno value
// (also left in errno): EINVAL for bad arguments, or a failure forced by a test.
ZP_EXPORT int createPeriodicTimer(TimerFactory *factory, TimerElapsedHandler handler,
                                  long long period100ns, ThreadPoolTimer **timer);

// Stops the timer. Once this returns no call of its handler runs, except the one
// that called cancel itself, which finishes normally. Cancelling twice is harmless.
ZP_EXPORT void cancelTimer(ThreadPoolTimer *timer);

// Cancels and frees the timer; from inside its own handler the freeing waits until
// the handler returns. Null is ignored.
ZP_EXPORT void releaseTimer(ThreadPoolTimer *timer);

} // namespace zp

#endif
