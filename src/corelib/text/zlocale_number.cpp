// Numbers to text and text to numbers with the symbols of one locale record. Digit
// generation and the final conversions are the locale-independent routines of
// zlocale_tools_p.h; this file adds signs, padding, grouping, prefixes and the mapping of
// localized text to canonical ASCII.

#include "corelib/text/zlocale_data_p.h"

#include "corelib/global/znumeric.h"
#include "corelib/text/zlocale_tools_p.h"

#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <string>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

typedef std::u16string Text;

// Bases outside 2..36 have no digits; they fall back to decimal rather than loop forever.
inline int sanitizedBase(int base)
{
    return base >= 2 && base <= 36 ? base : 10;
}

// Writes the digits of value leftwards ending at end; returns the first unit written.
// Base 10 uses the locale's digits, every other base ASCII digits and small letters.
char16_t *digitsOf(zuint64 value, int base, ushort zero, char16_t *end)
{
    const bool localDigits = base == 10 && zero != u'0';
    char16_t *p = end;
    while (value) {
        const unsigned c = unsigned(value % unsigned(base));
        value /= unsigned(base);
        if (localDigits)
            *--p = char16_t(zero + c);
        else
            *--p = char16_t(c < 10 ? u'0' + c : u'a' + c - 10);
    }
    return p;
}

void groupFrom(Text &text, int point, ushort group)
{
    for (int pos = point - 3; pos > 0; pos -= 3)
        text.insert(text.begin() + pos, char16_t(group));
}

void upperCase(Text &text)
{
    for (char16_t &u : text)
        u = char16_t(ZChar::toUpper(uint(u)));
}

inline ZString toZString(const Text &text)
{
    return ZString(reinterpret_cast<const ZChar *>(text.data()), int(text.size()));
}

enum PrecisionMode { DecimalDigitsPrecision = 1, SignificantDigitsPrecision = 2, TrimTrailingZeros = 3 };

void decimalLayout(Text &digits, ushort zero, ushort decimal, ushort group, int decpt,
                   int precision, PrecisionMode mode, bool alwaysPoint, bool grouping)
{
    // Zeros put in front of a fraction are not significant digits.
    int leadingZeros = 0;
    if (decpt < 0) {
        leadingZeros = -decpt;
        digits.insert(0, size_t(leadingZeros), char16_t(zero));
        decpt = 0;
    } else if (decpt > int(digits.size())) {
        digits.append(size_t(decpt) - digits.size(), char16_t(zero));
    }
    if (mode == DecimalDigitsPrecision) {
        if (int(digits.size()) - decpt < precision)
            digits.append(size_t(precision - (int(digits.size()) - decpt)), char16_t(zero));
    } else if (mode == SignificantDigitsPrecision) {
        const int significant = int(digits.size()) - leadingZeros;
        if (significant < precision)
            digits.append(size_t(precision - significant), char16_t(zero));
    }
    if (alwaysPoint || decpt < int(digits.size()))
        digits.insert(digits.begin() + decpt, char16_t(decimal));
    if (grouping)
        groupFrom(digits, decpt, group);
    if (decpt == 0)
        digits.insert(digits.begin(), char16_t(zero));
}

void exponentLayout(Text &digits, ushort zero, ushort decimal, ushort exponent, ushort group,
                    ushort plus, ushort minus, int decpt, int precision, PrecisionMode mode,
                    bool alwaysPoint)
{
    const int exp = decpt - 1;
    if (mode == DecimalDigitsPrecision) {
        if (int(digits.size()) < precision + 1)
            digits.append(size_t(precision + 1) - digits.size(), char16_t(zero));
    } else if (mode == SignificantDigitsPrecision) {
        if (int(digits.size()) < precision)
            digits.append(size_t(precision) - digits.size(), char16_t(zero));
    }
    if (alwaysPoint || digits.size() > 1)
        digits.insert(digits.begin() + 1, char16_t(decimal));
    digits.push_back(char16_t(exponent));
    const ZString e = ZLocaleData::formatInteger(zero, group, plus, minus, exp, 2, 10, -1,
                                                 ZLocaleData::AlwaysSign);
    digits.append(reinterpret_cast<const char16_t *>(e.constData()), size_t(e.size()));
}

// Fixed-size room for the digits of any 64-bit value in base 2 and a few separators more.
enum { DigitBufferSize = 65 };

} // namespace

ZString ZLocaleData::formatInteger(ushort zero, ushort group, ushort plus, ushort minus,
                                   zint64 value, int precision, int base, int width, uint flags)
{
    base = sanitizedBase(base);
    const bool precisionGiven = precision != -1;
    if (!precisionGiven)
        precision = 1;
    bool negative = value < 0;
    if (base != 10) {
        flags &= ~uint(AlwaysSign | BlankBeforePositive);
        negative = false;
    }

    char16_t buffer[DigitBufferSize];
    char16_t *end = buffer + DigitBufferSize;
    // In base 10 the magnitude (modulo 2^64, so the smallest value works); elsewhere the
    // two's-complement pattern.
    const zuint64 bits = zuint64(value);
    const zuint64 magnitude = base == 10 && negative ? zuint64(0) - bits : bits;
    Text text(digitsOf(magnitude, base, zero, end), end);

    if ((flags & GroupThousands) && base == 10)
        groupFrom(text, int(text.size()), group);

    const char16_t padZero = base == 10 ? char16_t(zero) : u'0';
    if (int(text.size()) < precision)
        text.insert(0, size_t(precision) - text.size(), padZero);

    const bool prefixed = flags & (AlternateForm | ShowBase);
    if (prefixed && base == 8 && (text.empty() || text[0] != u'0'))
        text.insert(text.begin(), u'0');

    if ((flags & ZeroPad) && !(flags & LeftAdjust) && !precisionGiven) {
        int count = width - int(text.size());
        if (negative || (flags & (AlwaysSign | BlankBeforePositive)))
            --count;
        if ((base == 16 || base == 2) && prefixed)
            count -= 2;
        if (count > 0)
            text.insert(0, size_t(count), padZero);
    }

    if (flags & UppercaseText)
        upperCase(text);

    if (prefixed && base == 16)
        text.insert(0, (flags & UppercaseBase) ? u"0X" : u"0x");
    else if (prefixed && base == 2)
        text.insert(0, (flags & UppercaseBase) ? u"0B" : u"0b");

    if (negative)
        text.insert(text.begin(), char16_t(minus));
    else if (flags & AlwaysSign)
        text.insert(text.begin(), char16_t(plus));
    else if (flags & BlankBeforePositive)
        text.insert(text.begin(), u' ');
    return toZString(text);
}

ZString ZLocaleData::formatUnsigned(ushort zero, ushort group, ushort plus, zuint64 value,
                                    int precision, int base, int width, uint flags)
{
    base = sanitizedBase(base);
    const bool precisionGiven = precision != -1;
    if (!precisionGiven)
        precision = 1;

    char16_t buffer[DigitBufferSize];
    char16_t *end = buffer + DigitBufferSize;
    Text text(digitsOf(value, base, zero, end), end);

    if ((flags & GroupThousands) && base == 10)
        groupFrom(text, int(text.size()), group);

    const char16_t padZero = base == 10 ? char16_t(zero) : u'0';
    if (int(text.size()) < precision)
        text.insert(0, size_t(precision) - text.size(), padZero);

    const bool prefixed = flags & (AlternateForm | ShowBase);
    if (prefixed && base == 8 && (text.empty() || text[0] != u'0'))
        text.insert(text.begin(), u'0');

    if ((flags & ZeroPad) && !(flags & LeftAdjust) && !precisionGiven) {
        int count = width - int(text.size());
        if ((base == 16 || base == 2) && (flags & AlternateForm))
            count -= 2;
        if (count > 0)
            text.insert(0, size_t(count), padZero);
    }

    if (flags & UppercaseText)
        upperCase(text);

    if (prefixed && base == 16)
        text.insert(0, (flags & UppercaseBase) ? u"0X" : u"0x");
    else if (prefixed && base == 2)
        text.insert(0, (flags & UppercaseBase) ? u"0B" : u"0b");

    if (flags & AlwaysSign)
        text.insert(text.begin(), char16_t(plus));
    else if (flags & BlankBeforePositive)
        text.insert(text.begin(), u' ');
    return toZString(text);
}

ZString ZLocaleData::formatDouble(ushort zero, ushort plus, ushort minus, ushort exponent,
                                  ushort group, ushort decimal, double value, int precision,
                                  DoubleForm form, int width, uint flags)
{
    if (precision == -1)
        precision = 6;
    if (width == -1)
        width = 0;

    Text text;
    bool negative = false;
    const bool special = zIsInf(value) || zIsNaN(value);
    if (zIsInf(value)) {
        text = u"inf";
        negative = value < 0;
    } else if (zIsNaN(value)) {
        text = u"nan";
    } else {
        int decpt = 0, sign = 0;
        char *end = nullptr, *buffer = nullptr;
        const int mode = form == DecimalForm ? 3 : 2;
        const int count = form == ExponentForm ? precision + 1 : precision;
        const char *digits = zdtoa(value, mode, count, &decpt, &sign, &end, &buffer);
        const int length = int(std::strlen(digits));
        text.resize(size_t(length));
        const int shift = int(zero) - '0';
        for (int i = 0; i < length; ++i)
            text[size_t(i)] = char16_t(digits[i] + shift);
        std::free(buffer);

        const bool alwaysPoint = flags & AlternateForm;
        const bool grouping = flags & GroupThousands;
        if (form == ExponentForm) {
            exponentLayout(text, zero, decimal, exponent, group, plus, minus, decpt, precision,
                           DecimalDigitsPrecision, alwaysPoint);
        } else if (form == DecimalForm) {
            decimalLayout(text, zero, decimal, group, decpt, precision, DecimalDigitsPrecision,
                          alwaysPoint, grouping);
        } else {
            const PrecisionMode mode = alwaysPoint ? SignificantDigitsPrecision : TrimTrailingZeros;
            if (decpt != length && (decpt <= -4 || decpt > precision))
                exponentLayout(text, zero, decimal, exponent, group, plus, minus, decpt,
                               precision, mode, alwaysPoint);
            else
                decimalLayout(text, zero, decimal, group, decpt, precision, mode, alwaysPoint,
                              grouping);
        }
        // -0.0 prints without a minus; a value that merely rounds to zero keeps it.
        negative = sign && value != 0.0;
    }

    if ((flags & ZeroPad) && !(flags & LeftAdjust) && !special) {
        int count = width - int(text.size());
        if (negative || (flags & (AlwaysSign | BlankBeforePositive)))
            --count;
        if (count > 0)
            text.insert(0, size_t(count), char16_t(zero));
    }

    if (negative)
        text.insert(text.begin(), char16_t(minus));
    else if (flags & AlwaysSign)
        text.insert(text.begin(), char16_t(plus));
    else if (flags & BlankBeforePositive)
        text.insert(text.begin(), u' ');

    if (flags & UppercaseText)
        upperCase(text);
    return toZString(text);
}

ZString ZLocaleData::formatDouble(double value, int precision, DoubleForm form, int width,
                                  uint flags) const
{
    return formatDouble(m_zero, m_plus, m_minus, m_exponential, m_group, m_decimal, value,
                        precision, form, width, flags);
}

ZString ZLocaleData::formatInteger(zint64 value, int precision, int base, int width,
                                   uint flags) const
{
    return formatInteger(m_zero, m_group, m_plus, m_minus, value, precision, base, width, flags);
}

ZString ZLocaleData::formatUnsigned(zuint64 value, int precision, int base, int width,
                                    uint flags) const
{
    return formatUnsigned(m_zero, m_group, m_plus, value, precision, base, width, flags);
}

// --- parsing ---

ZLocaleData::CanonicalBuffer::~CanonicalBuffer()
{
    if (m_data != m_inline)
        std::free(m_data);
}

void ZLocaleData::CanonicalBuffer::grow()
{
    const int capacity = m_capacity * 2;
    char *data = static_cast<char *>(std::malloc(size_t(capacity)));
    Z_CHECK_PTR(data);
    std::memcpy(data, m_data, size_t(m_size));
    if (m_data != m_inline)
        std::free(m_data);
    m_data = data;
    m_capacity = capacity;
}

char ZLocaleData::canonicalChar(ushort u) const
{
    if (u >= m_zero && u < m_zero + 10)
        return char('0' + (u - m_zero));
    if (u >= '0' && u <= '9')
        return char(u);
    if (u == m_plus || u == '+')
        return '+';
    if (u == m_minus || u == '-' || u == 0x2212)
        return '-';
    if (u == m_decimal)
        return '.';
    if (u == m_group)
        return ',';
    if (u == m_exponential || u == ZChar::toUpper(uint(m_exponential)))
        return 'e';
    // Where groups are separated by a no-break space, people type an ordinary one.
    if (m_group == 0xa0 && u == ' ')
        return ',';
    return 0;
}

namespace {

// The symbols one parse needs, read once: the canonical bytes are written through a char
// pointer, which may alias anything, so symbols read from the record in the loop would be
// loaded again for every unit.
struct ParseSymbols
{
    int zero;
    ushort plus, minus, decimal, group, exponential, upperExponential, list, percent;
};

inline ParseSymbols parseSymbolsOf(ushort zero, ushort plus, ushort minus, ushort decimal,
                                   ushort group, ushort exponential, ushort list, ushort percent)
{
    // Exponent symbols are mostly ASCII letters, whose capital needs no table.
    const ushort upper = exponential >= 'a' && exponential <= 'z' ? ushort(exponential - 32)
        : exponential < 0x80 ? exponential : ushort(ZChar::toUpper(uint(exponential)));
    return ParseSymbols{ zero, plus, minus, decimal, group, exponential, upper, list, percent };
}

// canonicalChar() over the copied symbols.
inline char canonicalOf(const ParseSymbols &sym, ushort u)
{
    if (uint(int(u) - sym.zero) < 10u)
        return char('0' + (int(u) - sym.zero));
    if (u >= '0' && u <= '9')
        return char(u);
    if (u == sym.plus || u == '+')
        return '+';
    if (u == sym.minus || u == '-' || u == 0x2212)
        return '-';
    if (u == sym.decimal)
        return '.';
    if (u == sym.group)
        return ',';
    if (u == sym.exponential || u == sym.upperExponential)
        return 'e';
    if (sym.group == 0xa0 && u == ' ')
        return ',';
    return 0;
}

// Writes the canonical bytes of text and a terminator to out, which has room for length + 1
// bytes; false as for toCanonicalNumber(), and then out holds no meaningful text.
bool canonicalNumber(const ParseSymbols &symbols, const ZChar *text, int length,
                     bool parseGroups, char *out)
{
    const ParseSymbols sym = symbols; // a copy whose address never escapes stays in registers
    int start = 0;
    int stop = length;
    while (start < stop && text[start].isSpace())
        ++start;
    while (stop > start && text[stop - 1].isSpace())
        --stop;
    if (start >= stop) {
        *out = '\0';
        return false;
    }

    char *o = out;
    int decimalPointAt = -1, lastSeparatorAt = -1, firstDigitAt = -1;
    int i = start;
#ifdef __SSE2__
    // The digits of long numbers come in runs, which are mapped eight units at a time.
    const bool wideDigits = sym.zero <= 0xffff - 9; // u - zero cannot wrap into 0..9
    const __m128i zeroUnits = _mm_set1_epi16(short(sym.zero));
    const __m128i nine = _mm_set1_epi16(9);
    const __m128i asciiZeros = _mm_set1_epi8('0');
#endif
    for (; i < stop; ++i) {
#ifdef __SSE2__
        while (wideDigits && stop - i >= 8) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i));
            const __m128i values = _mm_sub_epi16(units, zeroUnits);
            // Digits are the values whose saturated difference with 9 is zero.
            const __m128i above = _mm_subs_epu16(values, nine);
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(above, _mm_setzero_si128())) != 0xffff)
                break;
            const __m128i bytes = _mm_add_epi8(_mm_packus_epi16(values, values), asciiZeros);
            _mm_storel_epi64(reinterpret_cast<__m128i *>(o), bytes);
            if (firstDigitAt == -1)
                firstDigitAt = i;
            o += 8;
            i += 8;
        }
        if (i == stop)
            break;
#endif
        const ushort u = text[i].unicode();
        char c = canonicalOf(sym, u);
        if (c == 0) {
            if (u == sym.list)
                c = ';';
            else if (u == sym.percent)
                c = '%';
            else if (u >= 'A' && u <= 'Z')
                c = char(u + ('a' - 'A'));
            else if (u >= 'a' && u <= 'z')
                c = char(u);
            else
                break;
        }
        if (parseGroups) {
            if (firstDigitAt == -1 && c >= '0' && c <= '9') {
                firstDigitAt = i;
            } else if (c == ',') {
                if (decimalPointAt != -1)
                    return false;
                if (lastSeparatorAt != -1 && i - lastSeparatorAt != 4)
                    return false;
                if (lastSeparatorAt == -1 && (firstDigitAt == -1 || i - firstDigitAt > 3))
                    return false;
                lastSeparatorAt = i;
                continue;
            } else if (c == '.' || c == 'e') {
                if (c == '.' && decimalPointAt != -1)
                    return false;
                if (decimalPointAt == -1)
                    decimalPointAt = i;
                if (lastSeparatorAt != -1 && i - lastSeparatorAt != 4)
                    return false;
                lastSeparatorAt = -1;
            }
        }
        *o++ = c;
    }
    if (parseGroups && lastSeparatorAt != -1 && i - lastSeparatorAt != 4)
        return false; // also catches a separator as the last unit read
    *o = '\0';
    return i == stop;
}

// The canonical text of a parse, in room on the stack for the usual short numbers;
// ok() is false when the text is no number in the locale.
class CanonicalText
{
public:
    CanonicalText(const ZLocaleData &d, const ZChar *text, int length,
                  ZLocaleData::GroupSeparatorMode mode)
    {
        if (length < 0)
            length = 0;
        m_data = length < int(sizeof m_inline) ? m_inline : new char[size_t(length) + 1];
        const ParseSymbols sym = parseSymbolsOf(d.m_zero, d.m_plus, d.m_minus, d.m_decimal,
                                                d.m_group, d.m_exponential, d.m_list,
                                                d.m_percent);
        m_ok = canonicalNumber(sym, text, length, mode == ZLocaleData::GroupSeparatorsParse,
                               m_data);
    }
    ~CanonicalText()
    {
        if (m_data != m_inline)
            delete[] m_data;
    }
    CanonicalText(const CanonicalText &) = delete;
    CanonicalText &operator=(const CanonicalText &) = delete;
    bool ok() const { return m_ok; }
    const char *data() const { return m_data; }

private:
    char m_inline[128];
    char *m_data;
    bool m_ok;
};

} // namespace

bool ZLocaleData::toCanonicalNumber(const ZChar *text, int length, GroupSeparatorMode mode,
                                    CanonicalBuffer *out) const
{
    out->clear();
    const CanonicalText canonical(*this, text, length, mode);
    if (!canonical.ok()) {
        out->append('\0');
        return false;
    }
    for (const char *p = canonical.data();; ++p) {
        out->append(*p);
        if (!*p)
            break;
    }
    return true;
}

double ZLocaleData::parseDouble(const ZChar *text, int length, bool *ok,
                                GroupSeparatorMode mode) const
{
    const CanonicalText canonical(*this, text, length, mode);
    if (!canonical.ok()) {
        if (ok)
            *ok = false;
        return 0.0;
    }
    return bytearrayToDouble(canonical.data(), ok);
}

zint64 ZLocaleData::parseInteger(const ZChar *text, int length, int base, bool *ok,
                                 GroupSeparatorMode mode) const
{
    const CanonicalText canonical(*this, text, length, mode);
    if (!canonical.ok()) {
        if (ok)
            *ok = false;
        return 0;
    }
    return bytearrayToLongLong(canonical.data(), base, ok);
}

zuint64 ZLocaleData::parseUnsigned(const ZChar *text, int length, int base, bool *ok,
                                   GroupSeparatorMode mode) const
{
    const CanonicalText canonical(*this, text, length, mode);
    if (!canonical.ok()) {
        if (ok)
            *ok = false;
        return 0;
    }
    return bytearrayToUnsLongLong(canonical.data(), base, ok);
}

float ZLocaleData::narrowToFloat(double d, bool *ok)
{
    if (d > DBL_MAX || d < -DBL_MAX) // infinite: stays infinite
        return float(d);
    // The bound is the shortest text of the largest float, so that its own text reads
    // back; anything up to it rounds to a finite float.
    const double largestFloat = 3.4028235e38;
    if (d > largestFloat || d < -largestFloat) {
        if (ok)
            *ok = false;
        return 0.0f;
    }
    return float(d);
}

double ZLocaleData::bytearrayToDouble(const char *num, bool *ok, bool *overflow)
{
    if (ok)
        *ok = true;
    if (overflow)
        *overflow = false;
    if (*num == '\0') {
        if (ok)
            *ok = false;
        return 0.0;
    }
    // Only texts starting with a sign, 'i' or 'n' can be one of the special names.
    const char first = num[0];
    const bool maybeSpecial = first == 'n' || first == 'i'
        || ((first == '+' || first == '-') && num[1] == 'i');
    if (maybeSpecial && std::strcmp(num, "nan") == 0) {
        // The positive quiet NaN, whatever the platform's default NaN is.
        const zuint64 bits = 0x7ff8000000000000ull;
        double nan;
        std::memcpy(&nan, &bits, sizeof nan);
        return nan;
    }
    if (maybeSpecial && (std::strcmp(num, "+inf") == 0 || std::strcmp(num, "inf") == 0))
        return zInf();
    if (maybeSpecial && std::strcmp(num, "-inf") == 0)
        return -zInf();

    bool success = false;
    const char *end = num;
    const double value = zstrtod(num, &end, &success);
    if (!success) {
        if (ok)
            *ok = false;
        if (overflow)
            *overflow = *end != '\0';
        return 0.0;
    }
    if (*end != '\0') {
        if (ok)
            *ok = false;
        return 0.0;
    }
    return value;
}

zint64 ZLocaleData::bytearrayToLongLong(const char *num, int base, bool *ok, bool *overflow)
{
    if (overflow)
        *overflow = false;
    if (*num == '\0') {
        if (ok)
            *ok = false;
        return 0;
    }
    bool success = false;
    const char *end = num;
    const zint64 value = zstrtoll(num, &end, base, &success);
    if (!success || *end != '\0') {
        if (ok)
            *ok = false;
        if (overflow)
            *overflow = !success && *end != '\0';
        return 0;
    }
    if (ok)
        *ok = true;
    return value;
}

zuint64 ZLocaleData::bytearrayToUnsLongLong(const char *num, int base, bool *ok)
{
    bool success = false;
    const char *end = num;
    const zuint64 value = zstrtoull(num, &end, base, &success);
    if (!success || *end != '\0') {
        if (ok)
            *ok = false;
        return 0;
    }
    if (ok)
        *ok = true;
    return value;
}

bool ZLocaleData::validateChars(const ZString &text, NumberMode mode, ZByteArray *out,
                                int decimals) const
{
    out->clear();
    out->reserve(text.size());
    const bool scientific = mode == DoubleScientificMode;
    bool lastWasDigit = false, lastWasE = false;
    bool pointSeen = false, exponentSeen = false, countingDecimals = false;
    int decimalCount = 0;

    for (int i = 0; i < text.size(); ++i) {
        const char c = canonicalChar(text.at(i).unicode());
        if (c >= '0' && c <= '9') {
            if (mode != IntegerMode && countingDecimals && decimals != -1
                && ++decimalCount > decimals)
                return false;
        } else {
            switch (c) {
            case '.':
                if (mode == IntegerMode || pointSeen)
                    return false;
                pointSeen = true;
                countingDecimals = true;
                break;
            case '+':
            case '-':
                if (scientific ? (i != 0 && !lastWasE) : i != 0)
                    return false;
                break;
            case ',':
                if (!lastWasDigit || pointSeen)
                    return false;
                break;
            case 'e':
                if (!scientific || exponentSeen)
                    return false;
                exponentSeen = true;
                countingDecimals = false;
                break;
            default:
                return false;
            }
        }
        lastWasDigit = c >= '0' && c <= '9';
        lastWasE = c == 'e';
        if (c != ',')
            out->append(c);
    }
    return true;
}
