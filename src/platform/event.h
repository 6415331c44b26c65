#ifndef ZP_EVENT_H
#define ZP_EVENT_H

// Auto-reset and manual-reset events with timed waits, the waiting primitive
// under the mutex records and the wait-condition waiters.

#include "platform/zplatformglobal.h"

namespace zp {

struct Event;
typedef Event *EventHandle;

enum class EventReset { Auto, Manual };

enum class WaitResult { Signalled, TimedOut, Failed };

// Returns null when the event cannot be created (tests force this through testhooks_p.h).
ZP_EXPORT EventHandle createEvent(EventReset mode);
ZP_EXPORT void closeEvent(EventHandle event);

// Signal: an auto-reset event releases one waiter (or stays signalled until one
// comes); a manual-reset event stays signalled until reset.
ZP_EXPORT bool setEvent(EventHandle event);
ZP_EXPORT bool resetEvent(EventHandle event);

// msecs < 0 waits without limit; 0 only tests. A null event fails at once.
ZP_EXPORT WaitResult waitForEvent(EventHandle event, long long msecs);

} // namespace zp

#endif
