#ifndef ZABSTRACTSTATE_H
#define ZABSTRACTSTATE_H

// Base of the nodes of a state machine's tree. A state's parent state is its object parent;
// the machine calls onEntry and onExit and emits entered and exited around them.

#include "corelib/kernel/zobject.h"

class ZState;
class ZStateMachine;
class ZAbstractStatePrivate;

class Z_CORE_EXPORT ZAbstractState : public ZObject
{
    Z_OBJECT
    Z_DECLARE_PRIVATE(ZAbstractState)

public:
    ~ZAbstractState();

    // The object parent when it is a ZState, else null.
    ZState *parentState() const;
    // The nearest ancestor that is a machine, or null.
    ZStateMachine *machine() const;

Z_SIGNALS:
    void entered(ZPrivateSignal);
    void exited(ZPrivateSignal);

protected:
    explicit ZAbstractState(ZState *parent = nullptr);
    ZAbstractState(ZAbstractStatePrivate &dd, ZState *parent);

    virtual void onEntry(ZEvent *event) = 0;
    virtual void onExit(ZEvent *event) = 0;

    bool event(ZEvent *e) override;

private:
    Z_DISABLE_COPY(ZAbstractState)
};

#endif // ZABSTRACTSTATE_H
