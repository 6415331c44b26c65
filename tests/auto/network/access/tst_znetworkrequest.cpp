#include "network/access/znetworkrequest.h"
#include "network/access/znetworkrequest_p.h"
#include "network/access/znetworkcookie.h"

#include "corelib/kernel/zobject.h"
#include "corelib/time/zdatetime.h"
#include "corelib/tools/zsize.h"
#include "shared/messagecapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::string str(const ZByteArray &b) { return std::string(b.constData(), size_t(b.size())); }

using H = ZNetworkHeadersPrivate;

ZDateTime utc(int y, int mo, int d, int h, int mi, int s)
{
    return ZDateTime(ZDate(y, mo, d), ZTime(h, mi, s), Zo::UTC);
}

} // namespace

// Every known header set cooked writes its wire name and bytes, and keeps the value given.
TEST(ZNetworkRequest, CookedHeaderWritesWireNameAndBytes)
{
    struct Case {
        ZNetworkRequest::KnownHeaders header;
        ZVariant value;
        const char *name;
        const char *raw;
    };
    const Case cases[] = {
        {ZNetworkRequest::ContentTypeHeader, ZString("text/html; charset=utf-8"), "Content-Type", "text/html; charset=utf-8"},
        {ZNetworkRequest::ContentLengthHeader, ZVariant(zint64(1234567890123)), "Content-Length", "1234567890123"},
        {ZNetworkRequest::LocationHeader, ZUrl(ZString("http://h.example/a b?x=ä")), "Location", "http://h.example/a%20b?x=%C3%A4"},
        {ZNetworkRequest::LocationHeader, ZString("/relative"), "Location", "/relative"},
        {ZNetworkRequest::LastModifiedHeader, utc(1994, 11, 6, 8, 49, 37), "Last-Modified", "Sun, 06 Nov 1994 08:49:37 GMT"},
        {ZNetworkRequest::LastModifiedHeader, ZDate(2001, 2, 3), "Last-Modified", "Sat, 03 Feb 2001 00:00:00 GMT"},
        {ZNetworkRequest::ContentDispositionHeader, ZByteArray("attachment; filename=\"a.txt\""), "Content-Disposition", "attachment; filename=\"a.txt\""},
        {ZNetworkRequest::UserAgentHeader, ZString("Zo/5"), "User-Agent", "Zo/5"},
        {ZNetworkRequest::ServerHeader, ZString("lighttpd"), "Server", "lighttpd"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ZNetworkRequest r;
        r.setHeader(c.header, c.value);
        ASSERT_EQ(r.rawHeaderList().size(), 1);
        EXPECT_EQ(str(r.rawHeaderList().at(0)), c.name);
        EXPECT_EQ(str(r.rawHeader(c.name)), c.raw);
        EXPECT_EQ(r.header(c.header), c.value);
    }
}

// A local date-time is written with its own fields, not converted to UTC.
TEST(ZNetworkRequest, LastModifiedFromLocalTimeKeepsLocalFields)
{
    ZNetworkRequest r;
    r.setHeader(ZNetworkRequest::LastModifiedHeader, ZDateTime(ZDate(2020, 1, 31), ZTime(23, 5, 9), Zo::LocalTime));
    EXPECT_EQ(str(r.rawHeader("last-modified")), "Fri, 31 Jan 2020 23:05:09 GMT");
}

// Raw headers cook by name in any spelling; values that do not parse cook to an invalid
// variant while the raw value stays.
TEST(ZNetworkRequest, RawHeaderCooksKnownNames)
{
    struct Case {
        const char *name;
        const char *value;
        ZNetworkRequest::KnownHeaders header;
        ZVariant cooked; // invalid: must cook to an invalid variant
    };
    const Case cases[] = {
        {"content-type", "text/plain", ZNetworkRequest::ContentTypeHeader, ZString("text/plain")},
        {"CONTENT-TYPE", "caf\xe9", ZNetworkRequest::ContentTypeHeader, ZString::fromLatin1("caf\xe9")},
        {"Content-Length", "  42 ", ZNetworkRequest::ContentLengthHeader, ZVariant(zint64(42))},
        {"Content-Length", "9223372036854775807", ZNetworkRequest::ContentLengthHeader, ZVariant(zint64(9223372036854775807LL))},
        {"Content-Length", "12abc", ZNetworkRequest::ContentLengthHeader, ZVariant()},
        {"Content-Length", "99999999999999999999", ZNetworkRequest::ContentLengthHeader, ZVariant()},
        {"Content-Length", "", ZNetworkRequest::ContentLengthHeader, ZVariant()},
        {"location", "http://example.org/x", ZNetworkRequest::LocationHeader, ZUrl(ZString("http://example.org/x"))},
        {"Location", "/relative", ZNetworkRequest::LocationHeader, ZVariant()},
        {"Last-modified", "Sun, 06 Nov 1994 08:49:37 GMT", ZNetworkRequest::LastModifiedHeader, utc(1994, 11, 6, 8, 49, 37)},
        {"Last-Modified", "yesterday", ZNetworkRequest::LastModifiedHeader, ZVariant()},
        {"user-agent", "agent", ZNetworkRequest::UserAgentHeader, ZString("agent")},
        {"SERVER", "WebLogic", ZNetworkRequest::ServerHeader, ZString("WebLogic")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.value);
        ZNetworkRequest r;
        r.setRawHeader(c.name, c.value);
        EXPECT_EQ(str(r.rawHeader(c.name)), c.value);
        const ZVariant got = r.header(c.header);
        if (c.cooked.isValid())
            EXPECT_EQ(got, c.cooked);
        else
            EXPECT_FALSE(got.isValid());
    }
}

TEST(ZNetworkRequest, RawContentDispositionAndUnknownNamesStayRaw)
{
    ZNetworkRequest r;
    r.setRawHeader("Content-Disposition", "inline");
    r.setRawHeader("Content-Typo", "text/plain");
    EXPECT_FALSE(r.header(ZNetworkRequest::ContentDispositionHeader).isValid());
    EXPECT_FALSE(r.header(ZNetworkRequest::ContentTypeHeader).isValid());
    EXPECT_EQ(r.rawHeaderList().size(), 2);
}

TEST(ZNetworkRequest, OnlyTheFirstContentLengthIsCooked)
{
    ZNetworkRequest r;
    r.setRawHeader("content-length", "10");
    r.setRawHeader("Content-Length", "20");
    EXPECT_EQ(str(r.rawHeader("CONTENT-LENGTH")), "20");
    ASSERT_EQ(r.rawHeaderList().size(), 1);
    EXPECT_EQ(str(r.rawHeaderList().at(0)), "Content-Length");
    EXPECT_EQ(r.header(ZNetworkRequest::ContentLengthHeader).toLongLong(), 10);

    // A null value clears the cooked side too, so the next one is cooked again.
    r.setRawHeader("Content-Length", ZByteArray());
    EXPECT_FALSE(r.header(ZNetworkRequest::ContentLengthHeader).isValid());
    r.setRawHeader("Content-Length", "30");
    EXPECT_EQ(r.header(ZNetworkRequest::ContentLengthHeader).toLongLong(), 30);
}

TEST(ZNetworkRequest, RawHeaderOrderNamesAndRemoval)
{
    ZNetworkRequest r;
    r.setRawHeader("X-A", "1");
    r.setRawHeader("X-B", "2");
    r.setRawHeader("x-a", "3");
    ASSERT_EQ(r.rawHeaderList().size(), 2);
    EXPECT_EQ(str(r.rawHeaderList().at(0)), "X-B");
    EXPECT_EQ(str(r.rawHeaderList().at(1)), "x-a");
    EXPECT_EQ(str(r.rawHeader("X-A")), "3");

    r.setRawHeader("", "ignored");
    EXPECT_EQ(r.rawHeaderList().size(), 2);

    // An empty value is a header; a null one removes it.
    r.setRawHeader("X-Empty", ZByteArray(""));
    EXPECT_TRUE(r.hasRawHeader("x-empty"));
    EXPECT_TRUE(r.rawHeader("x-empty").isEmpty());
    r.setRawHeader("X-B", ZByteArray());
    EXPECT_FALSE(r.hasRawHeader("x-b"));
    EXPECT_TRUE(r.rawHeader("x-b").isNull());
}

TEST(ZNetworkRequest, ReplaceAllRawHeadersKeepsDuplicatesAndCooksTheFirstLength)
{
    H h;
    h.setRawHeader("Server", "old");
    H::RawHeadersList list;
    list << H::RawHeaderPair("Content-Length", "5") << H::RawHeaderPair("X", "1")
         << H::RawHeaderPair("content-length", "7") << H::RawHeaderPair("X", "2");
    h.replaceAllRawHeaders(list);
    EXPECT_EQ(h.rawPairs, list);
    EXPECT_FALSE(h.cookedValues.contains(ZNetworkRequest::ServerHeader));
    EXPECT_EQ(h.cookedValues.value(ZNetworkRequest::ContentLengthHeader).toLongLong(), 5);
    ASSERT_NE(h.lookupRawHeader("x"), h.rawPairs.constEnd());
    EXPECT_EQ(str(h.lookupRawHeader("x")->second), "1");
    EXPECT_EQ(h.lookupRawHeader("y"), h.rawPairs.constEnd());
}

// A value that cannot go on the wire, or a header number outside the table, warns and
// leaves both sides as they were.
TEST(ZNetworkRequest, UnusableCookedValuesWarnAndChangeNothing)
{
    struct Case {
        int header;
        ZVariant value;
        const char *warning;
    };
    const Case cases[] = {
        {9, ZString("x"), "ZNetworkRequest::setHeader: invalid header value KnownHeader(9) received"},
        {ZNetworkRequest::ContentTypeHeader, ZString(""), "ZNetworkRequest::setHeader: ZVariant of type ZString cannot be used with header Content-Type"},
        {ZNetworkRequest::ServerHeader, ZVariant::fromValue(ZSize(1, 2)), "ZNetworkRequest::setHeader: ZVariant of type ZSize cannot be used with header Server"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.warning);
        ZNetworkRequest r;
        r.setHeader(ZNetworkRequest::ContentTypeHeader, ZString("a/b"));
        r.setHeader(ZNetworkRequest::ServerHeader, ZString("s"));
        const ZNetworkRequest before = r;
        ZoTest::WarningCapture capture;
        r.setHeader(ZNetworkRequest::KnownHeaders(c.header), c.value);
        EXPECT_EQ(capture.last(), c.warning);
        EXPECT_EQ(str(r.rawHeader("Content-Type")), "a/b");
        EXPECT_EQ(r.header(ZNetworkRequest::ContentTypeHeader).toString(), ZString("a/b"));
        EXPECT_EQ(r.header(ZNetworkRequest::ServerHeader).toString(), ZString("s"));
        EXPECT_TRUE(r == before);
    }
}

TEST(ZNetworkRequest, NullCookedValueRemovesBothSides)
{
    ZNetworkRequest r;
    r.setHeader(ZNetworkRequest::UserAgentHeader, ZString("a"));
    ZoTest::WarningCapture capture;
    r.setHeader(ZNetworkRequest::UserAgentHeader, ZVariant());
    EXPECT_FALSE(r.hasRawHeader("User-Agent"));
    EXPECT_FALSE(r.header(ZNetworkRequest::UserAgentHeader).isValid());
    r.setHeader(ZNetworkRequest::UserAgentHeader, ZString("b"));
    r.setHeader(ZNetworkRequest::UserAgentHeader, ZVariant(ZString()));
    EXPECT_FALSE(r.hasRawHeader("User-Agent"));
    EXPECT_TRUE(capture.seen.empty());
}

// The three date forms, chosen by where the first comma stands.
TEST(ZNetworkRequest, HttpDates)
{
    struct Case {
        const char *text;
        ZDateTime expected; // invalid: must not parse
    };
    const ZDateTime rfc = utc(1994, 11, 6, 8, 49, 37);
    const Case cases[] = {
        {"Sun, 06 Nov 1994 08:49:37 GMT", rfc},
        {"Sun, 06 Nov 1994 08:49:37 CET", rfc},
        {"Sun, 06 Nov 1994 08:49:37", rfc},
        {"Mon, 31 Dec 2012 23:59:59 GMT", utc(2012, 12, 31, 23, 59, 59)},
        {"Sat, 01 Jan 2000 00:00:00 GMT", utc(2000, 1, 1, 0, 0, 0)},
        {"Sun, 06 Xyz 1994 08:49:37 GMT", ZDateTime()},
        {"Sun, 06 nov 1994 08:49:37 GMT", ZDateTime()},
        {"Sun, 06 Nov 1994 08:49 GMT", ZDateTime()},
        {"Sun, 31 Feb 1994 08:49:37 GMT", ZDateTime()},
        {"Sun, ", ZDateTime()},
        {"Sunday, 06-Nov-94 08:49:37 GMT", rfc},
        {"Sunday, 06-Nov-94 08:49", ZDateTime()},
        {"Sun Nov  6 08:49:37 1994", rfc},
        {"Sun Nov 6 08:49:37 1994", rfc},
        {"not a date", ZDateTime()},
        {"", ZDateTime()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const ZDateTime got = H::parseHttpDate(ZByteArray(c.text));
        if (c.expected.isValid()) {
            ASSERT_TRUE(got.isValid());
            EXPECT_EQ(got.timeSpec(), Zo::UTC);
            EXPECT_EQ(got, c.expected);
        } else {
            EXPECT_FALSE(got.isValid());
        }
    }
}

TEST(ZNetworkRequest, MonthAbbreviations)
{
    const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int m = 1; m <= 12; ++m) {
        ZByteArray text("Wed, 15 ");
        text.append(months[m - 1]).append(" 2014 10:20:30 GMT");
        SCOPED_TRACE(str(text));
        const ZDateTime got = H::parseHttpDate(text);
        ASSERT_TRUE(got.isValid());
        EXPECT_EQ(got.date().month(), m);
        EXPECT_EQ(str(H::formatHttpDate(got).mid(8, 3)), months[m - 1]);
    }
}

TEST(ZNetworkRequest, HttpDateRoundTrip)
{
    const ZDateTime dates[] = {utc(1970, 1, 1, 0, 0, 0), utc(1999, 12, 31, 23, 59, 59), utc(2038, 1, 19, 3, 14, 8)};
    for (const ZDateTime &dt : dates) {
        const ZByteArray text = H::formatHttpDate(dt);
        SCOPED_TRACE(str(text));
        EXPECT_EQ(H::parseHttpDate(text), dt);
    }
}

TEST(ZNetworkRequest, AttributesDefaultsAndRemoval)
{
    ZNetworkRequest r;
    EXPECT_EQ(r.attribute(ZNetworkRequest::CacheLoadModeAttribute, int(ZNetworkRequest::PreferNetwork)).toInt(), 1);
    EXPECT_FALSE(r.attribute(ZNetworkRequest::CacheSaveAttribute).isValid());
    r.setAttribute(ZNetworkRequest::CacheSaveAttribute, false);
    EXPECT_EQ(r.attribute(ZNetworkRequest::CacheSaveAttribute, true).toBool(), false);
    r.setAttribute(ZNetworkRequest::Attribute(ZNetworkRequest::User + 5), ZString("mine"));
    EXPECT_EQ(r.attribute(ZNetworkRequest::Attribute(1005)).toString(), ZString("mine"));
    r.setAttribute(ZNetworkRequest::CacheSaveAttribute, ZVariant());
    EXPECT_EQ(r.attribute(ZNetworkRequest::CacheSaveAttribute, true).toBool(), true);
}

TEST(ZNetworkRequest, CopiesDetachOnWrite)
{
    ZNetworkRequest a(ZUrl(ZString("http://a.example/")));
    a.setRawHeader("X", "1");
    ZNetworkRequest b = a;
    EXPECT_TRUE(a == b);
    b.setRawHeader("X", "2");
    b.setUrl(ZUrl(ZString("http://b.example/")));
    b.setPriority(ZNetworkRequest::HighPriority);
    EXPECT_EQ(str(a.rawHeader("X")), "1");
    EXPECT_EQ(a.url(), ZUrl(ZString("http://a.example/")));
    EXPECT_EQ(a.priority(), ZNetworkRequest::NormalPriority);
    EXPECT_TRUE(a != b);
    a.swap(b);
    EXPECT_EQ(a.priority(), ZNetworkRequest::HighPriority);
}

// Equality looks at URL, priority, raw headers in order and attributes only.
TEST(ZNetworkRequest, Equality)
{
    const ZUrl url(ZString("http://h/"));
    struct Case {
        const char *what;
        void (*change)(ZNetworkRequest &);
        bool equal;
    };
    const Case cases[] = {
        {"originating object", [](ZNetworkRequest &r) { static ZObject o; r.setOriginatingObject(&o); }, true},
        {"header value", [](ZNetworkRequest &r) { r.setRawHeader("A", "2"); }, false},
        {"header name case", [](ZNetworkRequest &r) { r.setRawHeader("a", "1"); }, false},
        {"header order", [](ZNetworkRequest &r) { r.setRawHeader("A", "1"); }, false},
        {"attribute", [](ZNetworkRequest &r) { r.setAttribute(ZNetworkRequest::BackgroundAttribute, true); }, false},
        {"priority", [](ZNetworkRequest &r) { r.setPriority(ZNetworkRequest::LowPriority); }, false},
        {"url", [](ZNetworkRequest &r) { r.setUrl(ZUrl(ZString("http://h/x"))); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ZNetworkRequest a(url);
        a.setRawHeader("A", "1");
        a.setRawHeader("B", "1");
        ZNetworkRequest b(url);
        b.setRawHeader("A", "1");
        b.setRawHeader("B", "1");
        c.change(b);
        EXPECT_EQ(a == b, c.equal);
        EXPECT_EQ(a != b, !c.equal);
    }
}

TEST(ZNetworkRequest, OriginatingObjectIsGuarded)
{
    ZNetworkRequest r;
    EXPECT_EQ(r.originatingObject(), nullptr);
    auto o = std::make_unique<ZObject>();
    r.setOriginatingObject(o.get());
    EXPECT_EQ(r.originatingObject(), o.get());
    o.reset();
    EXPECT_EQ(r.originatingObject(), nullptr);
}

TEST(ZNetworkRequest, TravelsInVariants)
{
    ZNetworkRequest r(ZUrl(ZString("http://h/")));
    r.setRawHeader("A", "1");
    const ZVariant v = ZVariant::fromValue(r);
    EXPECT_STREQ(v.typeName(), "ZNetworkRequest");
    EXPECT_TRUE(v.value<ZNetworkRequest>() == r);
}

// Names and verbs must be tokens and values must hold nothing that ends a header line.
TEST(ZNetworkRequest, WireSafetyChecks)
{
    EXPECT_TRUE(H::isValidHeaderName("X-Custom_1.2~"));
    EXPECT_TRUE(H::isValidToken("PROPFIND"));
    const char *const badNames[] = {"", "A B", "A:B", "A\r\nB", "(x)", "\xc3\xa4"};
    for (const char *n : badNames)
        EXPECT_FALSE(H::isValidHeaderName(ZByteArray(n))) << n;
    EXPECT_FALSE(H::isValidHeaderName(ZByteArray("A\0B", 3)));

    EXPECT_TRUE(H::isValidHeaderValue("text/html; q=0.5, \t\xe9"));
    EXPECT_TRUE(H::isValidHeaderValue(""));
    EXPECT_FALSE(H::isValidHeaderValue("a\r\nInjected: 1"));
    EXPECT_FALSE(H::isValidHeaderValue("a\nb"));
    EXPECT_FALSE(H::isValidHeaderValue("a\rb"));
    EXPECT_FALSE(H::isValidHeaderValue(ZByteArray("a\0b", 3)));
}

TEST(ZNetworkRequest, CookieHeaders)
{
    ZNetworkRequest r;
    r.setRawHeader("Cookie", "a=1; b=2");
    const ZList<ZNetworkCookie> two = r.header(ZNetworkRequest::CookieHeader).value<ZList<ZNetworkCookie>>();
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(str(two.at(0).name()), "a");
    EXPECT_EQ(str(two.at(1).value()), "2");

    // The empty piece yields no cookie, which spoils the whole header.
    r.setRawHeader("cookie", "a=1; ;b=2");
    EXPECT_FALSE(r.header(ZNetworkRequest::CookieHeader).isValid());

    // Cooked to raw: name and value only for Cookie, the full form for Set-Cookie.
    ZNetworkCookie c1("n1", "v1");
    c1.setPath(ZString("/p"));
    ZNetworkCookie c2("n2", "v2");
    r.setHeader(ZNetworkRequest::CookieHeader, ZVariant::fromValue(ZList<ZNetworkCookie>{c1, c2}));
    EXPECT_EQ(str(r.rawHeader("Cookie")), "n1=v1; n2=v2");
    r.setHeader(ZNetworkRequest::SetCookieHeader, ZVariant::fromValue(ZList<ZNetworkCookie>{c1, c2}));
    EXPECT_EQ(str(r.rawHeader("Set-Cookie")), "n1=v1; path=/p, n2=v2");
    r.setHeader(ZNetworkRequest::SetCookieHeader, ZVariant::fromValue(c2));
    EXPECT_EQ(str(r.rawHeader("Set-Cookie")), "n2=v2");

    // An empty list cannot be written.
    ZoTest::WarningCapture capture;
    r.setHeader(ZNetworkRequest::CookieHeader, ZVariant::fromValue(ZList<ZNetworkCookie>()));
    EXPECT_EQ(capture.seen.size(), 1u);
    EXPECT_EQ(str(r.rawHeader("Cookie")), "n1=v1; n2=v2");

    // Set-Cookie cooks through the Set-Cookie parser, one value a line.
    r.setRawHeader("Set-Cookie", "x=1; Path=/a\ny=2");
    const ZList<ZNetworkCookie> set = r.header(ZNetworkRequest::SetCookieHeader).value<ZList<ZNetworkCookie>>();
    ASSERT_EQ(set.size(), 2);
    EXPECT_EQ(set.at(0).path(), ZString("/a"));
    EXPECT_EQ(str(set.at(1).name()), "y");
}
