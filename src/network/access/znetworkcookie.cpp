#include "network/access/znetworkcookie.h"
#include "network/access/znetworkcookie_p.h"

#include "corelib/io/zdebug.h"
#include "corelib/io/zurl.h"
#include "corelib/text/zlocale.h"
#include "corelib/text/zregexp.h"
#include "network/kernel/zhostaddress.h"

#include <cstring>

namespace {

void registerCookieMetaTypes()
{
    static const bool registered = [] {
        zRegisterMetaType<ZNetworkCookie>("ZNetworkCookie");
        zRegisterMetaType<ZList<ZNetworkCookie>>("ZList<ZNetworkCookie>");
        return true;
    }();
    (void)registered;
}

bool isIpAddress(const ZString &text)
{
    const ZHostAddress address(text);
    return address.protocol() == ZAbstractSocketEnums::IPv4Protocol
        || address.protocol() == ZAbstractSocketEnums::IPv6Protocol;
}

} // namespace

ZNetworkCookie::ZNetworkCookie(const ZByteArray &name, const ZByteArray &value)
    : d(new ZNetworkCookiePrivate)
{
    registerCookieMetaTypes();
    d->name = name;
    d->value = value;
}

ZNetworkCookie::ZNetworkCookie(const ZNetworkCookie &other) = default;
ZNetworkCookie::ZNetworkCookie(ZNetworkCookie &&other) noexcept = default;
ZNetworkCookie &ZNetworkCookie::operator=(const ZNetworkCookie &other) = default;
ZNetworkCookie::~ZNetworkCookie() = default;

bool ZNetworkCookie::operator==(const ZNetworkCookie &other) const
{
    if (d == other.d)
        return true;
    return d->name == other.d->name && d->value == other.d->value && d->domain == other.d->domain
        && d->path == other.d->path && d->secure == other.d->secure
        && d->expirationDate.toUTC() == other.d->expirationDate.toUTC();
}

bool ZNetworkCookie::hasSameIdentifier(const ZNetworkCookie &other) const
{
    return d->name == other.d->name && d->domain == other.d->domain && d->path == other.d->path;
}

bool ZNetworkCookie::isSecure() const { return d->secure; }

void ZNetworkCookie::setSecure(bool enable)
{
    d.detach();
    d->secure = enable;
}

bool ZNetworkCookie::isHttpOnly() const { return d->httpOnly; }

void ZNetworkCookie::setHttpOnly(bool enable)
{
    d.detach();
    d->httpOnly = enable;
}

bool ZNetworkCookie::isSessionCookie() const { return !d->expirationDate.isValid(); }

ZDateTime ZNetworkCookie::expirationDate() const { return d->expirationDate; }

void ZNetworkCookie::setExpirationDate(const ZDateTime &date)
{
    d.detach();
    d->expirationDate = date;
}

ZString ZNetworkCookie::domain() const { return d->domain; }

void ZNetworkCookie::setDomain(const ZString &domain)
{
    d.detach();
    d->domain = domain;
}

ZString ZNetworkCookie::path() const { return d->path; }

void ZNetworkCookie::setPath(const ZString &path)
{
    d.detach();
    d->path = path;
}

ZByteArray ZNetworkCookie::name() const { return d->name; }

void ZNetworkCookie::setName(const ZByteArray &cookieName)
{
    d.detach();
    d->name = cookieName;
}

ZByteArray ZNetworkCookie::value() const { return d->value; }

void ZNetworkCookie::setValue(const ZByteArray &value)
{
    d.detach();
    d->value = value;
}

ZByteArray ZNetworkCookie::toRawForm(RawForm form) const
{
    ZByteArray result;
    if (d->name.isEmpty())
        return result;
    result = d->name;
    result += '=';
    result += d->value;
    if (form != Full)
        return result;

    if (d->secure)
        result += "; secure";
    if (d->httpOnly)
        result += "; HttpOnly";
    if (!isSessionCookie()) {
        result += "; expires=";
        result += ZLocale::c()
                      .toString(d->expirationDate.toUTC(),
                                ZString::fromLatin1("ddd, dd-MMM-yyyy hh:mm:ss 'GMT"))
                      .toLatin1();
    }
    if (!d->domain.isEmpty()) {
        result += "; domain=";
        if (d->domain.startsWith(ZLatin1Char('.'))) {
            result += '.';
            result += ZUrl::toAce(d->domain.mid(1));
        } else {
            const ZHostAddress address(d->domain);
            if (address.protocol() == ZAbstractSocketEnums::IPv6Protocol) {
                result += '[';
                result += d->domain.toUtf8();
                result += ']';
            } else {
                result += ZUrl::toAce(d->domain);
            }
        }
    }
    if (!d->path.isEmpty()) {
        result += "; path=";
        result += d->path.toUtf8();
    }
    return result;
}

void ZNetworkCookie::normalize(const ZUrl &url)
{
    if (d->path.isEmpty()) {
        const ZString urlPath = url.path(ZUrl::FullyDecoded);
        ZString defaultPath = urlPath.left(urlPath.lastIndexOf(ZLatin1Char('/')) + 1);
        if (defaultPath.isEmpty())
            defaultPath = ZString(ZLatin1Char('/'));
        setPath(defaultPath);
    }

    if (d->domain.isEmpty()) {
        setDomain(url.host(ZUrl::FullyDecoded));
    } else if (!d->domain.startsWith(ZLatin1Char('.')) && !isIpAddress(d->domain)) {
        // An explicit domain also covers its subdomains.
        setDomain(ZLatin1Char('.') + d->domain);
    }
}

ZDebug operator<<(ZDebug debug, const ZNetworkCookie &cookie)
{
    debug.nospace() << "ZNetworkCookie(" << cookie.toRawForm(ZNetworkCookie::Full) << ')';
    return debug.space();
}

// Set-Cookie parsing.
//
// 1. A line holds one cookie; commas do not separate cookies, since Expires dates
//    contain them.
// 2. The first field must be name=value. Attributes follow, each after a ";". Unknown
//    attributes are ignored, and later ones overwrite earlier ones.
// 3. Values keep their quotes: servers that quote expect the quotes back.

namespace {

inline bool isLws(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// All the bytes, NULs included, so that what is written back reads back the same.
inline ZString utf8(const ZByteArray &bytes) { return ZString::fromUtf8(bytes.constData(), bytes.size()); }

struct Field
{
    ZByteArray name;
    ZByteArray value;
};

// Reads name[=value] from position up to the next ";"; position moves to that ";" or the
// end. Without an "=" before the ";", a required "=" gives an empty field and leaves the
// position, an optional one makes the whole text the name.
Field nextField(const ZByteArray &text, int &position, bool equalsRequired)
{
    Field field;
    int start = position;
    while (start < text.size() && isLws(text.at(start)))
        ++start;

    int semiColon = text.indexOf(';', start);
    if (semiColon < 0)
        semiColon = text.size();
    const int equals = text.indexOf('=', start);

    if (equals < 0 || equals > semiColon) {
        if (equalsRequired)
            return field;
        field.name = text.mid(start, semiColon - start).trimmed();
    } else {
        field.name = text.mid(start, equals - start).trimmed();
        field.value = text.mid(equals + 1, semiColon - equals - 1).trimmed();
    }
    position = semiColon;
    return field;
}

// Appends the cookies of one Set-Cookie value to result. A rejected line keeps the
// cookies found before.
void parseSetCookieLine(const ZByteArray &line, ZList<ZNetworkCookie> &result)
{
    const ZDateTime now = ZDateTime::currentDateTimeUtc();
    int position = 0;
    const int length = line.size();

    while (position < length) {
        ZNetworkCookie cookie;
        const Field first = nextField(line, position, true);
        if (first.name.isEmpty())
            return;
        cookie.setName(first.name);
        cookie.setValue(first.value);

        while (position < length) {
            while (position < length && isLws(line.at(position)))
                ++position;
            const int semiColon = line.indexOf(';', position);
            if (semiColon < 0)
                break;
            position = semiColon + 1;

            const Field field = nextField(line, position, false);
            const ZByteArray attribute = field.name.toLower();

            if (attribute == "expires") {
                // Taken again from the line, so that a CR or LF ends the date too.
                const int start = position - field.value.size();
                int end = start;
                while (end < length && line.at(end) != ';' && line.at(end) != '\r' && line.at(end) != '\n')
                    ++end;
                const ZByteArray dateText = line.mid(start, end - start).trimmed().toLower();
                position = end;
                const ZDateTime date = zParseCookieDate(dateText);
                if (date.isValid())
                    cookie.setExpirationDate(date);
            } else if (attribute == "domain") {
                if (field.value.isEmpty())
                    continue;
                ZByteArray rawDomain = field.value;
                const bool hasLeadingDot = rawDomain.startsWith('.');
                if (hasLeadingDot)
                    rawDomain = rawDomain.mid(1);
                const ZString normalized = ZUrl::fromAce(ZUrl::toAce(utf8(rawDomain)));
                if (normalized.isEmpty())
                    return;
                cookie.setDomain(hasLeadingDot ? ZLatin1Char('.') + normalized : normalized);
            } else if (attribute == "max-age") {
                bool ok = false;
                const int seconds = field.value.toInt(&ok);
                if (!ok)
                    continue;
                if (seconds <= 0)
                    cookie.setExpirationDate(ZDateTime::fromMSecsSinceEpoch(0, Zo::UTC));
                else
                    cookie.setExpirationDate(now.addSecs(seconds));
            } else if (attribute == "path") {
                if (field.value.startsWith('/'))
                    cookie.setPath(utf8(field.value));
                else
                    cookie.setPath(ZString());
            } else if (attribute == "secure") {
                cookie.setSecure(true);
            } else if (attribute == "httponly") {
                cookie.setHttpOnly(true);
            }
        }

        if (!cookie.name().isEmpty())
            result.append(cookie);
    }
}

} // namespace

ZList<ZNetworkCookie> ZNetworkCookie::parseCookies(const ZByteArray &cookieString)
{
    ZList<ZNetworkCookie> result;
    int start = 0;
    for (;;) {
        const int end = cookieString.indexOf('\n', start);
        parseSetCookieLine(cookieString.mid(start, end < 0 ? -1 : end - start), result);
        if (end < 0)
            break;
        start = end + 1;
    }
    return result;
}

// Cookie dates.
//
// 1. Servers spell dates in many ways, so the reader recognises pieces rather than a
//    layout: month and zone names, a numeric offset, a time of day and a four-digit year.
// 2. The remaining numbers of one or two digits get their roles afterwards: a number
//    that can only be one thing takes that role first, the rest fill month, day and year
//    in that order of preference.

namespace {

const char monthNames[12][4] = { "jan", "feb", "mar", "apr", "may", "jun",
                                 "jul", "aug", "sep", "oct", "nov", "dec" };

struct ZoneName
{
    char name[4];
    int hours;
};

const ZoneName zoneNames[] = {
    { "pst", -8 }, { "pdt", -8 }, { "mst", -7 }, { "mdt", -7 }, { "cst", -6 }, { "cdt", -6 },
    { "est", -5 }, { "edt", -5 }, { "ast", -4 }, { "nst", -3 }, { "gmt", 0 },  { "utc", 0 },
    { "bst", 0 },  { "met", 1 },  { "eet", 2 },  { "jst", 9 },
};

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
inline bool isLower(char c) { return c >= 'a' && c <= 'z'; }

enum Role { DayRole = 1, MonthRole = 2, YearRole = 4 };

const ZRegExp &timeExpression()
{
    static const ZRegExp rx(ZString::fromLatin1(
        "(\\d{1,2}):(\\d{1,2})(:(\\d{1,2})|)(\\.(\\d{1,3})|)((\\s{0,}(am|pm))|)"));
    return rx;
}

} // namespace

ZDateTime zParseCookieDate(const ZByteArray &text)
{
    const int length = text.size();
    const char *s = text.constData();
    int year = -1;
    int month = -1;
    int day = -1;
    int zoneOffset = 0;
    bool zoneKnown = false;
    ZTime time;
    int unassigned[3];
    int unassignedCount = 0;

    int at = 0;
    while (at < length) {
        const char c = s[at];
        const bool threeLeft = at + 3 <= length;

        if (month < 0 && isLower(c) && threeLeft) {
            int found = -1;
            for (int i = 0; i < 12 && found < 0; ++i) {
                if (std::memcmp(s + at, monthNames[i], 3) == 0)
                    found = i;
            }
            if (found >= 0) {
                month = found + 1;
                at += 3;
                continue;
            }
        }

        if (!zoneKnown && isLower(c) && threeLeft) {
            const ZoneName *found = nullptr;
            for (const ZoneName &zone : zoneNames) {
                if (std::memcmp(s + at, zone.name, 3) == 0) {
                    found = &zone;
                    break;
                }
            }
            if (found) {
                const int sign = (at > 0 && s[at - 1] == '-') ? -1 : 1;
                zoneOffset = sign * found->hours * 3600;
                zoneKnown = true;
                at += 3;
                continue;
            }
        }

        if ((!zoneKnown || zoneOffset == 0) && (c == '+' || c == '-')
            && (at == 0 || s[at - 1] == ' ' || s[at - 1] == '\t' || s[at - 1] == ','
                || (at >= 3 && std::memcmp(s + at - 3, "gmt", 3) == 0))) {
            int digits = 0;
            while (digits < 4 && at + 1 + digits < length && isDigit(s[at + 1 + digits]))
                ++digits;
            const char *n = s + at + 1;
            int hours = -1;
            int minutes = 0;
            if (digits == 4) {
                hours = (n[0] - '0') * 10 + (n[1] - '0');
                minutes = (n[2] - '0') * 10 + (n[3] - '0');
            } else if (digits == 2) {
                hours = (n[0] - '0') * 10 + (n[1] - '0');
            } else if (digits == 1) {
                hours = n[0] - '0';
            }
            if (hours >= 0) {
                zoneOffset = (c == '-' ? -1 : 1) * (hours * 3600 + minutes * 60);
                zoneKnown = true;
            }
            at += 1 + digits;
            continue;
        }

        if (!time.isValid() && isDigit(c) && threeLeft && (s[at + 1] == ':' || s[at + 2] == ':')) {
            const ZRegExp &pattern = timeExpression();
            ZRegExp rx(pattern);
            if (rx.indexIn(ZString::fromLatin1(text), at) >= 0) {
                int hour = rx.cap(1).toInt();
                const int minute = rx.cap(2).toInt();
                const int second = rx.cap(4).toInt();
                const int msec = rx.cap(6).toInt();
                if (hour < 12 && rx.cap(9) == ZLatin1String("pm"))
                    hour += 12;
                time = ZTime(hour, minute, second, msec);
                at += rx.matchedLength();
                continue;
            }
        }

        if (year < 0 && at + 4 <= length && isDigit(c) && isDigit(s[at + 1]) && isDigit(s[at + 2])
            && isDigit(s[at + 3])) {
            year = (c - '0') * 1000 + (s[at + 1] - '0') * 100 + (s[at + 2] - '0') * 10 + (s[at + 3] - '0');
            at += 4;
            continue;
        }

        if (!isDigit(c)) {
            ++at;
            continue;
        }

        int number = c - '0';
        ++at;
        if (at < length && isDigit(s[at])) {
            number = number * 10 + (s[at] - '0');
            ++at;
        }
        if (year < 0 && (number > 31 || number == 0))
            year = number;
        else if (unassignedCount < 3)
            unassigned[unassignedCount++] = number;
    }

    int roles[3] = { 0, 0, 0 };
    for (int i = 0; i < unassignedCount; ++i) {
        const int n = unassigned[i];
        if (n >= 1)
            roles[i] |= DayRole;
        if (month < 0 && n >= 1 && n <= 12)
            roles[i] |= MonthRole;
        if (year < 0)
            roles[i] |= YearRole;
    }

    // Numbers with only one possible role first; a walk stops at the first that has a choice.
    for (int pass = 0; pass < unassignedCount; ++pass) {
        for (int i = 0; i < unassignedCount; ++i) {
            if (roles[i] == DayRole && day < 0)
                day = unassigned[i];
            else if (roles[i] == MonthRole && month < 0)
                month = unassigned[i];
            else if (roles[i] == YearRole && year < 0)
                year = unassigned[i];
            else
                break;
            roles[i] = 0;
        }
    }
    for (int i = 0; i < unassignedCount; ++i) {
        if ((roles[i] & MonthRole) && month < 0)
            month = unassigned[i];
        else if ((roles[i] & DayRole) && day < 0)
            day = unassigned[i];
        else if ((roles[i] & YearRole) && year < 0)
            year = unassigned[i];
    }

    if (year < 0 || month < 0 || day < 0)
        return ZDateTime();

    const int century = year < 70 ? 2000 : (year < 100 ? 1900 : 0);
    ZDate date(year + century, month, day);
    if (!date.isValid())
        date = ZDate(day + century, month, year);

    const ZDateTime result(date, time.isValid() ? time : ZTime(0, 0), Zo::UTC);
    if (!result.isValid())
        return ZDateTime();
    return zoneKnown ? result.addSecs(-zoneOffset) : result;
}
