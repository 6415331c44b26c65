#ifndef ZSHAREDDATA_H
#define ZSHAREDDATA_H

#include "corelib/global/zglobal.h"

#include <atomic>
#include <utility>

// Payload base of a record shared through ZExplicitlySharedDataPointer. The count is 0
// until a pointer takes the record, and a copy of a payload starts unshared.
class ZSharedData
{
public:
    mutable std::atomic<int> ref;

    inline ZSharedData() noexcept : ref(0) {}
    inline ZSharedData(const ZSharedData &) noexcept : ref(0) {}
    ZSharedData &operator=(const ZSharedData &) = delete;
    ~ZSharedData() = default;
};

// Shares one payload between copies; it never copies the payload on its own, so every
// owner sees the writes of every other one.
template <class T>
class ZExplicitlySharedDataPointer
{
public:
    inline ZExplicitlySharedDataPointer() noexcept : d(nullptr) {}
    inline explicit ZExplicitlySharedDataPointer(T *data) noexcept : d(data)
    {
        if (d)
            d->ref.fetch_add(1, std::memory_order_relaxed);
    }
    inline ZExplicitlySharedDataPointer(const ZExplicitlySharedDataPointer &o) noexcept : d(o.d)
    {
        if (d)
            d->ref.fetch_add(1, std::memory_order_relaxed);
    }
    inline ZExplicitlySharedDataPointer(ZExplicitlySharedDataPointer &&o) noexcept : d(o.d) { o.d = nullptr; }
    inline ~ZExplicitlySharedDataPointer() { release(); }

    inline ZExplicitlySharedDataPointer &operator=(const ZExplicitlySharedDataPointer &o) noexcept
    {
        if (o.d != d) {
            if (o.d)
                o.d->ref.fetch_add(1, std::memory_order_relaxed);
            T *old = d;
            d = o.d;
            if (old && old->ref.fetch_sub(1, std::memory_order_acq_rel) == 1)
                delete old;
        }
        return *this;
    }
    inline ZExplicitlySharedDataPointer &operator=(ZExplicitlySharedDataPointer &&o) noexcept
    {
        swap(o);
        return *this;
    }

    inline void swap(ZExplicitlySharedDataPointer &o) noexcept { std::swap(d, o.d); }

    // Gives this owner a private copy of the payload when others share it.
    void detach()
    {
        if (d && d->ref.load(std::memory_order_acquire) != 1) {
            ZExplicitlySharedDataPointer copy(new T(*d));
            swap(copy);
        }
    }

    inline T *data() const noexcept { return d; }
    inline const T *constData() const noexcept { return d; }
    inline T *operator->() const noexcept { return d; }
    inline T &operator*() const noexcept { return *d; }
    inline explicit operator bool() const noexcept { return d != nullptr; }
    inline bool operator==(const ZExplicitlySharedDataPointer &o) const noexcept { return d == o.d; }
    inline bool operator!=(const ZExplicitlySharedDataPointer &o) const noexcept { return d != o.d; }

private:
    inline void release() noexcept
    {
        if (d && d->ref.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete d;
        d = nullptr;
    }

    T *d;
};

#endif // ZSHAREDDATA_H
