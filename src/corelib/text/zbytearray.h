#ifndef ZBYTEARRAY_H
#define ZBYTEARRAY_H

#include "corelib/global/zglobal.h"
#include "corelib/global/ztypeinfo.h"
#include "corelib/tools/zarraydata.h"
#include "corelib/tools/zrefcount.h"

#include <cstdarg>
#include <cstring>

// C-string helpers that accept null pointers.
inline uint zstrlen(const char *str)
{ return str ? uint(std::strlen(str)) : 0; }

inline uint zstrnlen(const char *str, uint maxlen)
{
    if (!str)
        return 0;
    const void *end = std::memchr(str, '\0', maxlen);
    return end ? uint(static_cast<const char *>(end) - str) : maxlen;
}

Z_CORE_EXPORT int zstrcmp(const char *str1, const char *str2);
Z_CORE_EXPORT int zstrncmp(const char *str1, const char *str2, uint len);

// Bounded formatting: at most n - 1 characters and always a terminating zero
// inside the buffer; negative when the output was cut or formatting failed.
Z_CORE_EXPORT int zvsnprintf(char *str, size_t n, const char *fmt, va_list ap);
Z_CORE_EXPORT int zsnprintf(char *str, size_t n, const char *fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;


class ZByteRef;
class ZString;
class ZByteArray;
template <typename T> class ZList;

typedef ZTypedArrayData<char> ZByteArrayData;

struct ZByteArrayDataPtr
{
    ZByteArrayData *ptr;
};

class Z_CORE_EXPORT ZByteArray
{
    typedef ZTypedArrayData<char> Data;

public:
    inline ZByteArray() noexcept : d(Data::sharedNull()) {}
    ZByteArray(const char *data, int size = -1);
    ZByteArray(int size, char ch);
    ZByteArray(int size, Zo::Initialization);
    inline ZByteArray(const ZByteArray &other) noexcept : d(other.d)
    { if (!d->ref.ref()) copyUnsharable(other); }
    inline ZByteArray(ZByteArray &&other) noexcept : d(other.d)
    { other.d = Data::sharedNull(); }
    explicit inline ZByteArray(ZByteArrayDataPtr dd) noexcept : d(dd.ptr) {}
    inline ~ZByteArray() { release(d); }

    ZByteArray &operator=(const ZByteArray &other) noexcept;
    ZByteArray &operator=(const char *str);
    inline ZByteArray &operator=(ZByteArray &&other) noexcept
    { zSwap(d, other.d); return *this; }
    inline void swap(ZByteArray &other) noexcept { zSwap(d, other.d); }

    static ZByteArray fromRawData(const char *data, int size);
    ZByteArray &setRawData(const char *data, uint size);

    inline int size() const { return d->size; }
    inline int count() const { return d->size; }
    inline int length() const { return d->size; }
    inline bool isEmpty() const { return d->size == 0; }
    inline bool isNull() const { return d == Data::sharedNull(); }

    inline int capacity() const { return d->alloc ? int(d->alloc) - 1 : 0; }
    void reserve(int size);
    void squeeze();
    void resize(int size);
    void truncate(int pos);
    void chop(int n);
    void clear();
    ZByteArray &fill(char ch, int size = -1);

    void detach();
    inline bool isDetached() const { return !d->ref.isShared(); }
    inline bool isSharedWith(const ZByteArray &other) const { return d == other.d; }

    inline char *data() { detach(); return d->data(); }
    inline const char *data() const { return d->data(); }
    inline const char *constData() const { return d->data(); }
    inline operator const char *() const { return d->data(); }
    inline operator const void *() const { return d->data(); }

    inline char at(int i) const
    { Z_ASSERT(uint(i) < uint(size())); return d->data()[i]; }
    inline char operator[](int i) const
    { Z_ASSERT(uint(i) < uint(size())); return d->data()[i]; }
    inline char operator[](uint i) const
    { Z_ASSERT(i < uint(size())); return d->data()[i]; }
    inline ZByteRef operator[](int i);
    inline ZByteRef operator[](uint i);

    typedef char *iterator;
    typedef const char *const_iterator;
    typedef iterator Iterator;
    typedef const_iterator ConstIterator;
    typedef char value_type;
    typedef int size_type;
    typedef zptrdiff difference_type;
    typedef char &reference;
    typedef const char &const_reference;
    typedef char *pointer;
    typedef const char *const_pointer;

    inline iterator begin() { detach(); return d->data(); }
    inline const_iterator begin() const { return d->data(); }
    inline const_iterator cbegin() const { return d->data(); }
    inline const_iterator constBegin() const { return d->data(); }
    inline iterator end() { detach(); return d->data() + d->size; }
    inline const_iterator end() const { return d->data() + d->size; }
    inline const_iterator cend() const { return d->data() + d->size; }
    inline const_iterator constEnd() const { return d->data() + d->size; }

    // Editing.
    ZByteArray &append(const ZByteArray &a);
    ZByteArray &append(const char *s);
    ZByteArray &append(const char *s, int len);
    inline ZByteArray &append(char c)
    {
        // Fast path: an owned, unshared buffer with room (static and raw-data
        // headers have alloc 0 and always take the slow path).
        // The size is read once and stored last: a byte store may alias the
        // header, which would otherwise make the compiler reload it.
        Data *const x = d;
        const int s = x->size;
        if (Z_LIKELY(!x->ref.isShared() && uint(s) + 2u <= x->alloc)) {
            char *p = reinterpret_cast<char *>(x) + x->offset;
            p[s] = c;
            p[s + 1] = '\0';
            x->size = s + 1;
            return *this;
        }
        return appendSlow(c);
    }
    inline ZByteArray &operator+=(const ZByteArray &a) { return append(a); }
    inline ZByteArray &operator+=(const char *s) { return append(s); }
    inline ZByteArray &operator+=(char c) { return append(c); }
    inline void push_back(const ZByteArray &a) { append(a); }
    inline void push_back(const char *s) { append(s); }
    inline void push_back(char c) { append(c); }

    ZByteArray &prepend(const ZByteArray &a);
    ZByteArray &prepend(const char *s);
    ZByteArray &prepend(const char *s, int len);
    ZByteArray &prepend(char c);
    inline void push_front(const ZByteArray &a) { prepend(a); }
    inline void push_front(const char *s) { prepend(s); }
    inline void push_front(char c) { prepend(c); }

    ZByteArray &insert(int i, const ZByteArray &a);
    ZByteArray &insert(int i, const char *s);
    ZByteArray &insert(int i, const char *s, int len);
    ZByteArray &insert(int i, char c);

    ZByteArray &remove(int pos, int len);

    ZByteArray &replace(int pos, int len, const ZByteArray &after);
    ZByteArray &replace(int pos, int len, const char *after);
    ZByteArray &replace(int pos, int len, const char *after, int alen);

    ZByteArray &replace(const char *before, int bsize, const char *after, int asize);
    ZByteArray &replace(const ZByteArray &before, const ZByteArray &after);
    ZByteArray &replace(const char *before, const ZByteArray &after);
    ZByteArray &replace(const ZByteArray &before, const char *after);
    ZByteArray &replace(const char *before, const char *after);
    ZByteArray &replace(char before, const ZByteArray &after);
    ZByteArray &replace(char before, const char *after);
    ZByteArray &replace(char before, char after);

    // Derived copies.
    ZByteArray left(int len) const;
    ZByteArray right(int len) const;
    ZByteArray mid(int pos, int len = -1) const;
    ZByteArray toLower() const;
    ZByteArray toUpper() const;
    ZByteArray simplified() const;
    ZByteArray trimmed() const;
    ZByteArray leftJustified(int width, char fill = ' ', bool truncate = false) const;
    ZByteArray rightJustified(int width, char fill = ' ', bool truncate = false) const;
    ZByteArray repeated(int times) const;
    // The result type is only declared here; include corelib/tools/zlist.h to call it.
    ZList<ZByteArray> split(char sep) const;

    // Searching.
    int indexOf(char c, int from = 0) const;
    int indexOf(const char *c, int from = 0) const;
    int indexOf(const ZByteArray &a, int from = 0) const;
    int lastIndexOf(char c, int from = -1) const;
    int lastIndexOf(const char *c, int from = -1) const;
    int lastIndexOf(const ZByteArray &a, int from = -1) const;
    inline bool contains(char c) const { return indexOf(c) != -1; }
    inline bool contains(const char *c) const { return indexOf(c) != -1; }
    inline bool contains(const ZByteArray &a) const { return indexOf(a) != -1; }
    int count(char c) const;
    int count(const char *a) const;
    int count(const ZByteArray &a) const;
    bool startsWith(const ZByteArray &a) const;
    bool startsWith(char c) const;
    bool startsWith(const char *c) const;
    bool endsWith(const ZByteArray &a) const;
    bool endsWith(char c) const;
    bool endsWith(const char *c) const;

    typedef Data *DataPtr;
    inline DataPtr &data_ptr() { return d; }

    // --- search and comparison with strings ---
    // Search the string's UTF-8 form. (The elaborated name declares the string class.)
    int indexOf(const ZString &s, int from = 0) const;
    int lastIndexOf(const ZString &s, int from = -1) const;

    // --- conversions, encodings, compression and checksums ---
    enum Base64Option {
        Base64UrlAlphabet = 1,
        Base64OmitPadding = 2
    };
    typedef ZFlags<Base64Option> Base64Options;

    // Numbers in the C conventions; on failure 0 and *ok false.
    short toShort(bool *ok = nullptr, int base = 10) const;
    ushort toUShort(bool *ok = nullptr, int base = 10) const;
    int toInt(bool *ok = nullptr, int base = 10) const;
    uint toUInt(bool *ok = nullptr, int base = 10) const;
    long toLong(bool *ok = nullptr, int base = 10) const;
    ulong toULong(bool *ok = nullptr, int base = 10) const;
    zlonglong toLongLong(bool *ok = nullptr, int base = 10) const;
    zulonglong toULongLong(bool *ok = nullptr, int base = 10) const;
    float toFloat(bool *ok = nullptr) const;
    double toDouble(bool *ok = nullptr) const;

    ZByteArray &setNum(short n, int base = 10);
    ZByteArray &setNum(ushort n, int base = 10);
    ZByteArray &setNum(int n, int base = 10);
    ZByteArray &setNum(uint n, int base = 10);
    ZByteArray &setNum(zlonglong n, int base = 10);
    ZByteArray &setNum(zulonglong n, int base = 10);
    ZByteArray &setNum(float n, char f = 'g', int prec = 6);
    ZByteArray &setNum(double n, char f = 'g', int prec = 6);
    static ZByteArray number(int n, int base = 10);
    static ZByteArray number(uint n, int base = 10);
    static ZByteArray number(zlonglong n, int base = 10);
    static ZByteArray number(zulonglong n, int base = 10);
    static ZByteArray number(double n, char f = 'g', int prec = 6);

    ZByteArray toBase64() const;
    ZByteArray toBase64(Base64Options options) const;
    static ZByteArray fromBase64(const ZByteArray &base64);
    static ZByteArray fromBase64(const ZByteArray &base64, Base64Options options);
    ZByteArray toHex() const;
    static ZByteArray fromHex(const ZByteArray &hexEncoded);
    ZByteArray toPercentEncoding(const ZByteArray &exclude = ZByteArray(),
                                 const ZByteArray &include = ZByteArray(), char percent = '%') const;
    static ZByteArray fromPercentEncoding(const ZByteArray &pctEncoded, char percent = '%');

    // --- string list and builder support ---

private:
    friend class ZByteRef;

    static void release(Data *x) noexcept;
    void copyUnsharable(const ZByteArray &other);
    void reallocData(uint alloc, ZArrayData::AllocationOptions options);
    void expand(int i);
    ZByteArray &appendSlow(char c);
    ZByteArray &insertBytes(int pos, const char *arr, int len);
    ZByteArray nulTerminated() const;

    Data *d;
};

// Write-through reference to one byte; reads past the end give 0 and
// writes past the end grow the array.
class Z_CORE_EXPORT ZByteRef
{
public:
    inline ZByteRef(ZByteArray &array, int idx) : a(array), i(idx) {}

    inline operator char() const
    { return uint(i) < uint(a.d->size) ? a.d->data()[i] : char(0); }
    inline ZByteRef &operator=(char c)
    {
        if (i >= a.d->size)
            a.expand(i);
        else
            a.detach();
        a.d->data()[i] = c;
        return *this;
    }
    inline ZByteRef &operator=(const ZByteRef &c) { return operator=(char(c)); }

    inline bool operator==(char c) const { return char(*this) == c; }
    inline bool operator!=(char c) const { return char(*this) != c; }
    inline bool operator<(char c) const { return zint8(char(*this)) < zint8(c); }
    inline bool operator<=(char c) const { return zint8(char(*this)) <= zint8(c); }
    inline bool operator>(char c) const { return zint8(char(*this)) > zint8(c); }
    inline bool operator>=(char c) const { return zint8(char(*this)) >= zint8(c); }

private:
    ZByteArray &a;
    int i;
};

inline ZByteRef ZByteArray::operator[](int i)
{ Z_ASSERT(i >= 0); return ZByteRef(*this, i); }
inline ZByteRef ZByteArray::operator[](uint i)
{ return ZByteRef(*this, int(i)); }

inline void ZByteArray::truncate(int pos)
{ if (pos < d->size) resize(pos); }

inline void ZByteArray::chop(int n)
{ if (n > 0) resize(d->size - n); }


Z_CORE_EXPORT int zstrcmp(const ZByteArray &a, const char *b);
Z_CORE_EXPORT int zstrcmp(const ZByteArray &a, const ZByteArray &b);
inline int zstrcmp(const char *a, const ZByteArray &b) { return -zstrcmp(b, a); }

inline bool operator==(const ZByteArray &a1, const ZByteArray &a2) noexcept
{
    return a1.size() == a2.size()
        && std::memcmp(a1.constData(), a2.constData(), size_t(a1.size())) == 0;
}
inline bool operator==(const ZByteArray &a1, const char *a2) noexcept
{ return a2 ? zstrcmp(a1, a2) == 0 : a1.isEmpty(); }
inline bool operator==(const char *a1, const ZByteArray &a2) noexcept
{ return a2 == a1; }
inline bool operator!=(const ZByteArray &a1, const ZByteArray &a2) noexcept
{ return !(a1 == a2); }
inline bool operator!=(const ZByteArray &a1, const char *a2) noexcept
{ return !(a1 == a2); }
inline bool operator!=(const char *a1, const ZByteArray &a2) noexcept
{ return !(a2 == a1); }

inline bool operator<(const ZByteArray &a1, const ZByteArray &a2) noexcept
{ return zstrcmp(a1, a2) < 0; }
inline bool operator<(const ZByteArray &a1, const char *a2) noexcept
{ return zstrcmp(a1, a2) < 0; }
inline bool operator<(const char *a1, const ZByteArray &a2) noexcept
{ return zstrcmp(a1, a2) < 0; }
inline bool operator<=(const ZByteArray &a1, const ZByteArray &a2) noexcept
{ return zstrcmp(a1, a2) <= 0; }
inline bool operator<=(const ZByteArray &a1, const char *a2) noexcept
{ return zstrcmp(a1, a2) <= 0; }
inline bool operator<=(const char *a1, const ZByteArray &a2) noexcept
{ return zstrcmp(a1, a2) <= 0; }
inline bool operator>(const ZByteArray &a1, const ZByteArray &a2) noexcept
{ return zstrcmp(a1, a2) > 0; }
inline bool operator>(const ZByteArray &a1, const char *a2) noexcept
{ return zstrcmp(a1, a2) > 0; }
inline bool operator>(const char *a1, const ZByteArray &a2) noexcept
{ return zstrcmp(a1, a2) > 0; }
inline bool operator>=(const ZByteArray &a1, const ZByteArray &a2) noexcept
{ return zstrcmp(a1, a2) >= 0; }
inline bool operator>=(const ZByteArray &a1, const char *a2) noexcept
{ return zstrcmp(a1, a2) >= 0; }
inline bool operator>=(const char *a1, const ZByteArray &a2) noexcept
{ return zstrcmp(a1, a2) >= 0; }

inline void swap(ZByteArray &a, ZByteArray &b) noexcept { a.swap(b); }

// One header pointer: moving the bytes of a ZByteArray moves the array.
Z_DECLARE_TYPEINFO(ZByteArray, Z_RELOCATABLE_TYPE);

// --- search and comparison with strings (free functions) ---
// The bytes up to the first zero byte are taken as UTF-8 and compared with the string.
Z_CORE_EXPORT bool operator==(const ZByteArray &a, const ZString &s);
Z_CORE_EXPORT bool operator!=(const ZByteArray &a, const ZString &s);
Z_CORE_EXPORT bool operator<(const ZByteArray &a, const ZString &s);
Z_CORE_EXPORT bool operator<=(const ZByteArray &a, const ZString &s);
Z_CORE_EXPORT bool operator>(const ZByteArray &a, const ZString &s);
Z_CORE_EXPORT bool operator>=(const ZByteArray &a, const ZString &s);

// A copy in a buffer from new[] (release it with delete[]); null for null.
Z_CORE_EXPORT char *zstrdup(const char *src);
// Null when src is null; dst must hold strlen(src) + 1 bytes.
Z_CORE_EXPORT char *zstrcpy(char *dst, const char *src);
// At most len - 1 bytes and always a terminator at dst[len - 1]; null when either
// pointer is null. A zero len writes nothing.
Z_CORE_EXPORT char *zstrncpy(char *dst, const char *src, uint len);
// Case-insensitive over Latin-1 bytes; null pointers order as zstrcmp does.
Z_CORE_EXPORT int zstricmp(const char *str1, const char *str2);
Z_CORE_EXPORT int zstrnicmp(const char *str1, const char *str2, uint len);

// --- conversions, encodings, compression and checksums (free functions) ---
Z_DECLARE_OPERATORS_FOR_FLAGS(ZByteArray::Base64Options)

// CRC-16/X-25 of the bytes.
Z_CORE_EXPORT zuint16 zChecksum(const char *s, uint len);

// zlib data behind a 4-byte big-endian length of the uncompressed bytes. Level -1 is
// zlib's default; failures warn and give a null array.
Z_CORE_EXPORT ZByteArray zCompress(const uchar *data, int nbytes, int compressionLevel = -1);
Z_CORE_EXPORT ZByteArray zUncompress(const uchar *data, int nbytes);
inline ZByteArray zCompress(const ZByteArray &data, int compressionLevel = -1)
{ return zCompress(reinterpret_cast<const uchar *>(data.constData()), data.size(), compressionLevel); }
inline ZByteArray zUncompress(const ZByteArray &data)
{ return zUncompress(reinterpret_cast<const uchar *>(data.constData()), data.size()); }

// --- string list and builder support (free functions) ---

class ZDataStream;
Z_CORE_EXPORT ZDataStream &operator<<(ZDataStream &out, const ZByteArray &ba);
Z_CORE_EXPORT ZDataStream &operator>>(ZDataStream &in, ZByteArray &ba);

#endif // ZBYTEARRAY_H
