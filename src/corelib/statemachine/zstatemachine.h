#ifndef ZSTATEMACHINE_H
#define ZSTATEMACHINE_H

// Runs a hierarchical state chart. The machine is the root state; the states it runs are
// its object descendants. Only postEvent, postDelayedEvent and cancelDelayedEvent may be
// called from other threads.

#include "corelib/kernel/zcoreevent.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/statemachine/zstate.h"
#include "corelib/tools/zlist.h"
#include "corelib/tools/zset.h"

class ZAbstractAnimation;
class ZStateMachinePrivate;

class Z_CORE_EXPORT ZStateMachine : public ZState
{
    Z_OBJECT
    Z_PROPERTY(ZString errorString READ errorString)
    Z_PROPERTY(ZState::RestorePolicy globalRestorePolicy READ globalRestorePolicy WRITE setGlobalRestorePolicy)
    Z_PROPERTY(bool animated READ isAnimated WRITE setAnimated)

public:
    // Carries one emission of a signal that a signal transition waits for.
    class Z_CORE_EXPORT SignalEvent : public ZEvent
    {
    public:
        SignalEvent(ZObject *sender, int signalIndex, const ZList<ZVariant> &arguments);
        ~SignalEvent() override;

        inline ZObject *sender() const { return m_sender; }
        inline int signalIndex() const { return m_signalIndex; }
        inline ZList<ZVariant> arguments() const { return m_arguments; }

    private:
        ZObject *m_sender;
        int m_signalIndex;
        ZList<ZVariant> m_arguments;

        friend class ZSignalTransitionPrivate;
    };

    // Carries a copy of an event that a watched object received; owns the copy.
    class Z_CORE_EXPORT WrappedEvent : public ZEvent
    {
    public:
        WrappedEvent(ZObject *object, ZEvent *event);
        ~WrappedEvent() override;

        inline ZObject *object() const { return m_object; }
        inline ZEvent *event() const { return m_event; }

    private:
        Z_DISABLE_COPY(WrappedEvent)

        ZObject *m_object;
        ZEvent *m_event;
    };

    enum EventPriority { NormalPriority = 0, HighPriority = 1 };

    enum Error {
        NoError = 0,
        MissingInitialStateError = 1,
        MissingDefaultStateError = 2,
        NoCommonAncestorError = 3
    };

    explicit ZStateMachine(ZObject *parent = nullptr);
    explicit ZStateMachine(ZState::ChildMode childMode, ZObject *parent = nullptr);
    ~ZStateMachine() override;

    void addState(ZAbstractState *state);
    void removeState(ZAbstractState *state);

    Error error() const;
    ZString errorString() const;
    void clearError();

    bool isRunning() const;

    // Defined with the transition animations.
    bool isAnimated() const;
    void setAnimated(bool enabled);
    void addDefaultAnimation(ZAbstractAnimation *animation);
    ZList<ZAbstractAnimation *> defaultAnimations() const;
    void removeDefaultAnimation(ZAbstractAnimation *animation);

    // Defined with the restore bookkeeping.
    ZState::RestorePolicy globalRestorePolicy() const;
    void setGlobalRestorePolicy(ZState::RestorePolicy restorePolicy);

    // Any thread. The machine takes the event unless it refuses it with a warning.
    void postEvent(ZEvent *event, EventPriority priority = NormalPriority);

    // Any thread; defined with the delayed events. -1 when refused (event not taken).
    int postDelayedEvent(ZEvent *event, int delay);
    bool cancelDelayedEvent(int id);

    ZSet<ZAbstractState *> configuration() const;

    bool event(ZEvent *e) override;
    bool eventFilter(ZObject *watched, ZEvent *event) override;

public Z_SLOTS:
    void start();
    void stop();

Z_SIGNALS:
    void started(ZPrivateSignal);
    void stopped(ZPrivateSignal);

protected:
    void onEntry(ZEvent *event) override;
    void onExit(ZEvent *event) override;

    // Observation points for subclasses; the event may be the null event.
    virtual void beginSelectTransitions(ZEvent *event);
    virtual void endSelectTransitions(ZEvent *event);
    virtual void beginMicrostep(ZEvent *event);
    virtual void endMicrostep(ZEvent *event);

    ZStateMachine(ZStateMachinePrivate &dd, ZObject *parent);

private Z_SLOTS:
    void _z_start();
    void _z_process();
    void _z_animationFinished();
    void _z_startDelayedEventTimer(int id, int delay);
    void _z_killDelayedEventTimer(int id, int timerId);

private:
    Z_DISABLE_COPY(ZStateMachine)
    Z_DECLARE_PRIVATE(ZStateMachine)
};

#endif // ZSTATEMACHINE_H
