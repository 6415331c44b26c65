#include "network/access/znetworkcookiejar.h"

#include "corelib/io/zurl.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/time/zdatetime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

ZString s(const char *text) { return ZString::fromUtf8(text); }
ZUrl url(const char *text) { return ZUrl(s(text)); }

class Jar : public ZNetworkCookieJar
{
public:
    using ZNetworkCookieJar::allCookies;
    using ZNetworkCookieJar::setAllCookies;
    using ZNetworkCookieJar::validateCookie;

    // Set by a test to refuse names through the jar's own virtual call.
    ZByteArray refusedName;
    int validations = 0;

protected:
    bool validateCookie(const ZNetworkCookie &cookie, const ZUrl &u) const override
    {
        ++const_cast<Jar *>(this)->validations;
        if (!refusedName.isEmpty() && cookie.name() == refusedName)
            return false;
        return ZNetworkCookieJar::validateCookie(cookie, u);
    }
};

ZNetworkCookie cookie(const char *name, const char *domain, const char *path)
{
    ZNetworkCookie c(name, "v");
    c.setDomain(s(domain));
    c.setPath(s(path));
    return c;
}

std::string names(const ZList<ZNetworkCookie> &list)
{
    std::string text;
    for (const ZNetworkCookie &c : list) {
        if (!text.empty())
            text += ' ';
        text += std::string(c.name().constData());
    }
    return text;
}

} // namespace

TEST(ZNetworkCookieJar, acceptsOnlyDomainsTheHostMaySet)
{
    struct Case
    {
        const char *setter;
        const char *header;
        bool stored;
        const char *storedDomain;
    };
    const Case cases[] = {
        { "http://h.x.org/", "a=b; domain=.x.org", true, ".x.org" },
        { "http://h.x.org/", "a=b; domain=x.org", true, ".x.org" },
        { "http://h.x.org/", "a=b; domain=h.x.org", true, ".h.x.org" },
        { "http://h.x.org/", "a=b", true, "h.x.org" },
        { "http://h.x.org/", "a=b; domain=.y.org", false, "" },
        { "http://h.x.org/", "a=b; domain=otherx.org", false, "" },
        { "http://h.x.org/", "a=b; domain=a.h.x.org", false, "" },
        { "http://h.x.org/", "a=b; domain=.org", false, "" },
        { "http://h.x.co.uk/", "a=b; domain=.co.uk", false, "" },
        { "http://h.x.co.uk/", "a=b; domain=x.co.uk", true, ".x.co.uk" },
        { "http://10.0.0.1/", "a=b; domain=10.0.0.1", true, "10.0.0.1" },
        { "http://10.0.0.1/", "a=b; domain=10.0.0.2", false, "" },
        // Hosts that are public suffixes themselves may keep cookies for themselves.
        { "http://localhost/", "a=b", true, "localhost" },
        { "http://localhost:8080/", "a=b; path=/", true, "localhost" },
        { "http://intranet/", "a=b", true, "intranet" },
        { "http://co.uk/", "a=b", true, "co.uk" },
        // A named domain still passes the public-suffix test.
        { "http://localhost/", "a=b; domain=localhost", false, "" },
        { "http://co.uk/", "a=b; domain=co.uk", false, "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.setter) + " " + c.header);
        Jar jar;
        EXPECT_EQ(jar.setCookiesFromUrl(ZNetworkCookie::parseCookies(c.header), url(c.setter)), c.stored);
        const ZList<ZNetworkCookie> all = jar.allCookies();
        ASSERT_EQ(all.size(), c.stored ? 1 : 0);
        if (c.stored) {
            EXPECT_EQ(all.first().domain(), s(c.storedDomain));
            EXPECT_EQ(jar.cookiesForUrl(url(c.setter)).size(), 1) << "not sent back to its own host";
        }
    }
}

TEST(ZNetworkCookieJar, sendsCookiesByDomainPathAndScheme)
{
    Jar jar;
    ZNetworkCookie secure = cookie("secure", ".x.org", "/");
    secure.setSecure(true);
    jar.setAllCookies({ cookie("wide", ".x.org", "/"), cookie("host", "h.x.org", "/"),
                        cookie("a", ".x.org", "/a"), cookie("aslash", ".x.org", "/a/"), secure });

    struct Case
    {
        const char *url;
        const char *expected;
    };
    const Case cases[] = {
        { "http://x.org/", "wide" },
        { "http://h.x.org/", "wide host" },
        { "http://a.h.x.org/", "wide" },
        { "http://otherx.org/", "" },
        { "http://h.x.org/a", "a wide host" },
        { "http://h.x.org/a/", "aslash a wide host" },
        { "http://h.x.org/a/b", "aslash a wide host" },
        { "http://h.x.org/ab", "wide host" },
        { "https://x.org/", "wide secure" },
        { "HTTPS://x.org/", "wide secure" },
        // An empty path asks for the root.
        { "http://h.x.org", "wide host" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(names(jar.cookiesForUrl(url(c.url))), std::string(c.expected));
    }
}

TEST(ZNetworkCookieJar, ordersByPathLengthThenStorage)
{
    Jar jar;
    jar.setAllCookies({ cookie("root", "h.x.org", "/"), cookie("ab", "h.x.org", "/a/b"),
                        cookie("a", "h.x.org", "/a"), cookie("root2", "h.x.org", "/"),
                        cookie("ab2", "h.x.org", "/a/b") });
    EXPECT_EQ(names(jar.cookiesForUrl(url("http://h.x.org/a/b/c"))), "ab ab2 a root root2");
}

TEST(ZNetworkCookieJar, replacesDeletesAndExpires)
{
    Jar jar;
    const ZUrl setter = url("http://h.x.org/");
    EXPECT_TRUE(jar.setCookiesFromUrl(ZNetworkCookie::parseCookies("a=1\nb=2\nc=3"), setter));
    EXPECT_EQ(names(jar.allCookies()), "a b c");

    // The same identity replaces, and the new one moves to the end.
    EXPECT_TRUE(jar.setCookiesFromUrl(ZNetworkCookie::parseCookies("a=new"), setter));
    EXPECT_EQ(names(jar.allCookies()), "b c a");
    EXPECT_EQ(jar.allCookies().last().value(), ZByteArray("new"));
    // Another path is another cookie.
    EXPECT_TRUE(jar.setCookiesFromUrl(ZNetworkCookie::parseCookies("a=other; path=/p"), setter));
    EXPECT_EQ(names(jar.allCookies()), "b c a a");

    // An expired cookie deletes its namesake and stores nothing.
    EXPECT_FALSE(jar.setCookiesFromUrl(
        ZNetworkCookie::parseCookies("b=gone; expires=Sun, 06 Nov 1994 08:49:37 GMT"), setter));
    EXPECT_EQ(names(jar.allCookies()), "c a a");
    EXPECT_FALSE(jar.setCookiesFromUrl(ZNetworkCookie::parseCookies("c=gone; max-age=0"), setter));
    EXPECT_EQ(names(jar.allCookies()), "a a");
    EXPECT_FALSE(jar.setCookiesFromUrl(ZNetworkCookie::parseCookies("never=set; max-age=0"), setter));

    // updateCookie only replaces what is there.
    const ZNetworkCookie stored = jar.allCookies().first();
    ZNetworkCookie absent = stored;
    absent.setName("zz");
    EXPECT_FALSE(jar.updateCookie(absent));
    EXPECT_EQ(names(jar.allCookies()), "a a");
    ZNetworkCookie changed = stored;
    changed.setValue("changed");
    EXPECT_TRUE(jar.updateCookie(changed));
    EXPECT_EQ(jar.allCookies().last().value(), ZByteArray("changed"));

    // deleteCookie removes by identity, one at a time.
    EXPECT_TRUE(jar.deleteCookie(changed));
    EXPECT_FALSE(jar.deleteCookie(changed));
    EXPECT_EQ(jar.allCookies().size(), 1);
}

TEST(ZNetworkCookieJar, expiredCookiesStayButAreNotSent)
{
    Jar jar;
    ZNetworkCookie old = cookie("old", "h.x.org", "/");
    old.setExpirationDate(ZDateTime::currentDateTime().addSecs(-60));
    ZNetworkCookie fresh = cookie("fresh", "h.x.org", "/");
    fresh.setExpirationDate(ZDateTime::currentDateTime().addSecs(3600));
    jar.setAllCookies({ old, fresh });

    EXPECT_EQ(names(jar.cookiesForUrl(url("http://h.x.org/"))), "fresh");
    EXPECT_EQ(jar.allCookies().size(), 2);
    // Inserting an expired cookie directly is a deletion too.
    EXPECT_FALSE(jar.insertCookie(old));
    EXPECT_EQ(names(jar.allCookies()), "fresh");
}

TEST(ZNetworkCookieJar, subclassDecisionsTakePart)
{
    Jar jar;
    jar.refusedName = "b";
    EXPECT_TRUE(jar.setCookiesFromUrl(ZNetworkCookie::parseCookies("a=1\nb=2\nc=3"), url("http://h.x.org/")));
    EXPECT_EQ(jar.validations, 3);
    EXPECT_EQ(names(jar.allCookies()), "a c");

    jar.refusedName = "a";
    EXPECT_FALSE(jar.setCookiesFromUrl(ZNetworkCookie::parseCookies("a=1"), url("http://h.x.org/")));
}

TEST(ZNetworkCookieJar, metaObjectAddsNothingToZObject)
{
    ZNetworkCookieJar jar;
    const ZMetaObject *meta = jar.metaObject();
    EXPECT_STREQ(meta->className(), "ZNetworkCookieJar");
    EXPECT_EQ(meta->superClass(), &ZObject::staticMetaObject);
    EXPECT_EQ(meta->methodCount(), ZObject::staticMetaObject.methodCount());
    EXPECT_EQ(jar.zo_metacast("ZNetworkCookieJar"), static_cast<void *>(&jar));
}
