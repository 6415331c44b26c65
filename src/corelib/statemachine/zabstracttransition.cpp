#include "corelib/statemachine/zabstracttransition.h"

#include "corelib/global/zlogging.h"
#include "corelib/kernel/zmetatype.h"
#include "corelib/statemachine/zabstractstate_p.h"
#include "corelib/statemachine/zabstracttransition_p.h"
#include "corelib/statemachine/zstate.h"
#include "corelib/statemachine/zstatemachine.h"

namespace {

// The properties of these types are read through the registry by name.
void registerTransitionPropertyTypes()
{
    static const bool done = [] {
        ZAbstractStatePrivate::registerPointerTypes();
        zRegisterMetaType<ZList<ZAbstractState *>>("ZList<ZAbstractState*>");
        return true;
    }();
    (void)done;
}

} // namespace

ZAbstractTransitionPrivate::ZAbstractTransitionPrivate() = default;

ZAbstractTransitionPrivate::~ZAbstractTransitionPrivate() = default;

ZState *ZAbstractTransitionPrivate::sourceState() const
{
    return zobject_cast<ZState *>(parent);
}

ZStateMachine *ZAbstractTransitionPrivate::machine() const
{
    if (ZState *source = sourceState())
        return source->machine();
    return nullptr;
}

bool ZAbstractTransitionPrivate::callEventTest(ZEvent *e)
{
    Z_Z(ZAbstractTransition);
    return z->eventTest(e);
}

void ZAbstractTransitionPrivate::callOnTransition(ZEvent *e)
{
    Z_Z(ZAbstractTransition);
    z->onTransition(e);
}

void ZAbstractTransitionPrivate::emitTriggered()
{
    Z_Z(ZAbstractTransition);
    z->triggered(ZAbstractTransition::ZPrivateSignal());
}

ZAbstractTransition::ZAbstractTransition(ZState *sourceState)
    : ZObject(*new ZAbstractTransitionPrivate, sourceState)
{
    registerTransitionPropertyTypes();
}

ZAbstractTransition::ZAbstractTransition(ZAbstractTransitionPrivate &dd, ZState *parent)
    : ZObject(dd, parent)
{
    registerTransitionPropertyTypes();
}

ZAbstractTransition::~ZAbstractTransition() = default;

ZState *ZAbstractTransition::sourceState() const
{
    Z_D(const ZAbstractTransition);
    return d->sourceState();
}

ZAbstractState *ZAbstractTransition::targetState() const
{
    Z_D(const ZAbstractTransition);
    if (d->targetStates.isEmpty())
        return nullptr;
    return d->targetStates.first().data();
}

void ZAbstractTransition::setTargetState(ZAbstractState *target)
{
    Z_D(ZAbstractTransition);
    if (!target) {
        d->targetStates.clear();
        return;
    }
    setTargetStates(ZList<ZAbstractState *>() << target);
}

ZList<ZAbstractState *> ZAbstractTransition::targetStates() const
{
    Z_D(const ZAbstractTransition);
    ZList<ZAbstractState *> result;
    for (const ZPointer<ZAbstractState> &target : d->targetStates) {
        if (ZAbstractState *s = target.data())
            result.append(s);
    }
    return result;
}

void ZAbstractTransition::setTargetStates(const ZList<ZAbstractState *> &targets)
{
    Z_D(ZAbstractTransition);
    for (ZAbstractState *target : targets) {
        if (!target) {
            zWarning("ZAbstractTransition::setTargetStates: target state(s) cannot be null");
            return;
        }
    }
    ZList<ZPointer<ZAbstractState>> guarded;
    guarded.reserve(targets.size());
    for (ZAbstractState *target : targets)
        guarded.append(ZPointer<ZAbstractState>(target));
    d->targetStates = guarded;
}

ZStateMachine *ZAbstractTransition::machine() const
{
    Z_D(const ZAbstractTransition);
    return d->machine();
}

void ZAbstractTransition::addAnimation(ZAbstractAnimation *animation)
{
    Z_D(ZAbstractTransition);
    if (!animation) {
        zWarning("ZAbstractTransition::addAnimation: cannot add null animation");
        return;
    }
    d->animations.append(animation);
}

void ZAbstractTransition::removeAnimation(ZAbstractAnimation *animation)
{
    Z_D(ZAbstractTransition);
    if (!animation) {
        zWarning("ZAbstractTransition::removeAnimation: cannot remove null animation");
        return;
    }
    d->animations.removeOne(animation);
}

ZList<ZAbstractAnimation *> ZAbstractTransition::animations() const
{
    Z_D(const ZAbstractTransition);
    return d->animations;
}

bool ZAbstractTransition::event(ZEvent *e)
{
    return ZObject::event(e);
}
