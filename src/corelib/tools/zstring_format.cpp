// printf formatting and %N placeholder substitution of strings.
//
//  1. vsprintf reads the format as UTF-8; an escape cut off by the end of the format or
//     with an unknown conversion is copied into the result as it stands, so formatting
//     never fails.
//  2. Integer and pointer arguments are read at the width of the C type their length
//     modifier names on this platform (long and size_t are 64 bits here), so the
//     argument list never gets out of step with what the caller passed.
//  3. arg() replaces only the lowest-numbered escape; the result length is computed
//     before anything is written and checked afterwards.

#include "corelib/tools/zstring.h"

#include "corelib/global/zlogging.h"
#include "corelib/tools/zlocale_data_p.h"
#include "corelib/tools/zmap.h"
#include "corelib/tools/zstring_format_p.h"
#include "corelib/codecs/zutfcodec_p.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace ZoStringFormat {

namespace {
const ZLocaleData *g_defaultLocale = nullptr;
uint g_defaultNumberOptions = 0;
}

const ZLocaleData *defaultLocaleData(uint *numberOptions)
{
    if (numberOptions)
        *numberOptions = g_defaultNumberOptions;
    return g_defaultLocale ? g_defaultLocale : ZLocaleData::c();
}

void setDefaultLocaleData(const ZLocaleData *data, uint numberOptions)
{
    g_defaultLocale = data;
    g_defaultNumberOptions = numberOptions;
}

} // namespace ZoStringFormat

using ZoStringFormat::defaultLocaleData;

namespace {

enum : uint {
    AlternateForm = ZLocaleData::AlternateForm,
    ZeroPad = ZLocaleData::ZeroPad,
    LeftAdjust = ZLocaleData::LeftAdjust,
    BlankBeforePositive = ZLocaleData::BlankBeforePositive,
    AlwaysSign = ZLocaleData::AlwaysSign,
    GroupThousands = ZLocaleData::GroupThousands,
    UppercaseText = ZLocaleData::UppercaseText
};

inline ZString formatSigned(const ZLocaleData *d, zint64 value, int precision, int base, int width, uint flags)
{
    return (d ? d : ZLocaleData::forCLocale())->formatSigned(value, precision, base, width, flags);
}

inline ZString formatUnsigned(const ZLocaleData *d, zuint64 value, int precision, int base, int width, uint flags)
{
    return (d ? d : ZLocaleData::forCLocale())->formatUnsigned(value, precision, base, width, flags);
}

inline ZString formatDouble(const ZLocaleData *d, double value, int precision, int form, int width, uint flags)
{
    return (d ? d : ZLocaleData::forCLocale())->formatDouble(value, precision, ZLocaleData::DoubleForm(form), width,
                                                             flags);
}

} // namespace

namespace {

typedef std::u16string Units;

inline bool asciiIsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool asciiIsUpper(char c) { return c >= 'A' && c <= 'Z'; }
inline char asciiToLower(char c) { return asciiIsUpper(c) ? char(c + 32) : c; }

inline void appendString(Units &out, const ZString &s)
{
    out.append(reinterpret_cast<const char16_t *>(s.constData()), size_t(s.size()));
}

void appendUtf8(Units &out, const char *s, size_t len)
{
    size_t i = 0;
    while (i < len && uchar(s[i]) < 0x80)
        ++i;
    const size_t start = out.size();
    out.resize(start + i);
    for (size_t k = 0; k < i; ++k)
        out[start + k] = char16_t(uchar(s[k]));
    if (i < len)
        appendString(out, ZUtf8Converter::decode(s + i, int(len - i)));
}

void appendLatin1(Units &out, const char *s, size_t len)
{
    for (size_t k = 0; k < len; ++k)
        out.push_back(char16_t(uchar(s[k])));
}

// A run of ASCII digits as an int; a run that overflows gives 0.
int readDecimal(const char *&c)
{
    zint64 value = 0;
    bool overflow = false;
    while (asciiIsDigit(*c)) {
        if (!overflow) {
            value = value * 10 + (*c - '0');
            if (value > 2147483647)
                overflow = true;
        }
        ++c;
    }
    return overflow ? 0 : int(value);
}

enum LengthModifier { LmNone, LmChar, LmShort, LmLong, LmLongLong, LmLongDouble, LmIntMax, LmSize, LmPtrDiff };

} // namespace

ZString &ZString::sprintf(const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    vsprintf(format, ap);
    va_end(ap);
    return *this;
}

ZString ZString::asprintf(const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    const ZString s = vasprintf(format, ap);
    va_end(ap);
    return s;
}

ZString ZString::vasprintf(const char *format, va_list ap)
{
    ZString s;
    s.vsprintf(format, ap);
    return s;
}

ZString &ZString::vsprintf(const char *format, va_list ap)
{
    if (!format || !*format) {
        *this = ZString(0, Zo::Uninitialized);
        return *this;
    }

    Units result;
    const char *c = format;
    for (;;) {
        const char *literal = c;
        while (*c && *c != '%')
            ++c;
        appendUtf8(result, literal, size_t(c - literal));
        if (!*c)
            break;

        const char *escapeStart = c++;
        if (!*c) {
            result.push_back(u'%');
            break;
        }
        if (*c == '%') {
            result.push_back(u'%');
            ++c;
            continue;
        }

        uint flags = 0;
        for (bool more = true; more && *c; ) {
            switch (*c) {
            case '#': flags |= AlternateForm; break;
            case '0': flags |= ZeroPad; break;
            case '-': flags |= LeftAdjust; break;
            case ' ': flags |= BlankBeforePositive; break;
            case '+': flags |= AlwaysSign; break;
            case '\'': flags |= GroupThousands; break;
            default: more = false; continue;
            }
            ++c;
        }

        int width = -1;
        if (asciiIsDigit(*c)) {
            width = readDecimal(c);
        } else if (*c == '*') {
            width = va_arg(ap, int);
            if (width < 0)
                width = -1;
            ++c;
        }

        int precision = -1;
        if (*c == '.') {
            ++c;
            if (asciiIsDigit(*c)) {
                precision = readDecimal(c);
            } else if (*c == '*') {
                precision = va_arg(ap, int);
                if (precision < 0)
                    precision = -1;
                ++c;
            }
        }

        LengthModifier modifier = LmNone;
        switch (*c) {
        case 'h':
            modifier = LmShort;
            if (*++c == 'h') {
                modifier = LmChar;
                ++c;
            }
            break;
        case 'l':
            modifier = LmLong;
            if (*++c == 'l') {
                modifier = LmLongLong;
                ++c;
            }
            break;
        case 'L': modifier = LmLongDouble; ++c; break;
        case 'j': modifier = LmIntMax; ++c; break;
        case 'z':
        case 'Z': modifier = LmSize; ++c; break;
        case 't': modifier = LmPtrDiff; ++c; break;
        default: break;
        }

        if (!*c) {
            appendLatin1(result, escapeStart, strlen(escapeStart));
            break;
        }

        Units text;
        switch (*c) {
        case 'd':
        case 'i': {
            ZString s;
            switch (modifier) {
            case LmLong: s = formatSigned(nullptr, va_arg(ap, long), precision, 10, width, flags); break;
            case LmLongLong:
            case LmLongDouble: s = formatSigned(nullptr, va_arg(ap, long long), precision, 10, width, flags); break;
            case LmIntMax: s = formatSigned(nullptr, zint64(va_arg(ap, intmax_t)), precision, 10, width, flags); break;
            case LmPtrDiff: s = formatSigned(nullptr, zint64(va_arg(ap, ptrdiff_t)), precision, 10, width, flags); break;
            // size_t is never negative: its full range is shown.
            case LmSize: s = formatUnsigned(nullptr, zuint64(va_arg(ap, size_t)), precision, 10, width, flags); break;
            // Not narrowed: "%hhd" of 300 shows 300.
            default: s = formatSigned(nullptr, va_arg(ap, int), precision, 10, width, flags); break;
            }
            appendString(text, s);
            break;
        }
        case 'o':
        case 'u':
        case 'x':
        case 'X': {
            const int base = *c == 'o' ? 8 : (*c == 'u' ? 10 : 16);
            if (*c == 'X')
                flags |= UppercaseText;
            zuint64 value;
            switch (modifier) {
            case LmLong: value = va_arg(ap, unsigned long); break;
            case LmLongLong:
            case LmLongDouble: value = va_arg(ap, unsigned long long); break;
            case LmIntMax: value = zuint64(va_arg(ap, uintmax_t)); break;
            case LmSize: value = zuint64(va_arg(ap, size_t)); break;
            case LmPtrDiff: value = zuint64(va_arg(ap, ptrdiff_t)); break;
            default: value = va_arg(ap, unsigned int); break;
            }
            appendString(text, formatUnsigned(nullptr, value, precision, base, width, flags));
            break;
        }
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G':
        case 'a':
        case 'A': {
            // A long double is read as such; reading a double in its place would
            // take the wrong bytes and every argument after it.
            const double value = modifier == LmLongDouble ? double(va_arg(ap, long double)) : va_arg(ap, double);
            if (asciiIsUpper(*c))
                flags |= UppercaseText;
            const char lower = asciiToLower(*c);
            const int form = lower == 'e' ? 0 : (lower == 'g' ? 2 : 1);
            appendString(text, formatDouble(nullptr, value, precision, form, width, flags));
            break;
        }
        case 'c':
            if (modifier == LmLong)
                text.push_back(char16_t(ushort(va_arg(ap, int))));
            else
                text.push_back(char16_t(uchar(va_arg(ap, int))));
            break;
        case 's':
            if (modifier == LmLong) {
                // A null pointer is empty text, as for the 8-bit form.
                if (const ushort *s = va_arg(ap, const ushort *)) {
                    while (*s)
                        text.push_back(char16_t(*s++));
                }
            } else if (const char *s = va_arg(ap, const char *)) {
                appendUtf8(text, s, strlen(s));
            }
            if (precision != -1 && int(text.size()) > precision)
                text.resize(size_t(precision));
            break;
        case 'p': {
            const void *p = va_arg(ap, const void *);
            appendString(text, formatUnsigned(nullptr, zuint64(zuintptr(p)), precision, 16, width,
                                              flags | AlternateForm));
            break;
        }
        case 'n': {
            const size_t n = result.size();
            switch (modifier) {
            case LmChar: *va_arg(ap, signed char *) = static_cast<signed char>(n); break;
            case LmShort: *va_arg(ap, short *) = short(n); break;
            case LmLong: *va_arg(ap, long *) = long(n); break;
            case LmLongLong: *va_arg(ap, long long *) = static_cast<long long>(n); break;
            case LmIntMax: *va_arg(ap, intmax_t *) = intmax_t(n); break;
            case LmSize: *va_arg(ap, size_t *) = n; break;
            case LmPtrDiff: *va_arg(ap, ptrdiff_t *) = ptrdiff_t(n); break;
            default: *va_arg(ap, int *) = int(n); break;
            }
            ++c;
            continue;
        }
        default:
            // Unknown conversion: the escape stays in the text; the character starts the
            // next literal run.
            appendLatin1(result, escapeStart, size_t(c - escapeStart));
            continue;
        }
        ++c;

        const int padding = width - int(text.size());
        if (padding > 0 && !(flags & LeftAdjust))
            result.append(size_t(padding), u' ');
        result += text;
        if (padding > 0 && (flags & LeftAdjust))
            result.append(size_t(padding), u' ');
    }

    ZString s(int(result.size()), Zo::Uninitialized);
    if (!result.empty())
        memcpy(static_cast<void *>(s.data()), result.data(), result.size() * sizeof(char16_t));
    *this = std::move(s);
    return *this;
}

// ---------------------------------------------------------------------------------------
// Placeholder substitution

namespace {

struct ArgEscapeScan
{
    int lowestEscape;
    int occurrences;
    int localeOccurrences;
    int escapeLength;
};

// One %N or %LN escape at position i; returns false when there is none (next is where
// the scan goes on), else its number, locale marker and end.
inline bool readArgEscape(const ushort *uc, int i, int length, int *number, bool *locale, int *next,
                          bool *stop)
{
    *stop = false;
    int j = i + 1;
    if (j >= length) {
        *stop = true;
        return false;
    }
    *locale = false;
    if (uc[j] == 'L') {
        *locale = true;
        if (++j >= length) {
            *stop = true;
            return false;
        }
    }
    const int first = ZChar::digitValue(uint(uc[j]));
    if (first == -1) {
        *next = j;
        return false;
    }
    ++j;
    int value = first;
    if (j < length) {
        const int second = ZChar::digitValue(uint(uc[j]));
        if (second != -1) {
            value = first * 10 + second;
            ++j;
        }
    }
    *number = value;
    *next = j;
    return true;
}

ArgEscapeScan scanArgEscapes(const ushort *uc, int length)
{
    ArgEscapeScan d = { 2147483647, 0, 0, 0 };
    int i = 0;
    while (i < length) {
        if (uc[i] != '%') {
            ++i;
            continue;
        }
        int number = 0;
        int next = i + 1;
        bool locale = false;
        bool stop = false;
        if (!readArgEscape(uc, i, length, &number, &locale, &next, &stop)) {
            if (stop)
                break;
            i = next;
            continue;
        }
        if (number <= d.lowestEscape) {
            if (number < d.lowestEscape) {
                d.lowestEscape = number;
                d.occurrences = 0;
                d.localeOccurrences = 0;
                d.escapeLength = 0;
            }
            ++d.occurrences;
            if (locale)
                ++d.localeOccurrences;
            d.escapeLength += next - i;
        }
        i = next;
    }
    return d;
}

ZString substituteArgEscapes(const ZString &s, const ArgEscapeScan &d, int fieldWidth, const ZString &arg,
                             const ZString &larg, ZChar fill)
{
    const ushort *uc = s.utf16();
    const int length = s.size();
    const int absWidth = fieldWidth < 0 ? -fieldWidth : fieldWidth;
    const int plainLength = absWidth > arg.size() ? absWidth : arg.size();
    const int localeLength = absWidth > larg.size() ? absWidth : larg.size();
    const int result_len = length - d.escapeLength + (d.occurrences - d.localeOccurrences) * plainLength
                           + d.localeOccurrences * localeLength;

    ZString result(result_len, Zo::Uninitialized);
    ushort *const result_buff = reinterpret_cast<ushort *>(result.data());
    ushort *rc = result_buff;
    int i = 0;
    int copiedFrom = 0;
    int replaced = 0;
    while (i < length && replaced < d.occurrences) {
        if (uc[i] != '%') {
            ++i;
            continue;
        }
        int number = 0;
        int next = i + 1;
        bool locale = false;
        bool stop = false;
        if (!readArgEscape(uc, i, length, &number, &locale, &next, &stop)) {
            if (stop)
                break;
            i = next;
            continue;
        }
        if (number != d.lowestEscape) {
            i = next;
            continue;
        }
        memcpy(rc, uc + copiedFrom, size_t(i - copiedFrom) * sizeof(ushort));
        rc += i - copiedFrom;

        const ZString &text = locale ? larg : arg;
        const int padding = (absWidth > text.size() ? absWidth : text.size()) - text.size();
        if (fieldWidth > 0) {
            for (int k = 0; k < padding; ++k)
                *rc++ = fill.unicode();
        }
        memcpy(rc, text.utf16(), size_t(text.size()) * sizeof(ushort));
        rc += text.size();
        if (fieldWidth < 0) {
            for (int k = 0; k < padding; ++k)
                *rc++ = fill.unicode();
        }
        ++replaced;
        i = next;
        copiedFrom = next;
    }
    memcpy(rc, uc + copiedFrom, size_t(length - copiedFrom) * sizeof(ushort));
    rc += length - copiedFrom;

    Z_ASSERT(rc - result_buff == result_len);
    Z_ASSERT(rc == result_buff + result_len);
    return result;
}

// Reads the ASCII digits after "%" or "%L" at *pos; a number above limit is no escape.
int readEscapeNumber(const ushort *uc, int *pos, int length, int limit)
{
    int j = *pos + 1;
    if (j < length && uc[j] == 'L')
        ++j;
    if (j >= length || uc[j] < '0' || uc[j] > '9')
        return -1;
    zint64 value = 0;
    while (j < length && uc[j] >= '0' && uc[j] <= '9') {
        if (value <= limit)
            value = value * 10 + (uc[j] - '0');
        ++j;
    }
    if (value > limit)
        return -1;
    *pos = j;
    return int(value);
}

} // namespace

ZString ZString::arg(const ZString &a, int fieldWidth, ZChar fill) const
{
    const ArgEscapeScan d = scanArgEscapes(utf16(), size());
    if (d.occurrences == 0) {
        ZMessageLogger("tools/zstring", __LINE__, Z_FUNC_INFO)
            .warning("ZString::arg: Argument missing: %s, %s", toLocal8Bit().constData(),
                     a.toLocal8Bit().constData());
        return *this;
    }
    return substituteArgEscapes(*this, d, fieldWidth, a, a, fill);
}

ZString ZString::arg(ZChar a, int fieldWidth, ZChar fill) const
{
    return arg(ZString(a), fieldWidth, fill);
}

ZString ZString::arg(char a, int fieldWidth, ZChar fill) const
{
    return arg(ZString(ZChar(ZLatin1Char(a))), fieldWidth, fill);
}

namespace {

// The stream form of the warning: items separated by spaces, the string quoted.
void warnArgMissing(const ZString &s, const char *number)
{
    ZMessageLogger("tools/zstring", __LINE__, Z_FUNC_INFO)
        .warning("ZString::arg: Argument missing: \"%s\" , %s", s.toLocal8Bit().constData(), number);
}

} // namespace

ZString ZString::arg(zlonglong a, int fieldWidth, int base, ZChar fill) const
{
    const ArgEscapeScan d = scanArgEscapes(utf16(), size());
    if (d.occurrences == 0) {
        warnArgMissing(*this, formatSigned(nullptr, a, -1, 10, -1, 0).toLatin1().constData());
        return *this;
    }
    uint flags = fill == ZLatin1Char('0') ? uint(ZeroPad) : 0u;
    ZString plain;
    ZString localized;
    if (d.occurrences > d.localeOccurrences)
        plain = formatSigned(ZLocaleData::c(), a, -1, base, fieldWidth, flags);
    if (d.localeOccurrences > 0) {
        uint options = 0;
        const ZLocaleData *locale = defaultLocaleData(&options);
        if (!(options & ZLocale::OmitGroupSeparator))
            flags |= GroupThousands;
        localized = formatSigned(locale, a, -1, base, fieldWidth, flags);
    }
    return substituteArgEscapes(*this, d, fieldWidth, plain, localized, fill);
}

ZString ZString::arg(zulonglong a, int fieldWidth, int base, ZChar fill) const
{
    const ArgEscapeScan d = scanArgEscapes(utf16(), size());
    if (d.occurrences == 0) {
        warnArgMissing(*this, formatUnsigned(nullptr, a, -1, 10, -1, 0).toLatin1().constData());
        return *this;
    }
    uint flags = fill == ZLatin1Char('0') ? uint(ZeroPad) : 0u;
    ZString plain;
    ZString localized;
    if (d.occurrences > d.localeOccurrences)
        plain = formatUnsigned(ZLocaleData::c(), a, -1, base, fieldWidth, flags);
    if (d.localeOccurrences > 0) {
        uint options = 0;
        const ZLocaleData *locale = defaultLocaleData(&options);
        if (!(options & ZLocale::OmitGroupSeparator))
            flags |= GroupThousands;
        localized = formatUnsigned(locale, a, -1, base, fieldWidth, flags);
    }
    return substituteArgEscapes(*this, d, fieldWidth, plain, localized, fill);
}

ZString ZString::arg(long a, int fieldWidth, int base, ZChar fill) const
{ return arg(zlonglong(a), fieldWidth, base, fill); }
ZString ZString::arg(ulong a, int fieldWidth, int base, ZChar fill) const
{ return arg(zulonglong(a), fieldWidth, base, fill); }
ZString ZString::arg(int a, int fieldWidth, int base, ZChar fill) const
{ return arg(zlonglong(a), fieldWidth, base, fill); }
ZString ZString::arg(uint a, int fieldWidth, int base, ZChar fill) const
{ return arg(zulonglong(a), fieldWidth, base, fill); }
ZString ZString::arg(short a, int fieldWidth, int base, ZChar fill) const
{ return arg(zlonglong(a), fieldWidth, base, fill); }
ZString ZString::arg(ushort a, int fieldWidth, int base, ZChar fill) const
{ return arg(zulonglong(a), fieldWidth, base, fill); }

ZString ZString::arg(double a, int fieldWidth, char format, int precision, ZChar fill) const
{
    const ArgEscapeScan d = scanArgEscapes(utf16(), size());
    if (d.occurrences == 0) {
        ZMessageLogger("tools/zstring", __LINE__, Z_FUNC_INFO)
            .warning("ZString::arg: Argument missing: %s, %g", toLocal8Bit().constData(), a);
        return *this;
    }
    uint flags = fill == ZLatin1Char('0') ? uint(ZeroPad) : 0u;
    if (asciiIsUpper(format))
        flags |= UppercaseText;
    const char lower = asciiToLower(format);
    const int form = lower == 'e' ? 0 : (lower == 'g' ? 2 : 1);
    ZString plain;
    ZString localized;
    if (d.occurrences > d.localeOccurrences)
        plain = formatDouble(ZLocaleData::c(), a, precision, form, fieldWidth, flags);
    if (d.localeOccurrences > 0) {
        uint options = 0;
        const ZLocaleData *locale = defaultLocaleData(&options);
        if (!(options & ZLocale::OmitGroupSeparator))
            flags |= GroupThousands;
        localized = formatDouble(locale, a, precision, form, fieldWidth, flags);
    }
    return substituteArgEscapes(*this, d, fieldWidth, plain, localized, fill);
}

ZString ZString::multiArg(int numArgs, const ZString **args) const
{
    const ushort *uc = utf16();
    const int length = size();

    ZMap<int, int> numbers;
    for (int i = 0; i < length - 1; ) {
        if (uc[i] == '%') {
            int pos = i;
            const int number = readEscapeNumber(uc, &pos, length, 999);
            if (number != -1) {
                numbers.insert(number, -1);
                i = pos;
                continue;
            }
        }
        ++i;
    }

    int lastNumber = -1;
    int used = 0;
    for (ZMap<int, int>::iterator it = numbers.begin(); it != numbers.end() && used < numArgs; ++it) {
        it.value() = used++;
        lastNumber = it.key();
    }
    if (used < numArgs) {
        ZMessageLogger("tools/zstring", __LINE__, Z_FUNC_INFO)
            .warning("ZString::arg: %d argument(s) missing in %s", numArgs - used, toLocal8Bit().constData());
    }

    Units result;
    result.reserve(size_t(length));
    for (int i = 0; i < length; ) {
        if (uc[i] == '%' && i + 1 < length) {
            int pos = i;
            const int number = readEscapeNumber(uc, &pos, length, lastNumber);
            if (number != -1) {
                appendString(result, *args[numbers.value(number)]);
                i = pos;
                continue;
            }
        }
        result.push_back(char16_t(uc[i++]));
    }
    return ZString(reinterpret_cast<const ZChar *>(result.data()), int(result.size()));
}

ZString ZString::arg(const ZString &a1, const ZString &a2) const
{
    const ZString *args[] = { &a1, &a2 };
    return multiArg(2, args);
}

ZString ZString::arg(const ZString &a1, const ZString &a2, const ZString &a3) const
{
    const ZString *args[] = { &a1, &a2, &a3 };
    return multiArg(3, args);
}

ZString ZString::arg(const ZString &a1, const ZString &a2, const ZString &a3, const ZString &a4) const
{
    const ZString *args[] = { &a1, &a2, &a3, &a4 };
    return multiArg(4, args);
}

ZString ZString::arg(const ZString &a1, const ZString &a2, const ZString &a3, const ZString &a4,
                     const ZString &a5) const
{
    const ZString *args[] = { &a1, &a2, &a3, &a4, &a5 };
    return multiArg(5, args);
}

ZString ZString::arg(const ZString &a1, const ZString &a2, const ZString &a3, const ZString &a4,
                     const ZString &a5, const ZString &a6) const
{
    const ZString *args[] = { &a1, &a2, &a3, &a4, &a5, &a6 };
    return multiArg(6, args);
}

ZString ZString::arg(const ZString &a1, const ZString &a2, const ZString &a3, const ZString &a4,
                     const ZString &a5, const ZString &a6, const ZString &a7) const
{
    const ZString *args[] = { &a1, &a2, &a3, &a4, &a5, &a6, &a7 };
    return multiArg(7, args);
}

ZString ZString::arg(const ZString &a1, const ZString &a2, const ZString &a3, const ZString &a4,
                     const ZString &a5, const ZString &a6, const ZString &a7, const ZString &a8) const
{
    const ZString *args[] = { &a1, &a2, &a3, &a4, &a5, &a6, &a7, &a8 };
    return multiArg(8, args);
}

ZString ZString::arg(const ZString &a1, const ZString &a2, const ZString &a3, const ZString &a4,
                     const ZString &a5, const ZString &a6, const ZString &a7, const ZString &a8,
                     const ZString &a9) const
{
    const ZString *args[] = { &a1, &a2, &a3, &a4, &a5, &a6, &a7, &a8, &a9 };
    return multiArg(9, args);
}
