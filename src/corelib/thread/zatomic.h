#ifndef ZATOMIC_H
#define ZATOMIC_H

#include "corelib/global/zglobal.h"

#include <atomic>

// Integers and pointers with atomic operations. The "Ordered" forms are sequentially
// consistent; the others name their ordering.
template <typename T>
class ZBasicAtomicInteger
{
public:
    std::atomic<T> _z_value;

    constexpr ZBasicAtomicInteger(T value = 0) noexcept : _z_value(value) {}
    ZBasicAtomicInteger(const ZBasicAtomicInteger &other) noexcept : _z_value(other.loadAcquire()) {}
    ZBasicAtomicInteger &operator=(const ZBasicAtomicInteger &other) noexcept
    { storeRelease(other.loadAcquire()); return *this; }

    T load() const noexcept { return _z_value.load(std::memory_order_relaxed); }
    void store(T v) noexcept { _z_value.store(v, std::memory_order_relaxed); }
    T loadAcquire() const noexcept { return _z_value.load(std::memory_order_acquire); }
    void storeRelease(T v) noexcept { _z_value.store(v, std::memory_order_release); }
    operator T() const noexcept { return _z_value.load(std::memory_order_seq_cst); }
    ZBasicAtomicInteger &operator=(T v) noexcept { _z_value.store(v, std::memory_order_seq_cst); return *this; }

    // Increments/decrements; deref returns whether the new value is non-zero.
    bool ref() noexcept { return _z_value.fetch_add(1, std::memory_order_acq_rel) != T(-1); }
    bool deref() noexcept { return _z_value.fetch_sub(1, std::memory_order_acq_rel) != T(1); }

    bool testAndSetRelaxed(T expected, T newValue) noexcept
    { return _z_value.compare_exchange_strong(expected, newValue, std::memory_order_relaxed); }
    bool testAndSetAcquire(T expected, T newValue) noexcept
    { return _z_value.compare_exchange_strong(expected, newValue, std::memory_order_acquire); }
    bool testAndSetRelease(T expected, T newValue) noexcept
    { return _z_value.compare_exchange_strong(expected, newValue, std::memory_order_release, std::memory_order_relaxed); }
    bool testAndSetOrdered(T expected, T newValue) noexcept
    { return _z_value.compare_exchange_strong(expected, newValue, std::memory_order_seq_cst); }
    bool testAndSetOrdered(T expected, T newValue, T &currentValue) noexcept
    {
        const bool ok = _z_value.compare_exchange_strong(expected, newValue, std::memory_order_seq_cst);
        currentValue = expected;
        return ok;
    }

    T fetchAndStoreRelaxed(T v) noexcept { return _z_value.exchange(v, std::memory_order_relaxed); }
    T fetchAndStoreAcquire(T v) noexcept { return _z_value.exchange(v, std::memory_order_acquire); }
    T fetchAndStoreRelease(T v) noexcept { return _z_value.exchange(v, std::memory_order_release); }
    T fetchAndStoreOrdered(T v) noexcept { return _z_value.exchange(v, std::memory_order_seq_cst); }
    T fetchAndAddRelaxed(T v) noexcept { return _z_value.fetch_add(v, std::memory_order_relaxed); }
    T fetchAndAddAcquire(T v) noexcept { return _z_value.fetch_add(v, std::memory_order_acquire); }
    T fetchAndAddRelease(T v) noexcept { return _z_value.fetch_add(v, std::memory_order_release); }
    T fetchAndAddOrdered(T v) noexcept { return _z_value.fetch_add(v, std::memory_order_seq_cst); }
    T fetchAndSubOrdered(T v) noexcept { return _z_value.fetch_sub(v, std::memory_order_seq_cst); }
    T fetchAndOrOrdered(T v) noexcept { return _z_value.fetch_or(v, std::memory_order_seq_cst); }
    T fetchAndAndOrdered(T v) noexcept { return _z_value.fetch_and(v, std::memory_order_seq_cst); }
};

typedef ZBasicAtomicInteger<int> ZBasicAtomicInt;
typedef ZBasicAtomicInteger<int> ZAtomicInt;

template <typename T>
class ZAtomicPointer
{
public:
    std::atomic<T *> _z_value;

    constexpr ZAtomicPointer(T *value = nullptr) noexcept : _z_value(value) {}
    ZAtomicPointer(const ZAtomicPointer &other) noexcept : _z_value(other.loadAcquire()) {}
    ZAtomicPointer &operator=(const ZAtomicPointer &other) noexcept
    { storeRelease(other.loadAcquire()); return *this; }

    T *load() const noexcept { return _z_value.load(std::memory_order_relaxed); }
    void store(T *v) noexcept { _z_value.store(v, std::memory_order_relaxed); }
    T *loadAcquire() const noexcept { return _z_value.load(std::memory_order_acquire); }
    void storeRelease(T *v) noexcept { _z_value.store(v, std::memory_order_release); }
    operator T *() const noexcept { return _z_value.load(std::memory_order_seq_cst); }
    ZAtomicPointer &operator=(T *v) noexcept { _z_value.store(v, std::memory_order_seq_cst); return *this; }

    bool testAndSetRelaxed(T *expected, T *newValue) noexcept
    { return _z_value.compare_exchange_strong(expected, newValue, std::memory_order_relaxed); }
    bool testAndSetAcquire(T *expected, T *newValue) noexcept
    { return _z_value.compare_exchange_strong(expected, newValue, std::memory_order_acquire); }
    bool testAndSetRelease(T *expected, T *newValue) noexcept
    { return _z_value.compare_exchange_strong(expected, newValue, std::memory_order_release, std::memory_order_relaxed); }
    bool testAndSetOrdered(T *expected, T *newValue) noexcept
    { return _z_value.compare_exchange_strong(expected, newValue, std::memory_order_seq_cst); }
    bool testAndSetAcquire(T *expected, T *newValue, T *&currentValue) noexcept
    {
        const bool ok = _z_value.compare_exchange_strong(expected, newValue, std::memory_order_acquire);
        currentValue = expected;
        return ok;
    }
    bool testAndSetRelease(T *expected, T *newValue, T *&currentValue) noexcept
    {
        const bool ok = _z_value.compare_exchange_strong(expected, newValue, std::memory_order_release,
                                                         std::memory_order_relaxed);
        currentValue = expected;
        return ok;
    }
    bool testAndSetOrdered(T *expected, T *newValue, T *&currentValue) noexcept
    {
        const bool ok = _z_value.compare_exchange_strong(expected, newValue, std::memory_order_seq_cst);
        currentValue = expected;
        return ok;
    }
    T *fetchAndStoreRelaxed(T *v) noexcept { return _z_value.exchange(v, std::memory_order_relaxed); }
    T *fetchAndStoreAcquire(T *v) noexcept { return _z_value.exchange(v, std::memory_order_acquire); }
    T *fetchAndStoreRelease(T *v) noexcept { return _z_value.exchange(v, std::memory_order_release); }
    T *fetchAndStoreOrdered(T *v) noexcept { return _z_value.exchange(v, std::memory_order_seq_cst); }
};

template <typename T> using ZBasicAtomicPointer = ZAtomicPointer<T>;

#endif // ZATOMIC_H
