#include "network/access/znetworkcookiejar.h"
#include "network/access/znetworkcookiejar_p.h"

#include "corelib/io/ztldalgorithm_p.h"
#include "corelib/io/zurl.h"
#include "corelib/time/zdatetime.h"

namespace {

// Hosts and normalised domains are lower case already, so both tests are exact.
bool isParentDomain(const ZString &domain, const ZString &reference)
{
    if (!reference.startsWith(ZLatin1Char('.')))
        return domain == reference;
    return domain.endsWith(reference) || domain == reference.mid(1);
}

bool isParentPath(const ZString &path, const ZString &reference)
{
    if (!path.startsWith(reference))
        return false;
    return path.size() == reference.size() || reference.endsWith(ZLatin1Char('/'))
        || path.at(reference.size()) == ZLatin1Char('/');
}

} // namespace

ZNetworkCookieJar::ZNetworkCookieJar(ZObject *parent) : ZObject(*new ZNetworkCookieJarPrivate, parent)
{
}

ZNetworkCookieJar::~ZNetworkCookieJar() = default;

ZList<ZNetworkCookie> ZNetworkCookieJar::allCookies() const
{
    return d_func()->allCookies;
}

void ZNetworkCookieJar::setAllCookies(const ZList<ZNetworkCookie> &cookieList)
{
    d_func()->allCookies = cookieList;
}

bool ZNetworkCookieJar::setCookiesFromUrl(const ZList<ZNetworkCookie> &cookieList, const ZUrl &url)
{
    bool added = false;
    for (const ZNetworkCookie &received : cookieList) {
        ZNetworkCookie cookie = received;
        cookie.normalize(url);
        if (validateCookie(cookie, url) && insertCookie(cookie))
            added = true;
    }
    return added;
}

ZList<ZNetworkCookie> ZNetworkCookieJar::cookiesForUrl(const ZUrl &url) const
{
    Z_D(const ZNetworkCookieJar);
    const ZDateTime now = ZDateTime::currentDateTime();
    const bool isEncrypted = url.scheme().toLower() == ZLatin1String("https");
    const ZString host = url.host(ZUrl::FullyDecoded);
    ZString path = url.path(ZUrl::FullyDecoded);
    // An empty path asks for the root, so cookies of "/" apply to it.
    if (path.isEmpty())
        path = ZString(ZLatin1Char('/'));

    ZList<ZNetworkCookie> result;
    for (const ZNetworkCookie &cookie : d->allCookies) {
        if (!isParentDomain(host, cookie.domain()))
            continue;
        if (!isParentPath(path, cookie.path()))
            continue;
        if (!cookie.isSessionCookie() && cookie.expirationDate() < now)
            continue;
        if (cookie.isSecure() && !isEncrypted)
            continue;

        // Longest path first; equal lengths keep their storage order.
        int insertAt = 0;
        while (insertAt < result.size() && result.at(insertAt).path().size() >= cookie.path().size())
            ++insertAt;
        result.insert(insertAt, cookie);
    }
    return result;
}

bool ZNetworkCookieJar::insertCookie(const ZNetworkCookie &cookie)
{
    Z_D(ZNetworkCookieJar);
    const bool isDeletion = !cookie.isSessionCookie()
        && cookie.expirationDate() < ZDateTime::currentDateTime();
    deleteCookie(cookie);
    if (isDeletion)
        return false;
    d->allCookies.append(cookie);
    return true;
}

bool ZNetworkCookieJar::updateCookie(const ZNetworkCookie &cookie)
{
    if (deleteCookie(cookie))
        return insertCookie(cookie);
    return false;
}

bool ZNetworkCookieJar::deleteCookie(const ZNetworkCookie &cookie)
{
    Z_D(ZNetworkCookieJar);
    for (int i = 0; i < d->allCookies.size(); ++i) {
        if (d->allCookies.at(i).hasSameIdentifier(cookie)) {
            d->allCookies.removeAt(i);
            return true;
        }
    }
    return false;
}

bool ZNetworkCookieJar::validateCookie(const ZNetworkCookie &cookie, const ZUrl &url) const
{
    const ZString domain = cookie.domain();
    const ZString host = url.host(ZUrl::FullyDecoded);
    if (!isParentDomain(domain, host) && !isParentDomain(host, domain))
        return false;

    // Only a domain the server named reaches other hosts; a cookie for the host alone is
    // fine even where the host is a public suffix (localhost, intranet names).
    if (domain.startsWith(ZLatin1Char('.')) && zIsEffectiveTLD(domain.mid(1)))
        return false;
    return true;
}
