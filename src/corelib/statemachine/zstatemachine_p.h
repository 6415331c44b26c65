#ifndef ZSTATEMACHINE_P_H
#define ZSTATEMACHINE_P_H

// Private data of ZStateMachine: the run loop, the engine, property restoring, transition
// animations, signal and event transition registration and delayed events.
//
// Threads: everything runs on the machine's thread except postEvent, postDelayedEvent and
// cancelDelayedEvent. These read the run state and the scheduling flags without a lock,
// hence the atomics; each queue and the delayed-event table have their own non-recursive
// mutex, never held together and never held while user code (transitions, entry and exit,
// hooks) runs.

#include "corelib/statemachine/zstatemachine.h"
#include "corelib/statemachine/zstate_p.h"
#include "corelib/statemachine/zpropertyassignment_p.h"

#include "corelib/kernel/zcoreevent.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/thread/zmutex.h"
#include "corelib/tools/zfreelist_p.h"
#include "corelib/tools/zhash.h"
#include "corelib/tools/zlist.h"
#include "corelib/tools/zpointer.h"
#include "corelib/tools/zset.h"
#include "corelib/tools/zvector.h"

#include <atomic>

class ZAbstractAnimation;
class ZAbstractState;
class ZAbstractTransition;
class ZEventTransition;
class ZFinalState;
class ZHistoryState;
class ZSignalEventGenerator;
class ZSignalTransition;
class ZState;

class Z_CORE_EXPORT ZStateMachinePrivate : public ZStatePrivate
{
    Z_DECLARE_PUBLIC(ZStateMachine)

public:
    enum State { NotRunning = 0, Starting = 1, Running = 2 };
    enum EventProcessingMode { DirectProcessing = 0, QueuedProcessing = 1 };
    enum StopProcessingReason { EventQueueEmpty = 0, Finished = 1, Stopped = 2 };

    ZStateMachinePrivate();
    ~ZStateMachinePrivate() override;

    static ZStateMachinePrivate *get(ZStateMachine *machine)
    {
        return machine ? machine->d_func() : nullptr;
    }

    // Run loop.
    void _z_start();
    void _z_process();
    void processEvents(EventProcessingMode processingMode);
    void postInternalEvent(ZEvent *e);
    void postExternalEvent(ZEvent *e);
    ZEvent *dequeueInternalEvent();
    ZEvent *dequeueExternalEvent();
    bool isInternalEventQueueEmpty();
    bool isExternalEventQueueEmpty();
    void goToState(ZAbstractState *targetState);
    void emitStarted();
    void emitStopped();

    // --- property assignments and animations ---
    // Saved property values per state, under RestoreProperties only.
    ZHash<ZAbstractState *, ZHash<RestorableKey, ZVariant>> registeredRestorablesForState;

    bool hasRestorable(ZAbstractState *state, ZObject *object, const ZByteArray &propertyName) const;
    ZVariant savedValueForRestorable(const ZList<ZAbstractState *> &exitedStates_sorted,
                                     ZObject *object, const ZByteArray &propertyName);
    void registerRestorable(ZAbstractState *state, ZObject *object, const ZByteArray &propertyName,
                            const ZVariant &value);
    void unregisterRestorables(const ZList<ZAbstractState *> &states, ZObject *object,
                               const ZByteArray &propertyName);
    ZList<ZPropertyAssignment> restorablesToPropertyList(const ZHash<RestorableKey, ZVariant> &restorables) const;
    ZHash<RestorableKey, ZVariant> computePendingRestorables(const ZList<ZAbstractState *> &statesToExit_sorted) const;
    ZHash<ZAbstractState *, ZList<ZPropertyAssignment>> computePropertyAssignments(
        const ZList<ZAbstractState *> &statesToEnter_sorted,
        ZHash<RestorableKey, ZVariant> &pendingRestorables) const;
    // Entry of one state: saves restorable values, then writes the assignments left to it.
    void applyPropertyAssignments(ZAbstractState *state, const ZList<ZAbstractState *> &exitedStates_sorted,
                                  const ZList<ZPropertyAssignment> &assignments);
    // --- end of property assignments and animations ---

    // Run state and scheduling flags; read by postEvent and the delayed-event calls from
    // any thread.
    std::atomic<State> state;
    std::atomic<bool> processing;
    std::atomic<bool> processingScheduled;
    std::atomic<bool> stop;
    StopProcessingReason stopProcessingReason;
    ZSet<ZAbstractState *> configuration;
    ZList<ZEvent *> internalEventQueue;
    ZList<ZEvent *> externalEventQueue;
    ZMutex internalEventMutex;
    ZMutex externalEventMutex;

    // --- engine ---
    ZStateMachine::Error error = ZStateMachine::NoError;
    ZState::RestorePolicy globalRestorePolicy = ZState::DontRestoreProperties;
    ZString errorString;
    // Filled by setError, entered (and emptied) by the next computeStatesToEnter.
    ZSet<ZAbstractState *> pendingErrorStates;
    ZSet<ZAbstractState *> pendingErrorStatesForDefaultEntry;
    // Error states whose entry setError is computing; an error inside one of them is not
    // handled by entering it again.
    ZList<ZAbstractState *> errorStatesBeingEntered;

    ZState *rootState() const;

    static bool isFinal(const ZAbstractState *s);
    static bool isParallel(const ZAbstractState *s);
    bool isCompound(const ZAbstractState *s) const;
    bool isAtomic(const ZAbstractState *s) const;
    static bool isDescendantOf(const ZAbstractState *s, const ZAbstractState *other);
    static ZList<ZState *> properAncestors(const ZAbstractState *s, const ZState *upperBound);
    static ZState *toStandardState(ZAbstractState *state);
    static const ZState *toStandardState(const ZAbstractState *state);
    static ZFinalState *toFinalState(ZAbstractState *state);
    static ZHistoryState *toHistoryState(ZAbstractState *state);
    bool isInFinalState(ZAbstractState *s) const;

    static bool stateEntryLessThan(ZAbstractState *s1, ZAbstractState *s2);
    static bool stateExitLessThan(ZAbstractState *s1, ZAbstractState *s2);
    ZState *findLCA(const ZList<ZAbstractState *> &states) const;

    ZSet<ZAbstractTransition *> selectTransitions(ZEvent *event);
    bool isPreempted(const ZAbstractState *s, const ZSet<ZAbstractTransition *> &transitions) const;
    // Whether taking t as well as the transitions enabled so far would leave states that one of
    // them enters into.
    bool conflictsWithEnabled(ZAbstractTransition *t, const ZSet<ZAbstractTransition *> &enabledTransitions) const;
    void microstep(ZEvent *event, const ZList<ZAbstractTransition *> &transitionList);
    ZList<ZAbstractState *> computeStatesToExit(const ZList<ZAbstractTransition *> &enabledTransitions);
    void exitStates(ZEvent *event, const ZList<ZAbstractState *> &statesToExit_sorted,
                    const ZHash<ZAbstractState *, ZList<ZPropertyAssignment>> &assignmentsForEnteredStates);
    void executeTransitionContent(ZEvent *event, const ZList<ZAbstractTransition *> &transitionList);
    ZList<ZAbstractState *> computeStatesToEnter(const ZList<ZAbstractTransition *> &enabledTransitions,
                                                 ZSet<ZAbstractState *> &statesForDefaultEntry);
    void addStatesToEnter(ZAbstractState *s, ZState *root, ZSet<ZAbstractState *> &statesToEnter,
                          ZSet<ZAbstractState *> &statesForDefaultEntry);
    void addAncestorStatesToEnter(ZAbstractState *s, ZState *root, ZSet<ZAbstractState *> &statesToEnter,
                                  ZSet<ZAbstractState *> &statesForDefaultEntry);
    // Several states at once: descendants of all of them first, then their ancestors.
    void addStatesToEnter(const ZList<ZAbstractState *> &states, ZState *root,
                          ZSet<ZAbstractState *> &statesToEnter, ZSet<ZAbstractState *> &statesForDefaultEntry);
    // s and what entering it enters below it; false when its ancestors are not to be added
    // (a history state, the top, a missing initial state).
    bool addDescendantStatesToEnter(ZAbstractState *s, ZState *root, ZSet<ZAbstractState *> &statesToEnter,
                                    ZSet<ZAbstractState *> &statesForDefaultEntry);
    void enterStates(ZEvent *event, const ZList<ZAbstractState *> &exitedStates_sorted,
                     const ZList<ZAbstractState *> &statesToEnter_sorted,
                     const ZSet<ZAbstractState *> &statesForDefaultEntry,
                     ZHash<ZAbstractState *, ZList<ZPropertyAssignment>> &propertyAssignmentsForState,
                     const ZList<ZAbstractAnimation *> &selectedAnimations);

    ZAbstractState *findErrorState(ZAbstractState *context);
    void setError(ZStateMachine::Error error, ZAbstractState *currentContext);
    ZAbstractTransition *createInitialTransition() const;
    void clearHistory();
    void registerMultiThreadedSignalTransitions();
    // --- end of engine ---

    // --- property assignments and animations ---
    bool animated;
    ZHash<ZAbstractState *, ZList<ZAbstractAnimation *>> animationsForState;
    ZHash<ZAbstractAnimation *, ZPropertyAssignment> propertyForAnimation;
    ZHash<ZAbstractAnimation *, ZAbstractState *> stateForAnimation;
    ZSet<ZAbstractAnimation *> resetAnimationEndValues;
    ZList<ZAbstractAnimation *> defaultAnimations;
    // The state whose animations are being started: an animation that ends inside its own
    // start must not report that state's assignments before the state's entry does.
    ZAbstractState *stateInitializingAnimations = nullptr;

    ZList<ZAbstractAnimation *> selectAnimations(const ZList<ZAbstractTransition *> &transitionList) const;
    ZPair<ZList<ZAbstractAnimation *>, ZList<ZAbstractAnimation *>>
    initializeAnimation(ZAbstractAnimation *abstractAnimation, const ZPropertyAssignment &prop);
    void initializeAnimations(ZAbstractState *state, const ZList<ZAbstractAnimation *> &selectedAnimations,
                              const ZList<ZAbstractState *> &exitedStates_sorted,
                              ZHash<ZAbstractState *, ZList<ZPropertyAssignment>> &assignmentsForEnteredStates);
    void terminateActiveAnimations(ZAbstractState *state,
                                   const ZHash<ZAbstractState *, ZList<ZPropertyAssignment>> &assignmentsForEnteredStates);
    void _z_animationFinished();
    // --- end of property assignments and animations ---

    // --- signal and event transitions ---
    // Keyed by address; the guard tells a live sender from a dead one whose address a new
    // object may have taken.
    struct SenderConnections
    {
        ZPointer<const ZObject> sender;
        ZVector<int> counts; // per absolute signal index
    };
    struct WatchedObject
    {
        ZPointer<ZObject> object;
        ZHash<int, int> counts; // per event type
    };

    ZSignalEventGenerator *signalEventGenerator = nullptr;
    ZHash<const ZObject *, SenderConnections> connections;
    ZMutex connectionsMutex;
    ZHash<ZObject *, WatchedObject> zobjectEvents;

    void registerTransitions(ZAbstractState *state);
    void registerTransition(ZAbstractTransition *transition);
    void maybeRegisterTransition(ZAbstractTransition *transition);
    void unregisterTransition(ZAbstractTransition *transition);
    void maybeRegisterSignalTransition(ZSignalTransition *transition);
    void registerSignalTransition(ZSignalTransition *transition);
    void unregisterSignalTransition(ZSignalTransition *transition);
    void maybeRegisterEventTransition(ZEventTransition *transition);
    void registerEventTransition(ZEventTransition *transition);
    void unregisterEventTransition(ZEventTransition *transition);
    void unregisterAllTransitions();
    void handleTransitionSignal(ZObject *sender, int signalIndex, void **args);
    void handleFilteredEvent(ZObject *watched, ZEvent *event);

    // Copies events for event transitions; other libraries install a record that knows
    // their event types and keep the previous one to put back.
    struct Handler
    {
        ZEvent *(*cloneEvent)(ZEvent *);
    };
    static const Handler *handler;
    // --- end of signal and event transitions ---

    // --- delayed events ---
    struct DelayedEvent
    {
        ZEvent *event;
        int timerId;
        DelayedEvent(ZEvent *e = nullptr, int tid = 0) : event(e), timerId(tid) {}
    };
    struct DelayedEventIdRecord
    {
    };

    ZFreeList<DelayedEventIdRecord> delayedEventIdFreeList;
    ZHash<int, DelayedEvent> delayedEvents;
    ZHash<int, int> timerIdToDelayedEventId;
    ZMutex delayedEventsMutex;
    // Ids taken from the pool and not yet returned; the pool cannot hand out more than
    // its index range.
    int delayedEventIdsInUse = 0;
    // Declared last, so it runs first on destruction: events still pending are deleted.
    struct PendingDelayedEventsReaper
    {
        ZHash<int, DelayedEvent> *table;
        ~PendingDelayedEventsReaper();
    } pendingDelayedEventsReaper{&delayedEvents};

    // Pool use, under delayedEventsMutex. takeDelayedEventId answers -1 when the pool is
    // exhausted.
    int takeDelayedEventId();
    void releaseDelayedEventId(int id);

    void _z_startDelayedEventTimer(int id, int delay);
    void _z_killDelayedEventTimer(int id, int timerId);
    void cancelAllDelayedEvents();
    // Delivers the delayed event whose timer is timerId (the machine runs); false when the
    // timer belongs to no delayed event.
    bool deliverDelayedEvent(int timerId);
    // --- end of delayed events ---
};

Z_CORE_EXPORT const ZStateMachinePrivate::Handler *zcoreStateMachineHandler();

#endif // ZSTATEMACHINE_P_H
