#include "network/access/znetworkrequest_cookies_p.h"

// TODO(cookies): replaced by the conversions through ZNetworkCookie once it is built.
ZVariant zParseCookieHeader(const ZByteArray &)
{
    return ZVariant();
}

ZVariant zParseSetCookieHeader(const ZByteArray &)
{
    return ZVariant();
}

ZByteArray zCookieHeaderValue(const ZVariant &, bool)
{
    return ZByteArray();
}
