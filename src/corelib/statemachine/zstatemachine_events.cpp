#include "corelib/statemachine/zstatemachine.h"

ZStateMachine::SignalEvent::SignalEvent(ZObject *sender, int signalIndex, const ZList<ZVariant> &arguments)
    : ZEvent(ZEvent::StateMachineSignal), m_sender(sender), m_signalIndex(signalIndex), m_arguments(arguments)
{
}

ZStateMachine::SignalEvent::~SignalEvent() = default;

ZStateMachine::WrappedEvent::WrappedEvent(ZObject *object, ZEvent *event)
    : ZEvent(ZEvent::StateMachineWrapped), m_object(object), m_event(event)
{
}

ZStateMachine::WrappedEvent::~WrappedEvent()
{
    delete m_event;
}
