#ifndef ZSTRING_FORMAT_P_H
#define ZSTRING_FORMAT_P_H

// Number text for the printf formatting and the placeholder substitution of strings.
// Flags are the bits of the locale number routines: 1 alternate form, 2 zero padding,
// 4 left adjustment, 8 blank before positive, 16 always sign, 32 group thousands,
// 64 capital letters.

#include "corelib/global/zglobal.h"
#include "corelib/tools/zstring.h"

struct ZLocaleData;

namespace ZoStringFormat {

enum Flag : uint {
    AlternateForm = 0x01,
    ZeroPad = 0x02,
    LeftAdjust = 0x04,
    BlankBeforePositive = 0x08,
    AlwaysSign = 0x10,
    GroupThousands = 0x20,
    UppercaseText = 0x40
};

Z_CORE_EXPORT ZString formatSigned(const ZLocaleData *d, zint64 value, int precision, int base, int width,
                                   uint flags);
Z_CORE_EXPORT ZString formatUnsigned(const ZLocaleData *d, zuint64 value, int precision, int base, int width,
                                     uint flags);
// Form 0 exponent, 1 decimal, 2 significant digits; precision -1 means 6.
Z_CORE_EXPORT ZString formatDouble(const ZLocaleData *d, double value, int precision, int form, int width,
                                   uint flags);

// The number record and options the %L escapes format with. Until the locale object
// exists this is the C locale unless a test chooses another record.
Z_CORE_EXPORT const ZLocaleData *defaultLocaleData(uint *numberOptions);
Z_CORE_EXPORT void setDefaultLocaleData(const ZLocaleData *data, uint numberOptions);

} // namespace ZoStringFormat

#endif
