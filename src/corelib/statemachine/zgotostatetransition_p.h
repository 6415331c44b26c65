#ifndef ZGOTOSTATETRANSITION_P_H
#define ZGOTOSTATETRANSITION_P_H

// The transition the machine attaches to an active state to go to a state on request: it
// accepts every event and deletes itself once it has been taken.

#include "corelib/statemachine/zabstracttransition.h"

namespace _ZStateMachine_Internal {

class Z_CORE_EXPORT GoToStateTransition : public ZAbstractTransition
{
    Z_OBJECT

public:
    explicit GoToStateTransition(ZAbstractState *target);
    ~GoToStateTransition();

protected:
    bool eventTest(ZEvent *event) override;
    void onTransition(ZEvent *event) override;
};

} // namespace _ZStateMachine_Internal

#endif // ZGOTOSTATETRANSITION_P_H
