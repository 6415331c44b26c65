#ifndef ZSTRING_H
#define ZSTRING_H

#include "corelib/global/zglobal.h"
#include "corelib/tools/zarraydata.h"
#include "corelib/tools/zbytearray.h"
#include "corelib/tools/zchar.h"

#include <string>

template <typename T> class ZVector;
class ZCharRef;
class ZString;

typedef ZTypedArrayData<ushort> ZStringData;

struct ZStringDataPtr
{
    ZStringData *ptr;
};

// A non-owning view of Latin-1 text: every byte stands for the unit of the same value.
class ZLatin1String
{
public:
    constexpr inline ZLatin1String() noexcept : m_size(0), m_data(nullptr) {}
    constexpr inline explicit ZLatin1String(const char *s) noexcept
        : m_size(s ? int(std::char_traits<char>::length(s)) : 0), m_data(s) {}
    constexpr inline ZLatin1String(const char *s, int sz) noexcept : m_size(sz), m_data(s) {}
    inline explicit ZLatin1String(const ZByteArray &s) noexcept
        : m_size(int(zstrnlen(s.constData(), size_t(s.size())))), m_data(s.constData()) {}

    constexpr const char *latin1() const noexcept { return m_data; }
    constexpr int size() const noexcept { return m_size; }
    constexpr const char *data() const noexcept { return m_data; }

private:
    int m_size;
    const char *m_data;
};

// The framework's text: an implicitly shared sequence of UTF-16 code units.
// Null (the shared null header) and empty (size 0) are distinct states; every null
// string is empty.
class Z_CORE_EXPORT ZString
{
public:
    typedef ZStringData Data;
    typedef int size_type;
    typedef zptrdiff difference_type;
    typedef const ZChar &const_reference;
    typedef ZChar &reference;
    typedef ZChar *pointer;
    typedef const ZChar *const_pointer;
    typedef ZChar value_type;
    typedef ZChar *iterator;
    typedef const ZChar *const_iterator;

    struct Null {};
    static const Null null;

    inline ZString() noexcept : d(Data::sharedNull()) {}
    inline ZString(const Null &) noexcept : d(Data::sharedNull()) {}
    ZString(const ZChar *unicode, int size = -1);
    ZString(ZChar c);
    ZString(int size, ZChar c);
    ZString(int size, Zo::Initialization);
    inline ZString(ZLatin1String latin1) : d(fromLatin1_helper(latin1.latin1(), latin1.size())) {}
    inline ZString(const char *ch) : d(fromAscii_helper(ch, ch ? int(strlen(ch)) : -1)) {}
    inline ZString(const ZByteArray &a)
        : d(fromAscii_helper(a.constData(), int(zstrnlen(a.constData(), size_t(a.size()))))) {}
    inline explicit ZString(ZStringDataPtr dd) : d(dd.ptr) {}
    inline ZString(const ZString &other) noexcept : d(other.d)
    {
        Z_ASSERT(&other != this);
        d->ref.ref();
    }
    inline ZString(ZString &&other) noexcept : d(other.d) { other.d = Data::sharedNull(); }
    inline ~ZString() { if (!d->ref.deref()) Data::deallocate(d); }

    ZString &operator=(const ZString &other) noexcept;
    inline ZString &operator=(ZString &&other) noexcept { std::swap(d, other.d); return *this; }
    ZString &operator=(ZChar c);
    ZString &operator=(ZLatin1String latin1);
    inline ZString &operator=(const char *ch) { return (*this = fromUtf8(ch)); }
    inline ZString &operator=(const ZByteArray &a) { return (*this = fromUtf8(a)); }
    inline ZString &operator=(char c) { return (*this = ZChar(ZLatin1Char(c))); }
    inline ZString &operator=(const Null &) { *this = ZString(); return *this; }
    inline void swap(ZString &other) noexcept { std::swap(d, other.d); }

    inline int size() const { return d->size; }
    inline int count() const { return d->size; }
    inline int length() const { return d->size; }
    inline bool isEmpty() const { return d->size == 0; }
    inline bool isNull() const { return d == Data::sharedNull(); }
    inline int capacity() const { return d->alloc ? int(d->alloc) - 1 : 0; }
    inline bool isDetached() const { return !d->ref.isShared(); }
    inline bool isSharedWith(const ZString &other) const { return d == other.d; }

    void resize(int size);
    void resize(int size, ZChar fillChar);
    void reserve(int size);
    void squeeze();
    void truncate(int pos);
    void chop(int n);
    ZString &fill(ZChar c, int size = -1);
    void clear() { if (!isNull()) *this = ZString(); }
    inline void detach() { if (d->ref.isShared() || (d->offset != sizeof(ZStringData))) reallocData(uint(d->size) + 1u); }

    inline const ZChar at(int i) const
    {
        Z_ASSERT(uint(i) < uint(size()));
        return ZChar(d->data()[i]);
    }
    const ZChar operator[](int i) const
    {
        Z_ASSERT(uint(i) < uint(size()));
        return ZChar(d->data()[i]);
    }
    ZCharRef operator[](int i);
    const ZChar operator[](uint i) const
    {
        Z_ASSERT(i < uint(size()));
        return ZChar(d->data()[i]);
    }
    ZCharRef operator[](uint i);

    inline const ZChar *unicode() const { return reinterpret_cast<const ZChar *>(d->data()); }
    inline ZChar *data() { detach(); return reinterpret_cast<ZChar *>(d->data()); }
    inline const ZChar *data() const { return reinterpret_cast<const ZChar *>(d->data()); }
    inline const ZChar *constData() const { return reinterpret_cast<const ZChar *>(d->data()); }
    const ushort *utf16() const;

    inline iterator begin() { detach(); return reinterpret_cast<ZChar *>(d->data()); }
    inline const_iterator begin() const { return reinterpret_cast<const ZChar *>(d->data()); }
    inline const_iterator cbegin() const { return reinterpret_cast<const ZChar *>(d->data()); }
    inline const_iterator constBegin() const { return reinterpret_cast<const ZChar *>(d->data()); }
    inline iterator end() { detach(); return reinterpret_cast<ZChar *>(d->data() + d->size); }
    inline const_iterator end() const { return reinterpret_cast<const ZChar *>(d->data() + d->size); }
    inline const_iterator cend() const { return reinterpret_cast<const ZChar *>(d->data() + d->size); }
    inline const_iterator constEnd() const { return reinterpret_cast<const ZChar *>(d->data() + d->size); }

    ZString &setUnicode(const ZChar *unicode, int size);
    inline ZString &setUtf16(const ushort *utf16, int size)
    { return setUnicode(reinterpret_cast<const ZChar *>(utf16), size); }
    ZString &setRawData(const ZChar *unicode, int size);
    static ZString fromRawData(const ZChar *unicode, int size);

    ZString &append(ZChar c);

    // Conversions from other encodings.
    static inline ZString fromLatin1(const char *str, int size = -1)
    {
        ZStringDataPtr dataPtr = { fromLatin1_helper(str, (str && size == -1) ? int(strlen(str)) : size) };
        return ZString(dataPtr);
    }
    // A null byte array gives an empty, not a null, string.
    static inline ZString fromLatin1(const ZByteArray &str)
    { return fromLatin1(str.constData(), int(zstrnlen(str.constData(), size_t(str.size())))); }
    static inline ZString fromUtf8(const char *str, int size = -1)
    { return fromUtf8_helper(str, (str && size == -1) ? int(strlen(str)) : size); }
    static inline ZString fromUtf8(const ZByteArray &str)
    { return fromUtf8(str.constData(), int(zstrnlen(str.constData(), size_t(str.size())))); }
    static inline ZString fromLocal8Bit(const char *str, int size = -1)
    { return fromLocal8Bit_helper(str, (str && size == -1) ? int(strlen(str)) : size); }
    static inline ZString fromLocal8Bit(const ZByteArray &str)
    { return fromLocal8Bit(str.constData(), int(zstrnlen(str.constData(), size_t(str.size())))); }
    static inline ZString fromAscii(const char *str, int size = -1) { return fromLatin1(str, size); }
    static inline ZString fromAscii(const ZByteArray &str) { return fromLatin1(str); }
    static ZString fromUtf16(const ushort *unicode, int size = -1);
    static ZString fromUcs4(const uint *unicode, int size = -1);
    static inline ZString fromWCharArray(const wchar_t *string, int size = -1);
    static inline ZString fromStdString(const std::string &s)
    { return fromUtf8(s.data(), int(s.size())); }
    static inline ZString fromStdWString(const std::wstring &s)
    { return fromWCharArray(s.data(), int(s.size())); }

    // Conversions to other forms.
    inline ZByteArray toLatin1() const & { return toLatin1_helper(*this); }
    inline ZByteArray toLatin1() && { return toLatin1_helper_inplace(*this); }
    inline ZByteArray toAscii() const & { return toLatin1(); }
    inline ZByteArray toAscii() && { return toLatin1_helper_inplace(*this); }
    inline ZByteArray toUtf8() const { return toUtf8_helper(*this); }
    ZByteArray toLocal8Bit() const;
    ZVector<uint> toUcs4() const;
    inline int toWCharArray(wchar_t *array) const;
    inline std::string toStdString() const
    {
        const ZByteArray utf8 = toUtf8();
        return std::string(utf8.constData(), size_t(utf8.length()));
    }
    inline std::wstring toStdWString() const
    {
        std::wstring str;
        str.resize(size_t(length()));
        if (length())
            str.resize(size_t(toWCharArray(&(*str.begin()))));
        return str;
    }

    // --- comparison and search ---

    // --- editing, fields and substrings ---

    // --- case mapping, padding and numbers ---

    // --- printf formatting and placeholders ---

    // --- normalisation ---

    // --- splitting and string references ---

    // --- regular expressions ---
    enum SectionFlag {
        NoSectionOptions = 0x00,
        SkipEmptySections = 0x01,
        KeepLeadingSeparator = 0x02,
        KeepTrailingSeparator = 0x04,
        IgnoreSeparatorCase = 0x08
    };
    typedef ZFlags<SectionFlag> SectionFlags;
    enum SplitBehavior { KeepEmptySegments = 0, DropEmptySegments = 1 };

    // The const forms search with a copy; the others leave the match state in rx.
    int indexOf(const class ZRegExp &rx, int from = 0) const;
    int indexOf(class ZRegExp &rx, int from = 0) const;
    int lastIndexOf(const class ZRegExp &rx, int from = -1) const;
    int lastIndexOf(class ZRegExp &rx, int from = -1) const;
    bool contains(const class ZRegExp &rx) const;
    bool contains(class ZRegExp &rx) const;
    int count(const class ZRegExp &rx) const;
    ZString &replace(const class ZRegExp &rx, const ZString &after);
    ZString &remove(const class ZRegExp &rx);
    ZString section(const class ZRegExp &reg, int start, int end = -1, SectionFlags flags = NoSectionOptions) const;
    class ZStringList split(const class ZRegExp &sep, SplitBehavior behavior = KeepEmptySegments) const;

    inline Data *&data_ptr() { return d; }
    inline const Data *data_ptr() const { return d; }

    // Helpers for inline code of the library.
    static Data *fromLatin1_helper(const char *str, int size = -1);
    static Data *fromAscii_helper(const char *str, int size = -1);
    static ZString fromUtf8_helper(const char *str, int size);
    static ZString fromLocal8Bit_helper(const char *, int size);
    static ZByteArray toLatin1_helper(const ZString &);
    static ZByteArray toLatin1_helper(const ZChar *data, int size);
    static ZByteArray toLatin1_helper_inplace(ZString &);
    static ZByteArray toUtf8_helper(const ZString &);
    static ZByteArray toLocal8Bit_helper(const ZChar *data, int size);
    static int toUcs4_helper(const ushort *uc, int length, uint *out);

private:
    friend class ZCharRef;
    void reallocData(uint alloc, bool grow = false);
    void expand(int i);

    Data *d;
};

Z_DECLARE_TYPEINFO(ZString, Z_RELOCATABLE_TYPE);

// Write-through reference to one unit of a string; writing beyond the end first
// expands the string, filling the gap with spaces.
class Z_CORE_EXPORT ZCharRef
{
    ZString &s;
    int i;
    inline ZCharRef(ZString &str, int idx) : s(str), i(idx) {}
    friend class ZString;

public:
    inline operator ZChar() const
    { return i < s.d->size ? ZChar(s.d->data()[i]) : ZChar(ushort(0)); }
    ZCharRef &operator=(ZChar c);

    inline ZCharRef &operator=(const ZCharRef &c) { return operator=(ZChar(c)); }
    inline ZCharRef &operator=(char c) { return operator=(ZChar(ZLatin1Char(c))); }
    inline ZCharRef &operator=(uchar c) { return operator=(ZChar(ZLatin1Char(char(c)))); }
    inline ZCharRef &operator=(ushort rc) { return operator=(ZChar(rc)); }
    inline ZCharRef &operator=(short rc) { return operator=(ZChar(ushort(rc))); }
    inline ZCharRef &operator=(uint rc) { return operator=(ZChar(ushort(rc))); }
    inline ZCharRef &operator=(int rc) { return operator=(ZChar(ushort(rc))); }

    inline ushort &unicode() { s.detach(); return s.d->data()[i]; }
    inline ushort unicode() const { return ZChar(*this).unicode(); }
    inline void setRow(uchar row) { ZChar c(*this); operator=(ZChar(ushort((c.unicode() & 0x00FF) | (ushort(row) << 8)))); }
    inline void setCell(uchar cell) { ZChar c(*this); operator=(ZChar(ushort((c.unicode() & 0xFF00) | cell))); }
    inline uchar cell() const { return uchar(ZChar(*this).unicode() & 0xFF); }
    inline uchar row() const { return uchar(ZChar(*this).unicode() >> 8); }
};

inline ZCharRef ZString::operator[](int i)
{
    Z_ASSERT(i >= 0);
    return ZCharRef(*this, i);
}

inline ZCharRef ZString::operator[](uint i)
{
    return ZCharRef(*this, int(i));
}

static_assert(sizeof(wchar_t) == 4, "wide characters are 32 bits on this platform");

// A wide character here is a UTF-32 value.
inline ZString ZString::fromWCharArray(const wchar_t *string, int size)
{
    return fromUcs4(reinterpret_cast<const uint *>(string), size);
}

inline int ZString::toWCharArray(wchar_t *array) const
{
    if (!array)
        return 0;
    return toUcs4_helper(d->data(), size(), reinterpret_cast<uint *>(array));
}

// --- comparison and search (free functions) ---

// --- editing, fields and substrings (free functions) ---

// --- case mapping, padding and numbers (free functions) ---

// --- printf formatting and placeholders (free functions) ---

// --- normalisation (free functions) ---

// --- splitting and string references (free functions) ---

// --- regular expressions (free functions) ---

#endif // ZSTRING_H
