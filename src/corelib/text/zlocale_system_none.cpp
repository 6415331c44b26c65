// The answers of a platform without locale services: none, and the C locale to start
// from. A build with a platform locale service compiles its answers instead of this file.

#include "corelib/text/zsystemlocale_p.h"

ZVariant ZSystemLocale::query(QueryType type, ZVariant in) const
{
    Z_UNUSED(type);
    Z_UNUSED(in);
    return ZVariant();
}

ZLocale ZSystemLocale::fallbackUiLocale() const
{
    return ZLocale::c();
}
