// Temporary: stands in for the transition animations until the animation classes build.
#include "corelib/statemachine/zstatemachine_p.h"

ZList<ZAbstractAnimation *> ZStateMachinePrivate::selectAnimations(const ZList<ZAbstractTransition *> &) const
{
    return ZList<ZAbstractAnimation *>();
}
void ZStateMachinePrivate::initializeAnimations(ZAbstractState *, const ZList<ZAbstractAnimation *> &,
                                                const ZList<ZAbstractState *> &,
                                                ZHash<ZAbstractState *, ZList<ZPropertyAssignment>> &)
{
}
void ZStateMachinePrivate::_z_animationFinished() {}
void ZStateMachinePrivate::terminateActiveAnimations(ZAbstractState *,
                                                     const ZHash<ZAbstractState *, ZList<ZPropertyAssignment>> &)
{
}
bool ZStateMachine::isAnimated() const { return false; }
void ZStateMachine::setAnimated(bool) {}
void ZStateMachine::addDefaultAnimation(ZAbstractAnimation *) {}
ZList<ZAbstractAnimation *> ZStateMachine::defaultAnimations() const { return ZList<ZAbstractAnimation *>(); }
void ZStateMachine::removeDefaultAnimation(ZAbstractAnimation *) {}
