#ifndef ZEVENTTRANSITION_P_H
#define ZEVENTTRANSITION_P_H

#include "corelib/statemachine/zabstracttransition_p.h"
#include "corelib/statemachine/zeventtransition.h"
#include "corelib/tools/zpointer.h"

class Z_CORE_EXPORT ZEventTransitionPrivate : public ZAbstractTransitionPrivate
{
    Z_DECLARE_PUBLIC(ZEventTransition)

public:
    ZEventTransitionPrivate();
    ~ZEventTransitionPrivate() override;

    static ZEventTransitionPrivate *get(ZEventTransition *z) { return z->d_func(); }
    static const ZEventTransitionPrivate *get(const ZEventTransition *z) { return z->d_func(); }

    // Drops the machine's registration, if there is one.
    void unregister();
    // Lets the machine decide whether to register now.
    void maybeRegister();

    bool registered = false;
    // Guarded: a destroyed watched object reads null, so its registration can be dropped.
    ZPointer<ZObject> object;
    ZEvent::Type eventType = ZEvent::None;
};

#endif // ZEVENTTRANSITION_P_H
