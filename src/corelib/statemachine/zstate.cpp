#include "corelib/statemachine/zstate.h"

#include "corelib/global/zlogging.h"
#include "corelib/kernel/zcoreevent.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/kernel/zmetatype.h"
#include "corelib/statemachine/zabstracttransition_p.h"
#include "corelib/statemachine/zhistorystate.h"
#include "corelib/statemachine/zsignaltransition.h"
#include "corelib/statemachine/zstate_p.h"
#include "corelib/statemachine/zstatemachine.h"
#include "corelib/statemachine/zstatemachine_p.h"

namespace {

// The transition that addTransition(target) makes: taken on every event, does nothing.
class UnconditionalTransition : public ZAbstractTransition
{
public:
    explicit UnconditionalTransition(ZAbstractState *target) : ZAbstractTransition()
    {
        setTargetState(target);
    }

protected:
    bool eventTest(ZEvent *) override { return true; }
    void onTransition(ZEvent *) override {}
};

// Properties typed with these enums, here and in the machine, are read through the registry.
void registerStateEnumTypes()
{
    static const bool done = [] {
        zRegisterMetaType<ZState::ChildMode>("ZState::ChildMode");
        zRegisterMetaType<ZState::RestorePolicy>("ZState::RestorePolicy");
        return true;
    }();
    (void)done;
}

} // namespace

ZStatePrivate::ZStatePrivate() : ZAbstractStatePrivate(StandardState)
{
    registerStateEnumTypes();
}

ZStatePrivate::~ZStatePrivate() = default;

ZList<ZAbstractState *> ZStatePrivate::childStates() const
{
    if (childStatesListNeedsRefresh) {
        childStatesList.clear();
        for (ZObject *child : children) {
            ZAbstractState *s = zobject_cast<ZAbstractState *>(child);
            if (!s || zobject_cast<ZHistoryState *>(s))
                continue;
            childStatesList.append(s);
        }
        childStatesListNeedsRefresh = false;
    }
    return childStatesList;
}

ZList<ZHistoryState *> ZStatePrivate::historyStates() const
{
    ZList<ZHistoryState *> result;
    for (ZObject *child : children) {
        if (ZHistoryState *h = zobject_cast<ZHistoryState *>(child))
            result.append(h);
    }
    return result;
}

ZList<ZAbstractTransition *> ZStatePrivate::transitions() const
{
    if (transitionsListNeedsRefresh) {
        transitionsList.clear();
        for (ZObject *child : children) {
            if (ZAbstractTransition *t = zobject_cast<ZAbstractTransition *>(child))
                transitionsList.append(t);
        }
        transitionsListNeedsRefresh = false;
    }
    return transitionsList;
}

void ZStatePrivate::emitFinished()
{
    Z_Z(ZState);
    z->finished(ZState::ZPrivateSignal());
}

void ZStatePrivate::emitPropertiesAssigned()
{
    Z_Z(ZState);
    z->propertiesAssigned(ZState::ZPrivateSignal());
}

ZState::ZState(ZState *parent) : ZAbstractState(*new ZStatePrivate, parent) {}

ZState::ZState(ChildMode childMode, ZState *parent) : ZAbstractState(*new ZStatePrivate, parent)
{
    Z_D(ZState);
    d->childMode = childMode;
}

ZState::ZState(ZStatePrivate &dd, ZState *parent) : ZAbstractState(dd, parent) {}

ZState::~ZState() = default;

void ZState::onEntry(ZEvent *event)
{
    Z_UNUSED(event);
}

void ZState::onExit(ZEvent *event)
{
    Z_UNUSED(event);
}

ZAbstractState *ZState::errorState() const
{
    Z_D(const ZState);
    return d->errorState.data();
}

void ZState::setErrorState(ZAbstractState *state)
{
    Z_D(ZState);
    if (state && ZAbstractStatePrivate::get(state)->isMachine) {
        zWarning("ZStateMachine::setErrorState: root state cannot be error state");
        return;
    }
    if (state
        && (!state->machine() || (state->machine() != machine() && !d->isMachine))) {
        zWarning("ZState::setErrorState: error state cannot belong to a different state machine");
        return;
    }
    d->errorState = state;
}

void ZState::addTransition(ZAbstractTransition *transition)
{
    Z_D(ZState);
    if (!transition) {
        zWarning("ZState::addTransition: cannot add null transition");
        return;
    }
    transition->setParent(this);
    const ZList<ZPointer<ZAbstractState>> &targets = ZAbstractTransitionPrivate::get(transition)->targetStates;
    ZStateMachine *mach = d->machine();
    for (const ZPointer<ZAbstractState> &target : targets) {
        if (target.isNull()) {
            zWarning("ZState::addTransition: cannot add transition to null state");
            return;
        }
        ZStateMachine *targetMachine = target->machine();
        if (targetMachine && mach && targetMachine != mach) {
            zWarning("ZState::addTransition: cannot add transition to a state in a different state machine");
            return;
        }
    }
    if (mach)
        ZStateMachinePrivate::get(mach)->maybeRegisterTransition(transition);
}

ZSignalTransition *ZState::addTransition(const ZObject *sender, const char *signal, ZAbstractState *target)
{
    if (!sender) {
        zWarning("ZState::addTransition: sender cannot be null");
        return nullptr;
    }
    if (!signal) {
        zWarning("ZState::addTransition: signal cannot be null");
        return nullptr;
    }
    if (!target) {
        zWarning("ZState::addTransition: cannot add transition to null state");
        return nullptr;
    }
    const char *name = *signal == '2' ? signal + 1 : signal;
    const ZMetaObject *meta = sender->metaObject();
    if (meta->indexOfSignal(name) == -1
        && meta->indexOfSignal(ZMetaObject::normalizedSignature(name).constData()) == -1) {
        zWarning("ZState::addTransition: no such signal %s::%s", meta->className(), name);
        return nullptr;
    }
    ZSignalTransition *trans = new ZSignalTransition(sender, signal);
    trans->setTargetState(target);
    addTransition(trans);
    return trans;
}

ZAbstractTransition *ZState::addTransition(ZAbstractState *target)
{
    if (!target) {
        zWarning("ZState::addTransition: cannot add transition to null state");
        return nullptr;
    }
    UnconditionalTransition *trans = new UnconditionalTransition(target);
    addTransition(trans);
    return trans;
}

void ZState::removeTransition(ZAbstractTransition *transition)
{
    Z_D(ZState);
    if (!transition) {
        zWarning("ZState::removeTransition: cannot remove null transition");
        return;
    }
    if (transition->sourceState() != this) {
        zWarning("ZState::removeTransition: transition %p's source state (%p) is different from this state (%p)",
                 static_cast<void *>(transition), static_cast<void *>(transition->sourceState()),
                 static_cast<void *>(this));
        return;
    }
    if (ZStateMachine *mach = d->machine())
        ZStateMachinePrivate::get(mach)->unregisterTransition(transition);
    transition->setParent(nullptr);
}

ZList<ZAbstractTransition *> ZState::transitions() const
{
    Z_D(const ZState);
    return d->transitions();
}

ZAbstractState *ZState::initialState() const
{
    Z_D(const ZState);
    return d->initialState;
}

void ZState::setInitialState(ZAbstractState *state)
{
    Z_D(ZState);
    if (d->childMode == ZState::ParallelStates) {
        zWarning("ZState::setInitialState: ignoring attempt to set initial state of parallel state group %p",
                 static_cast<void *>(this));
        return;
    }
    if (state && state->parentState() != this) {
        zWarning("ZState::setInitialState: state %p is not a child of this state (%p)",
                 static_cast<void *>(state), static_cast<void *>(this));
        return;
    }
    d->initialState = state;
}

ZState::ChildMode ZState::childMode() const
{
    Z_D(const ZState);
    return d->childMode;
}

void ZState::setChildMode(ChildMode mode)
{
    Z_D(ZState);
    d->childMode = mode;
}

void ZState::assignProperty(ZObject *object, const char *name, const ZVariant &value)
{
    Z_D(ZState);
    if (!object) {
        zWarning("ZState::assignProperty: cannot assign property '%s' of null object", name);
        return;
    }
    const ZByteArray propertyName(name);
    for (ZPropertyAssignment &assn : d->propertyAssignments) {
        if (assn.hasTarget(object, propertyName)) {
            assn.value = value;
            return;
        }
    }
    d->propertyAssignments.append(ZPropertyAssignment(object, propertyName, value));
}

bool ZState::event(ZEvent *e)
{
    Z_D(ZState);
    if (e->type() == ZEvent::ChildAdded || e->type() == ZEvent::ChildRemoved) {
        d->childStatesListNeedsRefresh = true;
        d->transitionsListNeedsRefresh = true;
        if (e->type() == ZEvent::ChildRemoved
            && static_cast<ZChildEvent *>(e)->child() == static_cast<ZObject *>(d->initialState))
            d->initialState = nullptr;
    }
    return ZAbstractState::event(e);
}
