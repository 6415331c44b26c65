#ifndef ZDATABUFFER_P_H
#define ZDATABUFFER_P_H
// Growable array of plain records for the painting layer's hot loops: one heap block,
// elements moved bitwise and never constructed or destroyed, memory kept across reset.

#include "corelib/global/zglobal.h"

#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

template <typename T>
class ZDataBuffer
{
    static_assert(std::is_trivially_copyable<T>::value, "ZDataBuffer holds plain records only");

public:
    explicit ZDataBuffer(int res = 0)
    {
        capacity = res;
        if (res) {
            buffer = static_cast<T *>(zMalloc(size_t(capacity) * sizeof(T)));
            Z_CHECK_PTR(buffer);
        }
    }
    ~ZDataBuffer() { zFree(buffer); }
    ZDataBuffer(const ZDataBuffer &) = delete;
    ZDataBuffer &operator=(const ZDataBuffer &) = delete;

    void reset()
    {
        siz = 0;
        growthFailed = false;
    }
    bool isEmpty() const { return siz == 0; }
    int size() const { return siz; }
    T *data() const { return buffer; }

    T &at(int i)
    {
        Z_ASSERT(i >= 0 && i < siz);
        return buffer[i];
    }
    const T &at(int i) const
    {
        Z_ASSERT(i >= 0 && i < siz);
        return buffer[i];
    }
    T &last()
    {
        Z_ASSERT(!isEmpty());
        return buffer[siz - 1];
    }
    const T &last() const
    {
        Z_ASSERT(!isEmpty());
        return buffer[siz - 1];
    }
    T &first()
    {
        Z_ASSERT(!isEmpty());
        return buffer[0];
    }
    const T &first() const
    {
        Z_ASSERT(!isEmpty());
        return buffer[0];
    }

    void add(const T &t)
    {
        if (!growTo(siz + 1))
            return;
        buffer[siz] = t;
        ++siz;
    }
    void pop_back()
    {
        Z_ASSERT(siz > 0);
        --siz;
    }
    void resize(int size)
    {
        if (!growTo(size))
            return;
        siz = size;
    }
    // Grows by doubling from at least one, so appending one at a time stays amortised O(1).
    void reserve(int size) { growTo(size); }

    // Growth that may fail without stopping the program: the buffer keeps its contents,
    // further growth is refused and failed() reports it until reset.
    bool tryReserve(int size)
    {
        if (size <= capacity)
            return !growthFailed;
        if (growthFailed)
            return false;
        if (size < 0 || !grow(size)) {
            growthFailed = true;
            return false;
        }
        return true;
    }
    // In checked mode add, resize and reserve fail softly as tryReserve does; a byte limit
    // above zero also fails any growth beyond it (a hook for hostile-size tests).
    void setCheckedGrowth(bool on, size_t byteLimit = 0)
    {
        checked = on;
        limitBytes = byteLimit;
    }
    bool failed() const { return growthFailed; }
    void swap(ZDataBuffer<T> &other) noexcept
    {
        std::swap(checked, other.checked);
        std::swap(growthFailed, other.growthFailed);
        std::swap(limitBytes, other.limitBytes);
        std::swap(capacity, other.capacity);
        std::swap(siz, other.siz);
        std::swap(buffer, other.buffer);
    }

private:
    bool growTo(int size)
    {
        if (size <= capacity)
            return true;
        if (checked)
            return tryReserve(size);
        if (size < 0 || !grow(size))
            zBadAlloc();
        return true;
    }
    bool grow(int size)
    {
        zint64 cap = capacity ? capacity : 1;
        while (cap < size)
            cap *= 2;
        if (cap > std::numeric_limits<int>::max())
            cap = std::numeric_limits<int>::max();
        const zuint64 bytes = zuint64(cap) * sizeof(T);
        if (bytes > zuint64(std::numeric_limits<zptrdiff>::max()) || (limitBytes && bytes > limitBytes))
            return false;
        T *grown = static_cast<T *>(zRealloc(static_cast<void *>(buffer), size_t(bytes)));
        if (!grown)
            return false;
        buffer = grown;
        capacity = int(cap);
        return true;
    }

    bool checked = false;
    bool growthFailed = false;
    size_t limitBytes = 0;
    int capacity = 0;
    int siz = 0;
    T *buffer = nullptr;
};

#endif // ZDATABUFFER_P_H
