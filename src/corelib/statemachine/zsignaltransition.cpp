#include "corelib/statemachine/zsignaltransition.h"

#include "corelib/statemachine/zsignaltransition_p.h"
#include "corelib/statemachine/zstate.h"
#include "corelib/statemachine/zstatemachine.h"
#include "corelib/statemachine/zstatemachine_p.h"

ZSignalTransitionPrivate::ZSignalTransitionPrivate() = default;

ZSignalTransitionPrivate::~ZSignalTransitionPrivate() = default;

void ZSignalTransitionPrivate::unregister()
{
    if (signalIndex == -1)
        return;
    if (ZStateMachine *mach = machine()) {
        Z_Z(ZSignalTransition);
        ZStateMachinePrivate::get(mach)->unregisterSignalTransition(z);
    }
}

void ZSignalTransitionPrivate::maybeRegister()
{
    if (ZStateMachine *mach = machine()) {
        Z_Z(ZSignalTransition);
        ZStateMachinePrivate::get(mach)->maybeRegisterSignalTransition(z);
    }
}

void ZSignalTransitionPrivate::callOnTransition(ZEvent *e)
{
    Z_Z(ZSignalTransition);
    if (e->type() != ZEvent::StateMachineSignal) {
        z->onTransition(e);
        return;
    }
    ZStateMachine::SignalEvent *se = static_cast<ZStateMachine::SignalEvent *>(e);
    const int matched = se->m_signalIndex;
    se->m_signalIndex = originalSignalIndex;
    z->onTransition(e);
    se->m_signalIndex = matched;
}

ZSignalTransition::ZSignalTransition(ZState *sourceState)
    : ZAbstractTransition(*new ZSignalTransitionPrivate, sourceState)
{
}

ZSignalTransition::ZSignalTransition(const ZObject *sender, const char *signal, ZState *sourceState)
    : ZAbstractTransition(*new ZSignalTransitionPrivate, sourceState)
{
    Z_D(ZSignalTransition);
    d->sender = sender;
    d->signal = signal;
    d->maybeRegister();
}

ZSignalTransition::~ZSignalTransition() = default;

ZObject *ZSignalTransition::senderObject() const
{
    Z_D(const ZSignalTransition);
    return const_cast<ZObject *>(d->sender.data());
}

void ZSignalTransition::setSenderObject(const ZObject *sender)
{
    Z_D(ZSignalTransition);
    if (sender == d->sender.data())
        return;
    d->unregister();
    d->sender = sender;
    d->maybeRegister();
}

ZByteArray ZSignalTransition::signal() const
{
    Z_D(const ZSignalTransition);
    return d->signal;
}

void ZSignalTransition::setSignal(const ZByteArray &signal)
{
    Z_D(ZSignalTransition);
    if (signal == d->signal)
        return;
    d->unregister();
    d->signal = signal;
    d->maybeRegister();
}

bool ZSignalTransition::eventTest(ZEvent *event)
{
    Z_D(const ZSignalTransition);
    if (!event || event->type() != ZEvent::StateMachineSignal || d->signalIndex == -1)
        return false;
    const ZStateMachine::SignalEvent *se = static_cast<const ZStateMachine::SignalEvent *>(event);
    return se->sender() == d->sender.data() && se->signalIndex() == d->signalIndex;
}

void ZSignalTransition::onTransition(ZEvent *event)
{
    Z_UNUSED(event);
}

bool ZSignalTransition::event(ZEvent *e)
{
    return ZAbstractTransition::event(e);
}
