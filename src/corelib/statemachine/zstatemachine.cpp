// The machine's run loop.
//
// 1. Run states: not running -> Starting (start, a queued "_z_start") -> Running (the initial
//    entry) -> not running (the final configuration, or a stop seen by a processing run).
// 2. One processing run (_z_process) drains the queues cycle by cycle: eventless transitions
//    first, then one internal event, then (when that enabled nothing) one external event;
//    at most one microstep per cycle.
// 3. `processing` guards against nested runs; `processingScheduled` makes many requests cost
//    one queued call. Both, the run state and the stop request are atomics because
//    postEvent and the delayed-event calls read them from other threads.

#include "corelib/statemachine/zstatemachine.h"
#include "corelib/statemachine/zstatemachine_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/statemachine/zabstracttransition.h"
#include "corelib/statemachine/zgotostatetransition_p.h"
#include "corelib/thread/zmutex.h"
#include "corelib/thread/zthread.h"

ZStateMachinePrivate::ZStateMachinePrivate()
    : state(NotRunning),
      processing(false),
      processingScheduled(false),
      stop(false),
      stopProcessingReason(EventQueueEmpty),
      error(ZStateMachine::NoError),
      globalRestorePolicy(ZState::DontRestoreProperties),
      animated(true),
      signalEventGenerator(nullptr)
{
    isMachine = true;
}

static void deleteEvents(const ZList<ZEvent *> &events)
{
    for (ZEvent *e : events)
        delete e;
}

ZStateMachinePrivate::~ZStateMachinePrivate()
{
    deleteEvents(internalEventQueue);
    deleteEvents(externalEventQueue);
}

void ZStateMachinePrivate::emitStarted()
{
    Z_Z(ZStateMachine);
    z->started(ZStateMachine::ZPrivateSignal());
}

void ZStateMachinePrivate::emitStopped()
{
    Z_Z(ZStateMachine);
    z->stopped(ZStateMachine::ZPrivateSignal());
}

void ZStateMachinePrivate::postInternalEvent(ZEvent *e)
{
    ZMutexLocker locker(&internalEventMutex);
    internalEventQueue.append(e);
}

void ZStateMachinePrivate::postExternalEvent(ZEvent *e)
{
    ZMutexLocker locker(&externalEventMutex);
    externalEventQueue.append(e);
}

ZEvent *ZStateMachinePrivate::dequeueInternalEvent()
{
    ZMutexLocker locker(&internalEventMutex);
    if (internalEventQueue.isEmpty())
        return nullptr;
    return internalEventQueue.takeFirst();
}

ZEvent *ZStateMachinePrivate::dequeueExternalEvent()
{
    ZMutexLocker locker(&externalEventMutex);
    if (externalEventQueue.isEmpty())
        return nullptr;
    return externalEventQueue.takeFirst();
}

bool ZStateMachinePrivate::isInternalEventQueueEmpty()
{
    ZMutexLocker locker(&internalEventMutex);
    return internalEventQueue.isEmpty();
}

bool ZStateMachinePrivate::isExternalEventQueueEmpty()
{
    ZMutexLocker locker(&externalEventMutex);
    return externalEventQueue.isEmpty();
}

// Takes the events out under the lock and deletes them outside it: an event's destructor
// is user code.
static void clearQueue(ZMutex &mutex, ZList<ZEvent *> &queue)
{
    ZList<ZEvent *> events;
    {
        ZMutexLocker locker(&mutex);
        events.swap(queue);
    }
    deleteEvents(events);
}

void ZStateMachinePrivate::_z_start()
{
    Z_ASSERT(state == Starting);
    configuration.clear();
    clearQueue(internalEventMutex, internalEventQueue);
    clearQueue(externalEventMutex, externalEventQueue);
    clearHistory();

    registerMultiThreadedSignalTransitions();

    // Signals raised during the initial entry only queue their events: the run below
    // takes them.
    processingScheduled = true;
    state = Running;

    ZAbstractTransition *initialTransition = createInitialTransition();
    ZEvent nullEvent(ZEvent::None);
    ZList<ZAbstractTransition *> transitions;
    transitions.append(initialTransition);

    executeTransitionContent(&nullEvent, transitions);
    const ZList<ZAbstractState *> exitedStates;
    ZSet<ZAbstractState *> statesForDefaultEntry;
    const ZList<ZAbstractState *> enteredStates = computeStatesToEnter(transitions, statesForDefaultEntry);
    ZHash<RestorableKey, ZVariant> pendingRestorables;
    ZHash<ZAbstractState *, ZList<ZPropertyAssignment>> assignmentsForEnteredStates =
        computePropertyAssignments(enteredStates, pendingRestorables);
    const ZList<ZAbstractAnimation *> selectedAnimations = selectAnimations(transitions);
    stopProcessingReason = EventQueueEmpty;
    enterStates(&nullEvent, exitedStates, enteredStates, statesForDefaultEntry, assignmentsForEnteredStates,
                selectedAnimations);
    delete initialTransition;

    emitStarted();

    if (stopProcessingReason == Finished) {
        // The initial configuration is already final.
        processingScheduled = false;
        state = NotRunning;
        cancelAllDelayedEvents();
        unregisterAllTransitions();
        emitFinished();
    } else {
        _z_process();
    }
}

void ZStateMachinePrivate::_z_process()
{
    Z_Z(ZStateMachine);
    // A queued run that finds one under way (its caller spins a local event loop inside a
    // transition) leaves the queues to it.
    if (processing || state != Running) {
        processingScheduled = false;
        return;
    }
    processing = true;
    processingScheduled = false;
    while (processing) {
        if (stop) {
            processing = false;
            break;
        }
        ZSet<ZAbstractTransition *> enabledTransitions;
        ZEvent *e = new ZEvent(ZEvent::None);
        enabledTransitions = selectTransitions(e);
        if (enabledTransitions.isEmpty()) {
            delete e;
            e = nullptr;
        }
        if (enabledTransitions.isEmpty()) {
            e = dequeueInternalEvent();
            if (e) {
                enabledTransitions = selectTransitions(e);
                if (enabledTransitions.isEmpty()) {
                    delete e;
                    e = nullptr;
                }
            }
        }
        if (enabledTransitions.isEmpty()) {
            e = dequeueExternalEvent();
            if (e) {
                enabledTransitions = selectTransitions(e);
                if (enabledTransitions.isEmpty()) {
                    delete e;
                    e = nullptr;
                }
            } else if (isInternalEventQueueEmpty()) {
                processing = false;
                stopProcessingReason = EventQueueEmpty;
            }
        }
        if (!enabledTransitions.isEmpty()) {
            z->beginMicrostep(e);
            microstep(e, enabledTransitions.values());
            z->endMicrostep(e);
        }
        delete e;
    }
    if (stop) {
        stop = false;
        stopProcessingReason = Stopped;
    }

    switch (stopProcessingReason) {
    case EventQueueEmpty:
        // An event posted from another thread while `processing` was still set found no
        // run to schedule; schedule it now.
        if (!isInternalEventQueueEmpty() || !isExternalEventQueueEmpty())
            processEvents(QueuedProcessing);
        break;
    case Finished:
        state = NotRunning;
        cancelAllDelayedEvents();
        unregisterAllTransitions();
        emitFinished();
        break;
    case Stopped:
        state = NotRunning;
        cancelAllDelayedEvents();
        unregisterAllTransitions();
        emitStopped();
        break;
    }
}

void ZStateMachinePrivate::processEvents(EventProcessingMode processingMode)
{
    Z_Z(ZStateMachine);
    if (state != Running || processing)
        return;
    if (processingMode != DirectProcessing && processingMode != QueuedProcessing)
        return;
    // Threads race for one scheduled run; the winner starts it.
    bool expected = false;
    if (!processingScheduled.compare_exchange_strong(expected, true))
        return;
    if (processingMode == DirectProcessing && ZThread::currentThread() == z->thread()) {
        _z_process();
        return;
    }
    ZMetaObject::invokeMethod(z, "_z_process", Zo::QueuedConnection);
}

void ZStateMachinePrivate::goToState(ZAbstractState *targetState)
{
    if (!targetState) {
        zWarning("ZStateMachine::goToState(): cannot go to null state");
        return;
    }
    if (configuration.contains(targetState))
        return;

    Z_ASSERT(state == Running);
    ZState *sourceState = nullptr;
    for (ZAbstractState *s : configuration) {
        sourceState = toStandardState(s);
        if (sourceState)
            break;
    }
    Z_ASSERT(sourceState != nullptr);

    // Repeated calls before the next run reuse one transition.
    auto *trans = sourceState->findChild<_ZStateMachine_Internal::GoToStateTransition *>();
    if (!trans) {
        trans = new _ZStateMachine_Internal::GoToStateTransition(targetState);
        sourceState->addTransition(trans);
    } else {
        trans->setTargetState(targetState);
    }
    processEvents(QueuedProcessing);
}

ZStateMachine::ZStateMachine(ZObject *parent)
    : ZState(*new ZStateMachinePrivate, nullptr)
{
    // The object parent is set once the machine is complete.
    setParent(parent);
}

ZStateMachine::ZStateMachine(ZState::ChildMode childMode, ZObject *parent)
    : ZState(*new ZStateMachinePrivate, nullptr)
{
    setChildMode(childMode);
    setParent(parent);
}

ZStateMachine::ZStateMachine(ZStateMachinePrivate &dd, ZObject *parent)
    : ZState(dd, nullptr)
{
    setParent(parent);
}

ZStateMachine::~ZStateMachine() {}

ZStateMachine::Error ZStateMachine::error() const
{
    Z_D(const ZStateMachine);
    return d->error;
}

ZString ZStateMachine::errorString() const
{
    Z_D(const ZStateMachine);
    return d->errorString;
}

void ZStateMachine::clearError()
{
    Z_D(ZStateMachine);
    d->errorString.clear();
    d->error = NoError;
}

void ZStateMachine::addState(ZAbstractState *state)
{
    if (!state) {
        zWarning("ZStateMachine::addState: cannot add null state");
        return;
    }
    if (state->machine() == this) {
        zWarning("ZStateMachine::addState: state has already been added to this machine");
        return;
    }
    state->setParent(this);
}

void ZStateMachine::removeState(ZAbstractState *state)
{
    if (!state) {
        zWarning("ZStateMachine::removeState: cannot remove null state");
        return;
    }
    ZStateMachine *machine = state->machine();
    if (machine != this) {
        zWarning("ZStateMachine::removeState: state %p's machine (%p) is different from this machine (%p)",
                 static_cast<void *>(state), static_cast<void *>(machine), static_cast<void *>(this));
        return;
    }
    state->setParent(nullptr);
}

bool ZStateMachine::isRunning() const
{
    Z_D(const ZStateMachine);
    return d->state == ZStateMachinePrivate::Running;
}

void ZStateMachine::start()
{
    Z_D(ZStateMachine);
    if (childMode() == ZState::ExclusiveStates && initialState() == nullptr) {
        zWarning("ZStateMachine::start: No initial state set for machine. Refusing to start.");
        return;
    }
    switch (d->state.load()) {
    case ZStateMachinePrivate::NotRunning:
        d->state = ZStateMachinePrivate::Starting;
        ZMetaObject::invokeMethod(this, "_z_start", Zo::QueuedConnection);
        break;
    case ZStateMachinePrivate::Starting:
        break;
    case ZStateMachinePrivate::Running:
        zWarning("ZStateMachine::start(): already running");
        break;
    }
}

void ZStateMachine::stop()
{
    Z_D(ZStateMachine);
    switch (d->state.load()) {
    case ZStateMachinePrivate::NotRunning:
        break;
    case ZStateMachinePrivate::Starting:
        // Seen by the first cycle of the run that follows the start.
        d->stop = true;
        break;
    case ZStateMachinePrivate::Running:
        d->stop = true;
        d->processEvents(ZStateMachinePrivate::QueuedProcessing);
        break;
    }
}

void ZStateMachine::postEvent(ZEvent *event, EventPriority priority)
{
    Z_D(ZStateMachine);
    if (d->state != ZStateMachinePrivate::Running) {
        zWarning("ZStateMachine::postEvent: cannot post event when the state machine is not running");
        return;
    }
    if (!event) {
        zWarning("ZStateMachine::postEvent: cannot post null event");
        return;
    }
    switch (priority) {
    case NormalPriority:
        d->postExternalEvent(event);
        break;
    case HighPriority:
        d->postInternalEvent(event);
        break;
    }
    // Never processed inside postEvent.
    d->processEvents(ZStateMachinePrivate::QueuedProcessing);
}

ZSet<ZAbstractState *> ZStateMachine::configuration() const
{
    Z_D(const ZStateMachine);
    return d->configuration;
}

bool ZStateMachine::event(ZEvent *e)
{
    Z_D(ZStateMachine);
    if (e->type() == ZEvent::Timer) {
        // A halted machine swallows every timer event.
        if (d->state != ZStateMachinePrivate::Running)
            return true;
        if (d->deliverDelayedEvent(static_cast<ZTimerEvent *>(e)->timerId()))
            return true;
    }
    return ZState::event(e);
}

bool ZStateMachine::eventFilter(ZObject *watched, ZEvent *event)
{
    Z_D(ZStateMachine);
    d->handleFilteredEvent(watched, event);
    return false;
}

void ZStateMachine::onEntry(ZEvent *event)
{
    start();
    ZState::onEntry(event);
}

void ZStateMachine::onExit(ZEvent *event)
{
    stop();
    ZState::onExit(event);
}

void ZStateMachine::beginSelectTransitions(ZEvent *) {}

void ZStateMachine::endSelectTransitions(ZEvent *) {}

void ZStateMachine::beginMicrostep(ZEvent *) {}

void ZStateMachine::endMicrostep(ZEvent *) {}

void ZStateMachine::_z_start()
{
    d_func()->_z_start();
}

void ZStateMachine::_z_process()
{
    d_func()->_z_process();
}

void ZStateMachine::_z_animationFinished()
{
    d_func()->_z_animationFinished();
}

void ZStateMachine::_z_startDelayedEventTimer(int id, int delay)
{
    d_func()->_z_startDelayedEventTimer(id, delay);
}

void ZStateMachine::_z_killDelayedEventTimer(int id, int timerId)
{
    d_func()->_z_killDelayedEventTimer(id, timerId);
}
