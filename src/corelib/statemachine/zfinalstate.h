#ifndef ZFINALSTATE_H
#define ZFINALSTATE_H

// Entering a final state makes its parent state finished.

#include "corelib/statemachine/zabstractstate.h"

class ZFinalStatePrivate;

class Z_CORE_EXPORT ZFinalState : public ZAbstractState
{
    Z_OBJECT
    Z_DECLARE_PRIVATE(ZFinalState)

public:
    explicit ZFinalState(ZState *parent = nullptr);
    ~ZFinalState();

protected:
    void onEntry(ZEvent *event) override;
    void onExit(ZEvent *event) override;

    bool event(ZEvent *e) override;

private:
    Z_DISABLE_COPY(ZFinalState)
};

#endif // ZFINALSTATE_H
