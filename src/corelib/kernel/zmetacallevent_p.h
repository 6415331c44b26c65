#ifndef ZMETACALLEVENT_P_H
#define ZMETACALLEVENT_P_H

// The event that carries a queued call (an emission or an invocation) to the receiver's
// thread. It owns the argument copies of a queued call; a blocking caller waits on the
// semaphore, which the event releases when it dies, delivered or not.

#include "corelib/kernel/zcoreevent.h"
#include "corelib/kernel/zobject.h"

class ZSemaphore;

class Z_CORE_EXPORT ZMetaCallEvent : public ZEvent
{
public:
    typedef void (*StaticMetaCallFunction)(ZObject *, ZMetaObject::Call, int, void **);

    ZMetaCallEvent(ushort method_offset, ushort method_relative, StaticMetaCallFunction callFunction,
                   const ZObject *sender, int signalId, int nargs = 0, int *types = nullptr,
                   void **args = nullptr, ZSemaphore *semaphore = nullptr);
    // Takes a reference on the slot object.
    ZMetaCallEvent(ZoPrivate::ZSlotObjectBase *slotObject, const ZObject *sender, int signalId,
                   int nargs = 0, int *types = nullptr, void **args = nullptr,
                   ZSemaphore *semaphore = nullptr);
    ~ZMetaCallEvent() override;

    int id() const { return method_offset_ + method_relative_; }
    const ZObject *sender() const { return sender_; }
    int signalId() const { return signalId_; }
    void **args() const { return args_; }

    virtual void placeMetaCall(ZObject *object);

private:
    ZoPrivate::ZSlotObjectBase *slotObj_;
    const ZObject *sender_;
    int signalId_;
    int nargs_;
    int *types_;
    void **args_;
    ZSemaphore *semaphore_;
    StaticMetaCallFunction callFunction_;
    ushort method_offset_;
    ushort method_relative_;
};

#endif // ZMETACALLEVENT_P_H
