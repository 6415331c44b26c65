#ifndef ZSHAREDPOINTER_H
#define ZSHAREDPOINTER_H

// Reference-counted owning pointers (ZSharedPointer) and their weak companions
// (ZWeakPointer). The counting lives in one untyped record per object, compiled once in
// zsharedpointer.cpp; the templates here only add the typed object pointer and the
// deleter. Rules every handle obeys:
//  1. weakref counts every handle, strong and weak, plus one held by a tracked object
//     while it lives; the record is freed when it reaches 0.
//  2. strongref counts strong handles. 0: the object is gone. -1: the record only tracks
//     an object that no shared pointer owns (see getAndRef).
//  3. strongref is raised from a weak handle only while it is positive, so an object
//     whose last strong reference is gone is never revived.
// Code built with ZO_SHAREDPOINTER_TRACK_POINTERS registers every owned object and stops
// the program when two unrelated shared pointers own the same one; enable it everywhere
// or nowhere.

#include "corelib/global/zglobal.h"
#include "corelib/thread/zatomic.h"

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

class ZObject;
class ZVariant;
template <class T> class ZSharedPointer;
template <class T> class ZWeakPointer;

namespace ZoSharedPointer {

struct Z_CORE_EXPORT ExternalRefCountData
{
    typedef void (*DestroyerFn)(ExternalRefCountData *);

    ZBasicAtomicInt weakref;
    ZBasicAtomicInt strongref;
    DestroyerFn destroyer;

    // A record made by the first strong pointer of an owned object.
    explicit ExternalRefCountData(DestroyerFn d) noexcept : weakref(1), strongref(1), destroyer(d) {}
    ExternalRefCountData(int weak, int strong) noexcept : weakref(weak), strongref(strong), destroyer(nullptr) {}
    ~ExternalRefCountData()
    {
        Z_ASSERT(!weakref.load());
        Z_ASSERT(strongref.load() <= 0);
    }
    Z_DISABLE_COPY(ExternalRefCountData)

    void strongRef() noexcept { weakref.ref(); strongref.ref(); }
    void weakRef() noexcept { weakref.ref(); }
    // Both accept null. The strong one runs the destroyer when the last strong reference
    // goes; either frees the record when the last reference of any kind goes.
    static void strongDeref(ExternalRefCountData *d) noexcept;
    static void weakDeref(ExternalRefCountData *d) noexcept;
    // A strong reference taken from a weak one, or null (with the tracking warning) when
    // the object is gone or only tracked.
    static ExternalRefCountData *strongRefFromWeak(ExternalRefCountData *d);
    // Frees a record whose counts are both spent. Every record is allocated with the
    // global operator new, whatever its typed extension.
    static void release(ExternalRefCountData *d) noexcept;

    // The tracking record of an object, with one more weak reference for the caller.
    // The ZObject form reads the object's slot and was-deleted flag and calls the slot
    // form, which does the work and is usable by anything that keeps such a slot.
    static ExternalRefCountData *getAndRef(const ZObject *obj);
    static ExternalRefCountData *getAndRef(ZAtomicPointer<ExternalRefCountData> &slot, bool objectBeingDeleted);
    // Called by a tracked object's destruction: weak pointers then see null, and the
    // object's own weak reference is dropped.
    static void trackedObjectDestroyed(ZAtomicPointer<ExternalRefCountData> &slot) noexcept;

    // The object is not needed for the warning; the template may pass null.
    void checkZObjectShared(const ZObject *);
    void setZObjectShared(const ZObject *, bool) {}
};

Z_CORE_EXPORT void internalSafetyCheckAdd(const volatile void *d_ptr, const volatile void *ptr);
Z_CORE_EXPORT void internalSafetyCheckRemove(const volatile void *d_ptr);

template <class T>
struct NormalDeleter
{
    void operator()(T *p) const { delete p; }
};

// An owned object's record: the pointer and its deleter follow the counts. The destroyer
// destroys the deleter itself, because the record is freed through the untyped base.
template <class T, class Deleter>
struct ExternalRefCountWithCustomDeleter : ExternalRefCountData
{
    T *ptr;
    Deleter deleter;

    ExternalRefCountWithCustomDeleter(T *p, Deleter &&del)
        : ExternalRefCountData(&destroy), ptr(p), deleter(std::move(del)) {}

    static void destroy(ExternalRefCountData *base) noexcept
    {
        auto *self = static_cast<ExternalRefCountWithCustomDeleter *>(base);
#ifdef ZO_SHAREDPOINTER_TRACK_POINTERS
        internalSafetyCheckRemove(self);
#endif
        self->deleter(self->ptr);
        self->deleter.~Deleter();
    }

    // On allocation failure the object is handed to its deleter before the exception goes on.
    static ExternalRefCountData *create(T *p, Deleter del)
    {
        void *mem;
        try {
            mem = ::operator new(sizeof(ExternalRefCountWithCustomDeleter));
        } catch (...) {
            del(p);
            throw;
        }
        return new (mem) ExternalRefCountWithCustomDeleter(p, std::move(del));
    }
};

// Record and object in one block (ZSharedPointer::create).
template <class T>
struct ExternalRefCountWithContiguousData : ExternalRefCountData
{
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__,
                  "ZSharedPointer::create cannot place over-aligned types");
    alignas(T) unsigned char storage[sizeof(T)];

    ExternalRefCountWithContiguousData() noexcept : ExternalRefCountData(&destroy) {}
    T *object() noexcept { return std::launder(reinterpret_cast<T *>(storage)); }

    static void destroy(ExternalRefCountData *base) noexcept
    {
        auto *self = static_cast<ExternalRefCountWithContiguousData *>(base);
#ifdef ZO_SHAREDPOINTER_TRACK_POINTERS
        internalSafetyCheckRemove(self);
#endif
        self->object()->~T();
    }
};

struct AdoptRecord {};

// Copies of the pointer a variant holds. The variant's type must carry the meta-type
// flag of a shared pointer (or of a weak or tracking pointer) to a ZObject; any other
// variant gives a null pointer.
Z_CORE_EXPORT ZSharedPointer<ZObject> sharedPointerFromVariant_internal(const ZVariant &variant);
Z_CORE_EXPORT ZWeakPointer<ZObject> weakPointerFromVariant_internal(const ZVariant &variant);

// Type flags the meta-type registry gives the pointer templates, spelled out here so
// that this header need not include the registry's (checked against it in the .cpp).
namespace MetaTypeFlags {
enum {
    Complex = 0x1 | 0x2, // ConstructorRequired | DestructorRequired
    SharedPointerToZObject = 0x20,
    WeakPointerToZObject = 0x40,
    TrackingPointerToZObject = 0x80
};
}

} // namespace ZoSharedPointer

template <class T>
class ZSharedPointer
{
    typedef ZoSharedPointer::ExternalRefCountData Data;
    template <class X> using IfCompatible = std::enable_if_t<std::is_convertible<X *, T *>::value, bool>;

public:
    typedef T Type;
    typedef T element_type;
    typedef T *pointer;

    constexpr ZSharedPointer() noexcept : value(nullptr), d(nullptr) {}
    constexpr ZSharedPointer(std::nullptr_t) noexcept : value(nullptr), d(nullptr) {}
    template <class X, IfCompatible<X> = true>
    explicit ZSharedPointer(X *ptr) : value(ptr), d(nullptr)
    { internalConstruct(ptr, ZoSharedPointer::NormalDeleter<X>()); }
    template <class X, class Deleter, IfCompatible<X> = true>
    ZSharedPointer(X *ptr, Deleter deleter) : value(ptr), d(nullptr)
    { internalConstruct(ptr, std::move(deleter)); }

    ZSharedPointer(const ZSharedPointer &other) noexcept : value(other.value), d(other.d)
    { if (d) d->strongRef(); }
    ZSharedPointer(ZSharedPointer &&other) noexcept : value(other.value), d(other.d)
    { other.value = nullptr; other.d = nullptr; }
    template <class X, IfCompatible<X> = true>
    ZSharedPointer(const ZSharedPointer<X> &other) noexcept : value(other.value), d(other.d)
    { if (d) d->strongRef(); }
    template <class X, IfCompatible<X> = true>
    ZSharedPointer(ZSharedPointer<X> &&other) noexcept : value(other.value), d(other.d)
    { other.value = nullptr; other.d = nullptr; }
    template <class X, IfCompatible<X> = true>
    ZSharedPointer(const ZWeakPointer<X> &other) : value(nullptr), d(nullptr)
    { *this = other; }

    ~ZSharedPointer() { Data::strongDeref(d); }

    ZSharedPointer &operator=(const ZSharedPointer &other) noexcept
    { ZSharedPointer copy(other); swap(copy); return *this; }
    ZSharedPointer &operator=(ZSharedPointer &&other) noexcept
    { ZSharedPointer moved(std::move(other)); swap(moved); return *this; }
    template <class X, IfCompatible<X> = true>
    ZSharedPointer &operator=(const ZSharedPointer<X> &other) noexcept
    { ZSharedPointer copy(other); swap(copy); return *this; }
    template <class X, IfCompatible<X> = true>
    ZSharedPointer &operator=(const ZWeakPointer<X> &other)
    {
        ZSharedPointer promoted;
        promoted.d = Data::strongRefFromWeak(other.d);
        promoted.value = promoted.d ? other.value : nullptr;
        swap(promoted);
        return *this;
    }

    T *data() const noexcept { return value; }
    T *get() const noexcept { return value; }
    bool isNull() const noexcept { return !value; }
    explicit operator bool() const noexcept { return value; }
    bool operator!() const noexcept { return !value; }
    T &operator*() const { return *value; }
    T *operator->() const noexcept { return value; }

    void swap(ZSharedPointer &other) noexcept
    {
        std::swap(value, other.value);
        std::swap(d, other.d);
    }
    void reset() noexcept { clear(); }
    void clear() noexcept { ZSharedPointer empty; swap(empty); }
    template <class X> void reset(X *ptr) { ZSharedPointer copy(ptr); swap(copy); }
    template <class X, class Deleter> void reset(X *ptr, Deleter deleter)
    { ZSharedPointer copy(ptr, std::move(deleter)); swap(copy); }

    ZWeakPointer<T> toWeakRef() const { return ZWeakPointer<T>(*this); }

    // Casts share the record: the result counts as one more strong reference. A failed
    // dynamic cast gives null and takes none.
    template <class X> ZSharedPointer<X> staticCast() const { return withPointer(static_cast<X *>(value)); }
    template <class X> ZSharedPointer<X> dynamicCast() const { return withPointer(dynamic_cast<X *>(value)); }
    template <class X> ZSharedPointer<X> constCast() const { return withPointer(const_cast<X *>(value)); }

    template <typename... Args>
    static ZSharedPointer create(Args &&...args)
    {
        typedef ZoSharedPointer::ExternalRefCountWithContiguousData<T> Block;
        Block *block = new (::operator new(sizeof(Block))) Block;
        try {
            new (block->storage) T(std::forward<Args>(args)...);
        } catch (...) {
            block->weakref.store(0);
            block->strongref.store(0);
            Data::release(block);
            throw;
        }
        ZSharedPointer result;
        result.value = block->object();
        result.d = block;
#ifdef ZO_SHAREDPOINTER_TRACK_POINTERS
        ZoSharedPointer::internalSafetyCheckAdd(result.d, result.value);
#endif
        return result;
    }

    // The record, for tests and diagnostics.
    Data *d_ptr() const noexcept { return d; }

private:
    template <class X> friend class ZSharedPointer;
    template <class X> friend class ZWeakPointer;

    template <class X, class Deleter>
    void internalConstruct(X *ptr, Deleter &&deleter)
    {
        if (!ptr)
            return;
        typedef ZoSharedPointer::ExternalRefCountWithCustomDeleter<X, std::decay_t<Deleter>> Record;
        d = Record::create(ptr, std::forward<Deleter>(deleter));
#ifdef ZO_SHAREDPOINTER_TRACK_POINTERS
        ZoSharedPointer::internalSafetyCheckAdd(d, ptr);
#endif
    }

    template <class X>
    ZSharedPointer<X> withPointer(X *ptr) const noexcept
    {
        ZSharedPointer<X> result;
        if (ptr) {
            result.value = ptr;
            result.d = d;
            d->strongRef();
        }
        return result;
    }

    T *value;
    Data *d;
};

template <class T>
class ZWeakPointer
{
    typedef ZoSharedPointer::ExternalRefCountData Data;
    template <class X> using IfCompatible = std::enable_if_t<std::is_convertible<X *, T *>::value, bool>;

public:
    typedef T element_type;

    constexpr ZWeakPointer() noexcept : d(nullptr), value(nullptr) {}
    ZWeakPointer(const ZWeakPointer &other) noexcept : d(other.d), value(other.value)
    { if (d) d->weakRef(); }
    ZWeakPointer(ZWeakPointer &&other) noexcept : d(other.d), value(other.value)
    { other.d = nullptr; other.value = nullptr; }
    template <class X, IfCompatible<X> = true>
    ZWeakPointer(const ZSharedPointer<X> &other) noexcept : d(other.d), value(other.value)
    { if (d) d->weakRef(); }
    // Converting a dangling weak pointer must not adjust a pointer into a dead object.
    template <class X, IfCompatible<X> = true>
    ZWeakPointer(const ZWeakPointer<X> &other) noexcept : d(other.d), value(nullptr)
    {
        if (d) {
            d->weakRef();
            if (d->strongref.load() != 0)
                value = other.value;
        }
    }
    // Tracks a ZObject that no shared pointer needs to own: the pointer reads null once
    // the object is destroyed, and cannot be made strong.
    ZWeakPointer(T *obj, bool /*tracking*/) : d(nullptr), value(nullptr) { *this = obj; }
    ZWeakPointer &operator=(T *obj)
    {
        ZWeakPointer tracked(ZoSharedPointer::AdoptRecord(), obj ? Data::getAndRef(toZObject(obj)) : nullptr, obj);
        swap(tracked);
        return *this;
    }
    // Adopts one weak reference on record, as getAndRef returns it.
    ZWeakPointer(ZoSharedPointer::AdoptRecord, Data *record, T *ptr) noexcept
        : d(record), value(record ? ptr : nullptr) {}

    ~ZWeakPointer() { Data::weakDeref(d); }

    ZWeakPointer &operator=(const ZWeakPointer &other) noexcept
    { ZWeakPointer copy(other); swap(copy); return *this; }
    ZWeakPointer &operator=(ZWeakPointer &&other) noexcept
    { ZWeakPointer moved(std::move(other)); swap(moved); return *this; }
    template <class X, IfCompatible<X> = true>
    ZWeakPointer &operator=(const ZSharedPointer<X> &other) noexcept
    { ZWeakPointer copy(other); swap(copy); return *this; }

    // Null once the object is gone; reading it races with the last strong release, so
    // use toStrongRef to keep the object alive.
    T *data() const noexcept { return (!d || d->strongref.load() == 0) ? nullptr : value; }
    bool isNull() const noexcept { return data() == nullptr; }
    explicit operator bool() const noexcept { return !isNull(); }
    bool operator!() const noexcept { return isNull(); }

    ZSharedPointer<T> toStrongRef() const { return ZSharedPointer<T>(*this); }
    ZSharedPointer<T> lock() const { return toStrongRef(); }

    void swap(ZWeakPointer &other) noexcept
    {
        std::swap(d, other.d);
        std::swap(value, other.value);
    }
    void clear() noexcept { ZWeakPointer empty; swap(empty); }

    Data *d_ptr() const noexcept { return d; }

private:
    template <class X> friend class ZSharedPointer;
    template <class X> friend class ZWeakPointer;

    static const ZObject *toZObject(const ZObject *obj) noexcept { return obj; }

    Data *d;
    T *value;
};

template <class T, class X>
bool operator==(const ZSharedPointer<T> &a, const ZSharedPointer<X> &b) noexcept { return a.data() == b.data(); }
template <class T, class X>
bool operator!=(const ZSharedPointer<T> &a, const ZSharedPointer<X> &b) noexcept { return a.data() != b.data(); }
template <class T>
bool operator==(const ZSharedPointer<T> &a, std::nullptr_t) noexcept { return a.isNull(); }
template <class T>
bool operator!=(const ZSharedPointer<T> &a, std::nullptr_t) noexcept { return !a.isNull(); }

template <class X, class T>
ZSharedPointer<X> zSharedPointerCast(const ZSharedPointer<T> &src) { return src.template staticCast<X>(); }
template <class X, class T>
ZSharedPointer<X> zSharedPointerDynamicCast(const ZSharedPointer<T> &src) { return src.template dynamicCast<X>(); }
template <class X, class T>
ZSharedPointer<X> zSharedPointerConstCast(const ZSharedPointer<T> &src) { return src.template constCast<X>(); }

// Casts through the meta-object of T (a ZObject class): null when the object is not a T.
template <class T, class X>
ZSharedPointer<T> zSharedPointerObjectCast(const ZSharedPointer<X> &src)
{
    if (T::staticMetaObject.cast(src.data()))
        return src.template staticCast<T>();
    return ZSharedPointer<T>();
}

template <class T, class X>
ZWeakPointer<T> zWeakPointerObjectCast(const ZWeakPointer<X> &src)
{
    T *obj = static_cast<T *>(T::staticMetaObject.cast(src.data()));
    ZoSharedPointer::ExternalRefCountData *d = obj ? src.d_ptr() : nullptr;
    if (d)
        d->weakRef();
    return ZWeakPointer<T>(ZoSharedPointer::AdoptRecord(), d, obj);
}

template <class T>
ZSharedPointer<T> zSharedPointerFromVariant(const ZVariant &variant)
{
    return zSharedPointerObjectCast<T>(ZoSharedPointer::sharedPointerFromVariant_internal(variant));
}

template <class T>
ZWeakPointer<T> zWeakPointerFromVariant(const ZVariant &variant)
{
    return zWeakPointerObjectCast<T>(ZoSharedPointer::weakPointerFromVariant_internal(variant));
}

// Smart pointers to ZObject classes carry their kind in the meta-type flags, which the
// variant conversions check.
namespace ZoMetaTypePrivate {
template <typename T> struct ZMetaTypeFlagsOf;
template <typename T>
struct ZMetaTypeFlagsOf<ZSharedPointer<T>>
{
    enum { value = ZoSharedPointer::MetaTypeFlags::Complex
                   | (std::is_base_of<ZObject, std::remove_cv_t<T>>::value
                          ? ZoSharedPointer::MetaTypeFlags::SharedPointerToZObject : 0) };
};
template <typename T>
struct ZMetaTypeFlagsOf<ZWeakPointer<T>>
{
    enum { value = ZoSharedPointer::MetaTypeFlags::Complex
                   | (std::is_base_of<ZObject, std::remove_cv_t<T>>::value
                          ? ZoSharedPointer::MetaTypeFlags::WeakPointerToZObject : 0) };
};
} // namespace ZoMetaTypePrivate

#endif // ZSHAREDPOINTER_H
