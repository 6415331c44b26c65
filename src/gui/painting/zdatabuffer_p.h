#ifndef ZDATABUFFER_P_H
#define ZDATABUFFER_P_H
// Growable array of plain records for the painting layer's hot loops: one heap block,
// elements moved bitwise and never constructed or destroyed, memory kept across reset.

#include "corelib/global/zglobal.h"

#include <cstring>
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

    void reset() { siz = 0; }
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
        reserve(siz + 1);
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
        reserve(size);
        siz = size;
    }
    // Grows by doubling from at least one, so appending one at a time stays amortised O(1).
    void reserve(int size)
    {
        if (size > capacity) {
            if (capacity == 0)
                capacity = 1;
            while (capacity < size)
                capacity *= 2;
            T *grown = static_cast<T *>(zRealloc(static_cast<void *>(buffer), size_t(capacity) * sizeof(T)));
            Z_CHECK_PTR(grown);
            buffer = grown;
        }
    }
    void swap(ZDataBuffer<T> &other) noexcept
    {
        std::swap(capacity, other.capacity);
        std::swap(siz, other.siz);
        std::swap(buffer, other.buffer);
    }

private:
    int capacity = 0;
    int siz = 0;
    T *buffer = nullptr;
};

#endif // ZDATABUFFER_P_H
