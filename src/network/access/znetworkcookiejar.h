#ifndef ZNETWORKCOOKIEJAR_H
#define ZNETWORKCOOKIEJAR_H

#include "corelib/kernel/zobject.h"
#include "corelib/tools/zlist.h"
#include "network/access/znetworkcookie.h"
#include "network/kernel/znetworkglobal.h"

class ZUrl;
class ZNetworkCookieJarPrivate;

// The in-memory cookie store of an access manager. Every decision is virtual, and the jar
// calls its own operations through the object, so a subclass's rules take part throughout.
class Z_NETWORK_EXPORT ZNetworkCookieJar : public ZObject
{
    Z_OBJECT
    Z_DECLARE_PRIVATE(ZNetworkCookieJar)

public:
    explicit ZNetworkCookieJar(ZObject *parent = nullptr);
    ~ZNetworkCookieJar();

    // Ordered by path length, longest first; expired cookies are skipped, not removed.
    virtual ZList<ZNetworkCookie> cookiesForUrl(const ZUrl &url) const;
    // True when at least one cookie of the list was accepted and stored.
    virtual bool setCookiesFromUrl(const ZList<ZNetworkCookie> &cookieList, const ZUrl &url);

    // Replaces a cookie of the same name, domain and path; an expired cookie only deletes
    // and gives false.
    virtual bool insertCookie(const ZNetworkCookie &cookie);
    virtual bool updateCookie(const ZNetworkCookie &cookie);
    virtual bool deleteCookie(const ZNetworkCookie &cookie);

protected:
    ZList<ZNetworkCookie> allCookies() const;
    // Unchecked.
    void setAllCookies(const ZList<ZNetworkCookie> &cookieList);
    virtual bool validateCookie(const ZNetworkCookie &cookie, const ZUrl &url) const;

private:
    Z_DISABLE_COPY(ZNetworkCookieJar)
};

#endif // ZNETWORKCOOKIEJAR_H
