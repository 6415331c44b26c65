#ifndef ZNETWORKREQUEST_COOKIES_P_H
#define ZNETWORKREQUEST_COOKIES_P_H

// The cookie conversions of the Cookie and Set-Cookie headers, kept apart so that the
// header record does not pull in the cookie class.

#include "corelib/kernel/zvariant.h"

ZVariant zParseCookieHeader(const ZByteArray &value);
ZVariant zParseSetCookieHeader(const ZByteArray &value);
// The cookies' raw forms joined; empty when the value holds no cookie.
ZByteArray zCookieHeaderValue(const ZVariant &value, bool setCookie);

#endif // ZNETWORKREQUEST_COOKIES_P_H
