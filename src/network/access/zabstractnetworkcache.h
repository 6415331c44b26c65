#ifndef ZABSTRACTNETWORKCACHE_H
#define ZABSTRACTNETWORKCACHE_H

// The record of one cached response and the interface every network cache offers.

#include "corelib/kernel/zobject.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/tools/zhash.h"
#include "corelib/tools/zlist.h"
#include "corelib/tools/zshareddata.h"
#include "network/access/znetworkrequest.h"
#include "network/kernel/znetworkglobal.h"

class ZAbstractNetworkCachePrivate;
class ZDataStream;
class ZDateTime;
class ZIODevice;
class ZNetworkCacheMetaDataPrivate;

// Implicitly shared. Validity means "differs from a new record"; attributes take no part in
// equality or validity.
class Z_NETWORK_EXPORT ZNetworkCacheMetaData
{
public:
    typedef ZPair<ZByteArray, ZByteArray> RawHeader;
    typedef ZList<RawHeader> RawHeaderList;
    typedef ZHash<ZNetworkRequest::Attribute, ZVariant> AttributesMap;

    ZNetworkCacheMetaData();
    ZNetworkCacheMetaData(const ZNetworkCacheMetaData &other);
    ~ZNetworkCacheMetaData();
    ZNetworkCacheMetaData &operator=(const ZNetworkCacheMetaData &other);
    void swap(ZNetworkCacheMetaData &other) noexcept;

    bool operator==(const ZNetworkCacheMetaData &other) const;
    inline bool operator!=(const ZNetworkCacheMetaData &other) const { return !operator==(other); }

    bool isValid() const;

    ZUrl url() const;
    // Drops the password and the fragment.
    void setUrl(const ZUrl &url);

    RawHeaderList rawHeaders() const;
    void setRawHeaders(const RawHeaderList &headers);

    ZDateTime lastModified() const;
    void setLastModified(const ZDateTime &dateTime);

    ZDateTime expirationDate() const;
    void setExpirationDate(const ZDateTime &dateTime);

    bool saveToDisk() const;
    void setSaveToDisk(bool allow);

    AttributesMap attributes() const;
    void setAttributes(const AttributesMap &attributes);

private:
    friend Z_NETWORK_EXPORT ZDataStream &operator>>(ZDataStream &in, ZNetworkCacheMetaData &metaData);
    ZExplicitlySharedDataPointer<ZNetworkCacheMetaDataPrivate> d;
};

Z_NETWORK_EXPORT ZDataStream &operator<<(ZDataStream &out, const ZNetworkCacheMetaData &metaData);
Z_NETWORK_EXPORT ZDataStream &operator>>(ZDataStream &in, ZNetworkCacheMetaData &metaData);

Z_DECLARE_METATYPE(ZNetworkCacheMetaData)

// Storing a response is prepare(), writes into the device it gives, then insert(device) to
// keep it or remove(url) to drop it.
class Z_NETWORK_EXPORT ZAbstractNetworkCache : public ZObject
{
    Z_OBJECT
    Z_DECLARE_PRIVATE(ZAbstractNetworkCache)

public:
    virtual ~ZAbstractNetworkCache();

    // Invalid metadata when there is no entry.
    virtual ZNetworkCacheMetaData metaData(const ZUrl &url) = 0;
    // Replaces the metadata of the entry for metaData.url(), keeping its body.
    virtual void updateMetaData(const ZNetworkCacheMetaData &metaData) = 0;
    // A new device open for reading, owned by the caller; null when there is no entry.
    virtual ZIODevice *data(const ZUrl &url) = 0;
    // Also cancels an insertion still in progress; true when something was removed.
    virtual bool remove(const ZUrl &url) = 0;
    virtual zint64 cacheSize() const = 0;
    // A device the cache owns, for the body of a new entry; null when not to be cached.
    virtual ZIODevice *prepare(const ZNetworkCacheMetaData &metaData) = 0;
    // Commits an entry whose body was written into a device from prepare().
    virtual void insert(ZIODevice *device) = 0;

public Z_SLOTS:
    virtual void clear() = 0;

protected:
    explicit ZAbstractNetworkCache(ZObject *parent = nullptr);
    ZAbstractNetworkCache(ZAbstractNetworkCachePrivate &dd, ZObject *parent);

private:
    Z_DISABLE_COPY(ZAbstractNetworkCache)
};

#endif // ZABSTRACTNETWORKCACHE_H
