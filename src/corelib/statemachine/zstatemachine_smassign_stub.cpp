// Temporary: stands in for the engine's definition until it is merged.
#include "corelib/statemachine/zstatemachine_p.h"

ZState *ZStateMachinePrivate::toStandardState(ZAbstractState *state)
{
    if (state && ZAbstractStatePrivate::get(state)->stateType == ZAbstractStatePrivate::StandardState)
        return static_cast<ZState *>(state);
    return nullptr;
}
