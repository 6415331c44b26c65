#ifndef ZMETACALLEVENT_P_H
#define ZMETACALLEVENT_P_H

// One call to a slot or method, as signals, invokeMethod and the meta-call event make it:
// run now in this thread, posted with copies of its arguments, or posted while the
// caller waits for it.

#include "corelib/kernel/zcoreevent.h"
#include "corelib/kernel/zobject.h"

class ZBasicMutex;
class ZSemaphore;

class ZMetaCall
{
public:
    typedef void (*StaticMetaCallFunction)(ZObject *, ZMetaObject::Call, int, void **);

    ZMetaCall(int method_offset, int method_relative, StaticMetaCallFunction callFunction)
        : slotObj_(nullptr), callFunction_(callFunction), method_offset_(method_offset),
          method_relative_(method_relative)
    {}
    // Holds a reference on the slot object, so a disconnect cannot free it under a call.
    explicit ZMetaCall(ZoPrivate::ZSlotObjectBase *slotObject)
        : slotObj_(slotObject), callFunction_(nullptr), method_offset_(0),
          method_relative_(0xffff)
    {
        if (slotObj_)
            slotObj_->ref();
    }
    ZMetaCall(const ZMetaCall &other)
        : slotObj_(other.slotObj_), callFunction_(other.callFunction_),
          method_offset_(other.method_offset_), method_relative_(other.method_relative_)
    {
        if (slotObj_)
            slotObj_->ref();
    }
    // Takes over the reference, so a call handed to its event costs no count traffic.
    ZMetaCall(ZMetaCall &&other) noexcept
        : slotObj_(other.slotObj_), callFunction_(other.callFunction_),
          method_offset_(other.method_offset_), method_relative_(other.method_relative_)
    {
        other.slotObj_ = nullptr;
    }
    ZMetaCall &operator=(const ZMetaCall &) = delete;
    // The last reference may run the functor's destructor: drop it without locks held.
    ~ZMetaCall()
    {
        if (slotObj_)
            slotObj_->destroyIfLastRef();
    }

    bool isSlotObject() const { return slotObj_ != nullptr; }
    int methodIndex() const { return method_offset_ + method_relative_; }

    // Runs the call in this thread; argv[0] is the return slot. False when the object
    // did not handle the method.
    bool call(ZObject *receiver, void **argv) const;
    // Posts the call to the receiver's thread with copies of argv[1..argc], whose
    // meta-types are argTypes[0..argc-1] (all registered).
    void post(ZObject *receiver, const ZObject *sender, int signalId, const int *argTypes, int argc,
              void **argv) const;
    // Posts the call with argv itself and waits until it ran or was discarded. A lock the
    // caller holds is released only after the post, so the receiver cannot finish dying
    // before the event is queued (its death discards the event and wakes us).
    void postAndWait(ZObject *receiver, const ZObject *sender, int signalId, void **argv,
                     ZBasicMutex *heldLock = nullptr) const;

private:
    ZoPrivate::ZSlotObjectBase *slotObj_;
    StaticMetaCallFunction callFunction_;
    int method_offset_;
    int method_relative_;
};

// The event that carries a queued call (an emission or an invocation) to the receiver's
// thread. It owns the argument copies of a queued call; a blocking caller waits on the
// semaphore, which the event releases when it dies, delivered or not.
class Z_CORE_EXPORT ZMetaCallEvent : public ZEvent
{
public:
    typedef ZMetaCall::StaticMetaCallFunction StaticMetaCallFunction;

    ZMetaCallEvent(const ZMetaCall &call, const ZObject *sender, int signalId, int nargs = 0,
                   int *types = nullptr, void **args = nullptr, ZSemaphore *semaphore = nullptr);
    ZMetaCallEvent(ushort method_offset, ushort method_relative, StaticMetaCallFunction callFunction,
                   const ZObject *sender, int signalId, int nargs = 0, int *types = nullptr,
                   void **args = nullptr, ZSemaphore *semaphore = nullptr);
    // Takes a reference on the slot object.
    ZMetaCallEvent(ZoPrivate::ZSlotObjectBase *slotObject, const ZObject *sender, int signalId,
                   int nargs = 0, int *types = nullptr, void **args = nullptr,
                   ZSemaphore *semaphore = nullptr);
    ~ZMetaCallEvent() override;

    // A queued call in one heap block: the event, its type and argument tables, and copies
    // of argv[1..argc] of built-in types (other types are copied to the heap).
    static ZMetaCallEvent *create(ZMetaCall call, const ZObject *sender, int signalId,
                                  const int *argTypes, int argc, void **argv);

    // Every event of this class, a single block or not, goes back to the global heap whole.
    static void *operator new(size_t size) { return ::operator new(size); }
    static void operator delete(void *p) { ::operator delete(p); }

    int id() const { return call_.methodIndex(); }
    const ZObject *sender() const { return sender_; }
    int signalId() const { return signalId_; }
    void **args() const { return args_; }

    virtual void placeMetaCall(ZObject *object);

private:
    struct Extra
    {
        size_t bytes;
    };
    static void *operator new(size_t size, Extra extra) { return ::operator new(size + extra.bytes); }
    static void operator delete(void *p, Extra) { ::operator delete(p); }

    ZMetaCallEvent(ZMetaCall &&call, const ZObject *sender, int signalId);

    ZMetaCall call_;
    const ZObject *sender_;
    int signalId_;
    int nargs_;
    int *types_;
    void **args_;
    ZSemaphore *semaphore_;
    // Non-null for a single block: arguments below it were built in place.
    const char *blockEnd_ = nullptr;
};

#endif // ZMETACALLEVENT_P_H
