// Numbers to strings and strings to numbers; always through the C locale's record, so
// the text is the same whatever the user's locale.

#include "corelib/text/zstring.h"

#include "corelib/text/zlocale_data_p.h"
#include "corelib/text/zlocale_tools_p.h"

#include <climits>

namespace {

inline bool asciiIsUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

inline char asciiToLower(char c)
{
    return asciiIsUpper(c) ? char(c + 32) : c;
}

} // namespace

zint64 ZString::toIntegral_helper(const ZChar *data, int length, bool *ok, int base)
{
    return ZLocaleData::forCLocale()->parseInteger(data, length, base, ok,
                                                   ZLocaleData::GroupSeparatorsFail);
}

zuint64 ZString::toIntegral_helper(const ZChar *data, int length, bool *ok, uint base)
{
    return ZLocaleData::forCLocale()->parseUnsigned(data, length, int(base), ok,
                                                    ZLocaleData::GroupSeparatorsFail);
}

zlonglong ZString::toLongLong(bool *ok, int base) const
{
    return toIntegral_helper(constData(), size(), ok, base);
}

zulonglong ZString::toULongLong(bool *ok, int base) const
{
    return toIntegral_helper(constData(), size(), ok, uint(base));
}

long ZString::toLong(bool *ok, int base) const
{
    bool valid = false;
    const zint64 v = toIntegral_helper(constData(), size(), &valid, base);
    return zo_narrowed<long, zint64>(v, valid, ok, zint64(INT_MIN), zint64(INT_MAX));
}

ulong ZString::toULong(bool *ok, int base) const
{
    bool valid = false;
    const zuint64 v = toIntegral_helper(constData(), size(), &valid, uint(base));
    return zo_narrowed<ulong, zuint64>(v, valid, ok, zuint64(0), zuint64(UINT_MAX));
}

int ZString::toInt(bool *ok, int base) const
{
    return int(toLong(ok, base));
}

uint ZString::toUInt(bool *ok, int base) const
{
    return uint(toULong(ok, base));
}

short ZString::toShort(bool *ok, int base) const
{
    bool valid = false;
    const zint64 v = toIntegral_helper(constData(), size(), &valid, base);
    return zo_narrowed<short, zint64>(v, valid, ok, zint64(SHRT_MIN), zint64(SHRT_MAX));
}

ushort ZString::toUShort(bool *ok, int base) const
{
    bool valid = false;
    const zuint64 v = toIntegral_helper(constData(), size(), &valid, uint(base));
    return zo_narrowed<ushort, zuint64>(v, valid, ok, zuint64(0), zuint64(USHRT_MAX));
}

double ZString::toDouble(bool *ok) const
{
    return ZLocaleData::forCLocale()->parseDouble(constData(), size(), ok,
                                                  ZLocaleData::GroupSeparatorsFail);
}

float ZString::toFloat(bool *ok) const
{
    return ZLocaleData::narrowToFloat(toDouble(ok), ok);
}

ZString &ZString::setNum(zlonglong n, int base)
{
    return *this = ZLocaleData::forCLocale()->formatInteger(n, -1, base, -1,
                                                            ZLocaleData::NoFlags);
}

ZString &ZString::setNum(zulonglong n, int base)
{
    return *this = ZLocaleData::forCLocale()->formatUnsigned(n, -1, base, -1,
                                                             ZLocaleData::NoFlags);
}

ZString &ZString::setNum(short n, int base)
{
    return setNum(zlonglong(n), base);
}

ZString &ZString::setNum(ushort n, int base)
{
    return setNum(zulonglong(n), base);
}

ZString &ZString::setNum(int n, int base)
{
    return setNum(zlonglong(n), base);
}

ZString &ZString::setNum(uint n, int base)
{
    return setNum(zulonglong(n), base);
}

ZString &ZString::setNum(long n, int base)
{
    return setNum(zlonglong(n), base);
}

ZString &ZString::setNum(ulong n, int base)
{
    return setNum(zulonglong(n), base);
}

ZString &ZString::setNum(double n, char format, int precision)
{
    const uint flags = asciiIsUpper(format) ? ZLocaleData::UppercaseText : ZLocaleData::NoFlags;
    const char lower = char(asciiToLower(format));
    char text[ZoDoubleTextSize];
    const int length = zo_formatDouble(n, lower == 'e' || lower == 'g' ? lower : 'f', precision,
                                       flags == ZLocaleData::UppercaseText, text);
    if (length >= 0)
        return *this = ZString::fromLatin1(text, length);
    ZLocaleData::DoubleForm form = ZLocaleData::DecimalForm;
    switch (asciiToLower(format)) {
    case 'e': form = ZLocaleData::ExponentForm; break;
    case 'g': form = ZLocaleData::SignificantDigitsForm; break;
    default: break;
    }
    return *this = ZLocaleData::forCLocale()->formatDouble(n, precision, form, -1, flags);
}

ZString &ZString::setNum(float n, char format, int precision)
{
    return setNum(double(n), format, precision);
}

namespace {
// Every integer overload of number() is setNum() on a fresh string.
template <typename T>
inline ZString numberOf(T n, int base)
{
    ZString s;
    s.setNum(n, base);
    return s;
}
} // namespace

ZString ZString::number(int n, int base)
{
    return numberOf(n, base);
}

ZString ZString::number(uint n, int base)
{
    return numberOf(n, base);
}

ZString ZString::number(long n, int base)
{
    return numberOf(n, base);
}

ZString ZString::number(ulong n, int base)
{
    return numberOf(n, base);
}

ZString ZString::number(zlonglong n, int base)
{
    return numberOf(n, base);
}

ZString ZString::number(zulonglong n, int base)
{
    return numberOf(n, base);
}

ZString ZString::number(double n, char format, int precision)
{
    ZString s;
    s.setNum(n, format, precision);
    return s;
}
