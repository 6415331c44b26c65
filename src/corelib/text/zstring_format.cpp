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

#include "corelib/text/zstring.h"

#include "corelib/global/zlogging.h"
#include "corelib/text/zlocale_data_p.h"
#include "corelib/tools/zmap.h"
#include "corelib/text/zstring_format_p.h"
#include "corelib/codecs/zutfcodec_p.h"

#include <cstddef>
#include <cstdint>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

// The text being formatted: most results fit the inline room, so formatting allocates
// only the returned string.
class UnitBuffer
{
public:
    UnitBuffer() : m_data(m_inline), m_size(0), m_capacity(sizeof m_inline / sizeof m_inline[0]) {}
    ~UnitBuffer()
    {
        if (m_data != m_inline)
            std::free(m_data);
    }
    UnitBuffer(const UnitBuffer &) = delete;
    UnitBuffer &operator=(const UnitBuffer &) = delete;

    size_t size() const { return m_size; }
    const char16_t *data() const { return m_data; }
    // Makes n more units part of the text and returns the first of them.
    char16_t *extend(size_t n)
    {
        if (n > m_capacity - m_size)
            grow(n);
        char16_t *p = m_data + m_size;
        m_size += n;
        return p;
    }
    void push(char16_t u) { *extend(1) = u; }
    void append(const char16_t *s, size_t n)
    {
        if (n)
            std::memcpy(extend(n), s, n * sizeof(char16_t));
    }
    void fill(size_t n, char16_t u)
    {
        char16_t *p = extend(n);
        for (size_t i = 0; i < n; ++i)
            p[i] = u;
    }
    // n copies of u put in at position at, moving what follows.
    void insertFill(size_t at, size_t n, char16_t u)
    {
        extend(n);
        std::memmove(m_data + at + n, m_data + at, (m_size - n - at) * sizeof(char16_t));
        for (size_t i = 0; i < n; ++i)
            m_data[at + i] = u;
    }
    void truncate(size_t n) { m_size = n; }

private:
    void grow(size_t n)
    {
        if (n > (size_t(INT_MAX) - m_size))
            zBadAlloc(); // the result could not be a string
        size_t capacity = m_capacity * 2;
        if (capacity < m_size + n)
            capacity = m_size + n;
        char16_t *data = static_cast<char16_t *>(std::malloc(capacity * sizeof(char16_t)));
        Z_CHECK_PTR(data);
        std::memcpy(data, m_data, m_size * sizeof(char16_t));
        if (m_data != m_inline)
            std::free(m_data);
        m_data = data;
        m_capacity = capacity;
    }

    char16_t *m_data;
    size_t m_size;
    size_t m_capacity;
    char16_t m_inline[256];
};

inline bool asciiIsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool asciiIsUpper(char c) { return c >= 'A' && c <= 'Z'; }
inline char asciiToLower(char c) { return asciiIsUpper(c) ? char(c + 32) : c; }

inline void appendString(UnitBuffer &out, const ZString &s)
{
    out.append(reinterpret_cast<const char16_t *>(s.constData()), size_t(s.size()));
}

void appendUtf8(UnitBuffer &out, const char *s, size_t len)
{
    size_t i = 0;
    while (i < len && uchar(s[i]) < 0x80)
        ++i;
    char16_t *p = out.extend(i);
    for (size_t k = 0; k < i; ++k)
        p[k] = char16_t(uchar(s[k]));
    if (i < len)
        appendString(out, ZUtf8Converter::decode(s + i, int(len - i)));
}

void appendLatin1(UnitBuffer &out, const char *s, size_t len)
{
    char16_t *p = out.extend(len);
    for (size_t k = 0; k < len; ++k)
        p[k] = char16_t(uchar(s[k]));
}

// A decimal integer with no flags, width or precision, as the C record writes it, when
// that record uses ASCII digits; false leaves out alone.
bool appendPlainDecimal(UnitBuffer &out, zuint64 magnitude, bool negative)
{
    const ZLocaleData *d = ZLocaleData::forCLocale();
    if (d->m_zero != u'0')
        return false;
    char16_t digits[24];
    char16_t *end = digits + 24, *p = end;
    do {
        *--p = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (negative)
        *--p = char16_t(d->m_minus);
    out.append(p, size_t(end - p));
    return true;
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

    UnitBuffer result;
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
            result.push(u'%');
            break;
        }
        if (*c == '%') {
            result.push(u'%');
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

        // The conversion is written straight after mark, then padded there.
        const size_t mark = result.size();
        UnitBuffer &text = result;
        switch (*c) {
        case 'd':
        case 'i': {
            if (!flags && width == -1 && precision == -1
                && (modifier == LmNone || modifier == LmLong || modifier == LmLongLong)) {
                zint64 v;
                if (modifier == LmNone)
                    v = va_arg(ap, int);
                else if (modifier == LmLong)
                    v = va_arg(ap, long);
                else
                    v = va_arg(ap, long long);
                const zuint64 bits = zuint64(v);
                if (appendPlainDecimal(text, v < 0 ? zuint64(0) - bits : bits, v < 0))
                    break;
                appendString(text, formatSigned(nullptr, v, precision, 10, width, flags));
                break;
            }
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
                text.push(char16_t(ushort(va_arg(ap, int))));
            else
                text.push(char16_t(uchar(va_arg(ap, int))));
            break;
        case 's':
            if (modifier == LmLong) {
                // A null pointer is empty text, as for the 8-bit form.
                if (const ushort *s = va_arg(ap, const ushort *)) {
                    while (*s)
                        text.push(char16_t(*s++));
                }
            } else if (const char *s = va_arg(ap, const char *)) {
                appendUtf8(text, s, strlen(s));
            }
            if (precision != -1 && int(text.size() - mark) > precision)
                text.truncate(mark + size_t(precision));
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

        const int padding = width - int(result.size() - mark);
        if (padding > 0 && !(flags & LeftAdjust))
            result.insertFill(mark, size_t(padding), u' ');
        else if (padding > 0)
            result.fill(size_t(padding), u' ');
    }

    ZString s(int(result.size()), Zo::Uninitialized);
    if (result.size())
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

// Text to put in place of an escape, without owning it.
struct ArgText
{
    const ushort *data;
    int size;
};

inline ArgText argText(const ZString &s)
{
    return ArgText{ reinterpret_cast<const ushort *>(s.constData()), s.size() };
}

// The units of a string, read up to its size only: unlike utf16() this never has to copy
// borrowed data to give it a terminator.
inline const ushort *unitsOf(const ZString &s)
{
    return reinterpret_cast<const ushort *>(s.constData());
}

// First '%' in [p, end), or end. Most units are not '%', so eight are tested at once.
inline const ushort *findPercent(const ushort *p, const ushort *end)
{
#ifdef __SSE2__
    const __m128i percent = _mm_set1_epi16('%');
    for (; end - p >= 8; p += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(units, percent));
        if (mask)
            return p + (__builtin_ctz(uint(mask)) >> 1);
    }
#endif
    for (; p < end; ++p) {
        if (*p == '%')
            return p;
    }
    return end;
}

// Decimal digit value of a unit; the property tables are consulted only outside ASCII.
inline int digitValueOf(ushort unit)
{
    if (unit < 0x80)
        return unit >= '0' && unit <= '9' ? int(unit - '0') : -1;
    return ZChar::digitValue(uint(unit));
}

// The %N or %LN escape whose '%' is at p: its end, or null when there is none, in which
// case *resume is where the scan goes on (end when the text ends first).
inline const ushort *readArgEscape(const ushort *p, const ushort *end, int *number, bool *locale,
                                   const ushort **resume)
{
    const ushort *q = p + 1;
    if (q == end) {
        *resume = end;
        return nullptr;
    }
    *locale = false;
    if (*q == 'L') {
        *locale = true;
        if (++q == end) {
            *resume = end;
            return nullptr;
        }
    }
    const int first = digitValueOf(*q);
    if (first == -1) {
        *resume = q;
        return nullptr;
    }
    ++q;
    int value = first;
    if (q != end) {
        const int second = digitValueOf(*q);
        if (second != -1) {
            value = first * 10 + second;
            ++q;
        }
    }
    *number = value;
    return q;
}

// Where the escapes with the lowest number stand, kept while there are few of them so
// that the substitution need not read the text again.
struct ArgEscapePositions
{
    enum { Capacity = 16 };
    int start[Capacity];
    int end[Capacity];
    bool locale[Capacity];
    int firstEscape;
};

ArgEscapeScan scanArgEscapes(const ushort *uc, int length, ArgEscapePositions *found)
{
    ArgEscapeScan d = { 2147483647, 0, 0, 0 };
    found->firstEscape = length;
    const ushort *const end = uc + length;
    const ushort *p = uc;
    while ((p = findPercent(p, end)) != end) {
        int number = 0;
        bool locale = false;
        const ushort *resume = end;
        const ushort *next = readArgEscape(p, end, &number, &locale, &resume);
        if (!next) {
            p = resume;
            continue;
        }
        if (number <= d.lowestEscape) {
            if (number < d.lowestEscape) {
                d.lowestEscape = number;
                d.occurrences = 0;
                d.localeOccurrences = 0;
                d.escapeLength = 0;
                found->firstEscape = int(p - uc);
            }
            if (d.occurrences < ArgEscapePositions::Capacity) {
                found->start[d.occurrences] = int(p - uc);
                found->end[d.occurrences] = int(next - uc);
                found->locale[d.occurrences] = locale;
            }
            ++d.occurrences;
            if (locale)
                ++d.localeOccurrences;
            d.escapeLength += int(next - p);
        }
        p = next;
    }
    return d;
}

inline ushort *fillUnits(ushort *out, ushort fill, int count)
{
    for (int k = 0; k < count; ++k)
        *out++ = fill;
    return out;
}

ZString substituteArgEscapes(const ZString &s, const ArgEscapeScan &d, const ArgEscapePositions &found,
                             int fieldWidth, ArgText arg, ArgText larg, ZChar fill)
{
    const ushort *const uc = unitsOf(s);
    const int length = s.size();
    const int absWidth = fieldWidth < 0 ? -fieldWidth : fieldWidth;
    const int plainLength = absWidth > arg.size ? absWidth : arg.size;
    const int localeLength = absWidth > larg.size ? absWidth : larg.size;
    const int result_len = length - d.escapeLength + (d.occurrences - d.localeOccurrences) * plainLength
                           + d.localeOccurrences * localeLength;

    ZString result(result_len, Zo::Uninitialized);
    ushort *const result_buff = reinterpret_cast<ushort *>(result.data());
    ushort *rc = result_buff;
    const ushort *const end = uc + length;
    const ushort *copiedFrom = uc;
    const ushort *p = uc + found.firstEscape;
    const bool recorded = d.occurrences <= ArgEscapePositions::Capacity;
    int replaced = 0;
    while (replaced < d.occurrences) {
        const ushort *next;
        bool locale = false;
        if (recorded) {
            p = uc + found.start[replaced];
            next = uc + found.end[replaced];
            locale = found.locale[replaced];
        } else {
            if ((p = findPercent(p, end)) == end)
                break;
            int number = 0;
            const ushort *resume = end;
            next = readArgEscape(p, end, &number, &locale, &resume);
            if (!next) {
                p = resume;
                continue;
            }
            if (number != d.lowestEscape) {
                p = next;
                continue;
            }
        }
        memcpy(rc, copiedFrom, size_t(p - copiedFrom) * sizeof(ushort));
        rc += p - copiedFrom;

        const ArgText &text = locale ? larg : arg;
        const int padding = (absWidth > text.size ? absWidth : text.size) - text.size;
        if (fieldWidth > 0)
            rc = fillUnits(rc, fill.unicode(), padding);
        if (text.size)
            memcpy(rc, text.data, size_t(text.size) * sizeof(ushort));
        rc += text.size;
        if (fieldWidth < 0)
            rc = fillUnits(rc, fill.unicode(), padding);
        ++replaced;
        p = next;
        copiedFrom = next;
    }
    memcpy(rc, copiedFrom, size_t(end - copiedFrom) * sizeof(ushort));
    rc += end - copiedFrom;

    Z_ASSERT(rc - result_buff == result_len);
    Z_ASSERT(rc == result_buff + result_len);
    return result;
}

// Room for the longest 64-bit decimal number and its sign.
enum { DecimalBufferSize = 24 };

// The decimal text of the C locale without flags, written leftwards ending at end: what
// the number formatting gives for base 10, no precision and no zero padding, without
// building a string.
ushort *cLocaleDecimal(zuint64 magnitude, bool negative, ushort *end)
{
    static const char pairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    ushort *p = end;
    while (magnitude >= 100) {
        const unsigned pair = unsigned(magnitude % 100) * 2;
        magnitude /= 100;
        *--p = ushort(pairs[pair + 1]);
        *--p = ushort(pairs[pair]);
    }
    if (magnitude >= 10) {
        const unsigned pair = unsigned(magnitude) * 2;
        *--p = ushort(pairs[pair + 1]);
        *--p = ushort(pairs[pair]);
    } else {
        *--p = ushort('0' + magnitude);
    }
    if (negative)
        *--p = '-';
    return p;
}

// Reads the ASCII digits after "%" or "%L" at *pos; a number above limit is no escape.
inline int readEscapeNumber(const ushort *uc, int *pos, int length, int limit)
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
    ArgEscapePositions found;
    const ArgEscapeScan d = scanArgEscapes(unitsOf(*this), size(), &found);
    if (d.occurrences == 0) {
        ZMessageLogger("tools/zstring", __LINE__, Z_FUNC_INFO)
            .warning("ZString::arg: Argument missing: %s, %s", toLocal8Bit().constData(),
                     a.toLocal8Bit().constData());
        return *this;
    }
    return substituteArgEscapes(*this, d, found, fieldWidth, argText(a), argText(a), fill);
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

inline bool isNegative(zint64 v) { return v < 0; }
inline bool isNegative(zuint64) { return false; }

// The integer forms: the plain text of a decimal number without zero padding is written
// into a local buffer; everything else goes through the locale's number formatting.
template <typename Int, typename Format>
ZString integerArg(const ZString &s, Int a, int fieldWidth, int base, ZChar fill, Format format)
{
    ArgEscapePositions found;
    const ArgEscapeScan d = scanArgEscapes(unitsOf(s), s.size(), &found);
    if (d.occurrences == 0) {
        warnArgMissing(s, format(nullptr, a, -1, 10, -1, 0).toLatin1().constData());
        return s;
    }
    uint flags = fill == ZLatin1Char('0') ? uint(ZeroPad) : 0u;
    ushort digits[DecimalBufferSize];
    ArgText plain = { digits, 0 };
    ZString plainText;
    ZString localized;
    if (d.occurrences > d.localeOccurrences) {
        if (base == 10 && flags == 0) {
            const bool negative = isNegative(a);
            const zuint64 magnitude = negative ? zuint64(0) - zuint64(a) : zuint64(a);
            ushort *const end = digits + DecimalBufferSize;
            plain.data = cLocaleDecimal(magnitude, negative, end);
            plain.size = int(end - plain.data);
        } else {
            plainText = format(ZLocaleData::c(), a, -1, base, fieldWidth, flags);
            plain = argText(plainText);
        }
    }
    if (d.localeOccurrences > 0) {
        uint options = 0;
        const ZLocaleData *locale = defaultLocaleData(&options);
        if (!(options & ZLocale::OmitGroupSeparator))
            flags |= GroupThousands;
        localized = format(locale, a, -1, base, fieldWidth, flags);
    }
    return substituteArgEscapes(s, d, found, fieldWidth, plain, argText(localized), fill);
}

} // namespace

ZString ZString::arg(zlonglong a, int fieldWidth, int base, ZChar fill) const
{
    return integerArg(*this, zint64(a), fieldWidth, base, fill, formatSigned);
}

ZString ZString::arg(zulonglong a, int fieldWidth, int base, ZChar fill) const
{
    return integerArg(*this, zuint64(a), fieldWidth, base, fill, formatUnsigned);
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
    ArgEscapePositions found;
    const ArgEscapeScan d = scanArgEscapes(unitsOf(*this), size(), &found);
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
    return substituteArgEscapes(*this, d, found, fieldWidth, argText(plain), argText(localized), fill);
}

namespace {

enum { MaxArgs = 9 };

// The distinct escape numbers that get an argument: the lowest ones, ascending, at most
// one per argument.
struct ArgNumbers
{
    int numbers[MaxArgs];
    int count = 0;

    void add(int number, int limit)
    {
        int i = count;
        while (i > 0 && numbers[i - 1] > number)
            --i;
        if (i > 0 && numbers[i - 1] == number)
            return;
        if (i >= limit)
            return;
        const int last = count < limit ? count : limit - 1;
        for (int k = last; k > i; --k)
            numbers[k] = numbers[k - 1];
        numbers[i] = number;
        if (count < limit)
            ++count;
    }

    int indexOf(int number) const
    {
        int i = 0;
        while (numbers[i] != number)
            ++i;
        return i;
    }
};

} // namespace

ZString ZString::multiArg(int numArgs, const ZString **args) const
{
    Z_ASSERT(numArgs >= 1 && numArgs <= MaxArgs);
    const ushort *const uc = unitsOf(*this);
    const int length = size();
    // A '%' in the last unit is never an escape.
    const ushort *const scanEnd = length > 0 ? uc + length - 1 : uc;

    ArgNumbers found;
    for (const ushort *p = uc; (p = findPercent(p, scanEnd)) != scanEnd; ) {
        int pos = int(p - uc);
        const int number = readEscapeNumber(uc, &pos, length, 999);
        if (number == -1) {
            ++p;
            continue;
        }
        found.add(number, numArgs);
        p = uc + pos;
    }

    const int lastNumber = found.count ? found.numbers[found.count - 1] : -1;
    if (found.count < numArgs) {
        ZMessageLogger("tools/zstring", __LINE__, Z_FUNC_INFO)
            .warning("ZString::arg: %d argument(s) missing in %s", numArgs - found.count,
                     toLocal8Bit().constData());
    }

    // Size the result once, then write it.
    int resultLength = length;
    for (const ushort *p = uc; (p = findPercent(p, scanEnd)) != scanEnd; ) {
        int pos = int(p - uc);
        const int number = readEscapeNumber(uc, &pos, length, lastNumber);
        if (number == -1) {
            ++p;
            continue;
        }
        resultLength += args[found.indexOf(number)]->size() - (pos - int(p - uc));
        p = uc + pos;
    }

    ZString result(resultLength, Zo::Uninitialized);
    ushort *out = reinterpret_cast<ushort *>(result.data());
    const ushort *copiedFrom = uc;
    for (const ushort *p = uc; (p = findPercent(p, scanEnd)) != scanEnd; ) {
        int pos = int(p - uc);
        const int number = readEscapeNumber(uc, &pos, length, lastNumber);
        if (number == -1) {
            ++p;
            continue;
        }
        memcpy(out, copiedFrom, size_t(p - copiedFrom) * sizeof(ushort));
        out += p - copiedFrom;
        const ZString &a = *args[found.indexOf(number)];
        if (a.size())
            memcpy(out, a.constData(), size_t(a.size()) * sizeof(ushort));
        out += a.size();
        p = uc + pos;
        copiedFrom = p;
    }
    memcpy(out, copiedFrom, size_t(uc + length - copiedFrom) * sizeof(ushort));
    out += uc + length - copiedFrom;
    Z_ASSERT(out == reinterpret_cast<ushort *>(result.data()) + resultLength);
    return result;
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
