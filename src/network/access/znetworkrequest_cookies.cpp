#include "network/access/znetworkrequest_cookies_p.h"

#include "network/access/znetworkcookie.h"
// Complete for the cookie handle's inline move operations.
#include "network/access/znetworkcookie_p.h"

// Every piece between semicolons must be exactly one cookie, or the header cooks to nothing.
ZVariant zParseCookieHeader(const ZByteArray &value)
{
    ZList<ZNetworkCookie> result;
    const ZList<ZByteArray> pieces = value.split(';');
    for (const ZByteArray &piece : pieces) {
        const ZList<ZNetworkCookie> parsed = ZNetworkCookie::parseCookies(piece.trimmed());
        if (parsed.size() != 1)
            return ZVariant();
        result += parsed;
    }
    return ZVariant::fromValue(result);
}

ZVariant zParseSetCookieHeader(const ZByteArray &value)
{
    return ZVariant::fromValue(ZNetworkCookie::parseCookies(value));
}

ZByteArray zCookieHeaderValue(const ZVariant &value, bool setCookie)
{
    ZList<ZNetworkCookie> cookies = value.value<ZList<ZNetworkCookie>>();
    if (cookies.isEmpty() && value.userType() == zTypeIdOf<ZNetworkCookie>())
        cookies << value.value<ZNetworkCookie>();

    const ZNetworkCookie::RawForm form = setCookie ? ZNetworkCookie::Full : ZNetworkCookie::NameAndValue;
    const char *separator = setCookie ? ", " : "; ";
    ZByteArray result;
    for (int i = 0; i < cookies.size(); ++i) {
        if (i)
            result.append(separator);
        result.append(cookies.at(i).toRawForm(form));
    }
    return result;
}
