#include "corelib/io/ztextstream.h"
#include "corelib/io/ztextstream_p.h"

#include "corelib/global/znumeric.h"
#include "corelib/text/zlocale_data_p.h"

#include <cfloat>
#include <cmath>
#include <limits>

// ---- output ----

void ZTextStreamPrivate::putNumber(zuint64 number, bool negative)
{
    uint flags = 0;
    const ZTextStream::NumberFlags numberFlags = params.numberFlags;
    if (numberFlags & ZTextStream::ShowPrefix)
        flags |= ZLocaleData::ShowBase;
    if (numberFlags & ZTextStream::AlwaysSign)
        flags |= ZLocaleData::AlwaysSign;
    if (numberFlags & ZTextStream::UpperPrefix)
        flags |= ZLocaleData::UppercaseBase;
    if (numberFlags & ZTextStream::UpperDigits)
        flags |= ZLocaleData::UppercaseText;
    if (groupsNumbers())
        flags |= ZLocaleData::GroupThousands;

    const int base = params.integerBase ? params.integerBase : 10;
    ZString result;
    if (negative && base == 10) {
        result = locale->formatInteger(zint64(zuint64(0) - number), -1, base, -1, flags);
    } else if (negative) {
        result = locale->formatUnsigned(number, -1, base, -1, flags);
        result.prepend(ZChar(locale->m_minus));
    } else {
        result = locale->formatUnsigned(number, -1, base, -1, flags);
        // The prefix of an octal zero is a second zero.
        if (number == 0 && base == 8 && (params.numberFlags & ZTextStream::ShowPrefix)
            && result == ZLatin1String("0")) {
            result.prepend(ZLatin1Char('0'));
        }
    }
    putString(result, true);
}

#define Z_TEXTSTREAM_PUT_SIGNED(type)                             \
    ZTextStream &ZTextStream::operator<<(type i)                  \
    {                                                             \
        Z_D(ZTextStream);                                         \
        if (!d->checkValid())                                     \
            return *this;                                         \
        if (i < 0)                                                \
            d->putNumber(zuint64(0) - zuint64(zint64(i)), true);  \
        else                                                      \
            d->putNumber(zuint64(i), false);                      \
        return *this;                                             \
    }

#define Z_TEXTSTREAM_PUT_UNSIGNED(type)                           \
    ZTextStream &ZTextStream::operator<<(type i)                  \
    {                                                             \
        Z_D(ZTextStream);                                         \
        if (d->checkValid())                                      \
            d->putNumber(zuint64(i), false);                      \
        return *this;                                             \
    }

Z_TEXTSTREAM_PUT_SIGNED(signed short)
Z_TEXTSTREAM_PUT_SIGNED(signed int)
Z_TEXTSTREAM_PUT_SIGNED(signed long)
Z_TEXTSTREAM_PUT_SIGNED(zlonglong)
Z_TEXTSTREAM_PUT_UNSIGNED(unsigned short)
Z_TEXTSTREAM_PUT_UNSIGNED(unsigned int)
Z_TEXTSTREAM_PUT_UNSIGNED(unsigned long)
Z_TEXTSTREAM_PUT_UNSIGNED(zulonglong)

ZTextStream &ZTextStream::operator<<(float f)
{
    return *this << double(f);
}

ZTextStream &ZTextStream::operator<<(double f)
{
    Z_D(ZTextStream);
    if (!d->checkValid())
        return *this;

    ZLocaleData::DoubleForm form = ZLocaleData::DecimalForm;
    switch (realNumberNotation()) {
    case FixedPoint:
        form = ZLocaleData::DecimalForm;
        break;
    case Exponential:
        form = ZLocaleData::ExponentForm;
        break;
    case AutoNotation:
        form = ZLocaleData::SignificantDigitsForm;
        break;
    }

    // Reals are never grouped.
    uint flags = 0;
    const NumberFlags numberFlags = d->params.numberFlags;
    if (numberFlags & ShowPrefix)
        flags |= ZLocaleData::ShowBase;
    if (numberFlags & AlwaysSign)
        flags |= ZLocaleData::AlwaysSign;
    if (numberFlags & UpperPrefix)
        flags |= ZLocaleData::UppercaseBase;
    if (numberFlags & UpperDigits)
        flags |= ZLocaleData::UppercaseText;
    if (numberFlags & AlwaysPoint)
        flags |= ZLocaleData::AlternateForm;

    d->putString(d->locale->formatDouble(f, d->params.realNumberPrecision, form, -1, flags), true);
    return *this;
}

ZTextStream &ZTextStream::operator<<(const void *ptr)
{
    Z_D(ZTextStream);
    if (!d->checkValid())
        return *this;
    const int oldBase = d->params.integerBase;
    const NumberFlags oldFlags = d->params.numberFlags;
    d->params.integerBase = 16;
    d->params.numberFlags |= ShowPrefix;
    d->putNumber(reinterpret_cast<zuintptr>(ptr), false);
    d->params.integerBase = oldBase;
    d->params.numberFlags = oldFlags;
    return *this;
}

// ---- input ----

ZTextStreamPrivate::NumberParsingStatus ZTextStreamPrivate::getNumber(zuint64 *ret, bool *negativeOut,
                                                                      bool *overflow)
{
    scan(nullptr, nullptr, 0, NotSpace);
    consumeLastToken();
    *negativeOut = false;
    *overflow = false;

    const ZChar minus(locale->m_minus);
    const ZChar plus(locale->m_plus);

    // Base detection looks ahead and puts everything back.
    int base = params.integerBase;
    if (base == 0) {
        ZChar ch;
        if (!getChar(&ch))
            return npsInvalidPrefix;
        if (ch == ZLatin1Char('0')) {
            ZChar ch2;
            if (!getChar(&ch2)) {
                *ret = 0;
                return npsOk;
            }
            const ZChar lower = ch2.toLower();
            if (lower == ZLatin1Char('x'))
                base = 16;
            else if (lower == ZLatin1Char('b'))
                base = 2;
            else if (ch2.isDigit() && ch2.digitValue() >= 0 && ch2.digitValue() <= 7)
                base = 8;
            else
                base = 10;
            ungetChar(ch2);
        } else if (ch == minus || ch == plus || ch.isDigit()) {
            base = 10;
        } else {
            ungetChar(ch);
            return npsInvalidPrefix;
        }
        ungetChar(ch);
    }

    zuint64 val = 0;
    // Accumulates one digit; an overflow is remembered, the value keeps wrapping.
    auto accumulate = [&val, overflow](unsigned factor, unsigned digit) {
        zuint64 next;
        if (__builtin_mul_overflow(val, zuint64(factor), &next) || __builtin_add_overflow(next, zuint64(digit), &next))
            *overflow = true;
        val = next;
    };

    switch (base) {
    case 2: {
        ZChar pf1, pf2, dig;
        if (!getChar(&pf1) || pf1 != ZLatin1Char('0'))
            return npsInvalidPrefix;
        if (!getChar(&pf2) || pf2.toLower() != ZLatin1Char('b'))
            return npsInvalidPrefix;
        int ndigits = 0;
        while (getChar(&dig)) {
            const int n = dig.toLower().unicode();
            if (n == '0' || n == '1') {
                accumulate(2, unsigned(n - '0'));
            } else {
                ungetChar(dig);
                break;
            }
            ++ndigits;
        }
        if (ndigits == 0) {
            ungetChar(pf2);
            ungetChar(pf1);
            return npsMissingDigit;
        }
        break;
    }
    case 8: {
        ZChar pf, dig;
        if (!getChar(&pf) || pf != ZLatin1Char('0'))
            return npsInvalidPrefix;
        int ndigits = 0;
        while (getChar(&dig)) {
            const int n = dig.toLower().unicode();
            if (n >= '0' && n <= '7') {
                accumulate(8, unsigned(n - '0'));
            } else {
                ungetChar(dig);
                break;
            }
            ++ndigits;
        }
        if (ndigits == 0) {
            ungetChar(pf);
            return npsMissingDigit;
        }
        break;
    }
    case 10: {
        ZChar sign;
        if (!getChar(&sign))
            return npsMissingDigit;
        if (sign != minus && sign != plus) {
            if (!sign.isDigit()) {
                ungetChar(sign);
                return npsMissingDigit;
            }
            val += zuint64(sign.digitValue());
        }
        const bool cLocale = isCLocale()
                || (localeObject.numberOptions() & ZLocale::RejectGroupSeparator);
        const ZChar group(locale->m_group);
        int ndigits = sign.isDigit() ? 1 : 0;
        ZChar ch;
        while (getChar(&ch)) {
            if (ch.isDigit()) {
                accumulate(10, unsigned(ch.digitValue()));
                ++ndigits;
            } else if (!cLocale && ch == group) {
                continue;
            } else {
                ungetChar(ch);
                break;
            }
        }
        if (ndigits == 0)
            return npsMissingDigit;
        if (sign == minus)
            *negativeOut = true;
        break;
    }
    case 16: {
        ZChar pf1, pf2, dig;
        if (!getChar(&pf1) || pf1 != ZLatin1Char('0'))
            return npsInvalidPrefix;
        if (!getChar(&pf2) || pf2.toLower() != ZLatin1Char('x'))
            return npsInvalidPrefix;
        int ndigits = 0;
        while (getChar(&dig)) {
            const int n = dig.toLower().unicode();
            if (n >= '0' && n <= '9')
                accumulate(16, unsigned(n - '0'));
            else if (n >= 'a' && n <= 'f')
                accumulate(16, unsigned(n - 'a' + 10));
            else {
                ungetChar(dig);
                break;
            }
            ++ndigits;
        }
        if (ndigits == 0)
            return npsMissingDigit;
        break;
    }
    default:
        return npsInvalidPrefix;
    }

    *ret = val;
    return npsOk;
}

bool ZTextStreamPrivate::getReal(double *f)
{
    enum ParserState {
        Init = 0, Sign = 1, Mantissa = 2, Dot = 3, Abscissa = 4, ExpMark = 5, ExpSign = 6,
        Exponent = 7, Nan1 = 8, Nan2 = 9, Inf1 = 10, Inf2 = 11, NanInf = 12, Done = 13
    };
    enum InputToken {
        None = 0, InputSign = 1, InputDigit = 2, InputDot = 3, InputExp = 4, InputI = 5,
        InputN = 6, InputF = 7, InputA = 8, InputT = 9
    };

    static const uchar table[13][10] = {
        // None  InputSign  InputDigit  InputDot  InputExp  InputI  InputN  InputF  InputA  InputT
        { 0, Sign, Mantissa, Dot, 0, Inf1, Nan1, 0, 0, 0 },                  // Init
        { 0, 0, Mantissa, Dot, 0, Inf1, Nan1, 0, 0, 0 },                     // Sign
        { Done, Done, Mantissa, Dot, ExpMark, 0, 0, 0, 0, 0 },               // Mantissa
        { 0, 0, Abscissa, 0, 0, 0, 0, 0, 0, 0 },                             // Dot
        { Done, Done, Abscissa, Done, ExpMark, 0, 0, 0, 0, 0 },              // Abscissa
        { 0, ExpSign, Exponent, 0, 0, 0, 0, 0, 0, 0 },                       // ExpMark
        { 0, 0, Exponent, 0, 0, 0, 0, 0, 0, 0 },                             // ExpSign
        { Done, Done, Exponent, Done, Done, 0, 0, 0, 0, 0 },                 // Exponent
        { 0, 0, 0, 0, 0, 0, 0, 0, Nan2, 0 },                                 // Nan1
        { 0, 0, 0, 0, 0, 0, NanInf, 0, 0, 0 },                               // Nan2
        { 0, 0, 0, 0, 0, 0, Inf2, 0, 0, 0 },                                 // Inf1
        { 0, 0, 0, 0, 0, 0, 0, NanInf, 0, 0 },                               // Inf2
        { Done, 0, 0, 0, 0, 0, 0, 0, 0, 0 },                                 // NanInf
    };

    ParserState state = Init;
    InputToken input = None;

    scan(nullptr, nullptr, 0, NotSpace);
    consumeLastToken();

    const int BufferSize = 128;
    char buf[BufferSize];
    int i = 0;

    const bool cLocale = isCLocale();
    const ZChar decimal = ZChar(locale->m_decimal).toLower();
    const ZChar exponential = ZChar(locale->m_exponential).toLower();
    const ZChar minus = ZChar(locale->m_minus).toLower();
    const ZChar plus = ZChar(locale->m_plus).toLower();
    const ZChar group = ZChar(locale->m_group).toLower();

    ZChar c;
    while (getChar(&c)) {
        switch (c.unicode()) {
        case '0': case '1': case '2': case '3': case '4':
        case '5': case '6': case '7': case '8': case '9':
            input = InputDigit;
            break;
        case 'i': case 'I':
            input = InputI;
            break;
        case 'n': case 'N':
            input = InputN;
            break;
        case 'f': case 'F':
            input = InputF;
            break;
        case 'a': case 'A':
            input = InputA;
            break;
        case 't': case 'T':
            input = InputT;
            break;
        default: {
            const ZChar lc = c.toLower();
            if (lc == decimal)
                input = InputDot;
            else if (lc == exponential)
                input = InputExp;
            else if (lc == minus || lc == plus)
                input = InputSign;
            else if (!cLocale && lc == group)
                input = InputDigit;
            else
                input = None;
        } break;
        }

        state = ParserState(table[state][input]);

        if (state == Init || state == Done || i > (BufferSize - 5)) {
            ungetChar(c);
            if (i > (BufferSize - 5)) {
                // Digits beyond the buffer are dropped.
                while (getChar(&c)) {
                    if (!c.isDigit()) {
                        ungetChar(c);
                        break;
                    }
                }
            }
            break;
        }

        buf[i++] = c.toLatin1();
    }

    if (i == 0)
        return false;
    if (!f)
        return true;
    buf[i] = '\0';

    // Special values first: toDouble does not take them.
    const ZString text = ZString::fromLatin1(buf, i).toLower();
    if (text == ZLatin1String("nan") || text == ZLatin1String("+nan") || text == ZLatin1String("-nan")) {
        *f = zSNaN();
        return true;
    }
    if (text == ZLatin1String("+inf") || text == ZLatin1String("inf")) {
        *f = zInf();
        return true;
    }
    if (text == ZLatin1String("-inf")) {
        *f = -zInf();
        return true;
    }
    bool ok;
    const ZString collected = ZString::fromLatin1(buf, i);
    *f = locale->parseDouble(collected.constData(), collected.size(), &ok,
                             cLocale ? ZLocaleData::GroupSeparatorsFail : ZLocaleData::GroupSeparatorsParse);
    return ok;
}

namespace {

// A value that does not fit its target is corrupt data, not a silently truncated number.
template <typename T>
bool fitsInteger(zuint64 magnitude, bool negative)
{
    if (std::numeric_limits<T>::is_signed) {
        if (negative)
            return magnitude <= zuint64(0) - zuint64(zint64(std::numeric_limits<T>::min()));
        return magnitude <= zuint64(std::numeric_limits<T>::max());
    }
    if (negative)
        return magnitude == 0;
    return magnitude <= zuint64(std::numeric_limits<T>::max());
}

template <typename T>
T integerFrom(zuint64 magnitude, bool negative)
{
    if (negative)
        return T(zint64(zuint64(0) - magnitude));
    return T(magnitude);
}

} // namespace

#define Z_TEXTSTREAM_GET_INTEGER(type)                                                  \
    ZTextStream &ZTextStream::operator>>(type &i)                                       \
    {                                                                                   \
        Z_D(ZTextStream);                                                               \
        if (!d->checkValid())                                                           \
            return *this;                                                               \
        zuint64 magnitude = 0;                                                          \
        bool negative = false;                                                          \
        bool overflow = false;                                                          \
        switch (d->getNumber(&magnitude, &negative, &overflow)) {                      \
        case ZTextStreamPrivate::npsOk:                                                 \
            if (overflow || !fitsInteger<type>(magnitude, negative)) {                 \
                i = 0;                                                                  \
                setStatus(BadData);                                                     \
            } else {                                                                    \
                i = integerFrom<type>(magnitude, negative);                             \
            }                                                                           \
            break;                                                                      \
        case ZTextStreamPrivate::npsMissingDigit:                                       \
        case ZTextStreamPrivate::npsInvalidPrefix:                                      \
            i = 0;                                                                      \
            setStatus(atEnd() ? PastEnd : BadData);                                     \
            break;                                                                      \
        }                                                                               \
        return *this;                                                                   \
    }

Z_TEXTSTREAM_GET_INTEGER(signed short)
Z_TEXTSTREAM_GET_INTEGER(unsigned short)
Z_TEXTSTREAM_GET_INTEGER(signed int)
Z_TEXTSTREAM_GET_INTEGER(unsigned int)
Z_TEXTSTREAM_GET_INTEGER(signed long)
Z_TEXTSTREAM_GET_INTEGER(unsigned long)
Z_TEXTSTREAM_GET_INTEGER(zlonglong)
Z_TEXTSTREAM_GET_INTEGER(zulonglong)

ZTextStream &ZTextStream::operator>>(double &f)
{
    Z_D(ZTextStream);
    if (!d->checkValid())
        return *this;
    if (!d->getReal(&f)) {
        f = 0.0;
        setStatus(atEnd() ? PastEnd : BadData);
    }
    return *this;
}

ZTextStream &ZTextStream::operator>>(float &f)
{
    Z_D(ZTextStream);
    if (!d->checkValid())
        return *this;
    double tmp;
    if (!d->getReal(&tmp)) {
        f = 0.0f;
        setStatus(atEnd() ? PastEnd : BadData);
        return *this;
    }
    // A finite value beyond float's range cannot be represented.
    if (std::isfinite(tmp) && std::fabs(tmp) > double(FLT_MAX)) {
        f = 0.0f;
        setStatus(BadData);
        return *this;
    }
    f = float(tmp);
    return *this;
}
