#ifndef ZTESTSYSTEM_H
#define ZTESTSYSTEM_H

// Waits that keep the application's events flowing.

#include "testlib/ztest_global.h"

namespace ZTest {

// Processes events of every kind and deferred deletions for ms milliseconds, sleeping
// 10 ms between passes; at least one pass. Needs an application object.
Z_TESTLIB_EXPORT void processEventsFor(int ms);

} // namespace ZTest

#endif // ZTESTSYSTEM_H
