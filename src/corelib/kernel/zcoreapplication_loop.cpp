#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zcoreapplication_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/kernel/zabstracteventdispatcher.h"
#include "corelib/kernel/zeventdispatcher_winrt.h"
#include "corelib/kernel/zeventloop_p.h"
#include "corelib/kernel/zeventqueue_p.h"
#include "corelib/thread/zthread_p.h"

void ZCoreApplicationPrivate::createEventDispatcher()
{
    Z_Z(ZCoreApplication);
    eventDispatcher = new ZEventDispatcherWinRT(z);
}

int ZCoreApplication::exec()
{
    if (!ZCoreApplicationPrivate::checkInstance("exec"))
        return -1;
    ZThreadData *threadData = self->d_func()->threadData;
    if (threadData != ZThreadData::current()) {
        zWarning("%s::exec: Must be called from the main thread", self->metaObject()->className());
        return -1;
    }
    if (!threadData->eventLoopStack.empty()) {
        zWarning("ZCoreApplication::exec: The event loop is already running");
        return -1;
    }

    threadData->quitRequested = false;
    ZEventLoop eventLoop;
    self->d_func()->inExec = true;
    self->d_func()->aboutToQuitEmitted = false;
    const int returnCode = eventLoop.exec();
    threadData->quitRequested = false;

    if (self) {
        self->d_func()->inExec = false;
        if (!self->d_func()->aboutToQuitEmitted) {
            self->d_func()->aboutToQuitEmitted = true;
            self->aboutToQuit(ZPrivateSignal());
        }
        // Deletions requested while the loop ran at level 0 or above.
        sendPostedEvents(nullptr, ZEvent::DeferredDelete);
    }
    return returnCode;
}

void ZCoreApplication::exit(int returnCode)
{
    if (!self)
        return;
    ZThreadData *data = self->d_func()->threadData;
    data->quitRequested = true;
    // Outermost first: each loop returns as control unwinds through it.
    for (ZEventLoop *loop : data->eventLoopStack)
        loop->exit(returnCode);
}

void ZCoreApplication::quit()
{
    exit(0);
}

void ZCoreApplication::processEvents(ZEventLoop::ProcessEventsFlags flags)
{
    ZThreadData *data = ZThreadData::current();
    if (ZAbstractEventDispatcher *dispatcher = data->eventDispatcher.loadAcquire())
        dispatcher->processEvents(flags);
}

void ZCoreApplication::processEvents(ZEventLoop::ProcessEventsFlags flags, int maxtime)
{
    ZThreadData *data = ZThreadData::current();
    if (ZAbstractEventDispatcher *dispatcher = data->eventDispatcher.loadAcquire())
        ZEventLoopPrivate::processEventsFor(dispatcher, flags, maxtime);
}
