#ifndef ZREFCOUNT_H
#define ZREFCOUNT_H

#include "corelib/global/zglobal.h"

#include <atomic>

namespace ZoPrivate {

// Owner count of every implicitly shared record:
//   -1  static: read-only, shared by everyone, never counted or freed
//    0  unsharable: one owner; copies of the container are deep
//   n>0 n owners; freed when the last one lets go
class RefCount
{
public:
    inline bool ref() noexcept
    {
        const int count = atomic.load(std::memory_order_relaxed);
        if (count == 0)
            return false;
        if (count != -1)
            atomic.fetch_add(1, std::memory_order_seq_cst);
        return true;
    }

    // False when the caller was the last owner and must free the record.
    inline bool deref() noexcept
    {
        const int count = atomic.load(std::memory_order_relaxed);
        if (count == 0)
            return false;
        if (count == -1)
            return true;
        return atomic.fetch_sub(1, std::memory_order_seq_cst) != 1;
    }

    bool setSharable(bool sharable) noexcept
    {
        Z_ASSERT(!isShared());
        int expected = sharable ? 0 : 1;
        return atomic.compare_exchange_strong(expected, sharable ? 1 : 0, std::memory_order_seq_cst);
    }

    bool isSharable() const noexcept { return atomic.load(std::memory_order_relaxed) != 0; }
    bool isStatic() const noexcept { return atomic.load(std::memory_order_relaxed) == -1; }
    bool isShared() const noexcept
    {
        const int count = atomic.load(std::memory_order_relaxed);
        return count != 1 && count != 0;
    }

    void initializeOwned() noexcept { atomic.store(1, std::memory_order_relaxed); }
    void initializeUnsharable() noexcept { atomic.store(0, std::memory_order_relaxed); }
    int load() const noexcept { return atomic.load(std::memory_order_relaxed); }

    std::atomic<int> atomic;
};

} // namespace ZoPrivate

// Initialiser of a static (never counted) record.
#define Z_REFCOUNT_INITIALIZE_STATIC { -1 }

#endif // ZREFCOUNT_H
