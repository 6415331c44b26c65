#ifndef ZABSTRACTTRANSITION_P_H
#define ZABSTRACTTRANSITION_P_H

// Private data of every transition. The machine drives a transition only through
// callEventTest, callOnTransition and emitTriggered.

#include "corelib/kernel/zobject_p.h"
#include "corelib/statemachine/zabstractstate.h"
#include "corelib/statemachine/zabstracttransition.h"
#include "corelib/tools/zpointer.h"

class ZAbstractAnimation;
class ZState;
class ZStateMachine;

class Z_CORE_EXPORT ZAbstractTransitionPrivate : public ZObjectPrivate
{
    Z_DECLARE_PUBLIC(ZAbstractTransition)

public:
    ZAbstractTransitionPrivate();
    ~ZAbstractTransitionPrivate() override;

    static ZAbstractTransitionPrivate *get(ZAbstractTransition *z) { return z->d_func(); }
    static const ZAbstractTransitionPrivate *get(const ZAbstractTransition *z) { return z->d_func(); }

    ZState *sourceState() const;
    ZStateMachine *machine() const;

    bool callEventTest(ZEvent *e);
    virtual void callOnTransition(ZEvent *e);
    void emitTriggered();

    // Each entry reads null once its state is destroyed.
    ZList<ZPointer<ZAbstractState>> targetStates;
    ZList<ZAbstractAnimation *> animations; // not owned
};

#endif // ZABSTRACTTRANSITION_P_H
