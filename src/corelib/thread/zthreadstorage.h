#ifndef ZTHREADSTORAGE_H
#define ZTHREADSTORAGE_H

#include "corelib/global/zglobal.h"

#include <vector>

// One thread-storage slot: every thread holds its own value for it. Values are
// destroyed by the slot's destructor function when replaced and when their
// thread ends, highest slot id first. Destroying the slot frees its id for
// reuse but leaves the values threads still hold alone.
class Z_CORE_EXPORT ZThreadStorageData
{
public:
    explicit ZThreadStorageData(void (*func)(void *));
    ~ZThreadStorageData();

    // The calling thread's entry, or null while its value is null.
    void **get() const;
    // Destroys the calling thread's previous value, if any.
    void **set(void *p);

    // Destroys the values of a thread that is ending.
    static void finish(std::vector<void *> *values);

    const int id;

private:
    Z_DISABLE_COPY(ZThreadStorageData)
};

namespace ZThreadStorageInternal {
// Pointers are stored as they are and owned by the storage; other types are
// stored as a heap copy.
template <typename T>
struct Traits {
    typedef T &Ref;
    static void *make(const T &t) { return new T(t); }
    static T &value(void **v) { return *static_cast<T *>(*v); }
    static void destroy(void *x) { delete static_cast<T *>(x); }
};
template <typename T>
struct Traits<T *> {
    typedef T *Ref;
    static void *make(T *t) { return t; }
    static T *value(void **v) { return static_cast<T *>(*v); }
    static void destroy(void *x) { delete static_cast<T *>(x); }
};
} // namespace ZThreadStorageInternal

template <typename T>
class ZThreadStorage
{
    typedef ZThreadStorageInternal::Traits<T> Traits;

public:
    ZThreadStorage() : d(&Traits::destroy) {}

    bool hasLocalData() const { return d.get() != nullptr; }

    // For a non-pointer type, a default value is stored first when the thread has none.
    typename Traits::Ref localData()
    {
        void **v = d.get();
        if (!v)
            v = d.set(Traits::make(T()));
        return Traits::value(v);
    }
    void setLocalData(T t) { d.set(Traits::make(t)); }

private:
    Z_DISABLE_COPY(ZThreadStorage)
    ZThreadStorageData d;
};

#endif // ZTHREADSTORAGE_H
