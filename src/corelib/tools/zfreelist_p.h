#ifndef ZFREELIST_P_H
#define ZFREELIST_P_H

// Lock-free free list of indices into lazily allocated blocks of elements.
// The head word packs the first free index (low bits) with a serial number
// that changes on every release, so a compare-and-swap cannot succeed on a
// head that was popped and pushed back meanwhile (ABA).

#include "corelib/global/zglobal.h"

#include <atomic>

template <typename T>
struct ZFreeListElement
{
    T t;
    std::atomic<int> next;
};

// Default layout: 24 index bits, 7 serial bits, bit 31 always clear.
struct ZFreeListDefaultConstants
{
    enum {
        InitialNextValue = 0,
        IndexMask = 0x00ffffff,
        SerialMask = ~IndexMask & ~0x80000000,
        SerialCounter = IndexMask + 1,
        MaxIndex = IndexMask,
        BlockCount = 4
    };
    static constexpr int Sizes[BlockCount] = { 16, 128, 1024, MaxIndex - (16 + 128 + 1024) };
};

template <typename T, typename ConstantsType = ZFreeListDefaultConstants>
class ZFreeList
{
    typedef ZFreeListElement<T> Element;

public:
    ZFreeList() : _v{}, _next(ConstantsType::InitialNextValue) {}
    ~ZFreeList()
    {
        for (int i = 0; i < ConstantsType::BlockCount; ++i)
            delete[] _v[i].load(std::memory_order_acquire);
    }
    Z_DISABLE_COPY(ZFreeList)

    // Element of an index previously returned by next().
    T &at(int x)
    {
        const int block = blockfor(x);
        return _v[block].load(std::memory_order_relaxed)[x].t;
    }

    // Takes a free index, allocating its block on first use.
    int next()
    {
        int id, newid, at;
        Element *v;
        do {
            id = _next.load(std::memory_order_acquire);
            at = id & ConstantsType::IndexMask;
            const int block = blockfor(at);
            v = _v[block].load(std::memory_order_acquire);
            if (!v) {
                v = allocate((id & ConstantsType::IndexMask) - at, ConstantsType::Sizes[block]);
                Element *expected = nullptr;
                if (!_v[block].compare_exchange_strong(expected, v, std::memory_order_release,
                                                       std::memory_order_acquire)) {
                    // Another thread installed its block first.
                    delete[] v;
                    v = expected;
                    Z_ASSERT(v != 0);
                }
            }
            newid = v[at].next.load(std::memory_order_relaxed) | (id & ~ConstantsType::IndexMask);
        } while (!_next.compare_exchange_weak(id, newid, std::memory_order_release,
                                              std::memory_order_relaxed));
        return id & ConstantsType::IndexMask;
    }

    void release(int id)
    {
        int x = id & ConstantsType::IndexMask;
        Element *v = _v[blockfor(x)].load(std::memory_order_relaxed);
        int next, newid;
        next = _next.load(std::memory_order_acquire);
        do {
            v[x].next.store(next & ConstantsType::IndexMask, std::memory_order_relaxed);
            newid = incrementserial(next, id);
        } while (!_next.compare_exchange_weak(next, newid, std::memory_order_release,
                                              std::memory_order_acquire));
    }

private:
    // Reduces x to its position within its block and returns the block number.
    static int blockfor(int &x)
    {
        for (int i = 0; i < ConstantsType::BlockCount; ++i) {
            const int size = ConstantsType::Sizes[i];
            if (x < size)
                return i;
            x -= size;
        }
        // Every index handed out lies in a block; anything else is a corrupted list.
        Z_ASSERT_X(false, "ZFreeList", "index beyond the last block");
        zTerminate();
    }

    static Element *allocate(int offset, int size)
    {
        Element *v = new Element[size];
        for (int i = 0; i < size; ++i)
            v[i].next.store(offset + i + 1, std::memory_order_relaxed);
        return v;
    }

    static int incrementserial(int o, int n)
    {
        return int((uint(o) + ConstantsType::SerialCounter) & ConstantsType::SerialMask) | n;
    }

    std::atomic<Element *> _v[ConstantsType::BlockCount];
    std::atomic<int> _next;
};

#endif
