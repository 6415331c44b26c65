#include "testlib/ztestsystem.h"

#include "testlib/ztestcase.h"

#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zcoreevent.h"
#include "corelib/time/zelapsedtimer.h"

void ZTest::processEventsFor(int ms)
{
    Z_ASSERT(ZCoreApplication::instance());
    ZElapsedTimer timer;
    timer.start();
    do {
        ZCoreApplication::processEvents(ZEventLoop::ProcessAllEvents, ms);
        ZCoreApplication::sendPostedEvents(nullptr, ZEvent::DeferredDelete);
        ZTest::zSleep(10);
    } while (timer.elapsed() < ms);
}
