#include "corelib/tools/zlist.h"

#include "corelib/tools/zarraydata.h"

#include <cstdlib>
#include <cstring>

// Untyped slot array behind ZList.
//  1. A record is one malloc block: a 16-byte header (ref, alloc, begin, end) and
//     `alloc` pointer-sized slots; the used slots are begin..end-1.
//  2. Free room is kept at both ends; inserts and removals move the shorter side.
//  3. Slots are moved only with byte copies; the template owns what a slot means.
//  4. Every member that changes slots requires an unshared record.

static_assert(offsetof(ZListData::Data, array) == 16, "list record header must be 16 bytes");

const ZListData::Data ZListData::shared_null = { Z_REFCOUNT_INITIALIZE_STATIC, 0, 0, 0, { nullptr } };

static inline size_t recordBytes(int alloc)
{
    return offsetof(ZListData::Data, array) + size_t(alloc) * sizeof(void *);
}

// The slot count that fills the next power-of-two block above 16 + 4n bytes.
int ZListData::grow(int n)
{
    return int(unsigned(zAllocMore(n * 4, 16)) / 4u);
}

ZListData::Data *ZListData::detach_grow(int *idx, int num)
{
    Data *x = d;
    const int l = x->end - x->begin;
    const int nl = l + num;
    const int alloc = grow(nl);
    Data *t = static_cast<Data *>(std::malloc(recordBytes(alloc)));
    if (!t)
        zBadAlloc();
    t->ref.initializeOwned();
    t->alloc = alloc;

    // Split the room between both ends unless the gap is at the very end.
    int bg;
    if (*idx < 0) {
        *idx = 0;
        bg = (alloc - nl) >> 1;
    } else if (*idx > l) {
        *idx = l;
        bg = 0;
    } else if (*idx < (l >> 1)) {
        bg = (alloc - nl) >> 1;
    } else {
        bg = 0;
    }
    t->begin = bg;
    t->end = bg + nl;
    d = t;
    return x;
}

ZListData::Data *ZListData::detach(int alloc)
{
    Data *x = d;
    Data *t = static_cast<Data *>(std::malloc(recordBytes(alloc)));
    if (!t)
        zBadAlloc();
    t->ref.initializeOwned();
    t->alloc = alloc;
    if (!alloc) {
        t->begin = 0;
        t->end = 0;
    } else {
        t->begin = x->begin;
        t->end = x->end;
    }
    d = t;
    return x;
}

void ZListData::realloc(int alloc)
{
    Z_ASSERT(!d->ref.isShared());
    Data *x = static_cast<Data *>(std::realloc(d, recordBytes(alloc)));
    if (!x)
        zBadAlloc();
    d = x;
    d->alloc = alloc;
    if (!alloc)
        d->begin = d->end = 0;
}

void ZListData::dispose(Data *d)
{
    Z_ASSERT(!d->ref.isShared());
    std::free(d);
}

void **ZListData::append(int n)
{
    Z_ASSERT(!d->ref.isShared());
    int e = d->end;
    if (e + n > d->alloc) {
        int b = d->begin;
        if (b - n >= 2 * d->alloc / 3) {
            // The front has room enough: compact instead of growing.
            e -= b;
            std::memcpy(d->array, d->array + b, size_t(e) * sizeof(void *));
            d->begin = 0;
        } else {
            realloc(grow(d->alloc + n));
        }
    }
    d->end = e + n;
    return d->array + e;
}

void **ZListData::append()
{
    return append(1);
}

void **ZListData::append(const ZListData &l)
{
    return append(l.d->end - l.d->begin);
}

void **ZListData::prepend()
{
    Z_ASSERT(!d->ref.isShared());
    if (d->begin == 0) {
        if (d->end >= d->alloc / 3)
            realloc(grow(d->alloc + 1));

        if (d->end < d->alloc / 3)
            d->begin = d->alloc - 2 * d->end;
        else
            d->begin = d->alloc - d->end;

        std::memmove(d->array + d->begin, d->array, size_t(d->end) * sizeof(void *));
        d->end += d->begin;
    }
    return d->array + --d->begin;
}

void **ZListData::insert(int i)
{
    Z_ASSERT(!d->ref.isShared());
    if (i <= 0)
        return prepend();
    const int size = d->end - d->begin;
    if (i >= size)
        return append();

    bool leftward = false;
    if (d->begin == 0) {
        if (d->end == d->alloc)
            realloc(grow(d->alloc + 1));
    } else {
        if (d->end == d->alloc)
            leftward = true;
        else
            leftward = (i < size - i);
    }

    if (leftward) {
        --d->begin;
        std::memmove(d->array + d->begin, d->array + d->begin + 1, size_t(i) * sizeof(void *));
    } else {
        std::memmove(d->array + d->begin + i + 1, d->array + d->begin + i, size_t(size - i) * sizeof(void *));
        ++d->end;
    }
    return d->array + d->begin + i;
}

void ZListData::remove(int i)
{
    Z_ASSERT(!d->ref.isShared());
    i += d->begin;
    if (i - d->begin < d->end - i) {
        if (int offset = i - d->begin)
            std::memmove(d->array + d->begin + 1, d->array + d->begin, size_t(offset) * sizeof(void *));
        d->begin++;
    } else {
        if (int offset = d->end - i - 1)
            std::memmove(d->array + i, d->array + i + 1, size_t(offset) * sizeof(void *));
        d->end--;
    }
}

void ZListData::remove(int i, int n)
{
    Z_ASSERT(!d->ref.isShared());
    i += d->begin;
    int middle = i + n / 2;
    if (middle - d->begin < d->end - middle) {
        std::memmove(d->array + d->begin + n, d->array + d->begin, size_t(i - d->begin) * sizeof(void *));
        d->begin += n;
    } else {
        std::memmove(d->array + i, d->array + i + n, size_t(d->end - i - n) * sizeof(void *));
        d->end -= n;
    }
}

void ZListData::move(int from, int to)
{
    Z_ASSERT(!d->ref.isShared());
    if (from == to)
        return;

    from += d->begin;
    to += d->begin;
    void *t = d->array[from];

    if (from < to) {
        if (d->end == d->alloc || 3 * (to - from) < 2 * (d->end - d->begin)) {
            std::memmove(d->array + from, d->array + from + 1, size_t(to - from) * sizeof(void *));
        } else {
            // Cheaper to shift what lies outside the range.
            if (int offset = from - d->begin)
                std::memmove(d->array + d->begin + 1, d->array + d->begin, size_t(offset) * sizeof(void *));
            if (int offset = d->end - (to + 1))
                std::memmove(d->array + to + 2, d->array + to + 1, size_t(offset) * sizeof(void *));
            ++d->begin;
            ++d->end;
            ++to;
        }
    } else {
        if (d->begin == 0 || 3 * (from - to) < 2 * (d->end - d->begin)) {
            std::memmove(d->array + to + 1, d->array + to, size_t(from - to) * sizeof(void *));
        } else {
            if (int offset = to - d->begin)
                std::memmove(d->array + d->begin - 1, d->array + d->begin, size_t(offset) * sizeof(void *));
            if (int offset = d->end - (from + 1))
                std::memmove(d->array + from, d->array + from + 1, size_t(offset) * sizeof(void *));
            --d->begin;
            --d->end;
            --to;
        }
    }
    d->array[to] = t;
}

void **ZListData::erase(void **xi)
{
    Z_ASSERT(!d->ref.isShared());
    int i = int(xi - (d->array + d->begin));
    remove(i);
    return d->array + d->begin + i;
}
