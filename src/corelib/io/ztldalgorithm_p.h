#ifndef ZTLDALGORITHM_P_H
#define ZTLDALGORITHM_P_H

#include "corelib/global/zglobal.h"

class ZString;

// Public-suffix test over the rule table compiled into the library.
// The domain is compared as given: lower case, no leading or trailing dots.
Z_CORE_EXPORT bool zIsEffectiveTLD(const ZString &domain);
// Longest suffix of domain that is a public suffix, with a leading '.'; null if none.
Z_CORE_EXPORT ZString zTopLevelDomain(const ZString &domain);
// Whether the table holds exactly this rule text ("com", "*.kobe.jp", "!city.kobe.jp").
Z_CORE_EXPORT bool zo_suffixTableContains(const ZString &rule);

#endif // ZTLDALGORITHM_P_H
