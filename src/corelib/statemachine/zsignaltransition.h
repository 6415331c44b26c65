#ifndef ZSIGNALTRANSITION_H
#define ZSIGNALTRANSITION_H

// A transition taken when a signal of an object is emitted while its source state is active.

#include "corelib/statemachine/zabstracttransition.h"
#include "corelib/text/zbytearray.h"

class ZSignalTransitionPrivate;

class Z_CORE_EXPORT ZSignalTransition : public ZAbstractTransition
{
    Z_OBJECT
    Z_PROPERTY(ZObject* senderObject READ senderObject WRITE setSenderObject)
    Z_PROPERTY(ZByteArray signal READ signal WRITE setSignal)
    Z_DECLARE_PRIVATE(ZSignalTransition)

public:
    explicit ZSignalTransition(ZState *sourceState = nullptr);
    // The signal may carry the signal-code prefix (SIGNAL()).
    ZSignalTransition(const ZObject *sender, const char *signal, ZState *sourceState = nullptr);
    ~ZSignalTransition();

    ZObject *senderObject() const;
    void setSenderObject(const ZObject *sender);

    ZByteArray signal() const;
    void setSignal(const ZByteArray &signal);

protected:
    // True for a signal event of this sender and the registered signal.
    bool eventTest(ZEvent *event) override;
    void onTransition(ZEvent *event) override;

    bool event(ZEvent *e) override;

private:
    Z_DISABLE_COPY(ZSignalTransition)
};

#endif // ZSIGNALTRANSITION_H
