#include "corelib/statemachine/zhistorystate.h"

#include "corelib/global/zlogging.h"
#include "corelib/statemachine/zhistorystate_p.h"
#include "corelib/statemachine/zstate.h"

ZHistoryStatePrivate::ZHistoryStatePrivate() : ZAbstractStatePrivate(HistoryState) {}

ZHistoryStatePrivate::~ZHistoryStatePrivate() = default;

ZHistoryState::ZHistoryState(ZState *parent) : ZAbstractState(*new ZHistoryStatePrivate, parent) {}

ZHistoryState::ZHistoryState(HistoryType type, ZState *parent)
    : ZAbstractState(*new ZHistoryStatePrivate, parent)
{
    Z_D(ZHistoryState);
    d->historyType = type;
}

ZHistoryState::~ZHistoryState() = default;

ZAbstractState *ZHistoryState::defaultState() const
{
    Z_D(const ZHistoryState);
    return d->defaultState.data();
}

void ZHistoryState::setDefaultState(ZAbstractState *state)
{
    Z_D(ZHistoryState);
    if (state && state->parentState() != parentState()) {
        zWarning("ZHistoryState::setDefaultState: state %p does not belong to this history state's group (%p)",
                 static_cast<void *>(state), static_cast<void *>(parentState()));
        return;
    }
    d->defaultState = state;
}

ZHistoryState::HistoryType ZHistoryState::historyType() const
{
    Z_D(const ZHistoryState);
    return d->historyType;
}

void ZHistoryState::setHistoryType(HistoryType type)
{
    Z_D(ZHistoryState);
    d->historyType = type;
}

void ZHistoryState::onEntry(ZEvent *event)
{
    Z_UNUSED(event);
}

void ZHistoryState::onExit(ZEvent *event)
{
    Z_UNUSED(event);
}

bool ZHistoryState::event(ZEvent *e)
{
    return ZAbstractState::event(e);
}
