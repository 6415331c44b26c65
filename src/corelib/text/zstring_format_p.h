#ifndef ZSTRING_FORMAT_P_H
#define ZSTRING_FORMAT_P_H

// The locale the %L placeholders of strings format numbers with.

#include "corelib/global/zglobal.h"

struct ZLocaleData;

namespace ZoStringFormat {

// The number record and options the %L escapes format with. Until the locale object
// exists this is the C locale unless a test chooses another record.
Z_CORE_EXPORT const ZLocaleData *defaultLocaleData(uint *numberOptions);
Z_CORE_EXPORT void setDefaultLocaleData(const ZLocaleData *data, uint numberOptions);

} // namespace ZoStringFormat

#endif
