#include "network/access/zabstractnetworkcache.h"
#include "network/access/zabstractnetworkcache_p.h"

#include "corelib/global/zglobalstatic.h"
#include "corelib/io/zdatastream.h"
#include "corelib/time/zdatetime.h"

class ZNetworkCacheMetaDataPrivate : public ZSharedData
{
public:
    ZUrl url;
    ZDateTime lastModified;
    ZDateTime expirationDate;
    ZNetworkCacheMetaData::RawHeaderList rawHeaders;
    ZNetworkCacheMetaData::AttributesMap attributes;
    bool saveToDisk = true;

    bool operator==(const ZNetworkCacheMetaDataPrivate &other) const
    {
        return url == other.url && lastModified == other.lastModified
            && expirationDate == other.expirationDate && rawHeaders == other.rawHeaders
            && saveToDisk == other.saveToDisk;
    }
};

// What a new record holds: isValid() tells a record from it.
Z_GLOBAL_STATIC(ZNetworkCacheMetaDataPrivate, metaDataReference)

ZNetworkCacheMetaData::ZNetworkCacheMetaData() : d(new ZNetworkCacheMetaDataPrivate) {}
ZNetworkCacheMetaData::ZNetworkCacheMetaData(const ZNetworkCacheMetaData &other) = default;
ZNetworkCacheMetaData::~ZNetworkCacheMetaData() = default;
ZNetworkCacheMetaData &ZNetworkCacheMetaData::operator=(const ZNetworkCacheMetaData &other) = default;

void ZNetworkCacheMetaData::swap(ZNetworkCacheMetaData &other) noexcept
{
    d.swap(other.d);
}

bool ZNetworkCacheMetaData::operator==(const ZNetworkCacheMetaData &other) const
{
    if (d == other.d)
        return true;
    if (!d || !other.d)
        return false;
    return *d == *other.d;
}

bool ZNetworkCacheMetaData::isValid() const
{
    return !(*d == *metaDataReference());
}

ZUrl ZNetworkCacheMetaData::url() const
{
    return d->url;
}

void ZNetworkCacheMetaData::setUrl(const ZUrl &url)
{
    d.detach();
    d->url = url;
    d->url.setPassword(ZString());
    d->url.setFragment(ZString());
}

ZNetworkCacheMetaData::RawHeaderList ZNetworkCacheMetaData::rawHeaders() const
{
    return d->rawHeaders;
}

void ZNetworkCacheMetaData::setRawHeaders(const RawHeaderList &headers)
{
    d.detach();
    d->rawHeaders = headers;
}

ZDateTime ZNetworkCacheMetaData::lastModified() const
{
    return d->lastModified;
}

void ZNetworkCacheMetaData::setLastModified(const ZDateTime &dateTime)
{
    d.detach();
    d->lastModified = dateTime;
}

ZDateTime ZNetworkCacheMetaData::expirationDate() const
{
    return d->expirationDate;
}

void ZNetworkCacheMetaData::setExpirationDate(const ZDateTime &dateTime)
{
    d.detach();
    d->expirationDate = dateTime;
}

bool ZNetworkCacheMetaData::saveToDisk() const
{
    return d->saveToDisk;
}

void ZNetworkCacheMetaData::setSaveToDisk(bool allow)
{
    d.detach();
    d->saveToDisk = allow;
}

ZNetworkCacheMetaData::AttributesMap ZNetworkCacheMetaData::attributes() const
{
    return d->attributes;
}

void ZNetworkCacheMetaData::setAttributes(const AttributesMap &attributes)
{
    d.detach();
    d->attributes = attributes;
}

// Stream form: URL, expiration date, last-modified date, save-to-disk flag, attributes
// (count, then code and value, walking the hash from its end), raw headers (count, then
// name and value).
ZDataStream &operator<<(ZDataStream &out, const ZNetworkCacheMetaData &metaData)
{
    out << metaData.url() << metaData.expirationDate() << metaData.lastModified() << metaData.saveToDisk();

    const ZNetworkCacheMetaData::AttributesMap attributes = metaData.attributes();
    out << zuint32(attributes.size());
    auto it = attributes.constEnd();
    while (it != attributes.constBegin()) {
        --it;
        out << zint32(it.key()) << it.value();
    }

    const ZNetworkCacheMetaData::RawHeaderList headers = metaData.rawHeaders();
    out << zuint32(headers.size());
    for (const ZNetworkCacheMetaData::RawHeader &header : headers)
        out << header.first << header.second;
    return out;
}

ZDataStream &operator>>(ZDataStream &in, ZNetworkCacheMetaData &metaData)
{
    metaData.d.detach();
    ZNetworkCacheMetaDataPrivate *d = metaData.d.data();
    in >> d->url >> d->expirationDate >> d->lastModified >> d->saveToDisk;

    // A failed entry empties the map; a status that was bad before stays bad after.
    d->attributes.clear();
    const ZDataStream::Status before = in.status();
    in.resetStatus();
    zuint32 count = 0;
    in >> count;
    for (zuint32 i = 0; i < count && in.status() == ZDataStream::Ok; ++i) {
        zint32 code = 0;
        ZVariant value;
        in >> code >> value;
        d->attributes.insertMulti(ZNetworkRequest::Attribute(code), value);
    }
    if (in.status() != ZDataStream::Ok)
        d->attributes.clear();
    if (before != ZDataStream::Ok) {
        in.resetStatus();
        in.setStatus(before);
    }

    d->rawHeaders.clear();
    zuint32 headerCount = 0;
    in >> headerCount;
    for (zuint32 i = 0; i < headerCount; ++i) {
        ZByteArray name;
        ZByteArray value;
        in >> name >> value;
        d->rawHeaders.append(ZNetworkCacheMetaData::RawHeader(name, value));
        if (in.atEnd())
            break;
    }
    return in;
}

ZAbstractNetworkCache::ZAbstractNetworkCache(ZObject *parent)
    : ZObject(*new ZAbstractNetworkCachePrivate, parent)
{
}

ZAbstractNetworkCache::ZAbstractNetworkCache(ZAbstractNetworkCachePrivate &dd, ZObject *parent)
    : ZObject(dd, parent)
{
}

ZAbstractNetworkCache::~ZAbstractNetworkCache() = default;
