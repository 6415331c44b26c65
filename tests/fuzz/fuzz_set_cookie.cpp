// Cookie text from an untrusted server: Set-Cookie values, Cookie request values, the
// cookie date reader and HTTP dates.
//
// Input: one byte selecting the reader, then the text. Set-Cookie cookies must read back
// from their own full raw form; dates must read back from their own written form.

#include "fuzz_common.h"

#include "corelib/io/zurl.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/time/zdatetime.h"
#include "network/access/znetworkcookie.h"
#include "network/access/znetworkcookie_p.h"
#include "network/access/znetworkcookiejar.h"
#include "network/access/znetworkrequest_p.h"

#include <cstdint>

namespace {

bool isLws(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Years the written forms carry in four digits and read back unchanged.
bool roundTrips(const ZDateTime &date)
{
    const int year = date.toUTC().date().year();
    return year >= 1000 && year <= 9999;
}

void checkSetCookie(const ZByteArray &text)
{
    const ZList<ZNetworkCookie> cookies = ZNetworkCookie::parseCookies(text);
    for (const ZNetworkCookie &cookie : cookies) {
        const ZByteArray name = cookie.name();
        FUZZ_CHECK(!name.isEmpty());
        FUZZ_CHECK(!name.contains('=') && !name.contains(';') && !name.contains('\n'));
        FUZZ_CHECK(!isLws(name.at(0)) && !isLws(name.at(name.size() - 1)));
        FUZZ_CHECK(!cookie.value().contains(';') && !cookie.value().contains('\n'));
        FUZZ_CHECK(cookie.path().isEmpty() || cookie.path().startsWith(ZLatin1Char('/')));

        const ZList<ZNetworkCookie> back = ZNetworkCookie::parseCookies(cookie.toRawForm(ZNetworkCookie::Full));
        FUZZ_CHECK(back.size() == 1);
        const ZNetworkCookie &again = back.first();
        FUZZ_CHECK(again.name() == name);
        FUZZ_CHECK(again.value() == cookie.value());
        FUZZ_CHECK(again.domain() == cookie.domain());
        FUZZ_CHECK(again.path() == cookie.path());
        FUZZ_CHECK(again.isSecure() == cookie.isSecure());
        FUZZ_CHECK(again.isHttpOnly() == cookie.isHttpOnly());
        FUZZ_CHECK(again.isSessionCookie() == cookie.isSessionCookie());
        if (!cookie.isSessionCookie() && roundTrips(cookie.expirationDate())) {
            FUZZ_CHECK(again.expirationDate().toMSecsSinceEpoch() / 1000
                       == cookie.expirationDate().toMSecsSinceEpoch() / 1000);
        }
    }

    // A jar hands back only cookies whose domain covers the host asking.
    ZNetworkCookieJar jar;
    const ZUrl setter(ZString::fromLatin1("http://h.x.org/a/b"));
    jar.setCookiesFromUrl(cookies, setter);
    for (const char *target : { "http://h.x.org/a/b/c", "https://x.org/", "http://h.x.org" }) {
        const ZUrl url(ZString::fromLatin1(target));
        const ZString host = url.host();
        for (const ZNetworkCookie &cookie : jar.cookiesForUrl(url)) {
            const ZString domain = cookie.domain();
            FUZZ_CHECK(domain == host || (domain.startsWith(ZLatin1Char('.'))
                                          && (host.endsWith(domain) || host == domain.mid(1))));
        }
    }
}

void checkCookieHeader(const ZByteArray &text)
{
    ZNetworkHeadersPrivate headers;
    headers.setRawHeader("Cookie", text);
    const ZVariant cooked = headers.cookedValues.value(ZNetworkRequest::CookieHeader);
    if (cooked.isValid()) {
        const ZList<ZNetworkCookie> cookies = cooked.value<ZList<ZNetworkCookie>>();
        FUZZ_CHECK(!cookies.isEmpty());
        for (const ZNetworkCookie &cookie : cookies)
            FUZZ_CHECK(!cookie.name().isEmpty());
        // Written back and read again, the same pairs.
        ZNetworkHeadersPrivate again;
        again.setCookedHeader(ZNetworkRequest::CookieHeader, cooked);
        const ZByteArray written = again.lookupRawHeader("Cookie")->second;
        again.setRawHeader("Cookie", written);
        const ZList<ZNetworkCookie> back =
            again.cookedValues.value(ZNetworkRequest::CookieHeader).value<ZList<ZNetworkCookie>>();
        FUZZ_CHECK(back.size() == cookies.size());
        for (int i = 0; i < back.size(); ++i) {
            FUZZ_CHECK(back.at(i).name() == cookies.at(i).name());
            FUZZ_CHECK(back.at(i).value() == cookies.at(i).value());
        }
    }

    headers.setRawHeader("Set-Cookie", text);
    const ZList<ZNetworkCookie> setCookies =
        headers.cookedValues.value(ZNetworkRequest::SetCookieHeader).value<ZList<ZNetworkCookie>>();
    FUZZ_CHECK(setCookies.size() == ZNetworkCookie::parseCookies(text).size());
}

void checkCookieDate(const ZByteArray &text)
{
    const ZDateTime date = zParseCookieDate(text.toLower());
    if (!date.isValid() || !roundTrips(date))
        return;
    FUZZ_CHECK(date.timeSpec() == Zo::UTC);
    ZNetworkCookie cookie("a", "b");
    cookie.setExpirationDate(date);
    const ZByteArray raw = cookie.toRawForm(ZNetworkCookie::Full);
    const ZByteArray written = raw.mid(raw.indexOf("expires=") + 8).toLower();
    const ZDateTime again = zParseCookieDate(written);
    FUZZ_CHECK(again.isValid());
    FUZZ_CHECK(again.toMSecsSinceEpoch() / 1000 == date.toMSecsSinceEpoch() / 1000);
}

void checkHttpDate(const ZByteArray &text)
{
    const ZDateTime date = ZNetworkHeadersPrivate::parseHttpDate(text);
    if (!date.isValid() || !roundTrips(date))
        return;
    const ZDateTime again = ZNetworkHeadersPrivate::parseHttpDate(ZNetworkHeadersPrivate::formatHttpDate(date));
    FUZZ_CHECK(again.isValid());
    FUZZ_CHECK(again.date() == date.date());
    FUZZ_CHECK(again.time().hour() == date.time().hour() && again.time().minute() == date.time().minute()
               && again.time().second() == date.time().second());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    FuzzInput in(data, size);
    const uint8_t selector = in.byte();
    const ZByteArray text = in.rest();
    switch (selector % 4) {
    case 0:
        checkSetCookie(text);
        break;
    case 1:
        checkCookieHeader(text);
        break;
    case 2:
        checkCookieDate(text);
        break;
    default:
        checkHttpDate(text);
        break;
    }
    return 0;
}
