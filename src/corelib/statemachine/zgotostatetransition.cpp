#include "corelib/statemachine/zgotostatetransition_p.h"

#include "corelib/statemachine/zabstractstate.h"

namespace _ZStateMachine_Internal {

GoToStateTransition::GoToStateTransition(ZAbstractState *target) : ZAbstractTransition()
{
    setTargetState(target);
}

GoToStateTransition::~GoToStateTransition() = default;

bool GoToStateTransition::eventTest(ZEvent *event)
{
    Z_UNUSED(event);
    return true;
}

void GoToStateTransition::onTransition(ZEvent *event)
{
    Z_UNUSED(event);
    deleteLater();
}

} // namespace _ZStateMachine_Internal
