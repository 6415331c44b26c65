// Temporary: transition animations are off until the animation classes are in the build.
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

void ZStateMachinePrivate::terminateActiveAnimations(ZAbstractState *,
                                                     const ZHash<ZAbstractState *, ZList<ZPropertyAssignment>> &)
{
}

void ZStateMachinePrivate::_z_animationFinished() {}

bool ZStateMachine::isAnimated() const { return d_func()->animated; }
void ZStateMachine::setAnimated(bool enabled) { d_func()->animated = enabled; }
void ZStateMachine::addDefaultAnimation(ZAbstractAnimation *animation) { d_func()->defaultAnimations.append(animation); }
ZList<ZAbstractAnimation *> ZStateMachine::defaultAnimations() const { return d_func()->defaultAnimations; }
void ZStateMachine::removeDefaultAnimation(ZAbstractAnimation *animation) { d_func()->defaultAnimations.removeAll(animation); }
