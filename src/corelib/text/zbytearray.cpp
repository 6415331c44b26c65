#include "corelib/text/zbytearray.h"
#include "corelib/text/zchar.h"

#include "corelib/text/zbytearraymatcher.h"
#include "corelib/text/zbytearraymatcher_p.h"
#include "corelib/tools/zarraydata_p.h"
#include "corelib/tools/zlist.h"

#include <cstdlib>
#include <cstring>

/*
   Storage of a byte array.

   1. d points at a header whose elements are bytes: the shared null, the
      shared empty header, an owned header (bytes right behind the header,
      alloc >= size + 1, byte [size] is zero), or a raw-data header (alloc 0,
      offset pointing at bytes the caller owns, no terminator promised).
   2. Writers never touch a shared (count other than 0 and 1, static
      included) or raw-data header in place: they reallocate first.
   3. Only an owned, unshared header is resized in place with realloc.
*/

namespace {

inline bool isRawData(const ZArrayData *d)
{ return d->offset != zptrdiff(sizeof(ZArrayData)); }

inline bool isSpace(char ch)
{
    // The C locale's white space, whatever locale the process runs in.
    const uchar c = uchar(ch);
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Simple case mapping of the Latin-1 code point, keeping the low 8 bits of the result
// (U+00B5 maps to U+039C, U+00FF to U+0178).
inline uchar latin1ToUpper(uchar c)
{
    return uchar(ZChar::toUpper(uint(c)) & 0xFF);
}

inline uchar latin1ToLower(uchar c)
{
    return uchar(ZChar::toLower(uint(c)) & 0xFF);
}

// The address range test is done on integers: comparing pointers into
// unrelated blocks is undefined.
inline bool pointsInto(const char *p, const char *begin, int size)
{
    const zuintptr a = zuintptr(p), b = zuintptr(begin);
    return a >= b && a < b + zuintptr(size);
}

} // namespace

void ZByteArray::release(Data *x) noexcept
{
    if (!x->ref.deref())
        Data::deallocate(x);
}

void ZByteArray::copyUnsharable(const ZByteArray &other)
{
    // Unsharable data is copied instead of shared.
    d = Data::allocate(uint(other.d->size) + 1u, other.d->detachFlags() & ~ZArrayData::Unsharable);
    if (!d)
        zBadAlloc();
    d->size = other.d->size;
    std::memcpy(d->data(), other.d->data(), size_t(other.d->size));
    d->data()[d->size] = '\0';
}

ZByteArray::ZByteArray(const char *data, int size)
{
    if (!data) {
        d = Data::sharedNull();
        return;
    }
    if (size < 0)
        size = int(std::strlen(data));
    if (!size) {
        d = Data::allocate(0);
        return;
    }
    d = Data::allocate(uint(size) + 1u);
    if (!d)
        zBadAlloc();
    d->size = size;
    std::memcpy(d->data(), data, size_t(size));
    d->data()[size] = '\0';
}

ZByteArray::ZByteArray(int size, char ch)
{
    if (size <= 0) {
        d = Data::allocate(0);
        return;
    }
    d = Data::allocate(uint(size) + 1u);
    if (!d)
        zBadAlloc();
    d->size = size;
    std::memset(d->data(), ch, size_t(size));
    d->data()[size] = '\0';
}

ZByteArray::ZByteArray(int size, Zo::Initialization)
{
    // A negative size would be stored into a header of capacity 0.
    if (size < 0)
        size = 0;
    d = Data::allocate(uint(size) + 1u);
    if (!d)
        zBadAlloc();
    d->size = size;
    d->data()[size] = '\0';
}

ZByteArray &ZByteArray::operator=(const ZByteArray &other) noexcept
{
    if (other.d == d)
        return *this;
    ZByteArray tmp(other);
    swap(tmp);
    return *this;
}

ZByteArray &ZByteArray::operator=(const char *str)
{
    Data *x;
    if (!str) {
        x = Data::sharedNull();
    } else if (!*str) {
        x = Data::allocate(0);
    } else {
        const int len = int(std::strlen(str));
        const uint fullLen = uint(len) + 1u;
        if (d->ref.isShared() || isRawData(d) || fullLen > d->alloc
            || (len < d->size && fullLen < uint(d->alloc >> 1)))
            reallocData(fullLen, d->detachFlags());
        x = d;
        std::memcpy(x->data(), str, fullLen);
        x->size = len;
    }
    if (x != d) {
        x->ref.ref();
        release(d);
        d = x;
    }
    return *this;
}

ZByteArray ZByteArray::fromRawData(const char *data, int size)
{
    Data *x;
    if (!data) {
        x = Data::sharedNull();
    } else if (!size) {
        x = Data::allocate(0);
    } else {
        x = Data::fromRawData(data, size_t(size));
        if (!x)
            zBadAlloc();
    }
    ZByteArrayDataPtr dataPtr = { x };
    return ZByteArray(dataPtr);
}

ZByteArray &ZByteArray::setRawData(const char *data, uint size)
{
    if (d->ref.isShared() || d->alloc) {
        *this = fromRawData(data, int(size));
    } else if (data) {
        d->size = int(size);
        d->offset = data - reinterpret_cast<char *>(d);
    } else {
        // A raw-data header has no room for a terminator of its own, so it
        // points at a static zero byte and stays read-only.
        static const char zero = '\0';
        d->offset = &zero - reinterpret_cast<char *>(d);
        d->size = 0;
    }
    return *this;
}

void ZByteArray::reallocData(uint alloc, ZArrayData::AllocationOptions options)
{
    if (d->ref.isShared() || isRawData(d)) {
        Data *x = Data::allocate(alloc, options);
        if (!x)
            zBadAlloc();
        x->size = zMin(int(alloc) - 1, d->size);
        zCopyArrayBytes(x->data(), d->data(), size_t(x->size));
        x->data()[x->size] = '\0';
        release(d);
        d = x;
    } else {
        ZArrayData *block = ZArrayDataOps::reallocateBlock(d, 1, alloc, options);
        if (!block)
            zBadAlloc();
        d = static_cast<Data *>(block);
    }
}

void ZByteArray::detach()
{
    if (d->ref.isShared() || isRawData(d))
        reallocData(uint(d->size) + 1u, d->detachFlags());
}

void ZByteArray::resize(int size)
{
    if (size < 0)
        size = 0;

    if (isRawData(d) && !d->ref.isShared() && size < d->size) {
        d->size = size;
        return;
    }

    if (size == 0 && !d->capacityReserved) {
        Data *x = Data::allocate(0);
        release(d);
        d = x;
    } else if (d->size == 0 && d->ref.isStatic()) {
        Data *x = Data::allocate(uint(size) + 1u);
        if (!x)
            zBadAlloc();
        x->size = size;
        x->data()[size] = '\0';
        d = x;
    } else {
        if (d->ref.isShared() || isRawData(d) || uint(size) + 1u > d->alloc
            || (!d->capacityReserved && size < d->size && uint(size) + 1u < uint(d->alloc >> 1)))
            reallocData(uint(size) + 1u, d->detachFlags() | ZArrayData::Grow);
        if (d->alloc) {
            d->size = size;
            d->data()[size] = '\0';
        }
    }
}

void ZByteArray::reserve(int asize)
{
    // A negative request asks for nothing; taken as unsigned it would ask
    // for a block of about 4 GiB.
    if (asize < 0)
        asize = 0;
    if (d->ref.isShared() || isRawData(d) || uint(asize) + 1u > d->alloc)
        reallocData(zMax(uint(size()), uint(asize)) + 1u, d->detachFlags() | ZArrayData::CapacityReserved);
    else
        d->capacityReserved = 1;
}

void ZByteArray::squeeze()
{
    if (d->ref.isShared() || uint(d->size) + 1u < d->alloc)
        reallocData(uint(d->size) + 1u, d->detachFlags() & ~ZArrayData::CapacityReserved);
    else
        d->capacityReserved = 0;
}

void ZByteArray::clear()
{
    release(d);
    d = Data::sharedNull();
}

ZByteArray &ZByteArray::fill(char ch, int size)
{
    resize(size < 0 ? d->size : size);
    if (d->size)
        std::memset(d->data(), ch, size_t(d->size));
    return *this;
}

void ZByteArray::expand(int i)
{
    resize(zMax(i + 1, d->size));
}

ZByteArray ZByteArray::nulTerminated() const
{
    if (!isRawData(d))
        return *this;
    ZByteArray copy(*this);
    copy.detach();
    return copy;
}

// Appending and prepending

ZByteArray &ZByteArray::append(const ZByteArray &ba)
{
    if (d->size == 0 && d->ref.isStatic() && !isRawData(ba.d)) {
        *this = ba;
    } else if (ba.d->size != 0) {
        const uint newAlloc = uint(d->size + ba.d->size) + 1u;
        if (d->ref.isShared() || isRawData(d) || newAlloc > d->alloc)
            reallocData(newAlloc, d->detachFlags() | ZArrayData::Grow);
        std::memcpy(d->data() + d->size, ba.d->data(), size_t(ba.d->size));
        d->size += ba.d->size;
        d->data()[d->size] = '\0';
    }
    return *this;
}

ZByteArray &ZByteArray::append(const char *str)
{
    if (str)
        append(str, int(std::strlen(str)));
    return *this;
}

ZByteArray &ZByteArray::append(const char *str, int len)
{
    if (len < 0)
        len = int(zstrlen(str));
    if (str && len) {
        const uint newAlloc = uint(d->size + len) + 1u;
        if (d->ref.isShared() || isRawData(d) || newAlloc > d->alloc)
            reallocData(newAlloc, d->detachFlags() | ZArrayData::Grow);
        std::memcpy(d->data() + d->size, str, size_t(len));
        d->size += len;
        d->data()[d->size] = '\0';
    }
    return *this;
}

ZByteArray &ZByteArray::appendSlow(char ch)
{
    if (d->ref.isShared() || isRawData(d) || uint(d->size) + 2u > d->alloc)
        reallocData(uint(d->size) + 2u, d->detachFlags() | ZArrayData::Grow);
    d->data()[d->size++] = ch;
    d->data()[d->size] = '\0';
    return *this;
}

ZByteArray &ZByteArray::prepend(const ZByteArray &ba)
{
    if (d->size == 0 && d->ref.isStatic() && !isRawData(ba.d)) {
        *this = ba;
    } else if (ba.d->size != 0) {
        ZByteArray tmp = *this;
        *this = ba;
        append(tmp);
    }
    return *this;
}

ZByteArray &ZByteArray::prepend(const char *str)
{
    return prepend(str, int(zstrlen(str)));
}

ZByteArray &ZByteArray::prepend(const char *str, int len)
{
    // A negative length would move the bytes below the buffer.
    if (str && len > 0) {
        const uint newAlloc = uint(d->size + len) + 1u;
        if (d->ref.isShared() || isRawData(d) || newAlloc > d->alloc)
            reallocData(newAlloc, d->detachFlags() | ZArrayData::Grow);
        std::memmove(d->data() + len, d->data(), size_t(d->size));
        std::memcpy(d->data(), str, size_t(len));
        d->size += len;
        d->data()[d->size] = '\0';
    }
    return *this;
}

ZByteArray &ZByteArray::prepend(char ch)
{
    if (d->ref.isShared() || isRawData(d) || uint(d->size) + 2u > d->alloc)
        reallocData(uint(d->size) + 2u, d->detachFlags() | ZArrayData::Grow);
    std::memmove(d->data() + 1, d->data(), size_t(d->size));
    d->data()[0] = ch;
    ++d->size;
    d->data()[d->size] = '\0';
    return *this;
}

// Inserting, removing and replacing ranges

ZByteArray &ZByteArray::insertBytes(int pos, const char *arr, int len)
{
    Z_ASSERT(pos >= 0);
    if (pos < 0 || len <= 0 || !arr)
        return *this;

    const int oldSize = d->size;
    resize(zMax(pos, oldSize) + len);
    char *dst = d->data();
    if (pos > oldSize)
        std::memset(dst + oldSize, 0x20, size_t(pos - oldSize));
    else
        std::memmove(dst + pos + len, dst + pos, size_t(oldSize - pos));
    std::memcpy(dst + pos, arr, size_t(len));
    return *this;
}

ZByteArray &ZByteArray::insert(int i, const ZByteArray &ba)
{
    // The copy keeps the bytes alive when ba is this array.
    const ZByteArray copy(ba);
    return insertBytes(i, copy.d->data(), copy.d->size);
}

ZByteArray &ZByteArray::insert(int i, const char *str)
{
    return insertBytes(i, str, int(zstrlen(str)));
}

ZByteArray &ZByteArray::insert(int i, const char *str, int len)
{
    return insertBytes(i, str, len);
}

ZByteArray &ZByteArray::insert(int i, char ch)
{
    return insertBytes(i, &ch, 1);
}

ZByteArray &ZByteArray::remove(int pos, int len)
{
    if (len <= 0 || uint(pos) >= uint(d->size))
        return *this;
    detach();
    if (len >= d->size - pos) {
        resize(pos);
    } else {
        std::memmove(d->data() + pos, d->data() + pos + len, size_t(d->size - pos - len));
        resize(d->size - len);
    }
    return *this;
}

ZByteArray &ZByteArray::replace(int pos, int len, const ZByteArray &after)
{
    if (len == after.d->size && pos >= 0 && pos <= d->size && len <= d->size - pos) {
        if (len > 0) {
            const ZByteArray copy(after);
            detach();
            std::memmove(d->data() + pos, copy.d->data(), size_t(len));
        }
        return *this;
    }
    const ZByteArray copy(after);
    remove(pos, len);
    return insertBytes(pos, copy.d->data(), copy.d->size);
}

ZByteArray &ZByteArray::replace(int pos, int len, const char *after)
{
    return replace(pos, len, after, int(zstrlen(after)));
}

ZByteArray &ZByteArray::replace(int pos, int len, const char *after, int alen)
{
    if (len == alen && pos >= 0 && pos <= d->size && len <= d->size - pos) {
        if (len > 0) {
            detach();
            std::memcpy(d->data() + pos, after, size_t(len));
        }
        return *this;
    }
    remove(pos, len);
    return insertBytes(pos, after, alen);
}

// Replacing every occurrence

ZByteArray &ZByteArray::replace(const char *before, int bsize, const char *after, int asize)
{
    if (isNull() || (before == after && bsize == asize))
        return *this;

    // Patterns that live inside this array are copied: the edits below
    // would overwrite them.
    char *afterCopy = nullptr;
    char *beforeCopy = nullptr;
    if (after && asize > 0 && pointsInto(after, d->data(), d->size)) {
        afterCopy = static_cast<char *>(std::malloc(size_t(asize)));
        if (!afterCopy)
            zBadAlloc();
        std::memcpy(afterCopy, after, size_t(asize));
        after = afterCopy;
    }
    if (before && bsize > 0 && pointsInto(before, d->data(), d->size)) {
        beforeCopy = static_cast<char *>(std::malloc(size_t(bsize)));
        if (!beforeCopy) {
            std::free(afterCopy);
            zBadAlloc();
        }
        std::memcpy(beforeCopy, before, size_t(bsize));
        before = beforeCopy;
    }

    // The matcher's skip table pays off for patterns over 5 bytes; shorter
    // ones are found faster by scanning for their first byte.
    const ZByteArrayMatcher matcher(before, bsize);
    const bool useMatcher = bsize > 5;
    auto find = [&](int from) {
        return useMatcher ? matcher.indexIn(d->data(), d->size, from)
                          : ZoPrivate::findShortPattern(d->data(), d->size, from, before, bsize);
    };
    int index = 0;
    int len = d->size;

    if (bsize == asize) {
        if (bsize) {
            char *buf = nullptr;
            while ((index = find(index)) != -1) {
                if (!buf)
                    buf = data();
                std::memcpy(buf + index, after, size_t(asize));
                index += bsize;
            }
        }
    } else if (asize < bsize) {
        int to = 0;
        int moveStart = 0;
        int num = 0;
        char *buf = nullptr;
        while ((index = find(index)) != -1) {
            if (!buf)
                buf = data();
            if (num) {
                const int msize = index - moveStart;
                if (msize > 0) {
                    std::memmove(buf + to, buf + moveStart, size_t(msize));
                    to += msize;
                }
            } else {
                to = index;
            }
            if (asize) {
                std::memcpy(buf + to, after, size_t(asize));
                to += asize;
            }
            index += bsize;
            moveStart = index;
            ++num;
        }
        if (num) {
            const int msize = len - moveStart;
            if (msize > 0)
                std::memmove(buf + to, buf + moveStart, size_t(msize));
            resize(len - num * (bsize - asize));
        }
    } else {
        // Growing: collect a batch of matches, resize once, then move each
        // segment to its final place, working from the back.
        enum { MaxBatch = 4095 };
        int indices[MaxBatch + 1];
        while (index != -1) {
            int pos = 0;
            while (pos < MaxBatch) {
                index = find(index);
                if (index == -1)
                    break;
                indices[pos++] = index;
                index += bsize ? bsize : 1;
            }
            if (!pos)
                break;

            const int adjust = pos * (asize - bsize);
            if (index != -1)
                index += adjust;
            const int newLen = len + adjust;
            int moveEnd = len;
            resize(newLen);
            len = newLen;
            char *buf = d->data();

            while (pos) {
                --pos;
                const int moveStart = indices[pos] + bsize;
                const int insertStart = indices[pos] + pos * (asize - bsize);
                const int moveTo = insertStart + asize;
                std::memmove(buf + moveTo, buf + moveStart, size_t(moveEnd - moveStart));
                std::memcpy(buf + insertStart, after, size_t(asize));
                moveEnd = moveStart - bsize;
            }
        }
    }

    std::free(afterCopy);
    std::free(beforeCopy);
    return *this;
}

ZByteArray &ZByteArray::replace(const ZByteArray &before, const ZByteArray &after)
{
    if (isNull() || before.d == after.d)
        return *this;
    ZByteArray aft = after;
    if (after.d == d)
        aft.detach();
    return replace(before.constData(), before.size(), aft.constData(), aft.size());
}

ZByteArray &ZByteArray::replace(const char *before, const ZByteArray &after)
{
    ZByteArray aft = after;
    if (after.d == d)
        aft.detach();
    return replace(before, int(zstrlen(before)), aft.constData(), aft.size());
}

ZByteArray &ZByteArray::replace(const ZByteArray &before, const char *after)
{
    return replace(before.constData(), before.size(), after, int(zstrlen(after)));
}

ZByteArray &ZByteArray::replace(const char *before, const char *after)
{
    return replace(before, int(zstrlen(before)), after, int(zstrlen(after)));
}

ZByteArray &ZByteArray::replace(char before, const ZByteArray &after)
{
    const char b[2] = { before, '\0' };
    return replace(b, 1, after.constData(), after.size());
}

ZByteArray &ZByteArray::replace(char before, const char *after)
{
    const char b[2] = { before, '\0' };
    return replace(b, 1, after, int(zstrlen(after)));
}

ZByteArray &ZByteArray::replace(char before, char after)
{
    if (!isEmpty()) {
        char *i = data();
        char *e = i + d->size;
        for (; i != e; ++i) {
            if (*i == before)
                *i = after;
        }
    }
    return *this;
}

// Derived copies

ZByteArray ZByteArray::left(int len) const
{
    if (len >= d->size)
        return *this;
    if (len < 0)
        len = 0;
    return ZByteArray(d->data(), len);
}

ZByteArray ZByteArray::right(int len) const
{
    if (len >= d->size)
        return *this;
    if (len < 0)
        len = 0;
    return ZByteArray(d->data() + d->size - len, len);
}

ZByteArray ZByteArray::mid(int pos, int len) const
{
    if ((d->size == 0 && d->ref.isStatic()) || pos > d->size)
        return ZByteArray();
    if (len < 0)
        len = d->size - pos;
    if (pos < 0) {
        len += pos;
        pos = 0;
    }
    if (len > d->size - pos)
        len = d->size - pos;
    if (pos == 0 && len == d->size)
        return *this;
    if (len <= 0)
        return ZByteArray(d->data(), 0);
    return ZByteArray(d->data() + pos, len);
}

ZByteArray ZByteArray::toLower() const
{
    ZByteArray s(*this);
    char *p = s.data();
    for (; *p; ++p)
        *p = char(latin1ToLower(uchar(*p)));
    return s;
}

ZByteArray ZByteArray::toUpper() const
{
    ZByteArray s(*this);
    char *p = s.data();
    for (; *p; ++p)
        *p = char(latin1ToUpper(uchar(*p)));
    return s;
}

ZByteArray ZByteArray::simplified() const
{
    if (d->size == 0)
        return *this;
    ZByteArray result(d->size, Zo::Uninitialized);
    const char *from = d->data();
    const char *fromEnd = from + d->size;
    char *to = result.d->data();
    int outc = 0;
    for (;;) {
        while (from != fromEnd && isSpace(*from))
            ++from;
        while (from != fromEnd && !isSpace(*from))
            to[outc++] = *from++;
        if (from == fromEnd)
            break;
        to[outc++] = ' ';
    }
    if (outc > 0 && to[outc - 1] == ' ')
        --outc;
    result.resize(outc);
    return result;
}

ZByteArray ZByteArray::trimmed() const
{
    if (d->size == 0)
        return *this;
    const char *s = d->data();
    if (!isSpace(s[0]) && !isSpace(s[d->size - 1]))
        return *this;
    int start = 0;
    int end = d->size - 1;
    while (start <= end && isSpace(s[start]))
        ++start;
    if (start > end)
        return ZByteArray(s, 0);
    while (end > start && isSpace(s[end]))
        --end;
    return ZByteArray(s + start, end - start + 1);
}

ZByteArray ZByteArray::leftJustified(int width, char fill, bool truncate) const
{
    const int len = d->size;
    const int padLen = width - len;
    if (padLen > 0) {
        ZByteArray result(width, Zo::Uninitialized);
        if (len)
            std::memcpy(result.d->data(), d->data(), size_t(len));
        std::memset(result.d->data() + len, fill, size_t(padLen));
        return result;
    }
    return truncate ? left(width) : *this;
}

ZByteArray ZByteArray::rightJustified(int width, char fill, bool truncate) const
{
    const int len = d->size;
    const int padLen = width - len;
    if (padLen > 0) {
        ZByteArray result(width, Zo::Uninitialized);
        std::memset(result.d->data(), fill, size_t(padLen));
        if (len)
            std::memcpy(result.d->data() + padLen, d->data(), size_t(len));
        return result;
    }
    return truncate ? left(width) : *this;
}

ZByteArray ZByteArray::repeated(int times) const
{
    if (d->size == 0)
        return *this;
    if (times <= 1) {
        if (times == 1)
            return *this;
        return ZByteArray();
    }

    // A product past the int range cannot be a capacity.
    const zint64 total = zint64(times) * d->size;
    if (total > zint64(0x7ffffffe))
        return ZByteArray();
    const int resultSize = int(total);

    ZByteArray result;
    result.reserve(resultSize);
    if (result.d->alloc != uint(resultSize) + 1u)
        return ZByteArray();

    char *buf = result.d->data();
    std::memcpy(buf, d->data(), size_t(d->size));
    int sizeSoFar = d->size;
    const int halfResultSize = resultSize >> 1;
    while (sizeSoFar <= halfResultSize) {
        std::memcpy(buf + sizeSoFar, buf, size_t(sizeSoFar));
        sizeSoFar <<= 1;
    }
    std::memcpy(buf + sizeSoFar, buf, size_t(resultSize - sizeSoFar));
    buf[resultSize] = '\0';
    result.d->size = resultSize;
    return result;
}

ZList<ZByteArray> ZByteArray::split(char sep) const
{
    ZList<ZByteArray> list;
    int start = 0;
    int end;
    while ((end = indexOf(sep, start)) != -1) {
        list.append(mid(start, end - start));
        start = end + 1;
    }
    list.append(mid(start, -1));
    return list;
}
