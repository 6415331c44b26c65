// Temporary: stands in for the machine's registration calls until they are merged.
#include "corelib/statemachine/zstatemachine_p.h"

void ZStateMachinePrivate::maybeRegisterTransition(ZAbstractTransition *) {}
void ZStateMachinePrivate::unregisterTransition(ZAbstractTransition *) {}
void ZStateMachinePrivate::maybeRegisterSignalTransition(ZSignalTransition *) {}
void ZStateMachinePrivate::unregisterSignalTransition(ZSignalTransition *) {}
void ZStateMachinePrivate::maybeRegisterEventTransition(ZEventTransition *) {}
void ZStateMachinePrivate::unregisterEventTransition(ZEventTransition *) {}
