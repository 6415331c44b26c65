#include "corelib/kernel/zmetacallevent_p.h"

#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zmetatype.h"
#include "corelib/thread/zmutex.h"
#include "corelib/thread/zsemaphore.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <utility>

bool ZMetaCall::call(ZObject *receiver, void **argv) const
{
    if (slotObj_) {
        slotObj_->call(receiver, argv);
        return true;
    }
    // A receiver whose destructor reached a base class no longer has the method.
    if (callFunction_ && method_offset_ <= receiver->metaObject()->methodOffset()) {
        callFunction_(receiver, ZMetaObject::CallInvoke, method_relative_, argv);
        return true;
    }
    return ZMetaObject::metacall(receiver, ZMetaObject::CallInvoke, methodIndex(), argv) < 0;
}

void ZMetaCall::post(ZObject *receiver, const ZObject *sender, int signalId, const int *argTypes,
                     int argc, void **argv) const
{
    ZCoreApplication::postEvent(receiver,
                                ZMetaCallEvent::create(*this, sender, signalId, argTypes, argc, argv));
}

void ZMetaCall::postAndWait(ZObject *receiver, const ZObject *sender, int signalId, void **argv,
                            ZBasicMutex *heldLock) const
{
    ZSemaphore semaphore;
    ZCoreApplication::postEvent(receiver,
                           new ZMetaCallEvent(*this, sender, signalId, 0, nullptr, argv, &semaphore));
    if (heldLock)
        heldLock->unlock();
    semaphore.acquire();
}

ZMetaCallEvent::ZMetaCallEvent(const ZMetaCall &call, const ZObject *sender, int signalId,
                               int nargs, int *types, void **args, ZSemaphore *semaphore)
    : ZEvent(MetaCall), call_(call), sender_(sender), signalId_(signalId), nargs_(nargs),
      types_(types), args_(args), semaphore_(semaphore)
{
}

ZMetaCallEvent::ZMetaCallEvent(ushort method_offset, ushort method_relative,
                               StaticMetaCallFunction callFunction, const ZObject *sender,
                               int signalId, int nargs, int *types, void **args,
                               ZSemaphore *semaphore)
    : ZEvent(MetaCall), call_(method_offset, method_relative, callFunction), sender_(sender),
      signalId_(signalId), nargs_(nargs), types_(types), args_(args), semaphore_(semaphore)
{
}

ZMetaCallEvent::ZMetaCallEvent(ZoPrivate::ZSlotObjectBase *slotObject, const ZObject *sender,
                               int signalId, int nargs, int *types, void **args,
                               ZSemaphore *semaphore)
    : ZEvent(MetaCall), call_(slotObject), sender_(sender), signalId_(signalId), nargs_(nargs),
      types_(types), args_(args), semaphore_(semaphore)
{
}

namespace {

constexpr size_t BlockAlign = alignof(std::max_align_t);

constexpr size_t alignUp(size_t n)
{
    return (n + BlockAlign - 1) & ~(BlockAlign - 1);
}

// Built-in types have no alignment above the block's; a registered type's alignment is not
// recorded, so its copy goes through its own creator.
int inlineSize(int type)
{
    return type > 0 && type < ZMetaType::User ? ZMetaType::sizeOf(type) : 0;
}

} // namespace

ZMetaCallEvent::ZMetaCallEvent(ZMetaCall &&call, const ZObject *sender, int signalId)
    : ZEvent(MetaCall), call_(std::move(call)), sender_(sender), signalId_(signalId), nargs_(0),
      types_(nullptr), args_(nullptr), semaphore_(nullptr)
{
}

ZMetaCallEvent *ZMetaCallEvent::create(ZMetaCall call, const ZObject *sender, int signalId,
                                       const int *argTypes, int argc, void **argv)
{
    const int nargs = argc + 1;
    const size_t head = alignUp(sizeof(ZMetaCallEvent));
    const size_t tables = alignUp(size_t(nargs) * (sizeof(int) + sizeof(void *)));
    size_t values = 0;
    for (int n = 0; n < argc; ++n)
        values += alignUp(size_t(std::max(inlineSize(argTypes[n]), 0)));

    ZMetaCallEvent *e = new (Extra{ head - sizeof(ZMetaCallEvent) + tables + values })
        ZMetaCallEvent(std::move(call), sender, signalId);
    char *base = reinterpret_cast<char *>(e);
    void **args = reinterpret_cast<void **>(base + head);
    int *types = reinterpret_cast<int *>(args + nargs);
    char *value = base + head + tables;
    for (int n = 0; n < nargs; ++n) {
        args[n] = nullptr;
        types[n] = 0;
    }
    e->nargs_ = nargs;
    e->types_ = types;
    e->args_ = args;
    e->blockEnd_ = value + values;
    // A copy that throws leaves the ones made before it to the destructor.
    struct Guard
    {
        ZMetaCallEvent *e;
        ~Guard() { delete e; }
    } guard{ e };
    for (int n = 1; n < nargs; ++n) {
        const int type = argTypes[n - 1];
        if (const int size = inlineSize(type); size > 0
            && ZMetaType::construct(type, value, argv[n])) {
            args[n] = value;
            value += alignUp(size_t(size));
        } else {
            args[n] = ZMetaType::create(type, argv[n]);
        }
        types[n] = type;
    }
    guard.e = nullptr;
    return e;
}

ZMetaCallEvent::~ZMetaCallEvent()
{
    if (blockEnd_) {
        const char *base = reinterpret_cast<const char *>(this);
        for (int i = 0; i < nargs_; ++i) {
            if (!types_[i] || !args_[i])
                continue;
            const char *at = static_cast<const char *>(args_[i]);
            if (at >= base && at < blockEnd_)
                ZMetaType::destruct(types_[i], args_[i]);
            else
                ZMetaType::destroy(types_[i], args_[i]);
        }
    } else if (types_) {
        for (int i = 0; i < nargs_; ++i) {
            if (types_[i] && args_[i])
                ZMetaType::destroy(types_[i], args_[i]);
        }
        std::free(types_);
        std::free(args_);
    }
    // A blocking caller wakes whether the call ran or the event was discarded.
    if (semaphore_)
        semaphore_->release();
    // call_ drops its slot-object reference after the wake.
}

void ZMetaCallEvent::placeMetaCall(ZObject *object)
{
    call_.call(object, args_);
}
