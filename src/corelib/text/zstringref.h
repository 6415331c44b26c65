#ifndef ZSTRINGREF_H
#define ZSTRINGREF_H

#include "corelib/text/zstring.h"

template <typename T> class ZVector;

// A range of a ZString object, read through that object's current data. It never keeps
// the data alive and is not adjusted when the string changes: keeping position and size
// inside the string is the user's duty.
class Z_CORE_EXPORT ZStringRef
{
public:
    typedef ZString::size_type size_type;
    typedef ZString::value_type value_type;
    typedef const ZChar *const_iterator;
    typedef ZString::const_reference const_reference;

    inline ZStringRef() : m_string(nullptr), m_position(0), m_size(0) {}
    inline ZStringRef(const ZString *string, int position, int size)
        : m_string(string), m_position(position), m_size(size) {}
    inline ZStringRef(const ZString *string)
        : m_string(string), m_position(0), m_size(string ? string->size() : 0) {}

    inline ZStringRef &operator=(const ZString *string)
    {
        m_string = string;
        m_position = 0;
        m_size = string ? string->size() : 0;
        return *this;
    }

    inline const ZString *string() const { return m_string; }
    inline int position() const { return m_position; }
    inline int size() const { return m_size; }
    inline int count() const { return m_size; }
    inline int length() const { return m_size; }

    inline const ZChar *unicode() const
    {
        if (!m_string)
            return reinterpret_cast<const ZChar *>(ZString::Data::sharedNull()->data());
        return m_string->unicode() + m_position;
    }
    inline const ZChar *data() const { return unicode(); }
    inline const ZChar *constData() const { return unicode(); }
    inline const_iterator begin() const { return unicode(); }
    inline const_iterator cbegin() const { return unicode(); }
    inline const_iterator end() const { return unicode() + size(); }
    inline const_iterator cend() const { return unicode() + size(); }

    inline const ZChar at(int i) const
    {
        Z_ASSERT(uint(i) < uint(size()));
        return m_string->at(i + m_position);
    }
    inline const ZChar operator[](int i) const { return at(i); }

    inline void clear() { m_string = nullptr; m_position = m_size = 0; }
    inline bool isNull() const { return m_string == nullptr || m_string->isNull(); }
    inline bool isEmpty() const { return m_size == 0; }

    ZString toString() const;
    ZStringRef appendTo(ZString *string) const;

    ZStringRef left(int n) const;
    ZStringRef right(int n) const;
    ZStringRef mid(int pos, int n = -1) const;
    ZStringRef trimmed() const;

    // Search, in the same terms as the ZString members of the same name.
    int indexOf(const ZString &str, int from = 0, Zo::CaseSensitivity cs = Zo::CaseSensitive) const;
    int indexOf(ZChar ch, int from = 0, Zo::CaseSensitivity cs = Zo::CaseSensitive) const;
    int indexOf(ZLatin1String str, int from = 0, Zo::CaseSensitivity cs = Zo::CaseSensitive) const;
    int indexOf(const ZStringRef &str, int from = 0, Zo::CaseSensitivity cs = Zo::CaseSensitive) const;
    int lastIndexOf(const ZString &str, int from = -1, Zo::CaseSensitivity cs = Zo::CaseSensitive) const;
    int lastIndexOf(ZChar ch, int from = -1, Zo::CaseSensitivity cs = Zo::CaseSensitive) const;
    int lastIndexOf(ZLatin1String str, int from = -1, Zo::CaseSensitivity cs = Zo::CaseSensitive) const;
    int lastIndexOf(const ZStringRef &str, int from = -1, Zo::CaseSensitivity cs = Zo::CaseSensitive) const;

    inline bool contains(const ZString &str, Zo::CaseSensitivity cs = Zo::CaseSensitive) const
    { return indexOf(str, 0, cs) != -1; }
    inline bool contains(ZLatin1String str, Zo::CaseSensitivity cs = Zo::CaseSensitive) const
    { return indexOf(str, 0, cs) != -1; }
    inline bool contains(ZChar ch, Zo::CaseSensitivity cs = Zo::CaseSensitive) const
    { return indexOf(ch, 0, cs) != -1; }
    inline bool contains(const ZStringRef &str, Zo::CaseSensitivity cs = Zo::CaseSensitive) const
    { return indexOf(str, 0, cs) != -1; }

    int count(const ZString &str, Zo::CaseSensitivity cs = Zo::CaseSensitive) const;
    int count(ZChar ch, Zo::CaseSensitivity cs = Zo::CaseSensitive) const;
    int count(const ZStringRef &str, Zo::CaseSensitivity cs = Zo::CaseSensitive) const;

    bool startsWith(const ZString &s, Zo::CaseSensitivity cs = Zo::CaseSensitive) const;
    bool startsWith(ZLatin1String s, Zo::CaseSensitivity cs = Zo::CaseSensitive) const;
    bool startsWith(ZChar c, Zo::CaseSensitivity cs = Zo::CaseSensitive) const;
    bool startsWith(const ZStringRef &c, Zo::CaseSensitivity cs = Zo::CaseSensitive) const;
    bool endsWith(const ZString &s, Zo::CaseSensitivity cs = Zo::CaseSensitive) const;
    bool endsWith(ZLatin1String s, Zo::CaseSensitivity cs = Zo::CaseSensitive) const;
    bool endsWith(ZChar c, Zo::CaseSensitivity cs = Zo::CaseSensitive) const;
    bool endsWith(const ZStringRef &c, Zo::CaseSensitivity cs = Zo::CaseSensitive) const;

    // Comparison with UTF-8 text.
    inline bool operator==(const char *s) const;
    inline bool operator!=(const char *s) const;
    inline bool operator<(const char *s) const;
    inline bool operator<=(const char *s) const;
    inline bool operator>(const char *s) const;
    inline bool operator>=(const char *s) const;

    int compare(const ZString &s, Zo::CaseSensitivity cs = Zo::CaseSensitive) const;
    int compare(const ZStringRef &s, Zo::CaseSensitivity cs = Zo::CaseSensitive) const;
    int compare(ZLatin1String s, Zo::CaseSensitivity cs = Zo::CaseSensitive) const;
    static int compare(const ZStringRef &s1, const ZString &s2,
                       Zo::CaseSensitivity cs = Zo::CaseSensitive);
    static int compare(const ZStringRef &s1, const ZStringRef &s2,
                       Zo::CaseSensitivity cs = Zo::CaseSensitive);
    static int compare(const ZStringRef &s1, ZLatin1String s2,
                       Zo::CaseSensitivity cs = Zo::CaseSensitive);

    int localeAwareCompare(const ZString &s) const;
    int localeAwareCompare(const ZStringRef &s) const;
    static int localeAwareCompare(const ZStringRef &s1, const ZString &s2);
    static int localeAwareCompare(const ZStringRef &s1, const ZStringRef &s2);

    ZByteArray toAscii() const;
    ZByteArray toLatin1() const;
    ZByteArray toUtf8() const;
    ZByteArray toLocal8Bit() const;
    ZVector<uint> toUcs4() const;

    short toShort(bool *ok = nullptr, int base = 10) const;
    ushort toUShort(bool *ok = nullptr, int base = 10) const;
    int toInt(bool *ok = nullptr, int base = 10) const;
    uint toUInt(bool *ok = nullptr, int base = 10) const;
    long toLong(bool *ok = nullptr, int base = 10) const;
    ulong toULong(bool *ok = nullptr, int base = 10) const;
    zlonglong toLongLong(bool *ok = nullptr, int base = 10) const;
    zulonglong toULongLong(bool *ok = nullptr, int base = 10) const;
    double toDouble(bool *ok = nullptr) const;
    float toFloat(bool *ok = nullptr) const;

private:
    const ZString *m_string;
    int m_position;
    int m_size;
};

Z_DECLARE_TYPEINFO(ZStringRef, Z_PLAIN_TYPE);

Z_CORE_EXPORT bool operator==(const ZStringRef &s1, const ZStringRef &s2) noexcept;
inline bool operator!=(const ZStringRef &s1, const ZStringRef &s2) noexcept { return !(s1 == s2); }
Z_CORE_EXPORT bool operator==(const ZString &s1, const ZStringRef &s2) noexcept;
inline bool operator!=(const ZString &s1, const ZStringRef &s2) noexcept { return !(s1 == s2); }
inline bool operator==(const ZStringRef &s1, const ZString &s2) noexcept { return s2 == s1; }
inline bool operator!=(const ZStringRef &s1, const ZString &s2) noexcept { return s2 != s1; }
Z_CORE_EXPORT bool operator==(ZLatin1String s1, const ZStringRef &s2) noexcept;
inline bool operator!=(ZLatin1String s1, const ZStringRef &s2) noexcept { return !(s1 == s2); }
inline bool operator==(const ZStringRef &s1, ZLatin1String s2) noexcept { return s2 == s1; }
inline bool operator!=(const ZStringRef &s1, ZLatin1String s2) noexcept { return s2 != s1; }

Z_CORE_EXPORT bool operator<(const ZStringRef &s1, const ZStringRef &s2) noexcept;
inline bool operator>(const ZStringRef &s1, const ZStringRef &s2) noexcept { return s2 < s1; }
inline bool operator<=(const ZStringRef &s1, const ZStringRef &s2) noexcept { return !(s1 > s2); }
inline bool operator>=(const ZStringRef &s1, const ZStringRef &s2) noexcept { return !(s1 < s2); }

inline bool ZStringRef::operator==(const char *s) const
{ return ZString::compare_helper(constData(), size(), s, -1) == 0; }
inline bool ZStringRef::operator!=(const char *s) const
{ return ZString::compare_helper(constData(), size(), s, -1) != 0; }
inline bool ZStringRef::operator<(const char *s) const
{ return ZString::compare_helper(constData(), size(), s, -1) < 0; }
inline bool ZStringRef::operator<=(const char *s) const
{ return ZString::compare_helper(constData(), size(), s, -1) <= 0; }
inline bool ZStringRef::operator>(const char *s) const
{ return ZString::compare_helper(constData(), size(), s, -1) > 0; }
inline bool ZStringRef::operator>=(const char *s) const
{ return ZString::compare_helper(constData(), size(), s, -1) >= 0; }

inline bool operator==(const char *s1, const ZStringRef &s2) { return s2 == s1; }
inline bool operator!=(const char *s1, const ZStringRef &s2) { return s2 != s1; }
inline bool operator<(const char *s1, const ZStringRef &s2) { return s2 > s1; }
inline bool operator<=(const char *s1, const ZStringRef &s2) { return s2 >= s1; }
inline bool operator>(const char *s1, const ZStringRef &s2) { return s2 < s1; }
inline bool operator>=(const char *s1, const ZStringRef &s2) { return s2 <= s1; }

#endif // ZSTRINGREF_H
