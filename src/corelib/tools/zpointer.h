#ifndef ZPOINTER_H
#define ZPOINTER_H

// A guarded pointer to a ZObject: it reads as null from the moment the object starts
// being destroyed. It holds one weak reference on the object's tracking record (the
// record shared pointers use), so it never owns the object and costs two words.
// T must be complete wherever a ZPointer<T> is made from a pointer or read.

#include "corelib/tools/zsharedpointer.h"

#include <cstddef>
#include <type_traits>

template <class T>
class ZPointer
{
    static_assert(!std::is_pointer<T>::value, "ZPointer's template type must not be a pointer type");

    typedef std::conditional_t<std::is_const<T>::value, const ZObject, ZObject> ZObjectType;
    typedef ZoSharedPointer::ExternalRefCountData Data;

public:
    ZPointer() noexcept = default;
    ZPointer(std::nullptr_t) noexcept {}
    ZPointer(T *p) : wp(track(p)) {}
    ZPointer(const ZPointer &) noexcept = default;
    ZPointer(ZPointer &&) noexcept = default;
    ~ZPointer() = default;

    ZPointer &operator=(const ZPointer &) noexcept = default;
    ZPointer &operator=(ZPointer &&) noexcept = default;
    ZPointer &operator=(T *p)
    {
        wp = track(p); // takes the new reference before the old one is dropped
        return *this;
    }

    T *data() const noexcept { return static_cast<T *>(wp.data()); }
    T *operator->() const noexcept { return data(); }
    T &operator*() const { return *data(); }
    operator T *() const noexcept { return data(); }
    bool isNull() const noexcept { return wp.isNull(); }
    void clear() noexcept { wp.clear(); }
    void swap(ZPointer &other) noexcept { wp.swap(other.wp); }

private:
    static ZWeakPointer<ZObjectType> track(T *p)
    {
        ZObjectType *o = p; // T must derive from ZObject
        return ZWeakPointer<ZObjectType>(ZoSharedPointer::AdoptRecord(), o ? Data::getAndRef(o) : nullptr, o);
    }

    // First member: a variant holding a ZPointer is read as a weak pointer to ZObject.
    ZWeakPointer<ZObjectType> wp;
};

template <class T, class X>
inline bool operator==(const ZPointer<T> &p1, const ZPointer<X> &p2) noexcept { return p1.data() == p2.data(); }
template <class T, class X>
inline bool operator!=(const ZPointer<T> &p1, const ZPointer<X> &p2) noexcept { return p1.data() != p2.data(); }
template <class T, class X>
inline bool operator==(const ZPointer<T> &p, X *o) noexcept { return p.data() == o; }
template <class T, class X>
inline bool operator!=(const ZPointer<T> &p, X *o) noexcept { return p.data() != o; }
template <class T, class X>
inline bool operator==(X *o, const ZPointer<T> &p) noexcept { return p.data() == o; }
template <class T, class X>
inline bool operator!=(X *o, const ZPointer<T> &p) noexcept { return p.data() != o; }
template <class T>
inline bool operator==(const ZPointer<T> &p, std::nullptr_t) noexcept { return p.isNull(); }
template <class T>
inline bool operator!=(const ZPointer<T> &p, std::nullptr_t) noexcept { return !p.isNull(); }
template <class T>
inline bool operator==(std::nullptr_t, const ZPointer<T> &p) noexcept { return p.isNull(); }
template <class T>
inline bool operator!=(std::nullptr_t, const ZPointer<T> &p) noexcept { return !p.isNull(); }

namespace ZoMetaTypePrivate {
template <typename T> struct ZMetaTypeFlagsOf;
template <typename T>
struct ZMetaTypeFlagsOf<ZPointer<T>>
{
    enum { value = ZoSharedPointer::MetaTypeFlags::Complex | ZoSharedPointer::MetaTypeFlags::TrackingPointerToZObject };
};
} // namespace ZoMetaTypePrivate

#endif // ZPOINTER_H
