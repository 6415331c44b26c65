#ifndef ZFINALSTATE_P_H
#define ZFINALSTATE_P_H

#include "corelib/statemachine/zabstractstate_p.h"
#include "corelib/statemachine/zfinalstate.h"

class Z_CORE_EXPORT ZFinalStatePrivate : public ZAbstractStatePrivate
{
    Z_DECLARE_PUBLIC(ZFinalState)

public:
    ZFinalStatePrivate();
    ~ZFinalStatePrivate() override;
};

#endif // ZFINALSTATE_P_H
