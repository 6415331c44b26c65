// The locale objects behind the platform's names, and ZSystemLocale's platform answers;
// compiled in place of the answers of a platform without locale services.

#include "corelib/text/zlocale_platform_p.h"

#include "platform/systemlocale.h"

ZVariant ZSystemLocale::query(QueryType type, ZVariant in) const
{
    ZVariant answer = zo_platformLocaleQuery(type, in);
    // A name without a country takes the fallback's, through the virtual interface so
    // that a subclass's fallback counts.
    if (type == QueryCountry && answer.toInt() == ZLocale::AnyCountry)
        return int(fallbackUiLocale().country());
    return answer;
}

ZLocale ZSystemLocale::fallbackUiLocale() const
{
    return ZLocale(ZString::fromLatin1(platformLocaleName(nullptr)));
}

ZLocale zo_localeFromLCID(zuint32 lcid)
{
    zo_registerPlatformLocaleData();
    char16_t name[zp::LocaleNameMaxLength];
    // A code the platform cannot name gives an empty name, which stands for the user's
    // default below; name the C locale instead.
    if (zp::lcidToLocaleName(lcid, name, zp::LocaleNameMaxLength, 0) <= 0 || !name[0])
        return ZLocale::c();
    return ZLocale(ZString::fromLatin1(platformLocaleName(name)));
}
