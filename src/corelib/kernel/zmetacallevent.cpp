#include "corelib/kernel/zmetacallevent_p.h"

#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zmetatype.h"
#include "corelib/thread/zmutex.h"
#include "corelib/thread/zsemaphore.h"

#include <cstdlib>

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
    const int nargs = argc + 1;
    int *types = static_cast<int *>(std::calloc(size_t(nargs), sizeof(int)));
    void **args = static_cast<void **>(std::calloc(size_t(nargs), sizeof(void *)));
    Z_CHECK_PTR(types);
    Z_CHECK_PTR(args);
    for (int n = 1; n < nargs; ++n) {
        types[n] = argTypes[n - 1];
        args[n] = ZMetaType::create(types[n], argv[n]);
    }
    ZCoreApplication::postEvent(receiver, new ZMetaCallEvent(*this, sender, signalId, nargs, types, args));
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

ZMetaCallEvent::~ZMetaCallEvent()
{
    if (types_) {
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
