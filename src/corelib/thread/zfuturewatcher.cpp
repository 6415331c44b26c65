#include "corelib/thread/zfuturewatcher.h"
#include "corelib/thread/zfuturewatcher_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/kernel/zcoreevent.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/thread/zthread.h"

ZFutureWatcherBasePrivate::ZFutureWatcherBasePrivate()
    : pendingResultsReady(0), maximumPendingResultsReady(ZThread::idealThreadCount() * 2),
      resultAtConnected(0), finished(false)
{
}

ZFutureWatcherBasePrivate::~ZFutureWatcherBasePrivate()
{
    // Held call-outs of a future that was never disconnected with a successor.
    for (ZFutureCallOutEvent *e : pendingCallOutEvents)
        delete e;
}

void ZFutureWatcherBasePrivate::deliverCallOut(const ZFutureCallOutEvent &callOutEvent)
{
    Z_Z(ZFutureWatcherBase);

    if (callOutEvent.callOutType == ZFutureCallOutEvent::ResultsReady) {
        if (pendingResultsReady.fetchAndAddOrdered(1) >= maximumPendingResultsReady)
            ZFutureInterfaceRecord::get(z->watchedInterface())->internal_setThrottled(true);
    }

    ZCoreApplication::postEvent(z, callOutEvent.clone());
}

void ZFutureWatcherBasePrivate::callOutsDetached()
{
    Z_Z(ZFutureWatcherBase);
    ZCoreApplication::removePostedEvents(z, ZEvent::FutureCallOut);
}

void ZFutureWatcherBasePrivate::sendCallOutEvent(ZFutureCallOutEvent *event)
{
    Z_Z(ZFutureWatcherBase);

    switch (event->callOutType) {
    case ZFutureCallOutEvent::Started:
        z->started();
        break;
    case ZFutureCallOutEvent::Finished:
        finished = true;
        z->finished();
        break;
    case ZFutureCallOutEvent::Canceled:
        pendingResultsReady.store(0);
        z->canceled();
        break;
    case ZFutureCallOutEvent::Paused:
        if (z->watchedInterface().isCanceled())
            break;
        z->paused();
        break;
    case ZFutureCallOutEvent::Resumed:
        if (z->watchedInterface().isCanceled())
            break;
        z->resumed();
        break;
    case ZFutureCallOutEvent::ResultsReady: {
        if (z->watchedInterface().isCanceled())
            break;
        if (pendingResultsReady.fetchAndAddOrdered(-1) <= maximumPendingResultsReady)
            z->watchedInterface().setThrottled(false);

        const int beginIndex = event->index1;
        const int endIndex = event->index2;
        z->resultsReadyAt(beginIndex, endIndex);
        if (resultAtConnected.load() <= 0)
            break;
        for (int i = beginIndex; i < endIndex; ++i)
            z->resultReadyAt(i);
        break;
    }
    case ZFutureCallOutEvent::Progress:
        if (z->watchedInterface().isCanceled())
            break;
        z->progressValueChanged(event->index1);
        if (!event->text.isNull())
            z->progressTextChanged(event->text);
        break;
    case ZFutureCallOutEvent::ProgressRange:
        z->progressRangeChanged(event->index1, event->index2);
        break;
    default:
        break;
    }
}

ZFutureWatcherBase::ZFutureWatcherBase(ZObject *parent)
    : ZObject(*new ZFutureWatcherBasePrivate, parent)
{
}

ZFutureWatcherBase::~ZFutureWatcherBase() = default;

bool ZFutureWatcherBase::event(ZEvent *event)
{
    Z_D(ZFutureWatcherBase);
    if (event->type() != ZEvent::FutureCallOut)
        return ZObject::event(event);

    ZFutureCallOutEvent *callOutEvent = static_cast<ZFutureCallOutEvent *>(event);

    // Everything waits while paused, the paused call-out itself included.
    if (watchedInterface().isPaused()) {
        d->pendingCallOutEvents.append(callOutEvent->clone());
        return true;
    }

    if (callOutEvent->callOutType == ZFutureCallOutEvent::Resumed
        && !d->pendingCallOutEvents.isEmpty()) {
        d->sendCallOutEvent(callOutEvent);
        // A slot may disconnect (and so clear the list) while we walk it: take it over first.
        const ZList<ZFutureCallOutEvent *> held = d->pendingCallOutEvents;
        d->pendingCallOutEvents.clear();
        for (ZFutureCallOutEvent *e : held)
            d->sendCallOutEvent(e);
        for (ZFutureCallOutEvent *e : held)
            delete e;
    } else {
        d->sendCallOutEvent(callOutEvent);
    }
    return true;
}

void ZFutureWatcherBase::cancel() { watchedInterface().cancel(); }
void ZFutureWatcherBase::setPaused(bool paused) { watchedInterface().setPaused(paused); }
void ZFutureWatcherBase::pause() { setPaused(true); }
void ZFutureWatcherBase::resume() { setPaused(false); }
void ZFutureWatcherBase::togglePaused() { watchedInterface().togglePaused(); }

int ZFutureWatcherBase::progressValue() const { return watchedInterface().progressValue(); }
int ZFutureWatcherBase::progressMinimum() const { return watchedInterface().progressMinimum(); }
int ZFutureWatcherBase::progressMaximum() const { return watchedInterface().progressMaximum(); }
ZString ZFutureWatcherBase::progressText() const { return watchedInterface().progressText(); }
bool ZFutureWatcherBase::isStarted() const { return watchedInterface().isStarted(); }
bool ZFutureWatcherBase::isRunning() const { return watchedInterface().isRunning(); }
bool ZFutureWatcherBase::isCanceled() const { return watchedInterface().isCanceled(); }
bool ZFutureWatcherBase::isPaused() const { return watchedInterface().isPaused(); }

bool ZFutureWatcherBase::isFinished() const
{
    Z_D(const ZFutureWatcherBase);
    return d->finished;
}

void ZFutureWatcherBase::waitForFinished()
{
    watchedInterface().waitForFinished();
}

void ZFutureWatcherBase::setPendingResultsLimit(int limit)
{
    Z_D(ZFutureWatcherBase);
    d->maximumPendingResultsReady = limit;
}

void ZFutureWatcherBase::connectNotify(const ZMetaMethod &signal)
{
    Z_D(ZFutureWatcherBase);
    const int offset = staticMetaObject.methodOffset();
    if (signal == staticMetaObject.method(offset + 5)) // resultReadyAt
        d->resultAtConnected.ref();
    if (signal == staticMetaObject.method(offset + 1) && watchedInterface().isRunning()) // finished
        zWarning("ZFutureWatcher::connect: connecting after calling setFuture() is likely to produce race");
}

void ZFutureWatcherBase::disconnectNotify(const ZMetaMethod &signal)
{
    Z_D(ZFutureWatcherBase);
    if (signal == staticMetaObject.method(staticMetaObject.methodOffset() + 5)) // resultReadyAt
        d->resultAtConnected.deref();
}

void ZFutureWatcherBase::connectOutputInterface()
{
    Z_D(ZFutureWatcherBase);
    ZFutureInterfaceRecord::get(watchedInterface())->connectOutputInterface(d);
}

void ZFutureWatcherBase::disconnectOutputInterface(bool pendingAssignment)
{
    Z_D(ZFutureWatcherBase);
    if (pendingAssignment) {
        d->pendingResultsReady.store(0);
        for (ZFutureCallOutEvent *e : d->pendingCallOutEvents)
            delete e;
        d->pendingCallOutEvents.clear();
        d->finished = false;
    }
    ZFutureInterfaceRecord::get(watchedInterface())->disconnectOutputInterface(d);
}
