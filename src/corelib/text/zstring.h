#ifndef ZSTRING_H
#define ZSTRING_H

#include "corelib/global/zglobal.h"
#include "corelib/tools/zarraydata.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zchar.h"

#include <string>

template <typename T> class ZVector;
class ZCharRef;
class ZRegExp;
class ZRegularExpression;
class ZRegularExpressionMatch;
class ZString;
class ZStringList;
class ZStringRef;
class ZDataStream;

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
    // Safe for concurrent const use. On raw data the first call keeps one terminated copy
    // with the string; the string itself still reads the caller's buffer until it is changed.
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
    int compare(const ZString &s, Zo::CaseSensitivity cs = Zo::CaseSensitive) const noexcept;
    int compare(ZLatin1String other, Zo::CaseSensitivity cs = Zo::CaseSensitive) const noexcept;
    static inline int compare(const ZString &s1, const ZString &s2,
                              Zo::CaseSensitivity cs = Zo::CaseSensitive) noexcept
    { return s1.compare(s2, cs); }
    static inline int compare(const ZString &s1, ZLatin1String s2,
                              Zo::CaseSensitivity cs = Zo::CaseSensitive) noexcept
    { return s1.compare(s2, cs); }
    static inline int compare(ZLatin1String s1, const ZString &s2,
                              Zo::CaseSensitivity cs = Zo::CaseSensitive) noexcept
    { return -s2.compare(s1, cs); }
    int localeAwareCompare(const ZString &s) const noexcept;
    static inline int localeAwareCompare(const ZString &s1, const ZString &s2) noexcept
    { return s1.localeAwareCompare(s2); }

    // Comparisons with UTF-8 text (a null pointer compares as a null string).
    inline bool operator==(const char *s) const { return compare_helper(constData(), size(), s, -1) == 0; }
    inline bool operator!=(const char *s) const { return !operator==(s); }
    inline bool operator<(const char *s) const { return compare_helper(constData(), size(), s, -1) < 0; }
    inline bool operator<=(const char *s) const { return compare_helper(constData(), size(), s, -1) <= 0; }
    inline bool operator>(const char *s) const { return compare_helper(constData(), size(), s, -1) > 0; }
    inline bool operator>=(const char *s) const { return compare_helper(constData(), size(), s, -1) >= 0; }
    // The bytes up to the first zero byte, as UTF-8.
    inline bool operator==(const ZByteArray &s) const { return compare_helper(constData(), size(), s) == 0; }
    inline bool operator!=(const ZByteArray &s) const { return !operator==(s); }
    inline bool operator<(const ZByteArray &s) const { return compare_helper(constData(), size(), s) < 0; }
    inline bool operator<=(const ZByteArray &s) const { return compare_helper(constData(), size(), s) <= 0; }
    inline bool operator>(const ZByteArray &s) const { return compare_helper(constData(), size(), s) > 0; }
    inline bool operator>=(const ZByteArray &s) const { return compare_helper(constData(), size(), s) >= 0; }
    // A Latin-1 text that is null or starts with a zero byte orders as empty.
    bool operator==(ZLatin1String s) const noexcept;
    bool operator<(ZLatin1String s) const noexcept;
    bool operator>(ZLatin1String s) const noexcept;
    inline bool operator!=(ZLatin1String s) const noexcept { return !operator==(s); }
    inline bool operator<=(ZLatin1String s) const noexcept { return !operator>(s); }
    inline bool operator>=(ZLatin1String s) const noexcept { return !operator<(s); }

    int indexOf(ZChar c, int from = 0, Zo::CaseSensitivity cs = Zo::CaseSensitive) const noexcept;
    int indexOf(const ZString &s, int from = 0, Zo::CaseSensitivity cs = Zo::CaseSensitive) const noexcept;
    int indexOf(ZLatin1String s, int from = 0, Zo::CaseSensitivity cs = Zo::CaseSensitive) const;
    int lastIndexOf(ZChar c, int from = -1, Zo::CaseSensitivity cs = Zo::CaseSensitive) const noexcept;
    int lastIndexOf(const ZString &s, int from = -1, Zo::CaseSensitivity cs = Zo::CaseSensitive) const noexcept;
    int lastIndexOf(ZLatin1String s, int from = -1, Zo::CaseSensitivity cs = Zo::CaseSensitive) const;
    inline bool contains(ZChar c, Zo::CaseSensitivity cs = Zo::CaseSensitive) const noexcept
    { return indexOf(c, 0, cs) != -1; }
    inline bool contains(const ZString &s, Zo::CaseSensitivity cs = Zo::CaseSensitive) const noexcept
    { return indexOf(s, 0, cs) != -1; }
    inline bool contains(ZLatin1String s, Zo::CaseSensitivity cs = Zo::CaseSensitive) const
    { return indexOf(s, 0, cs) != -1; }
    // Occurrences may overlap; an empty text is counted at every position, the end included.
    int count(ZChar c, Zo::CaseSensitivity cs = Zo::CaseSensitive) const noexcept;
    int count(const ZString &s, Zo::CaseSensitivity cs = Zo::CaseSensitive) const noexcept;

    // A null string takes part as no text at all: it starts with a null string only.
    bool startsWith(const ZString &s, Zo::CaseSensitivity cs = Zo::CaseSensitive) const noexcept;
    bool startsWith(ZLatin1String s, Zo::CaseSensitivity cs = Zo::CaseSensitive) const noexcept;
    bool startsWith(ZChar c, Zo::CaseSensitivity cs = Zo::CaseSensitive) const noexcept;
    bool endsWith(const ZString &s, Zo::CaseSensitivity cs = Zo::CaseSensitive) const noexcept;
    bool endsWith(ZLatin1String s, Zo::CaseSensitivity cs = Zo::CaseSensitive) const noexcept;
    bool endsWith(ZChar c, Zo::CaseSensitivity cs = Zo::CaseSensitive) const noexcept;

    // Comparison workers for inline code of the library. The UTF-8 form takes -1 as
    // "up to the zero byte" (a null pointer stays a null string).
    static int compare_helper(const ZChar *data1, int length1, const ZChar *data2, int length2,
                              Zo::CaseSensitivity cs = Zo::CaseSensitive) noexcept;
    static int compare_helper(const ZChar *data1, int length1, const char *data2, int length2,
                              Zo::CaseSensitivity cs = Zo::CaseSensitive);
    static int compare_helper(const ZChar *data1, int length1, const ZByteArray &data2,
                              Zo::CaseSensitivity cs = Zo::CaseSensitive);
    static int compare_helper(const ZChar *data1, int length1, ZLatin1String data2,
                              Zo::CaseSensitivity cs = Zo::CaseSensitive) noexcept;

    // --- editing, fields and substrings ---
    enum SectionFlag {
        NoSectionOptions = 0x00,
        SkipEmptySections = 0x01,
        KeepLeadingSeparator = 0x02,
        KeepTrailingSeparator = 0x04,
        IgnoreSeparatorCase = 0x08
    };
    Z_DECLARE_FLAGS(SectionFlags, SectionFlag)

    ZString &insert(int i, ZChar c);
    ZString &insert(int i, const ZChar *uc, int len);
    inline ZString &insert(int i, const ZString &s) { return insert(i, s.constData(), s.length()); }
    ZString &insert(int i, ZLatin1String s);

    ZString &append(const ZString &s);
    ZString &append(const ZChar *uc, int len);
    ZString &append(ZLatin1String s);
    inline ZString &append(const char *s) { return append(fromUtf8(s)); }
    inline ZString &append(const ZByteArray &s) { return append(fromUtf8(s)); }

    inline ZString &prepend(ZChar c) { return insert(0, c); }
    inline ZString &prepend(const ZString &s) { return insert(0, s); }
    inline ZString &prepend(ZLatin1String s) { return insert(0, s); }
    inline ZString &prepend(const char *s) { return prepend(fromUtf8(s)); }
    inline ZString &prepend(const ZByteArray &s) { return prepend(fromUtf8(s)); }

    inline ZString &operator+=(ZChar c) { return append(c); }
    inline ZString &operator+=(ZChar::SpecialCharacter c) { return append(ZChar(c)); }
    inline ZString &operator+=(char c) { return append(ZChar(ZLatin1Char(c))); }
    inline ZString &operator+=(const ZString &s) { return append(s); }
    inline ZString &operator+=(ZLatin1String s) { return append(s); }
    inline ZString &operator+=(const char *s) { return append(fromUtf8(s)); }
    inline ZString &operator+=(const ZByteArray &s) { return append(fromUtf8(s)); }

    inline void push_back(ZChar c) { append(c); }
    inline void push_back(const ZString &s) { append(s); }
    inline void push_front(ZChar c) { prepend(c); }
    inline void push_front(const ZString &s) { prepend(s); }

    ZString &remove(int i, int len);
    ZString &remove(ZChar c, Zo::CaseSensitivity cs = Zo::CaseSensitive);
    ZString &remove(const ZString &s, Zo::CaseSensitivity cs = Zo::CaseSensitive);

    ZString &replace(int i, int len, ZChar after);
    ZString &replace(int i, int len, const ZChar *s, int slen);
    ZString &replace(int i, int len, const ZString &after);
    ZString &replace(ZChar before, ZChar after, Zo::CaseSensitivity cs = Zo::CaseSensitive);
    ZString &replace(const ZChar *before, int blen, const ZChar *after, int alen,
                     Zo::CaseSensitivity cs = Zo::CaseSensitive);
    ZString &replace(ZLatin1String before, ZLatin1String after, Zo::CaseSensitivity cs = Zo::CaseSensitive);
    ZString &replace(ZLatin1String before, const ZString &after, Zo::CaseSensitivity cs = Zo::CaseSensitive);
    ZString &replace(const ZString &before, ZLatin1String after, Zo::CaseSensitivity cs = Zo::CaseSensitive);
    ZString &replace(const ZString &before, const ZString &after, Zo::CaseSensitivity cs = Zo::CaseSensitive);
    ZString &replace(ZChar c, const ZString &after, Zo::CaseSensitivity cs = Zo::CaseSensitive);
    ZString &replace(ZChar c, ZLatin1String after, Zo::CaseSensitivity cs = Zo::CaseSensitive);

    ZString section(const ZString &sep, int start, int end = -1, SectionFlags flags = NoSectionOptions) const;
    inline ZString section(ZChar sep, int start, int end = -1, SectionFlags flags = NoSectionOptions) const
    { return section(ZString(sep), start, end, flags); }

    ZString left(int n) const;
    ZString right(int n) const;
    ZString mid(int position, int n = -1) const;

    ZString trimmed() const;
    ZString simplified() const;

private:
    // Replaces the ranges [indices[k], indices[k] + blen) by `after`; indices ascend and
    // do not overlap. `after` may point into this string.
    void replace_helper(uint *indices, int nIndices, int blen, const ZChar *after, int alen);
public:

    // --- case mapping, padding and numbers ---
    ZString toLower() const;
    ZString toUpper() const;
    ZString toCaseFolded() const;

    ZString leftJustified(int width, ZChar fill = ZChar(ushort(' ')), bool truncate = false) const;
    ZString rightJustified(int width, ZChar fill = ZChar(ushort(' ')), bool truncate = false) const;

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

    ZString &setNum(short n, int base = 10);
    ZString &setNum(ushort n, int base = 10);
    ZString &setNum(int n, int base = 10);
    ZString &setNum(uint n, int base = 10);
    ZString &setNum(long n, int base = 10);
    ZString &setNum(ulong n, int base = 10);
    ZString &setNum(zlonglong n, int base = 10);
    ZString &setNum(zulonglong n, int base = 10);
    ZString &setNum(float n, char format = 'g', int precision = 6);
    ZString &setNum(double n, char format = 'g', int precision = 6);

    static ZString number(int n, int base = 10);
    static ZString number(uint n, int base = 10);
    static ZString number(long n, int base = 10);
    static ZString number(ulong n, int base = 10);
    static ZString number(zlonglong n, int base = 10);
    static ZString number(zulonglong n, int base = 10);
    static ZString number(double n, char format = 'g', int precision = 6);

    ZString repeated(int times) const;
    bool isSimpleText() const;
    bool isRightToLeft() const;
    ZString toHtmlEscaped() const;

private:
    friend class ZStringRef;
    // Text to integer through the C locale, shared with string references; the type of
    // the base picks the signed or the unsigned reading.
    static zint64 toIntegral_helper(const ZChar *data, int length, bool *ok, int base);
    static zuint64 toIntegral_helper(const ZChar *data, int length, bool *ok, uint base);
    static int localeAwareCompare_helper(const ZChar *data1, int length1, const ZChar *data2,
                                         int length2);

public:

    // --- printf formatting and placeholders ---
    // The format is UTF-8 text with the C conversions; "%ls" and "%lc" take UTF-16.
    ZString &sprintf(const char *format, ...);
    ZString &vsprintf(const char *format, va_list ap);
    static ZString asprintf(const char *format, ...);
    static ZString vasprintf(const char *format, va_list ap);

    // Replace the lowest-numbered %N (and %LN, formatted with the default locale) escapes.
    // A positive fieldWidth pads on the left, a negative one on the right.
    ZString arg(zlonglong a, int fieldWidth = 0, int base = 10, ZChar fill = ZLatin1Char(' ')) const;
    ZString arg(zulonglong a, int fieldWidth = 0, int base = 10, ZChar fill = ZLatin1Char(' ')) const;
    ZString arg(long a, int fieldWidth = 0, int base = 10, ZChar fill = ZLatin1Char(' ')) const;
    ZString arg(ulong a, int fieldWidth = 0, int base = 10, ZChar fill = ZLatin1Char(' ')) const;
    ZString arg(int a, int fieldWidth = 0, int base = 10, ZChar fill = ZLatin1Char(' ')) const;
    ZString arg(uint a, int fieldWidth = 0, int base = 10, ZChar fill = ZLatin1Char(' ')) const;
    ZString arg(short a, int fieldWidth = 0, int base = 10, ZChar fill = ZLatin1Char(' ')) const;
    ZString arg(ushort a, int fieldWidth = 0, int base = 10, ZChar fill = ZLatin1Char(' ')) const;
    ZString arg(double a, int fieldWidth = 0, char format = 'g', int precision = -1,
                ZChar fill = ZLatin1Char(' ')) const;
    ZString arg(char a, int fieldWidth = 0, ZChar fill = ZLatin1Char(' ')) const;
    ZString arg(ZChar a, int fieldWidth = 0, ZChar fill = ZLatin1Char(' ')) const;
    ZString arg(const ZString &a, int fieldWidth = 0, ZChar fill = ZLatin1Char(' ')) const;
    // Several at once: the lowest escape number takes a1, the next higher a2, and so on.
    ZString arg(const ZString &a1, const ZString &a2) const;
    ZString arg(const ZString &a1, const ZString &a2, const ZString &a3) const;
    ZString arg(const ZString &a1, const ZString &a2, const ZString &a3, const ZString &a4) const;
    ZString arg(const ZString &a1, const ZString &a2, const ZString &a3, const ZString &a4,
                const ZString &a5) const;
    ZString arg(const ZString &a1, const ZString &a2, const ZString &a3, const ZString &a4,
                const ZString &a5, const ZString &a6) const;
    ZString arg(const ZString &a1, const ZString &a2, const ZString &a3, const ZString &a4,
                const ZString &a5, const ZString &a6, const ZString &a7) const;
    ZString arg(const ZString &a1, const ZString &a2, const ZString &a3, const ZString &a4,
                const ZString &a5, const ZString &a6, const ZString &a7, const ZString &a8) const;
    ZString arg(const ZString &a1, const ZString &a2, const ZString &a3, const ZString &a4,
                const ZString &a5, const ZString &a6, const ZString &a7, const ZString &a8,
                const ZString &a9) const;
private:
    ZString multiArg(int numArgs, const ZString **args) const;
public:

    // --- normalisation ---
    enum NormalizationForm { NFD, NFC, NFKD, NFKC };
    // Version 0 (unassigned) means ZChar::currentUnicodeVersion(). Pure ASCII and text
    // already in the form come back sharing this string's data.
    ZString normalized(NormalizationForm form,
                       ZChar::UnicodeVersion version = ZChar::Unicode_Unassigned) const;

    // --- splitting and string references ---
    enum SplitBehavior { KeepEmptySegments = 0, DropEmptySegments = 1 };

    ZStringList split(const ZString &sep, SplitBehavior behavior = KeepEmptySegments,
                      Zo::CaseSensitivity cs = Zo::CaseSensitive) const;
    ZStringList split(ZChar sep, SplitBehavior behavior = KeepEmptySegments,
                      Zo::CaseSensitivity cs = Zo::CaseSensitive) const;

    // References into this string itself (see ZStringRef for their lifetime).
    ZStringRef leftRef(int n) const;
    ZStringRef rightRef(int n) const;
    ZStringRef midRef(int position, int n = -1) const;
    ZString &append(const ZStringRef &s);
    int compare(const ZStringRef &s, Zo::CaseSensitivity cs = Zo::CaseSensitive) const;
    static int compare(const ZString &s1, const ZStringRef &s2,
                       Zo::CaseSensitivity cs = Zo::CaseSensitive);
    int localeAwareCompare(const ZStringRef &s) const;
    static int localeAwareCompare(const ZString &s1, const ZStringRef &s2);

    // --- regular expressions ---

    // The const forms search with a copy; the others leave the match state in rx.
    int indexOf(const ZRegExp &rx, int from = 0) const;
    int indexOf(ZRegExp &rx, int from = 0) const;
    int lastIndexOf(const ZRegExp &rx, int from = -1) const;
    int lastIndexOf(ZRegExp &rx, int from = -1) const;
    bool contains(const ZRegExp &rx) const;
    bool contains(ZRegExp &rx) const;
    int count(const ZRegExp &rx) const;
    ZString &replace(const ZRegExp &rx, const ZString &after);
    ZString &remove(const ZRegExp &rx);
    ZString section(const ZRegExp &reg, int start, int end = -1, SectionFlags flags = NoSectionOptions) const;
    ZStringList split(const ZRegExp &sep, SplitBehavior behavior = KeepEmptySegments) const;

    // Perl-compatible expressions: an invalid one warns and gives the neutral result.
    int indexOf(const ZRegularExpression &re, int from = 0) const;
    int lastIndexOf(const ZRegularExpression &re, int from = -1) const;
    bool contains(const ZRegularExpression &re) const;
    bool contains(const ZRegularExpression &re, ZRegularExpressionMatch *match) const;
    int count(const ZRegularExpression &re) const;
    ZString &replace(const ZRegularExpression &re, const ZString &after);
    ZString &remove(const ZRegularExpression &re);
    ZString section(const ZRegularExpression &re, int start, int end = -1,
                    SectionFlags flags = NoSectionOptions) const;
    ZStringList split(const ZRegularExpression &sep, SplitBehavior behavior = KeepEmptySegments) const;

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
Z_CORE_EXPORT bool operator==(const ZString &s1, const ZString &s2) noexcept;
Z_CORE_EXPORT bool operator<(const ZString &s1, const ZString &s2) noexcept;
inline bool operator!=(const ZString &s1, const ZString &s2) noexcept { return !(s1 == s2); }
inline bool operator>(const ZString &s1, const ZString &s2) noexcept { return s2 < s1; }
inline bool operator<=(const ZString &s1, const ZString &s2) noexcept { return !(s2 < s1); }
inline bool operator>=(const ZString &s1, const ZString &s2) noexcept { return !(s1 < s2); }

inline bool operator==(ZLatin1String s1, const ZString &s2) noexcept { return s2 == s1; }
inline bool operator!=(ZLatin1String s1, const ZString &s2) noexcept { return s2 != s1; }
inline bool operator<(ZLatin1String s1, const ZString &s2) noexcept { return s2 > s1; }
inline bool operator<=(ZLatin1String s1, const ZString &s2) noexcept { return s2 >= s1; }
inline bool operator>(ZLatin1String s1, const ZString &s2) noexcept { return s2 < s1; }
inline bool operator>=(ZLatin1String s1, const ZString &s2) noexcept { return s2 <= s1; }

inline bool operator==(const char *s1, const ZString &s2) { return s2 == s1; }
inline bool operator!=(const char *s1, const ZString &s2) { return s2 != s1; }
inline bool operator<(const char *s1, const ZString &s2) { return s2 > s1; }
inline bool operator<=(const char *s1, const ZString &s2) { return s2 >= s1; }
inline bool operator>(const char *s1, const ZString &s2) { return s2 < s1; }
inline bool operator>=(const char *s1, const ZString &s2) { return s2 <= s1; }

// --- editing, fields and substrings (free functions) ---
Z_DECLARE_OPERATORS_FOR_FLAGS(ZString::SectionFlags)

inline const ZString operator+(const ZString &s1, const ZString &s2)
{ ZString t(s1); t += s2; return t; }
inline const ZString operator+(const ZString &s1, ZChar s2)
{ ZString t(s1); t += s2; return t; }
inline const ZString operator+(ZChar s1, const ZString &s2)
{ ZString t(s1); t += s2; return t; }
inline const ZString operator+(const ZString &s1, const char *s2)
{ ZString t(s1); t += ZString::fromUtf8(s2); return t; }
inline const ZString operator+(const char *s1, const ZString &s2)
{ ZString t = ZString::fromUtf8(s1); t += s2; return t; }
inline const ZString operator+(char c, const ZString &s)
{ ZString t = s; t.prepend(ZChar(ZLatin1Char(c))); return t; }
inline const ZString operator+(const ZString &s, char c)
{ ZString t = s; t += ZChar(ZLatin1Char(c)); return t; }
inline const ZString operator+(const ZByteArray &ba, const ZString &s)
{ ZString t = ZString::fromUtf8(ba); t += s; return t; }
inline const ZString operator+(const ZString &s, const ZByteArray &ba)
{ ZString t(s); t += ZString::fromUtf8(ba); return t; }

// --- case mapping, padding and numbers (free functions) ---

// --- printf formatting and placeholders (free functions) ---

// --- normalisation (free functions) ---

// --- splitting and string references (free functions) ---
Z_CORE_EXPORT ZDataStream &operator<<(ZDataStream &out, const ZString &str);
Z_CORE_EXPORT ZDataStream &operator>>(ZDataStream &in, ZString &str);

// --- regular expressions (free functions) ---

#include "corelib/text/zstringref.h"

#endif // ZSTRING_H
