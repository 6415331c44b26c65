#include "corelib/kernel/zmetacallevent_p.h"

#include "corelib/kernel/zmetatype.h"
#include "corelib/thread/zsemaphore.h"

#include <cstdlib>

ZMetaCallEvent::ZMetaCallEvent(ushort method_offset, ushort method_relative,
                               StaticMetaCallFunction callFunction, const ZObject *sender,
                               int signalId, int nargs, int *types, void **args,
                               ZSemaphore *semaphore)
    : ZEvent(MetaCall), slotObj_(nullptr), sender_(sender), signalId_(signalId), nargs_(nargs),
      types_(types), args_(args), semaphore_(semaphore), callFunction_(callFunction),
      method_offset_(method_offset), method_relative_(method_relative)
{
}

ZMetaCallEvent::ZMetaCallEvent(ZoPrivate::ZSlotObjectBase *slotObject, const ZObject *sender,
                               int signalId, int nargs, int *types, void **args,
                               ZSemaphore *semaphore)
    : ZEvent(MetaCall), slotObj_(slotObject), sender_(sender), signalId_(signalId), nargs_(nargs),
      types_(types), args_(args), semaphore_(semaphore), callFunction_(nullptr),
      method_offset_(0), method_relative_(ushort(-1))
{
    if (slotObj_)
        slotObj_->ref();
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
    if (slotObj_)
        slotObj_->destroyIfLastRef();
}

void ZMetaCallEvent::placeMetaCall(ZObject *object)
{
    if (slotObj_) {
        slotObj_->call(object, args_);
    } else if (callFunction_ && method_offset_ <= object->metaObject()->methodOffset()) {
        callFunction_(object, ZMetaObject::CallInvoke, method_relative_, args_);
    } else {
        ZMetaObject::metacall(object, ZMetaObject::CallInvoke, method_offset_ + method_relative_,
                              args_);
    }
}
