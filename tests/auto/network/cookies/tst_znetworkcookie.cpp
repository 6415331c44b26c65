#include "network/access/znetworkcookie.h"
#include "network/access/znetworkcookie_p.h"

#include "corelib/io/zdebug.h"
#include "corelib/io/zurl.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/time/zdatetime.h"

#include <gtest/gtest.h>

namespace {

ZString s(const char *text) { return ZString::fromUtf8(text); }

ZDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int sec = 0, int ms = 0)
{
    return ZDateTime(ZDate(y, mo, d), ZTime(h, mi, sec, ms), Zo::UTC);
}

std::string describe(const ZNetworkCookie &c)
{
    std::string text = std::string(c.toRawForm(ZNetworkCookie::Full).constData());
    if (c.name().isEmpty())
        text += "<no name>";
    return text + (c.isHttpOnly() ? " [httponly]" : "");
}

struct Expected
{
    const char *name;
    const char *value;
    const char *domain;
    const char *path;
    bool secure;
    bool httpOnly;
};

struct ParseCase
{
    const char *input;
    std::vector<Expected> cookies;
};

} // namespace

TEST(ZNetworkCookie, parsesSetCookieLines)
{
    const ParseCase cases[] = {
        { "a=b", { { "a", "b", "", "", false, false } } },
        { "a", {} },
        { "=b", {} },
        { "a=", { { "a", "", "", "", false, false } } },
        { "a=1\nb=2", { { "a", "1", "", "", false, false }, { "b", "2", "", "", false, false } } },
        { "a=1, b=2", { { "a", "1, b=2", "", "", false, false } } },
        { "a=\"x y\"", { { "a", "\"x y\"", "", "", false, false } } },
        { "a=b=c; x", { { "a", "b=c", "", "", false, false } } },
        { " a = b ; Path = /x ; SECURE ; HttpOnly ", { { "a", "b", "", "/x", true, true } } },
        { "a=b; Path=rel", { { "a", "b", "", "", false, false } } },
        { "a=b; path=/x; path=", { { "a", "b", "", "", false, false } } },
        { "a=b; path=/x", { { "a", "b", "", "/x", false, false } } },
        { "a=b; domain=", { { "a", "b", "", "", false, false } } },
        { "a=b; domain=.X.Org", { { "a", "b", ".x.org", "", false, false } } },
        { "a=b; domain=x.org", { { "a", "b", "x.org", "", false, false } } },
        { "a=b; domain=xn--bcher-kva.de", { { "a", "b", "b\xc3\xbc" "cher.de", "", false, false } } },
        // A domain without an ASCII form ends the line; the cookies before it stay.
        { "a=b; domain=..x", {} },
        { "z=1\na=b; domain=..x\nc=d", { { "z", "1", "", "", false, false }, { "c", "d", "", "", false, false } } },
        // Unknown attributes and bare words are skipped.
        { "a=b; comment=c; version=1; foo; secure", { { "a", "b", "", "", true, false } } },
        { "a=b;;;", { { "a", "b", "", "", false, false } } },
        { "", {} },
        { "\n\n", {} },
    };
    for (const ParseCase &c : cases) {
        SCOPED_TRACE(c.input);
        const ZList<ZNetworkCookie> got = ZNetworkCookie::parseCookies(c.input);
        ASSERT_EQ(got.size(), int(c.cookies.size()));
        for (int i = 0; i < got.size(); ++i) {
            const Expected &e = c.cookies[size_t(i)];
            EXPECT_EQ(got.at(i).name(), ZByteArray(e.name));
            EXPECT_EQ(got.at(i).value(), ZByteArray(e.value));
            EXPECT_EQ(got.at(i).domain(), s(e.domain));
            EXPECT_EQ(got.at(i).path(), s(e.path));
            EXPECT_EQ(got.at(i).isSecure(), e.secure);
            EXPECT_EQ(got.at(i).isHttpOnly(), e.httpOnly);
            EXPECT_TRUE(got.at(i).isSessionCookie());
        }
    }
}

TEST(ZNetworkCookie, expiryFromExpiresAndMaxAge)
{
    struct Case
    {
        const char *input;
        ZDateTime expected; // invalid: a session cookie
    };
    const Case cases[] = {
        { "a=b; expires=Wed, 09 Jun 2021 10:18:14 GMT", utc(2021, 6, 9, 10, 18, 14) },
        { "a=b; expires=Wednesday, 09-Jun-21 10:18:14 GMT", utc(2021, 6, 9, 10, 18, 14) },
        { "a=b; Expires=Wed, 09 Jun 2021 10:18:14 +0100", utc(2021, 6, 9, 9, 18, 14) },
        { "a=b; expires=Wed Jun  9 10:18:14 2021", utc(2021, 6, 9, 10, 18, 14) },
        { "a=b; expires=nonsense", ZDateTime() },
        { "a=b; max-age=x", ZDateTime() },
        { "a=b; Max-Age=0", utc(1970, 1, 1) },
        { "a=b; max-age=-100", utc(1970, 1, 1) },
        // The later attribute wins.
        { "a=b; max-age=0; expires=Wed, 09 Jun 2021 10:18:14 GMT", utc(2021, 6, 9, 10, 18, 14) },
        { "a=b; expires=Wed, 09 Jun 2021 10:18:14 GMT; max-age=0", utc(1970, 1, 1) },
        // A CR ends the date, and the rest of the line still holds attributes.
        { "a=b; expires=Wed, 09 Jun 2021 10:18:14 GMT\r; path=/p", utc(2021, 6, 9, 10, 18, 14) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        const ZList<ZNetworkCookie> got = ZNetworkCookie::parseCookies(c.input);
        ASSERT_EQ(got.size(), 1);
        EXPECT_EQ(got.first().isSessionCookie(), !c.expected.isValid());
        if (c.expected.isValid()) {
            EXPECT_EQ(got.first().expirationDate().toMSecsSinceEpoch(), c.expected.toMSecsSinceEpoch());
        }
    }

    const ZList<ZNetworkCookie> cr = ZNetworkCookie::parseCookies("a=b; expires=Wed, 09 Jun 2021 10:18:14 GMT\r; path=/p");
    ASSERT_EQ(cr.size(), 1);
    EXPECT_EQ(cr.first().path(), s("/p"));

    const zint64 before = ZDateTime::currentMSecsSinceEpoch() / 1000;
    const ZList<ZNetworkCookie> aged = ZNetworkCookie::parseCookies("a=b; max-age=3600");
    const zint64 after = ZDateTime::currentMSecsSinceEpoch() / 1000;
    ASSERT_EQ(aged.size(), 1);
    const zint64 expiry = aged.first().expirationDate().toMSecsSinceEpoch() / 1000;
    EXPECT_GE(expiry, before + 3600);
    EXPECT_LE(expiry, after + 3600);
}

TEST(ZNetworkCookie, readsDatesInManySpellings)
{
    struct Case
    {
        const char *text;
        ZDateTime expected; // invalid: no date
    };
    const Case cases[] = {
        { "wed, 09 jun 2021 10:18:14 gmt", utc(2021, 6, 9, 10, 18, 14) },
        { "wednesday, 09-jun-21 10:18:14 gmt", utc(2021, 6, 9, 10, 18, 14) },
        { "sun nov  6 08:49:37 1994", utc(1994, 11, 6, 8, 49, 37) },
        { "wed, 09 jun 2021 10:18:14 +0100", utc(2021, 6, 9, 9, 18, 14) },
        { "wed, 09 jun 2021 10:18:14 -0530", utc(2021, 6, 9, 15, 48, 14) },
        { "09 jun 2021 10:00:00 pst", utc(2021, 6, 9, 18) },
        // A zone name at the very start counts as positive.
        { "pst 2021 jun 09 10:00", utc(2021, 6, 9, 18) },
        { "jun 09 2021 10:00 -pst", utc(2021, 6, 9, 2) },
        { "jan 1 2021 00:00 gmt+2", utc(2020, 12, 31, 22) },
        { "jan 1 2021 00:00 -5", utc(2021, 1, 1, 5) },
        { "jan 1 2021 00:00 +123", utc(2021, 1, 1) },
        { "1 jan 2021 1:05:07.5 pm", utc(2021, 1, 1, 13, 5, 7, 5) },
        { "1 jan 2021 12:30 pm", utc(2021, 1, 1, 12, 30) },
        // An impossible time is no time: midnight.
        { "1 jan 2021 25:00:00", utc(2021, 1, 1) },
        { "jan 1 70", utc(1970, 1, 1) },
        { "jan 1 69", utc(2069, 1, 1) },
        { "jan 1 99 10:00", utc(1999, 1, 1, 10) },
        // Numbers that may be month or day: month first.
        { "09/06/2021", utc(2021, 9, 6) },
        { "31/12/2021", utc(2021, 12, 31) },
        { "2021-06-09", utc(2021, 6, 9) },
        // A fourth loose number is dropped.
        { "1 2 3 4 2021", utc(2021, 1, 2) },
        // Day and year swap when the date is impossible the other way round.
        { "31 feb 05", utc(2031, 2, 5) },
        { "feb 30 2021", ZDateTime() },
        { "10:00 am", ZDateTime() },
        { "jun 2021", ZDateTime() },
        { "", ZDateTime() },
        { "gmt", ZDateTime() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const ZDateTime got = zParseCookieDate(c.text);
        ASSERT_EQ(got.isValid(), c.expected.isValid()) << got.toString(Zo::ISODate).toUtf8().constData();
        if (c.expected.isValid()) {
            EXPECT_EQ(got.toMSecsSinceEpoch(), c.expected.toMSecsSinceEpoch())
                << got.toUTC().toString(s("yyyy-MM-dd hh:mm:ss.zzz")).toUtf8().constData();
        }
    }
}

TEST(ZNetworkCookie, writesBothRawForms)
{
    ZNetworkCookie full("SID", "31d4\"x\"");
    full.setSecure(true);
    full.setHttpOnly(true);
    full.setExpirationDate(ZDateTime(ZDate(2021, 6, 9), ZTime(12, 18, 14), Zo::OffsetFromUTC, 7200));
    full.setDomain(s(".b\xc3\xbc" "cher.de"));
    full.setPath(s("/caf\xc3\xa9"));
    EXPECT_EQ(full.toRawForm(ZNetworkCookie::NameAndValue), ZByteArray("SID=31d4\"x\""));
    EXPECT_EQ(full.toRawForm(),
              ZByteArray("SID=31d4\"x\"; secure; HttpOnly; expires=Wed, 09-Jun-2021 10:18:14 GMT; "
                         "domain=.xn--bcher-kva.de; path=/caf\xc3\xa9"));

    struct Case
    {
        const char *domain;
        const char *raw;
    };
    const Case domains[] = {
        { "x.org", "a=b; domain=x.org" },
        { ".x.org", "a=b; domain=.x.org" },
        { "::1", "a=b; domain=[::1]" },
        { "10.0.0.1", "a=b; domain=10.0.0.1" },
        { "", "a=b" },
    };
    for (const Case &c : domains) {
        ZNetworkCookie cookie("a", "b");
        cookie.setDomain(s(c.domain));
        EXPECT_EQ(cookie.toRawForm(), ZByteArray(c.raw)) << c.domain;
    }

    ZNetworkCookie nameless(ZByteArray(), "v");
    nameless.setSecure(true);
    EXPECT_TRUE(nameless.toRawForm().isEmpty());
    EXPECT_TRUE(nameless.toRawForm(ZNetworkCookie::NameAndValue).isEmpty());
}

TEST(ZNetworkCookie, fullRawFormParsesBackToTheSameCookie)
{
    std::vector<ZNetworkCookie> cookies;
    ZNetworkCookie plain("a", "b");
    cookies.push_back(plain);

    ZNetworkCookie every("session", "\"quoted, with comma\"");
    every.setSecure(true);
    every.setHttpOnly(true);
    every.setExpirationDate(utc(2049, 12, 31, 23, 59, 59));
    every.setDomain(s(".b\xc3\xbc" "cher.de"));
    every.setPath(s("/a/b/"));
    cookies.push_back(every);

    ZNetworkCookie hostOnly("id", "");
    hostOnly.setDomain(s("h.x.org"));
    hostOnly.setPath(s("/"));
    hostOnly.setExpirationDate(utc(1999, 1, 2, 3, 4, 5));
    cookies.push_back(hostOnly);

    ZNetworkCookie address("n", "v=w");
    address.setDomain(s("127.0.0.1"));
    address.setExpirationDate(utc(1970, 1, 1));
    cookies.push_back(address);

    for (const ZNetworkCookie &cookie : cookies) {
        SCOPED_TRACE(describe(cookie));
        const ZList<ZNetworkCookie> back = ZNetworkCookie::parseCookies(cookie.toRawForm(ZNetworkCookie::Full));
        ASSERT_EQ(back.size(), 1);
        EXPECT_EQ(back.first(), cookie) << describe(back.first());
        EXPECT_EQ(back.first().isHttpOnly(), cookie.isHttpOnly());

        const ZList<ZNetworkCookie> pair = ZNetworkCookie::parseCookies(cookie.toRawForm(ZNetworkCookie::NameAndValue));
        ASSERT_EQ(pair.size(), 1);
        EXPECT_EQ(pair.first().name(), cookie.name());
        EXPECT_EQ(pair.first().value(), cookie.value());
    }
}

TEST(ZNetworkCookie, normalizeFillsDefaultsFromTheUrl)
{
    struct Case
    {
        const char *url;
        const char *domain;
        const char *path;
        const char *expectedDomain;
        const char *expectedPath;
    };
    const Case cases[] = {
        { "http://h.x.org/a/b/c", "", "", "h.x.org", "/a/b/" },
        { "http://h.x.org/a/b/", "", "", "h.x.org", "/a/b/" },
        { "http://h.x.org/a", "", "", "h.x.org", "/" },
        { "http://h.x.org", "", "", "h.x.org", "/" },
        { "http://h.x.org/%7Ea/%2Fb", "", "", "h.x.org", "/~a//" },
        { "http://h.x.org/a/b", "x.org", "/p", ".x.org", "/p" },
        { "http://h.x.org/", ".x.org", "", ".x.org", "/" },
        { "http://10.0.0.1/", "10.0.0.1", "", "10.0.0.1", "/" },
        { "http://[::1]/", "::1", "", "::1", "/" },
        { "http://[::1]/", "", "", "::1", "/" },
        { "http://xn--bcher-kva.de/", "", "", "b\xc3\xbc" "cher.de", "/" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        ZNetworkCookie cookie("a", "b");
        cookie.setDomain(s(c.domain));
        cookie.setPath(s(c.path));
        cookie.normalize(ZUrl(s(c.url)));
        EXPECT_EQ(cookie.domain(), s(c.expectedDomain));
        EXPECT_EQ(cookie.path(), s(c.expectedPath));
    }
}

TEST(ZNetworkCookie, equalityAndIdentity)
{
    ZNetworkCookie a("n", "v");
    a.setDomain(s(".x.org"));
    a.setPath(s("/"));
    a.setExpirationDate(utc(2030, 1, 1, 12));

    ZNetworkCookie b("n", "v");
    b.setDomain(s(".x.org"));
    b.setPath(s("/"));
    // The same instant written with another offset.
    b.setExpirationDate(ZDateTime(ZDate(2030, 1, 1), ZTime(14, 0), Zo::OffsetFromUTC, 7200));
    b.setHttpOnly(true);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);

    struct Change
    {
        const char *what;
        void (*apply)(ZNetworkCookie &);
        bool sameIdentifier;
    };
    const Change changes[] = {
        { "value", [](ZNetworkCookie &c) { c.setValue("w"); }, true },
        { "secure", [](ZNetworkCookie &c) { c.setSecure(true); }, true },
        { "expiry", [](ZNetworkCookie &c) { c.setExpirationDate(ZDateTime()); }, true },
        { "name", [](ZNetworkCookie &c) { c.setName("m"); }, false },
        { "domain", [](ZNetworkCookie &c) { c.setDomain(s("x.org")); }, false },
        { "path", [](ZNetworkCookie &c) { c.setPath(s("/a")); }, false },
    };
    for (const Change &change : changes) {
        SCOPED_TRACE(change.what);
        ZNetworkCookie c = a;
        change.apply(c);
        EXPECT_TRUE(c != a);
        EXPECT_EQ(c.hasSameIdentifier(a), change.sameIdentifier);
        // Copies share until written: the original kept its fields.
        EXPECT_EQ(a.value(), ZByteArray("v"));
        EXPECT_EQ(a.name(), ZByteArray("n"));
        EXPECT_FALSE(a.isSecure());
        EXPECT_FALSE(a.isSessionCookie());
        EXPECT_EQ(a.path(), s("/"));
    }
}

TEST(ZNetworkCookie, travelsInVariantsAndDebugOutput)
{
    ZList<ZNetworkCookie> list = ZNetworkCookie::parseCookies("a=1\nb=2; secure");
    const ZVariant variant = ZVariant::fromValue(list);
    EXPECT_EQ(variant.userType(), zTypeIdOf<ZList<ZNetworkCookie>>());
    const ZList<ZNetworkCookie> back = variant.value<ZList<ZNetworkCookie>>();
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back.at(1), list.at(1));

    ZString text;
    ZDebug(&text) << list.at(1) << 5;
    EXPECT_EQ(text, s("ZNetworkCookie(\"b=2; secure\") 5 "));
}
