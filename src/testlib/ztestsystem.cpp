#include "testlib/ztestsystem.h"

#include "testlib/ztestsystem_p.h"

#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zcoreevent.h"
#include "corelib/time/zelapsedtimer.h"

#include <cerrno>
#include <ctime>

void ZTestPrivate::pauseBetweenPasses()
{
    timespec ts = { 0, 10 * 1000 * 1000 };
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &ts, &ts) == EINTR) {
    }
}

void ZTest::processEventsFor(int ms)
{
    Z_ASSERT(ZCoreApplication::instance());
    ZElapsedTimer timer;
    timer.start();
    do {
        ZCoreApplication::processEvents(ZEventLoop::ProcessAllEvents, ms);
        ZCoreApplication::sendPostedEvents(nullptr, ZEvent::DeferredDelete);
        ZTestPrivate::pauseBetweenPasses();
    } while (timer.elapsed() < ms);
}
