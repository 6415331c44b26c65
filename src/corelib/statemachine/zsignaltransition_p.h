#ifndef ZSIGNALTRANSITION_P_H
#define ZSIGNALTRANSITION_P_H

#include "corelib/statemachine/zabstracttransition_p.h"
#include "corelib/statemachine/zsignaltransition.h"
#include "corelib/text/zbytearray.h"
#include "corelib/tools/zpointer.h"

class Z_CORE_EXPORT ZSignalTransitionPrivate : public ZAbstractTransitionPrivate
{
    Z_DECLARE_PUBLIC(ZSignalTransition)

public:
    ZSignalTransitionPrivate();
    ~ZSignalTransitionPrivate() override;

    static ZSignalTransitionPrivate *get(ZSignalTransition *z) { return z->d_func(); }
    static const ZSignalTransitionPrivate *get(const ZSignalTransition *z) { return z->d_func(); }

    // Drops the machine's registration, if there is one.
    void unregister();
    // Lets the machine decide whether to register now.
    void maybeRegister();

    // onTransition sees the index of the signal as it was named, not the one matched.
    void callOnTransition(ZEvent *e) override;

    // Guarded: a destroyed sender reads null, so its registration can be dropped.
    ZPointer<const ZObject> sender;
    ZByteArray signal;       // as set; may carry the signal-code prefix
    int signalIndex = -1;    // registered index, -1 while not registered
    int originalSignalIndex = -1; // index found by name at the last registration
};

#endif // ZSIGNALTRANSITION_P_H
