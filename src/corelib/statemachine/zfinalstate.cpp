#include "corelib/statemachine/zfinalstate.h"

#include "corelib/statemachine/zfinalstate_p.h"
#include "corelib/statemachine/zstate.h"

ZFinalStatePrivate::ZFinalStatePrivate() : ZAbstractStatePrivate(FinalState) {}

ZFinalStatePrivate::~ZFinalStatePrivate() = default;

ZFinalState::ZFinalState(ZState *parent) : ZAbstractState(*new ZFinalStatePrivate, parent) {}

ZFinalState::~ZFinalState() = default;

void ZFinalState::onEntry(ZEvent *event)
{
    Z_UNUSED(event);
}

void ZFinalState::onExit(ZEvent *event)
{
    Z_UNUSED(event);
}

bool ZFinalState::event(ZEvent *e)
{
    return ZAbstractState::event(e);
}
