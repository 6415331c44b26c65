#include "corelib/tools/zsharedpointer.h"

#include "corelib/global/zglobalstatic.h"
#include "corelib/kernel/zmetatype.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/global/zlogging.h"
#include "corelib/thread/zmutex.h"
#include "corelib/tools/zhash.h"

namespace ZoSharedPointer {

void ExternalRefCountData::strongDeref(ExternalRefCountData *d) noexcept
{
    if (!d)
        return;
    if (!d->strongref.deref())
        d->destroyer(d);
    if (!d->weakref.deref())
        release(d);
}

void ExternalRefCountData::weakDeref(ExternalRefCountData *d) noexcept
{
    if (d && !d->weakref.deref())
        release(d);
}

ExternalRefCountData *ExternalRefCountData::strongRefFromWeak(ExternalRefCountData *d)
{
    if (!d)
        return nullptr;
    // Never raise the count from 0 (destroyed or being destroyed) or -1 (tracking only).
    int current = d->strongref.load();
    while (current > 0) {
        if (d->strongref.testAndSetOrdered(current, current + 1, current)) {
            d->weakref.ref();
            return d;
        }
    }
    d->checkZObjectShared(nullptr);
    return nullptr;
}

void ExternalRefCountData::release(ExternalRefCountData *d) noexcept
{
    d->~ExternalRefCountData();
    ::operator delete(static_cast<void *>(d));
}

ExternalRefCountData *ExternalRefCountData::getAndRef(ZAtomicPointer<ExternalRefCountData> &slot,
                                                      bool objectBeingDeleted)
{
    Z_ASSERT_X(!objectBeingDeleted, "ZWeakPointer", "Detected ZWeakPointer creation in a ZObject being deleted");
    ExternalRefCountData *that = slot.loadAcquire();
    if (that) {
        that->weakref.ref();
        return that;
    }

    // One weak reference for the caller, one for the object itself.
    ExternalRefCountData *x = new ExternalRefCountData(2, -1);
    if (!slot.testAndSetOrdered(nullptr, x, that)) {
        // Another thread installed its record first; use that one.
        x->weakref.store(0);
        release(x);
        that = slot.loadAcquire();
        that->weakref.ref();
        return that;
    }
    return x;
}

void ExternalRefCountData::trackedObjectDestroyed(ZAtomicPointer<ExternalRefCountData> &slot) noexcept
{
    ExternalRefCountData *d = slot.loadAcquire();
    if (!d)
        return;
    d->strongref = 0;
    if (!d->weakref.deref())
        release(d);
}

void ExternalRefCountData::checkZObjectShared(const ZObject *)
{
    if (strongref.load() < 0)
        ZMessageLogger("tools/zsharedpointer", __LINE__, Z_FUNC_INFO)
            .warning("ZSharedPointer: cannot create a ZSharedPointer from a ZObject-tracking ZWeakPointer");
}

static_assert(MetaTypeFlags::Complex == (ZMetaType::ConstructorRequired | ZMetaType::DestructorRequired)
              && int(MetaTypeFlags::SharedPointerToZObject) == int(ZMetaType::SharedPointerToZObject)
              && int(MetaTypeFlags::WeakPointerToZObject) == int(ZMetaType::WeakPointerToZObject)
              && int(MetaTypeFlags::TrackingPointerToZObject) == int(ZMetaType::TrackingPointerToZObject),
              "pointer type flags out of step with ZMetaType::TypeFlag");

// A ZPointer starts with its weak pointer, so both read the same from a variant.
ZSharedPointer<ZObject> sharedPointerFromVariant_internal(const ZVariant &variant)
{
    Z_ASSERT(ZMetaType::typeFlags(variant.userType()) & ZMetaType::SharedPointerToZObject);
    if (!(ZMetaType::typeFlags(variant.userType()) & ZMetaType::SharedPointerToZObject))
        return ZSharedPointer<ZObject>();
    return *static_cast<const ZSharedPointer<ZObject> *>(variant.constData());
}

ZWeakPointer<ZObject> weakPointerFromVariant_internal(const ZVariant &variant)
{
    Z_ASSERT(ZMetaType::typeFlags(variant.userType()) & ZMetaType::WeakPointerToZObject || ZMetaType::typeFlags(variant.userType()) & ZMetaType::TrackingPointerToZObject);
    if (!(ZMetaType::typeFlags(variant.userType())
          & (ZMetaType::WeakPointerToZObject | ZMetaType::TrackingPointerToZObject)))
        return ZWeakPointer<ZObject>();
    return *static_cast<const ZWeakPointer<ZObject> *>(variant.constData());
}

} // namespace ZoSharedPointer

// The registry of owned objects for builds with pointer tracking: record -> object and
// object -> record, always the same size, touched only under the mutex.
namespace {
struct KnownPointers
{
    ZMutex mutex{ZMutex::NonRecursive};
    ZHash<const volatile void *, const volatile void *> dPointers;
    ZHash<const volatile void *, const volatile void *> dataPointers;
};
} // namespace

Z_GLOBAL_STATIC(KnownPointers, knownPointers)

namespace ZoSharedPointer {

void internalSafetyCheckAdd(const volatile void *d_ptr, const volatile void *ptr)
{
    KnownPointers *const kp = knownPointers();
    if (!kp)
        return; // destroyed at exit
    ZMutexLocker lock(&kp->mutex);
    Z_ASSERT(!kp->dPointers.contains(d_ptr));

    const volatile void *other_d_ptr = kp->dataPointers.value(ptr, nullptr);
    if (Z_UNLIKELY(other_d_ptr)) {
        ZMessageLogger("tools/zsharedpointer", __LINE__, Z_FUNC_INFO)
            .fatal("ZSharedPointer: internal self-check failed: pointer %p was already tracked "
                   "by another ZSharedPointer object %p",
                   const_cast<const void *>(ptr), const_cast<const void *>(other_d_ptr));
    }

    kp->dPointers.insert(d_ptr, ptr);
    kp->dataPointers.insert(ptr, d_ptr);
    Z_ASSERT(kp->dPointers.size() == kp->dataPointers.size());
}

void internalSafetyCheckRemove(const volatile void *d_ptr)
{
    KnownPointers *const kp = knownPointers();
    if (!kp)
        return; // destroyed at exit
    ZMutexLocker lock(&kp->mutex);

    const auto it = kp->dPointers.find(d_ptr);
    if (Z_UNLIKELY(it == kp->dPointers.end())) {
        ZMessageLogger("tools/zsharedpointer", __LINE__, Z_FUNC_INFO)
            .fatal("ZSharedPointer: internal self-check inconsistency: pointer %p was not tracked. "
                   "To use ZO_SHAREDPOINTER_TRACK_POINTERS, you have to enable it throughout "
                   "in your code.",
                   const_cast<const void *>(d_ptr));
    }

    const auto it2 = kp->dataPointers.find(it.value());
    Z_ASSERT(it2 != kp->dataPointers.end());

    kp->dataPointers.erase(it2);
    kp->dPointers.erase(it);
    Z_ASSERT(kp->dPointers.size() == kp->dataPointers.size());
}

} // namespace ZoSharedPointer
