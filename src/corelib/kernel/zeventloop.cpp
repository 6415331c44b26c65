#include "corelib/kernel/zeventloop_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/kernel/zabstracteventdispatcher.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zcoreapplication_p.h"
#include "corelib/kernel/zcoreevent.h"
#include "corelib/kernel/zeventqueue_p.h"
#include "corelib/thread/zmutex.h"
#include "corelib/thread/zmutexpool.h"
#include "corelib/thread/zthread_p.h"
#include "corelib/time/zelapsedtimer.h"

#include <exception>

namespace {

// The application object while one exists.
ZObject *applicationObject()
{
    return ZEventQueue::application().object;
}

} // namespace

ZEventLoopPrivate::~ZEventLoopPrivate() {}

ZMutex *ZEventLoopPrivate::loopStackMutex(ZThreadData *data)
{
    return ZMutexPool::globalInstanceGet(data);
}

void ZEventLoopPrivate::processEventsFor(ZAbstractEventDispatcher *dispatcher,
                                         ZEventLoop::ProcessEventsFlags flags, int maxTime)
{
    ZElapsedTimer start;
    start.start();
    const ZEventLoop::ProcessEventsFlags noWait = flags & ~int(ZEventLoop::WaitForEvents);
    while (dispatcher->processEvents(noWait) && start.elapsed() <= maxTime) {
    }
}

ZEventLoop::ZEventLoop(ZObject *parent) : ZObject(*new ZEventLoopPrivate, parent)
{
    Z_D(ZEventLoop);
    if (!applicationObject()) {
        zWarning("ZEventLoop: Cannot be used without ZApplication");
        return;
    }
    ZThreadData *data = d->threadData;
    if (!data->hasDispatcher())
        ZThreadPrivate::createEventDispatcher(data);
}

ZEventLoop::~ZEventLoop() {}

bool ZEventLoop::processEvents(ProcessEventsFlags flags)
{
    Z_D(ZEventLoop);
    ZAbstractEventDispatcher *dispatcher = d->threadData->eventDispatcher.loadAcquire();
    return dispatcher && dispatcher->processEvents(flags);
}

void ZEventLoop::processEvents(ProcessEventsFlags flags, int maxTime)
{
    Z_D(ZEventLoop);
    ZAbstractEventDispatcher *dispatcher = d->threadData->eventDispatcher.loadAcquire();
    if (dispatcher)
        ZEventLoopPrivate::processEventsFor(dispatcher, flags, maxTime);
}

int ZEventLoop::exec(ProcessEventsFlags flags)
{
    Z_D(ZEventLoop);
    ZThreadData *data = d->threadData;
    ZMutexLocker locker(ZEventLoopPrivate::loopStackMutex(data));
    if (data->quitRequested)
        return -1;
    if (d->inExec) {
        zWarning("ZEventLoop::exec: instance %p has already called exec()", static_cast<void *>(this));
        return -1;
    }
    // Nothing could be processed and nothing could end the loop.
    if (!data->hasDispatcher())
        return -1;

    // Enters in its constructor and leaves in its destructor, also when an exception
    // from an event handler passes through.
    struct LoopReference
    {
        ZEventLoopPrivate *d;
        ZMutexLocker &locker;
        bool exceptionCaught = true;

        LoopReference(ZEventLoopPrivate *dd, ZMutexLocker &l) : d(dd), locker(l)
        {
            d->inExec = true;
            d->exitRequested.storeRelease(0);
            ++d->threadData->loopLevel;
            d->threadData->eventLoopStack.push_back(d->z_func());
            locker.unlock();
        }
        ~LoopReference()
        {
            if (exceptionCaught) {
                zWarning("Zo has caught an exception thrown from an event handler. Throwing\n"
                         "exceptions from an event handler is not supported in Zo. You must\n"
                         "reimplement ZApplication::notify() and catch all exceptions there.\n");
            }
            locker.relock();
            ZThreadData *data = d->threadData;
            ZEventLoop *top = data->eventLoopStack.empty() ? nullptr : data->eventLoopStack.back();
            data->eventLoopStack.pop_back();
            d->inExec = false;
            --data->loopLevel;
            Z_ASSERT_X(top == d->z_func(), "ZEventLoop::exec()", "internal error");
            Z_UNUSED(top);
        }
    };
    LoopReference ref(d, locker);

    // A quit request that came before this loop started does not end it.
    ZObject *app = applicationObject();
    if (app && ZObjectPrivate::get(app)->threadData == data)
        ZCoreApplication::removePostedEvents(app, ZEvent::Quit);

    while (!d->exitRequested.loadAcquire())
        processEvents(flags | WaitForEvents | InEventLoopExec);

    ref.exceptionCaught = false;
    return d->returnCode.loadAcquire();
}

void ZEventLoop::exit(int returnCode)
{
    Z_D(ZEventLoop);
    ZAbstractEventDispatcher *dispatcher = d->threadData->eventDispatcher.loadAcquire();
    if (!dispatcher)
        return;
    d->returnCode.storeRelease(returnCode);
    d->exitRequested.storeRelease(1);
    dispatcher->interrupt();
}

void ZEventLoop::quit()
{
    exit(0);
}

bool ZEventLoop::isRunning() const
{
    Z_D(const ZEventLoop);
    return !d->exitRequested.loadAcquire();
}

void ZEventLoop::wakeUp()
{
    Z_D(ZEventLoop);
    if (ZAbstractEventDispatcher *dispatcher = d->threadData->eventDispatcher.loadAcquire())
        dispatcher->wakeUp();
}

bool ZEventLoop::event(ZEvent *event)
{
    if (event->type() == ZEvent::Quit) {
        quit();
        return true;
    }
    return ZObject::event(event);
}

ZEventLoopLocker::ZEventLoopLocker()
    : p(new ZEventLoopLockRecord{ZObjectPrivate::get(ZCoreApplication::instance()),
                                 ZEventLoopLockRecord::Application})
{
    static_cast<ZCoreApplicationPrivate *>(p->target)->ref();
}

ZEventLoopLocker::ZEventLoopLocker(ZThread *thread)
    : p(new ZEventLoopLockRecord{ZThreadPrivate::get(thread), ZEventLoopLockRecord::Thread})
{
    static_cast<ZThreadPrivate *>(p->target)->quitLockCount.ref();
}

ZEventLoopLocker::ZEventLoopLocker(ZEventLoop *loop)
    : p(new ZEventLoopLockRecord{ZObjectPrivate::get(loop), ZEventLoopLockRecord::EventLoop})
{
    static_cast<ZEventLoopPrivate *>(p->target)->quitLockCount.ref();
}

ZEventLoopLocker::~ZEventLoopLocker()
{
    switch (p->kind) {
    case ZEventLoopLockRecord::EventLoop: {
        ZEventLoopPrivate *d = static_cast<ZEventLoopPrivate *>(p->target);
        if (!d->quitLockCount.deref() && d->inExec)
            ZCoreApplication::postEvent(d->z_ptr, new ZEvent(ZEvent::Quit), 0);
        break;
    }
    case ZEventLoopLockRecord::Thread: {
        ZThreadPrivate *d = static_cast<ZThreadPrivate *>(p->target);
        if (!d->quitLockCount.deref()) {
            bool running;
            {
                ZMutexLocker locker(&d->mutex);
                running = d->running;
            }
            if (running)
                ZCoreApplication::postEvent(d->z_ptr, new ZEvent(ZEvent::Quit), 0);
        }
        break;
    }
    case ZEventLoopLockRecord::Application:
        static_cast<ZCoreApplicationPrivate *>(p->target)->deref();
        break;
    }
    delete p;
}
