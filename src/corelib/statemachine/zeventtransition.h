#ifndef ZEVENTTRANSITION_H
#define ZEVENTTRANSITION_H

// A transition taken when a watched object receives an event of a given type while the
// source state is active.

#include "corelib/kernel/zcoreevent.h"
#include "corelib/statemachine/zabstracttransition.h"

class ZEventTransitionPrivate;

class Z_CORE_EXPORT ZEventTransition : public ZAbstractTransition
{
    Z_OBJECT
    Z_PROPERTY(ZObject* eventSource READ eventSource WRITE setEventSource)
    Z_PROPERTY(ZEvent::Type eventType READ eventType WRITE setEventType)
    Z_DECLARE_PRIVATE(ZEventTransition)

public:
    explicit ZEventTransition(ZState *sourceState = nullptr);
    ZEventTransition(ZObject *object, ZEvent::Type type, ZState *sourceState = nullptr);
    ~ZEventTransition();

    ZObject *eventSource() const;
    void setEventSource(ZObject *object);

    ZEvent::Type eventType() const;
    void setEventType(ZEvent::Type type);

protected:
    // True for a wrapped event of the watched object whose inner event has the type.
    bool eventTest(ZEvent *event) override;
    void onTransition(ZEvent *event) override;

    bool event(ZEvent *e) override;

    ZEventTransition(ZEventTransitionPrivate &dd, ZState *parent);
    ZEventTransition(ZEventTransitionPrivate &dd, ZObject *object, ZEvent::Type type, ZState *parent);

private:
    Z_DISABLE_COPY(ZEventTransition)
};

#endif // ZEVENTTRANSITION_H
