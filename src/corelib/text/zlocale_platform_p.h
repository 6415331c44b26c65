#ifndef ZLOCALE_PLATFORM_P_H
#define ZLOCALE_PLATFORM_P_H

// The platform's answers to the system-locale queries: its locale names and pictures in
// the framework's forms, and the process-wide object that asks the platform.

#include "corelib/global/zglobal.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zlocale.h"
#include "corelib/text/zstring.h"
#include "corelib/text/zsystemlocale_p.h"

// language_COUNTRY name of a platform locale name; null or empty means the user's default.
Z_CORE_EXPORT ZByteArray platformLocaleName(const char16_t *name);
// Name of a 16-bit platform language code, or null when the table has no row for it.
Z_CORE_EXPORT const char *languageCodeToName(int code);
Z_CORE_EXPORT ZString isoLanguageOf(const char16_t *name);
Z_CORE_EXPORT ZString isoCountryOf(const char16_t *name);
// A platform date or time picture in the framework's date-time format language.
Z_CORE_EXPORT ZString translateFormatPicture(const ZString &picture);
Z_CORE_EXPORT ZLocale zo_localeFromLCID(zuint32 lcid);

// The platform's answer to one query; ZSystemLocale::query completes a missing country
// from fallbackUiLocale().
Z_CORE_EXPORT ZVariant zo_platformLocaleQuery(ZSystemLocale::QueryType type, const ZVariant &in);

// The compiled-in locale data answers the platform's locale calls; idempotent.
Z_CORE_EXPORT void zo_registerPlatformLocaleData();

#endif // ZLOCALE_PLATFORM_P_H
