// Integer readers over 8-bit text, in the manner of the C library's strtoll/strtoull.

#include "corelib/text/zlocale_tools_p.h"

#include <cctype>

namespace {

// The value of a digit byte in bases up to 36, or 36 for anything else.
inline unsigned digitValue(uchar c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    return 36;
}

// Skips white space and a "0x" prefix where the base allows it; fixes base 0.
const char *skipPrefix(const char *s, int &base)
{
    if ((base == 0 || base == 16) && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        s += 2;
        base = 16;
    } else if (base == 0) {
        base = s[0] == '0' ? 8 : 10;
    }
    return s;
}

inline bool validBase(int base)
{
    return base == 0 || (base >= 2 && base <= 36);
}

// Reads the digits at s (moving s past them) into a value of at most limit; *any tells
// whether there was a digit, *overflow whether the value passed the limit.
zuint64 readDigits(const char *&s, int base, zuint64 limit, bool *any, bool *overflow)
{
    const zuint64 cutoff = limit / zuint64(base);
    const unsigned cutlimit = unsigned(limit % zuint64(base));
    zuint64 acc = 0;
    *any = false;
    *overflow = false;
    for (;; ++s) {
        const uchar c = uchar(*s);
        if (c >= 128)
            break;
        const unsigned v = digitValue(c);
        if (v >= unsigned(base))
            break;
        *any = true;
        if (*overflow || acc > cutoff || (acc == cutoff && v > cutlimit))
            *overflow = true;
        else
            acc = acc * unsigned(base) + v;
    }
    return acc;
}

} // namespace

zint64 zstrtoll(const char *text, const char **endPosition, int base, bool *ok)
{
    const char *s = text;
    const bool negative = zo_skipSpaceAndSign(s);
    if (!validBase(base)) {
        if (ok)
            *ok = false;
        if (endPosition)
            *endPosition = text;
        return 0;
    }
    s = skipPrefix(s, base);

    const zuint64 limit = negative ? zuint64(1) << 63 : (zuint64(1) << 63) - 1;
    bool any, overflow;
    const zuint64 acc = readDigits(s, base, limit, &any, &overflow);
    if (overflow) {
        if (ok)
            *ok = false;
        if (endPosition)
            *endPosition = text;
        return negative ? zint64(zuint64(1) << 63) : zint64((zuint64(1) << 63) - 1);
    }
    if (ok)
        *ok = any;
    if (endPosition)
        *endPosition = s;
    return negative ? zint64(zuint64(0) - acc) : zint64(acc);
}

zuint64 zstrtoull(const char *text, const char **endPosition, int base, bool *ok)
{
    if (ok)
        *ok = true;
    const char *s = text;
    while (std::isspace(uchar(*s)))
        ++s;
    if (*s == '-' || !validBase(base)) {
        if (ok)
            *ok = false;
        if (endPosition)
            *endPosition = *s == '-' ? s : text;
        return 0;
    }
    if (*s == '+')
        ++s;
    s = skipPrefix(s, base);

    const zuint64 limit = ~zuint64(0);
    bool any, overflow;
    const zuint64 acc = readDigits(s, base, limit, &any, &overflow);
    if (endPosition)
        *endPosition = any ? s : text;
    if (!any) {
        if (ok)
            *ok = false;
        return 0;
    }
    if (overflow) {
        if (ok)
            *ok = false;
        return limit;
    }
    return acc;
}
