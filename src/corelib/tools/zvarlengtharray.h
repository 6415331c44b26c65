#ifndef ZVARLENGTHARRAY_H
#define ZVARLENGTHARRAY_H

#include "corelib/global/zglobal.h"

#include <cstdlib>
#include <new>

// Scratch array of a size fixed at construction. Up to Prealloc elements live in
// the object itself, so the common small case never touches the heap. Not shared.
template <typename T, int Prealloc = 256>
class ZVarLengthArray
{
    static_assert(Prealloc > 0, "ZVarLengthArray needs a positive Prealloc");
    enum : bool { isPlain = !ZTypeInfo<T>::isComplex };

public:
    explicit ZVarLengthArray(int size = 0);
    // Elements are destroyed here as well; the storage alone is not enough for
    // element types that own resources.
    ~ZVarLengthArray();
    Z_DISABLE_COPY(ZVarLengthArray)

    inline int size() const { return s; }
    inline T *data() { return ptr; }
    inline const T *data() const { return ptr; }

    inline T &operator[](int idx)
    {
        Z_ASSERT(idx >= 0 && idx < s);
        return ptr[idx];
    }
    inline const T &operator[](int idx) const
    {
        Z_ASSERT(idx >= 0 && idx < s);
        return ptr[idx];
    }

private:
    inline T *inlineBuffer() { return reinterpret_cast<T *>(array); }

    int a;      // capacity
    int s;      // size
    T *ptr;     // inline buffer or a malloc'ed block
    alignas(alignof(T) > 8 ? alignof(T) : 8) char array[Prealloc * sizeof(T)];
};

template <typename T, int Prealloc>
ZVarLengthArray<T, Prealloc>::ZVarLengthArray(int asize)
    : s(asize)
{
    Z_ASSERT_X(s >= 0, "ZVarLengthArray::ZVarLengthArray()",
               "Size must be greater than or equal to 0.");
    if (s > Prealloc) {
        ptr = static_cast<T *>(::malloc(size_t(s) * sizeof(T)));
        Z_CHECK_PTR(ptr);
        a = s;
    } else {
        ptr = inlineBuffer();
        a = Prealloc;
    }
    if (!isPlain) {
        T *i = ptr + s;
        try {
            while (i != ptr)
                new (--i) T;
        } catch (...) {
            // i is the slot whose construction failed.
            for (T *e = ptr + s; ++i != e; )
                i->~T();
            if (ptr != inlineBuffer())
                ::free(ptr);
            throw;
        }
    }
}

template <typename T, int Prealloc>
ZVarLengthArray<T, Prealloc>::~ZVarLengthArray()
{
    if (!isPlain) {
        for (T *i = ptr, *e = ptr + s; i != e; ++i)
            i->~T();
    }
    if (ptr != inlineBuffer())
        ::free(ptr);
}

#endif // ZVARLENGTHARRAY_H
