#ifndef ZNETWORKCOOKIE_H
#define ZNETWORKCOOKIE_H

#include "corelib/kernel/zmetatype.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"
#include "corelib/tools/zlist.h"
#include "corelib/tools/zshareddata.h"
#include "network/kernel/znetworkglobal.h"

class ZDateTime;
class ZDebug;
class ZUrl;
class ZNetworkCookiePrivate;

// One HTTP cookie. Copies share their data until one of them is changed.
class Z_NETWORK_EXPORT ZNetworkCookie
{
public:
    enum RawForm { NameAndValue = 0, Full = 1 };

    explicit ZNetworkCookie(const ZByteArray &name = ZByteArray(), const ZByteArray &value = ZByteArray());
    ZNetworkCookie(const ZNetworkCookie &other);
    ZNetworkCookie &operator=(const ZNetworkCookie &other);
    ZNetworkCookie(ZNetworkCookie &&other) noexcept;
    ZNetworkCookie &operator=(ZNetworkCookie &&other) noexcept
    {
        swap(other);
        return *this;
    }
    ~ZNetworkCookie();

    void swap(ZNetworkCookie &other) noexcept { d.swap(other.d); }

    // HttpOnly takes no part; expiration dates compare in UTC.
    bool operator==(const ZNetworkCookie &other) const;
    bool operator!=(const ZNetworkCookie &other) const { return !(*this == other); }

    // Name, domain and path: the identity a jar stores cookies by.
    bool hasSameIdentifier(const ZNetworkCookie &other) const;

    bool isSecure() const;
    void setSecure(bool enable);
    bool isHttpOnly() const;
    void setHttpOnly(bool enable);

    // No valid expiration date.
    bool isSessionCookie() const;
    ZDateTime expirationDate() const;
    void setExpirationDate(const ZDateTime &date);

    // A leading "." means the domain and all its subdomains.
    ZString domain() const;
    void setDomain(const ZString &domain);
    ZString path() const;
    void setPath(const ZString &path);
    ZByteArray name() const;
    void setName(const ZByteArray &cookieName);
    ZByteArray value() const;
    void setValue(const ZByteArray &value);

    // Empty for a cookie without a name. Values are written as stored, unquoted.
    ZByteArray toRawForm(RawForm form = Full) const;

    // One Set-Cookie value a line. A line stops at its first field without a name, and
    // a domain that has no ASCII-compatible form drops that cookie and the rest of its line.
    static ZList<ZNetworkCookie> parseCookies(const ZByteArray &cookieString);

    // Fills in the default path and host from the URL that set the cookie; an explicit
    // domain name gets a leading ".".
    void normalize(const ZUrl &url);

private:
    ZExplicitlySharedDataPointer<ZNetworkCookiePrivate> d;
};

Z_NETWORK_EXPORT ZDebug operator<<(ZDebug debug, const ZNetworkCookie &cookie);

Z_DECLARE_METATYPE(ZNetworkCookie)
Z_DECLARE_METATYPE(ZList<ZNetworkCookie>)

#endif // ZNETWORKCOOKIE_H
