#include "corelib/statemachine/zeventtransition.h"

#include "corelib/kernel/zmetatype.h"
#include "corelib/statemachine/zeventtransition_p.h"
#include "corelib/statemachine/zstate.h"
#include "corelib/statemachine/zstatemachine.h"
#include "corelib/statemachine/zstatemachine_p.h"

namespace {

// The eventType property is read and written through the registry by the enum's name.
void registerEventTypeType()
{
    static const int id = zRegisterMetaType<ZEvent::Type>("ZEvent::Type");
    (void)id;
}

} // namespace

ZEventTransitionPrivate::ZEventTransitionPrivate()
{
    registerEventTypeType();
}

ZEventTransitionPrivate::~ZEventTransitionPrivate() = default;

void ZEventTransitionPrivate::unregister()
{
    if (!registered)
        return;
    if (ZStateMachine *mach = machine()) {
        Z_Z(ZEventTransition);
        ZStateMachinePrivate::get(mach)->unregisterEventTransition(z);
    }
}

void ZEventTransitionPrivate::maybeRegister()
{
    if (ZStateMachine *mach = machine()) {
        Z_Z(ZEventTransition);
        ZStateMachinePrivate::get(mach)->maybeRegisterEventTransition(z);
    }
}

ZEventTransition::ZEventTransition(ZState *sourceState)
    : ZAbstractTransition(*new ZEventTransitionPrivate, sourceState)
{
}

ZEventTransition::ZEventTransition(ZObject *object, ZEvent::Type type, ZState *sourceState)
    : ZAbstractTransition(*new ZEventTransitionPrivate, sourceState)
{
    Z_D(ZEventTransition);
    d->registered = false;
    d->object = object;
    d->eventType = type;
    d->maybeRegister();
}

ZEventTransition::ZEventTransition(ZEventTransitionPrivate &dd, ZState *parent)
    : ZAbstractTransition(dd, parent)
{
}

ZEventTransition::ZEventTransition(ZEventTransitionPrivate &dd, ZObject *object, ZEvent::Type type,
                                   ZState *parent)
    : ZAbstractTransition(dd, parent)
{
    Z_D(ZEventTransition);
    d->registered = false;
    d->object = object;
    d->eventType = type;
    d->maybeRegister();
}

ZEventTransition::~ZEventTransition() = default;

ZObject *ZEventTransition::eventSource() const
{
    Z_D(const ZEventTransition);
    return d->object.data();
}

void ZEventTransition::setEventSource(ZObject *object)
{
    Z_D(ZEventTransition);
    if (object == d->object.data())
        return;
    d->unregister();
    d->object = object;
    d->maybeRegister();
}

ZEvent::Type ZEventTransition::eventType() const
{
    Z_D(const ZEventTransition);
    return d->eventType;
}

void ZEventTransition::setEventType(ZEvent::Type type)
{
    Z_D(ZEventTransition);
    if (type == d->eventType)
        return;
    d->unregister();
    d->eventType = type;
    d->maybeRegister();
}

bool ZEventTransition::eventTest(ZEvent *event)
{
    Z_D(const ZEventTransition);
    if (!event || event->type() != ZEvent::StateMachineWrapped)
        return false;
    const ZStateMachine::WrappedEvent *we = static_cast<const ZStateMachine::WrappedEvent *>(event);
    return we->object() == d->object.data() && we->event() && we->event()->type() == d->eventType;
}

void ZEventTransition::onTransition(ZEvent *event)
{
    Z_UNUSED(event);
}

bool ZEventTransition::event(ZEvent *e)
{
    return ZAbstractTransition::event(e);
}
