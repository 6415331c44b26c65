#include "corelib/text/zstringref.h"
#include "corelib/codecs/zutfcodec_p.h"
#include "corelib/text/zlocale_tools_p.h"
#include "corelib/text/zstringalgorithms_p.h"
#include "corelib/text/zunicodetables_p.h"
#include "corelib/tools/zvarlengtharray.h"
#include "corelib/tools/zvector.h"

using namespace ZoPrivate;

namespace {

// Null references and null strings stand for no text in the prefix and suffix tests.
inline const ZChar *refTextOrNull(const ZStringRef &r)
{
    return r.isNull() ? nullptr : r.unicode();
}

inline const ZChar *textOrNull(const ZString &s)
{
    return s.isNull() ? nullptr : s.unicode();
}

// The sub-range rules shared by ZString::midRef and ZStringRef::mid, relative to a
// range of `size` units; false gives a null reference.
bool midRange(int size, int &pos, int &n)
{
    if (pos > size)
        return false;
    if (pos < 0) {
        if (n < 0 || n + pos >= size) {
            pos = 0;
            n = size;
            return true;
        }
        if (n + pos <= 0)
            return false;
        n += pos;
        pos = 0;
        return true;
    }
    if (uint(n) > uint(size - pos))
        n = size - pos;
    return true;
}

int lastIndexOfRange(const ZChar *haystack, int l, int from, const ZChar *needle, int sl,
                     Zo::CaseSensitivity cs)
{
    if (sl == 1)
        return findCharBackward(haystack, l, needle[0], from, cs);
    if (from < 0)
        from += l;
    if (from == l && sl == 0)
        return from;
    if (uint(from) >= uint(l) || l < sl)
        return -1;
    if (from > l - sl)
        from = l - sl;
    return findTextBackward(haystack, l, from, needle, sl, cs);
}

} // namespace

ZString ZStringRef::toString() const
{
    if (!m_string)
        return ZString();
    if (m_size && m_position == 0 && m_size == m_string->size())
        return *m_string;
    return ZString(m_string->unicode() + m_position, m_size);
}

ZStringRef ZStringRef::appendTo(ZString *string) const
{
    if (!string)
        return ZStringRef();
    const int pos = string->size();
    // insert copes with the referenced units living inside *string itself.
    string->insert(pos, unicode(), size());
    return ZStringRef(string, pos, size());
}

ZStringRef ZStringRef::left(int n) const
{
    if (uint(n) >= uint(m_size))
        return *this;
    return ZStringRef(m_string, m_position, n);
}

ZStringRef ZStringRef::right(int n) const
{
    if (uint(n) >= uint(m_size))
        return *this;
    return ZStringRef(m_string, m_size - n + m_position, n);
}

ZStringRef ZStringRef::mid(int pos, int n) const
{
    if (!midRange(m_size, pos, n))
        return ZStringRef();
    if (pos == 0 && n == m_size)
        return *this;
    return ZStringRef(m_string, m_position + pos, n);
}

ZStringRef ZStringRef::trimmed() const
{
    if (m_size == 0 || !m_string)
        return *this;
    const ZChar *s = unicode();
    int begin = 0;
    int end = m_size;
    while (begin < end && s[begin].isSpace())
        ++begin;
    while (end > begin && s[end - 1].isSpace())
        --end;
    const int l = end - begin;
    Z_ASSERT(l >= 0);
    return ZStringRef(m_string, m_position + begin, l);
}

ZStringRef ZString::leftRef(int n) const
{
    if (uint(n) > uint(size()))
        n = size();
    return ZStringRef(this, 0, n);
}

ZStringRef ZString::rightRef(int n) const
{
    if (uint(n) > uint(size()))
        n = size();
    return ZStringRef(this, size() - n, n);
}

ZStringRef ZString::midRef(int position, int n) const
{
    if (!midRange(size(), position, n))
        return ZStringRef();
    return ZStringRef(this, position, n);
}

ZString &ZString::append(const ZStringRef &s)
{
    if (s.string() == this) {
        s.appendTo(this);
    } else if (s.string()) {
        const int oldSize = size();
        // The source is another string: its data cannot move while this one grows.
        resize(oldSize + s.size());
        memcpy(data() + oldSize, s.unicode(), size_t(s.size()) * sizeof(ZChar));
    }
    return *this;
}

int ZString::compare(const ZStringRef &s, Zo::CaseSensitivity cs) const
{
    return compare_helper(constData(), size(), s.constData(), s.size(), cs);
}

int ZString::compare(const ZString &s1, const ZStringRef &s2, Zo::CaseSensitivity cs)
{
    return compare_helper(s1.constData(), s1.size(), s2.constData(), s2.size(), cs);
}

int ZString::localeAwareCompare(const ZStringRef &s) const
{
    return localeAwareCompare_helper(constData(), size(), s.constData(), s.size());
}

int ZString::localeAwareCompare(const ZString &s1, const ZStringRef &s2)
{
    return localeAwareCompare_helper(s1.constData(), s1.size(), s2.constData(), s2.size());
}

// --- search ---

int ZStringRef::indexOf(const ZString &str, int from, Zo::CaseSensitivity cs) const
{
    return findTextForward(unicode(), size(), from, str.unicode(), str.size(), cs);
}

int ZStringRef::indexOf(ZChar ch, int from, Zo::CaseSensitivity cs) const
{
    return findCharForward(unicode(), size(), ch, from, cs);
}

int ZStringRef::indexOf(ZLatin1String str, int from, Zo::CaseSensitivity cs) const
{
    ZVarLengthArray<ZChar, 256> needle(zMax(str.size(), 0));
    if (str.latin1() && str.size() > 0)
        widenLatin1(needle.data(), str.latin1(), str.size());
    return findTextForward(unicode(), size(), from, needle.data(), needle.size(), cs);
}

int ZStringRef::indexOf(const ZStringRef &str, int from, Zo::CaseSensitivity cs) const
{
    return findTextForward(unicode(), size(), from, str.unicode(), str.size(), cs);
}

int ZStringRef::lastIndexOf(const ZString &str, int from, Zo::CaseSensitivity cs) const
{
    return lastIndexOfRange(unicode(), size(), from, str.unicode(), str.size(), cs);
}

int ZStringRef::lastIndexOf(ZChar ch, int from, Zo::CaseSensitivity cs) const
{
    return findCharBackward(unicode(), size(), ch, from, cs);
}

int ZStringRef::lastIndexOf(ZLatin1String str, int from, Zo::CaseSensitivity cs) const
{
    ZVarLengthArray<ZChar, 256> needle(zMax(str.size(), 0));
    if (str.latin1() && str.size() > 0)
        widenLatin1(needle.data(), str.latin1(), str.size());
    return lastIndexOfRange(unicode(), size(), from, needle.data(), needle.size(), cs);
}

int ZStringRef::lastIndexOf(const ZStringRef &str, int from, Zo::CaseSensitivity cs) const
{
    return lastIndexOfRange(unicode(), size(), from, str.unicode(), str.size(), cs);
}

int ZStringRef::count(const ZString &str, Zo::CaseSensitivity cs) const
{
    return countText(unicode(), size(), str.unicode(), str.size(), cs);
}

int ZStringRef::count(ZChar ch, Zo::CaseSensitivity cs) const
{
    return countChar(unicode(), size(), ch, cs);
}

int ZStringRef::count(const ZStringRef &str, Zo::CaseSensitivity cs) const
{
    return countText(unicode(), size(), str.unicode(), str.size(), cs);
}

bool ZStringRef::startsWith(const ZString &s, Zo::CaseSensitivity cs) const
{
    return startsWithText(refTextOrNull(*this), size(), textOrNull(s), s.size(), cs);
}

bool ZStringRef::startsWith(ZLatin1String s, Zo::CaseSensitivity cs) const
{
    return startsWithLatin1(refTextOrNull(*this), size(), s.latin1(), s.size(), cs);
}

bool ZStringRef::startsWith(const ZStringRef &s, Zo::CaseSensitivity cs) const
{
    return startsWithText(refTextOrNull(*this), size(), refTextOrNull(s), s.size(), cs);
}

bool ZStringRef::startsWith(ZChar c, Zo::CaseSensitivity cs) const
{
    if (isEmpty())
        return false;
    const ZChar first = unicode()[0];
    if (cs == Zo::CaseSensitive)
        return first == c;
    return foldUnit(first.unicode()) == foldUnit(c.unicode());
}

bool ZStringRef::endsWith(const ZString &s, Zo::CaseSensitivity cs) const
{
    return endsWithText(refTextOrNull(*this), size(), textOrNull(s), s.size(), cs);
}

bool ZStringRef::endsWith(ZLatin1String s, Zo::CaseSensitivity cs) const
{
    return endsWithLatin1(refTextOrNull(*this), size(), s.latin1(), s.size(), cs);
}

bool ZStringRef::endsWith(const ZStringRef &s, Zo::CaseSensitivity cs) const
{
    return endsWithText(refTextOrNull(*this), size(), refTextOrNull(s), s.size(), cs);
}

bool ZStringRef::endsWith(ZChar c, Zo::CaseSensitivity cs) const
{
    if (isEmpty())
        return false;
    const ZChar last = unicode()[size() - 1];
    if (cs == Zo::CaseSensitive)
        return last == c;
    return foldUnit(last.unicode()) == foldUnit(c.unicode());
}

// --- comparison ---

bool operator==(const ZStringRef &s1, const ZStringRef &s2) noexcept
{
    return s1.size() == s2.size() && unitsEqual(s1.unicode(), s2.unicode(), s1.size());
}

bool operator==(const ZString &s1, const ZStringRef &s2) noexcept
{
    return s1.size() == s2.size() && unitsEqual(s1.unicode(), s2.unicode(), s1.size());
}

bool operator==(ZLatin1String s1, const ZStringRef &s2) noexcept
{
    if (s1.size() != s2.size())
        return false;
    if (!s1.latin1())
        return s2.isEmpty();
    return compareUnitRange(reinterpret_cast<const ushort *>(s2.unicode()),
                            reinterpret_cast<const uchar *>(s1.latin1()), s1.size()) == 0;
}

bool operator<(const ZStringRef &s1, const ZStringRef &s2) noexcept
{
    return compareUnits(s1.unicode(), s1.size(), s2.unicode(), s2.size()) < 0;
}

int ZStringRef::compare(const ZString &s, Zo::CaseSensitivity cs) const
{
    return ZString::compare_helper(constData(), size(), s.constData(), s.size(), cs);
}

int ZStringRef::compare(const ZStringRef &s, Zo::CaseSensitivity cs) const
{
    return ZString::compare_helper(constData(), size(), s.constData(), s.size(), cs);
}

int ZStringRef::compare(ZLatin1String s, Zo::CaseSensitivity cs) const
{
    return ZString::compare_helper(constData(), size(), s, cs);
}

int ZStringRef::compare(const ZStringRef &s1, const ZString &s2, Zo::CaseSensitivity cs)
{
    return s1.compare(s2, cs);
}

int ZStringRef::compare(const ZStringRef &s1, const ZStringRef &s2, Zo::CaseSensitivity cs)
{
    return s1.compare(s2, cs);
}

int ZStringRef::compare(const ZStringRef &s1, ZLatin1String s2, Zo::CaseSensitivity cs)
{
    return s1.compare(s2, cs);
}

int ZStringRef::localeAwareCompare(const ZString &s) const
{
    return ZString::localeAwareCompare_helper(constData(), size(), s.constData(), s.size());
}

int ZStringRef::localeAwareCompare(const ZStringRef &s) const
{
    return ZString::localeAwareCompare_helper(constData(), size(), s.constData(), s.size());
}

int ZStringRef::localeAwareCompare(const ZStringRef &s1, const ZString &s2)
{
    return s1.localeAwareCompare(s2);
}

int ZStringRef::localeAwareCompare(const ZStringRef &s1, const ZStringRef &s2)
{
    return s1.localeAwareCompare(s2);
}

// --- conversion ---

ZByteArray ZStringRef::toLatin1() const
{
    return ZString::toLatin1_helper(unicode(), size());
}

ZByteArray ZStringRef::toAscii() const
{
    return toLatin1();
}

ZByteArray ZStringRef::toUtf8() const
{
    if (isNull())
        return ZByteArray();
    return ZUtf8Converter::encode(unicode(), size());
}

ZByteArray ZStringRef::toLocal8Bit() const
{
    return ZString::toLocal8Bit_helper(unicode(), size());
}

ZVector<uint> ZStringRef::toUcs4() const
{
    ZVector<uint> v(size());
    const int len = ZString::toUcs4_helper(reinterpret_cast<const ushort *>(unicode()), size(), v.data());
    v.resize(len);
    return v;
}

// --- numbers ---

zlonglong ZStringRef::toLongLong(bool *ok, int base) const
{
    return ZString::toIntegral_helper(constData(), size(), ok, base);
}

zulonglong ZStringRef::toULongLong(bool *ok, int base) const
{
    return ZString::toIntegral_helper(constData(), size(), ok, uint(base));
}

long ZStringRef::toLong(bool *ok, int base) const
{
    bool valid = false;
    const zint64 v = ZString::toIntegral_helper(constData(), size(), &valid, base);
    return zo_narrowed<long, zint64>(v, valid, ok, zint64(INT_MIN), zint64(INT_MAX));
}

ulong ZStringRef::toULong(bool *ok, int base) const
{
    bool valid = false;
    const zuint64 v = ZString::toIntegral_helper(constData(), size(), &valid, uint(base));
    return zo_narrowed<ulong, zuint64>(v, valid, ok, zuint64(0), zuint64(UINT_MAX));
}

int ZStringRef::toInt(bool *ok, int base) const
{
    return int(toLong(ok, base));
}

uint ZStringRef::toUInt(bool *ok, int base) const
{
    return uint(toULong(ok, base));
}

short ZStringRef::toShort(bool *ok, int base) const
{
    bool valid = false;
    const zint64 v = ZString::toIntegral_helper(constData(), size(), &valid, base);
    return zo_narrowed<short, zint64>(v, valid, ok, zint64(SHRT_MIN), zint64(SHRT_MAX));
}

ushort ZStringRef::toUShort(bool *ok, int base) const
{
    bool valid = false;
    const zuint64 v = ZString::toIntegral_helper(constData(), size(), &valid, uint(base));
    return zo_narrowed<ushort, zuint64>(v, valid, ok, zuint64(0), zuint64(USHRT_MAX));
}

double ZStringRef::toDouble(bool *ok) const
{
    // The same reading as the string's, over a copy-free range.
    return ZString::fromRawData(unicode(), size()).toDouble(ok);
}

float ZStringRef::toFloat(bool *ok) const
{
    return ZString::fromRawData(unicode(), size()).toFloat(ok);
}
