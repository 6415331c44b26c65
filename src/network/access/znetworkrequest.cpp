#include "network/access/znetworkrequest.h"
#include "network/access/znetworkrequest_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/text/zlocale.h"
#include "network/access/znetworkrequest_cookies_p.h"

#include <cstdio>
#include <cstring>

// ---- ZNetworkHeadersPrivate ----

namespace {

const char *const knownHeaderNames[] = {
    "Content-Type", "Content-Length", "Location", "Last-Modified", "Cookie",
    "Set-Cookie", "Content-Disposition", "User-Agent", "Server"
};

bool nameMatches(const ZByteArray &a, const ZByteArray &b)
{
    return a.size() == b.size() && zstrnicmp(a.constData(), b.constData(), uint(a.size())) == 0;
}

// Content-Disposition is written but never recognised on the raw side.
int knownHeaderFromName(const ZByteArray &name)
{
    if (name.isEmpty())
        return -1;
    static const ZNetworkRequest::KnownHeaders recognised[] = {
        ZNetworkRequest::ContentTypeHeader, ZNetworkRequest::ContentLengthHeader,
        ZNetworkRequest::CookieHeader, ZNetworkRequest::LocationHeader,
        ZNetworkRequest::LastModifiedHeader, ZNetworkRequest::SetCookieHeader,
        ZNetworkRequest::ServerHeader, ZNetworkRequest::UserAgentHeader
    };
    for (ZNetworkRequest::KnownHeaders h : recognised) {
        if (nameMatches(name, ZByteArray(knownHeaderNames[h])))
            return h;
    }
    return -1;
}

ZVariant parseHeaderValue(ZNetworkRequest::KnownHeaders header, const ZByteArray &value)
{
    switch (header) {
    case ZNetworkRequest::ContentTypeHeader:
    case ZNetworkRequest::UserAgentHeader:
    case ZNetworkRequest::ServerHeader:
        return ZString::fromLatin1(value);
    case ZNetworkRequest::ContentLengthHeader: {
        bool ok = false;
        const zint64 n = value.trimmed().toLongLong(&ok);
        return ok ? ZVariant(n) : ZVariant();
    }
    case ZNetworkRequest::LocationHeader: {
        const ZUrl url = ZUrl::fromEncoded(value, ZUrl::ValidatingMode);
        if (url.isValid() && !url.scheme().isEmpty())
            return url;
        return ZVariant();
    }
    case ZNetworkRequest::LastModifiedHeader: {
        const ZDateTime dt = ZNetworkHeadersPrivate::parseHttpDate(value);
        return dt.isValid() ? ZVariant(dt) : ZVariant();
    }
    case ZNetworkRequest::CookieHeader:
        return zParseCookieHeader(value);
    case ZNetworkRequest::SetCookieHeader:
        return zParseSetCookieHeader(value);
    default:
        return ZVariant();
    }
}

ZByteArray headerValue(ZNetworkRequest::KnownHeaders header, const ZVariant &value)
{
    switch (header) {
    case ZNetworkRequest::LocationHeader:
        if (value.userType() == ZMetaType::ZUrl)
            return value.value<ZUrl>().toEncoded(ZUrl::FullyEncoded);
        return value.toByteArray();
    case ZNetworkRequest::LastModifiedHeader:
        if (value.userType() == ZMetaType::ZDate || value.userType() == ZMetaType::ZDateTime)
            return ZNetworkHeadersPrivate::formatHttpDate(value.toDateTime());
        return value.toByteArray();
    case ZNetworkRequest::CookieHeader:
        return zCookieHeaderValue(value, false);
    case ZNetworkRequest::SetCookieHeader:
        return zCookieHeaderValue(value, true);
    default:
        return value.toByteArray();
    }
}

int monthFromAbbreviation(const char *m)
{
    switch (m[0]) {
    case 'J':
        if (m[1] == 'a')
            return 1;
        if (m[1] == 'u' && m[2] == 'n')
            return 6;
        if (m[1] == 'u' && m[2] == 'l')
            return 7;
        return 0;
    case 'F': return 2;
    case 'M':
        if (m[1] && m[2] == 'r')
            return 3;
        if (m[1] && m[2] == 'y')
            return 5;
        return 0;
    case 'A':
        if (m[1] == 'p')
            return 4;
        if (m[1] == 'u')
            return 8;
        return 0;
    case 'S': return 9;
    case 'O': return 10;
    case 'N': return 11;
    case 'D': return 12;
    default: return 0;
    }
}

} // namespace

ZNetworkHeadersPrivate::RawHeadersList::ConstIterator
ZNetworkHeadersPrivate::lookupRawHeader(const ZByteArray &key) const
{
    RawHeadersList::ConstIterator it = rawPairs.constBegin();
    for (; it != rawPairs.constEnd(); ++it) {
        if (nameMatches(it->first, key))
            return it;
    }
    return it;
}

ZList<ZByteArray> ZNetworkHeadersPrivate::rawHeaderNames() const
{
    ZList<ZByteArray> names;
    names.reserve(rawPairs.size());
    for (const RawHeaderPair &pair : rawPairs)
        names.append(pair.first);
    return names;
}

void ZNetworkHeadersPrivate::storeRawHeader(const ZByteArray &key, const ZByteArray &value)
{
    for (int i = rawPairs.size() - 1; i >= 0; --i) {
        if (nameMatches(rawPairs.at(i).first, key))
            rawPairs.removeAt(i);
    }
    if (!value.isNull())
        rawPairs.append(RawHeaderPair(key, value));
}

void ZNetworkHeadersPrivate::updateCookedFromRaw(const ZByteArray &key, const ZByteArray &value)
{
    const int h = knownHeaderFromName(key);
    if (h < 0)
        return;
    const ZNetworkRequest::KnownHeaders header = ZNetworkRequest::KnownHeaders(h);
    if (value.isNull()) {
        cookedValues.remove(header);
        return;
    }
    if (header == ZNetworkRequest::ContentLengthHeader && cookedValues.contains(header))
        return;
    cookedValues.insert(header, parseHeaderValue(header, value));
}

void ZNetworkHeadersPrivate::setRawHeader(const ZByteArray &key, const ZByteArray &value)
{
    if (key.isEmpty())
        return;
    storeRawHeader(key, value);
    updateCookedFromRaw(key, value);
}

void ZNetworkHeadersPrivate::replaceAllRawHeaders(const RawHeadersList &list)
{
    cookedValues.clear();
    rawPairs = list;
    for (const RawHeaderPair &pair : list)
        updateCookedFromRaw(pair.first, pair.second);
}

void ZNetworkHeadersPrivate::setCookedHeader(ZNetworkRequest::KnownHeaders header, const ZVariant &value)
{
    if (int(header) < 0 || int(header) > int(ZNetworkRequest::ServerHeader)) {
        zWarning("ZNetworkRequest::setHeader: invalid header value KnownHeader(%d) received", int(header));
        return;
    }
    const ZByteArray name(knownHeaderNames[header]);
    if (!value.isValid() || value.isNull()) {
        storeRawHeader(name, ZByteArray());
        cookedValues.remove(header);
        return;
    }
    const ZByteArray raw = headerValue(header, value);
    if (raw.isEmpty()) {
        zWarning("ZNetworkRequest::setHeader: ZVariant of type %s cannot be used with header %s",
                 value.typeName(), name.constData());
        return;
    }
    storeRawHeader(name, raw);
    cookedValues.insert(header, value);
}

ZDateTime ZNetworkHeadersPrivate::parseHttpDate(const ZByteArray &value)
{
    ZDateTime dt;
    const int pos = value.indexOf(',');
    if (pos == -1) {
        dt = ZDateTime::fromString(ZString::fromLatin1(value), Zo::TextDate);
    } else if (pos == 3) {
        char month[4] = {0, 0, 0, 0};
        int day = 0, year = 0, hour = 0, minute = 0, second = 0;
        // sscanf needs a terminated string; the bytes may hold none of their own.
        const ZByteArray text(value.constData(), value.size());
        if (std::sscanf(text.constData(), "%*3s, %d %3s %d %d:%d:%d 'GMT'", &day, month, &year,
                        &hour, &minute, &second) == 6)
            dt = ZDateTime(ZDate(year, monthFromAbbreviation(month), day), ZTime(hour, minute, second));
    } else {
        const ZString text = ZString::fromLatin1(value.mid(pos + 2));
        dt = ZLocale::c().toDateTime(text, ZLatin1String("dd-MMM-yy hh:mm:ss 'GMT'"));
    }
    if (dt.isValid())
        dt.setTimeSpec(Zo::UTC);
    return dt;
}

ZByteArray ZNetworkHeadersPrivate::formatHttpDate(const ZDateTime &dateTime)
{
    return ZLocale::c().toString(dateTime, ZLatin1String("ddd, dd MMM yyyy hh:mm:ss 'GMT'")).toLatin1();
}

bool ZNetworkHeadersPrivate::isValidHeaderName(const ZByteArray &name)
{
    if (name.isEmpty())
        return false;
    for (char c : name) {
        const uchar u = uchar(c);
        const bool alnum = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
        static const char extra[] = "!#$%&'*+-.^_`|~";
        if (!alnum && !std::memchr(extra, c, sizeof(extra) - 1))
            return false;
    }
    return true;
}

bool ZNetworkHeadersPrivate::isValidHeaderValue(const ZByteArray &value)
{
    for (char c : value) {
        if (c == '\r' || c == '\n' || c == '\0')
            return false;
    }
    return true;
}

// ---- ZNetworkRequest ----

ZNetworkRequest::ZNetworkRequest() : ZNetworkRequest(ZUrl()) {}

ZNetworkRequest::ZNetworkRequest(const ZUrl &url) : d(new ZNetworkRequestPrivate)
{
    static const int typeId = zTypeIdOf<ZNetworkRequest>();
    Z_UNUSED(typeId);
    d->url = url;
}

ZNetworkRequest::ZNetworkRequest(const ZNetworkRequest &other) = default;
ZNetworkRequest::~ZNetworkRequest() = default;
ZNetworkRequest &ZNetworkRequest::operator=(const ZNetworkRequest &other) = default;

void ZNetworkRequest::swap(ZNetworkRequest &other) noexcept
{
    d.swap(other.d);
}

bool ZNetworkRequest::operator==(const ZNetworkRequest &other) const
{
    if (d == other.d)
        return true;
    return d->url == other.d->url && d->priority == other.d->priority
        && d->rawPairs == other.d->rawPairs && d->attributeMap == other.d->attributeMap;
}

ZUrl ZNetworkRequest::url() const
{
    return d->url;
}

void ZNetworkRequest::setUrl(const ZUrl &url)
{
    d.detach();
    d->url = url;
}

ZVariant ZNetworkRequest::header(KnownHeaders header) const
{
    return d->cookedValues.value(header);
}

void ZNetworkRequest::setHeader(KnownHeaders header, const ZVariant &value)
{
    d.detach();
    d->setCookedHeader(header, value);
}

bool ZNetworkRequest::hasRawHeader(const ZByteArray &headerName) const
{
    return d->lookupRawHeader(headerName) != d->rawPairs.constEnd();
}

ZList<ZByteArray> ZNetworkRequest::rawHeaderList() const
{
    return d->rawHeaderNames();
}

ZByteArray ZNetworkRequest::rawHeader(const ZByteArray &headerName) const
{
    const auto it = d->lookupRawHeader(headerName);
    return it != d->rawPairs.constEnd() ? it->second : ZByteArray();
}

void ZNetworkRequest::setRawHeader(const ZByteArray &headerName, const ZByteArray &value)
{
    d.detach();
    d->setRawHeader(headerName, value);
}

ZVariant ZNetworkRequest::attribute(Attribute code, const ZVariant &defaultValue) const
{
    return d->attributeMap.value(code, defaultValue);
}

void ZNetworkRequest::setAttribute(Attribute code, const ZVariant &value)
{
    d.detach();
    if (value.isValid())
        d->attributeMap.insert(code, value);
    else
        d->attributeMap.remove(code);
}

ZObject *ZNetworkRequest::originatingObject() const
{
    return d->originatingObject.data();
}

void ZNetworkRequest::setOriginatingObject(ZObject *object)
{
    d.detach();
    d->originatingObject = object;
}

ZNetworkRequest::Priority ZNetworkRequest::priority() const
{
    return d->priority;
}

void ZNetworkRequest::setPriority(Priority priority)
{
    d.detach();
    d->priority = priority;
}
