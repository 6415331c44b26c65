#ifndef ZABSTRACTTRANSITION_H
#define ZABSTRACTTRANSITION_H

// Base of transitions: a child of its source state that the machine asks whether an event
// enables it, and tells to run its content when it is taken.

#include "corelib/kernel/zobject.h"
#include "corelib/tools/zlist.h"

class ZAbstractAnimation;
class ZAbstractState;
class ZAbstractTransitionPrivate;
class ZState;
class ZStateMachine;

class Z_CORE_EXPORT ZAbstractTransition : public ZObject
{
    Z_OBJECT
    Z_PROPERTY(ZState* sourceState READ sourceState)
    Z_PROPERTY(ZAbstractState* targetState READ targetState WRITE setTargetState)
    Z_PROPERTY(ZList<ZAbstractState*> targetStates READ targetStates WRITE setTargetStates)
    Z_DECLARE_PRIVATE(ZAbstractTransition)

public:
    explicit ZAbstractTransition(ZState *sourceState = nullptr);
    ~ZAbstractTransition();

    ZState *sourceState() const;
    // The first target, or null when there is none or it was destroyed.
    ZAbstractState *targetState() const;
    // Null clears every target.
    void setTargetState(ZAbstractState *target);
    // The targets that still exist, in order.
    ZList<ZAbstractState *> targetStates() const;
    // Refused as a whole when any element is null.
    void setTargetStates(const ZList<ZAbstractState *> &targets);

    ZStateMachine *machine() const;

    // Animations run when the transition is taken; not owned.
    void addAnimation(ZAbstractAnimation *animation);
    void removeAnimation(ZAbstractAnimation *animation);
    ZList<ZAbstractAnimation *> animations() const;

Z_SIGNALS:
    void triggered(ZPrivateSignal);

protected:
    virtual bool eventTest(ZEvent *event) = 0;
    virtual void onTransition(ZEvent *event) = 0;

    bool event(ZEvent *e) override;

    ZAbstractTransition(ZAbstractTransitionPrivate &dd, ZState *parent);

private:
    Z_DISABLE_COPY(ZAbstractTransition)
};

#endif // ZABSTRACTTRANSITION_H
