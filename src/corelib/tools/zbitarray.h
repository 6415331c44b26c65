#ifndef ZBITARRAY_H
#define ZBITARRAY_H

#include "corelib/global/zglobal.h"
#include "corelib/text/zbytearray.h"

class ZBitRef;

// An implicitly shared array of bits kept in one byte array. For n >= 1 bits the storage
// holds 1 + (n + 7) / 8 bytes: byte 0 is 8 * storage size - n (8 to 15), then the bits,
// least significant first. The unused high bits of the last byte are always zero, which
// lets equality, counting and the operators work on whole bytes.
class Z_CORE_EXPORT ZBitArray
{
public:
    inline ZBitArray() noexcept {}
    explicit ZBitArray(int size, bool val = false);
    ZBitArray(const ZBitArray &other) : d(other.d) {}
    inline ZBitArray &operator=(const ZBitArray &other) { d = other.d; return *this; }
    inline ZBitArray(ZBitArray &&other) noexcept : d(std::move(other.d)) {}
    inline ZBitArray &operator=(ZBitArray &&other) noexcept { d.swap(other.d); return *this; }
    inline void swap(ZBitArray &other) noexcept { d.swap(other.d); }

    inline int size() const { return d.size() ? (d.size() << 3) - int(static_cast<signed char>(*d.constData())) : 0; }
    inline int count() const { return size(); }
    int count(bool on) const;

    inline bool isEmpty() const { return d.isEmpty(); }
    inline bool isNull() const { return d.isNull(); }

    void resize(int size);

    inline void detach() { d.detach(); }
    inline bool isDetached() const { return d.isDetached(); }
    inline void clear() { d.clear(); }

    bool testBit(int i) const;
    void setBit(int i);
    inline void setBit(int i, bool val) { if (val) setBit(i); else clearBit(i); }
    void clearBit(int i);
    bool toggleBit(int i);

    inline bool at(int i) const { return testBit(i); }
    inline ZBitRef operator[](int i);
    inline bool operator[](int i) const { return testBit(i); }
    inline ZBitRef operator[](uint i);
    inline bool operator[](uint i) const { return testBit(int(i)); }

    ZBitArray &operator&=(const ZBitArray &other);
    ZBitArray &operator|=(const ZBitArray &other);
    ZBitArray &operator^=(const ZBitArray &other);
    ZBitArray operator~() const;

    inline bool operator==(const ZBitArray &other) const { return d == other.d; }
    inline bool operator!=(const ZBitArray &other) const { return d != other.d; }

    bool fill(bool val, int size = -1);
    void fill(bool val, int first, int last);

    inline void truncate(int pos) { if (pos < size()) resize(pos); }

    typedef ZByteArray::DataPtr DataPtr;
    inline DataPtr &data_ptr() { return d.data_ptr(); }

private:
    ZByteArray d;
};

class ZDebug;
Z_CORE_EXPORT ZDebug operator<<(ZDebug debug, const ZBitArray &value);

Z_CORE_EXPORT ZBitArray operator&(const ZBitArray &a1, const ZBitArray &a2);
Z_CORE_EXPORT ZBitArray operator|(const ZBitArray &a1, const ZBitArray &a2);
Z_CORE_EXPORT ZBitArray operator^(const ZBitArray &a1, const ZBitArray &a2);

// One bit of a non-const array: reading tests the bit, assigning sets or clears it.
class Z_CORE_EXPORT ZBitRef
{
public:
    inline operator bool() const { return a.testBit(i); }
    inline bool operator!() const { return !a.testBit(i); }
    ZBitRef &operator=(const ZBitRef &val) { a.setBit(i, val); return *this; }
    ZBitRef &operator=(bool val) { a.setBit(i, val); return *this; }

private:
    friend class ZBitArray;
    inline ZBitRef(ZBitArray &array, int idx) : a(array), i(idx) {}
    ZBitArray &a;
    int i;
};

inline ZBitRef ZBitArray::operator[](int i)
{
    Z_ASSERT(i >= 0);
    return ZBitRef(*this, i);
}

inline ZBitRef ZBitArray::operator[](uint i)
{
    return ZBitRef(*this, int(i));
}

Z_DECLARE_TYPEINFO(ZBitArray, Z_RELOCATABLE_TYPE);

class ZDataStream;
Z_CORE_EXPORT ZDataStream &operator<<(ZDataStream &out, const ZBitArray &ba);
Z_CORE_EXPORT ZDataStream &operator>>(ZDataStream &in, ZBitArray &ba);

#endif // ZBITARRAY_H
