#ifndef ZNETWORKDISKCACHE_H
#define ZNETWORKDISKCACHE_H

// A network cache that keeps each response in one file under a directory the application picks.

#include "network/access/zabstractnetworkcache.h"

class ZNetworkDiskCachePrivate;

class Z_NETWORK_EXPORT ZNetworkDiskCache : public ZAbstractNetworkCache
{
    Z_OBJECT
    Z_DECLARE_PRIVATE(ZNetworkDiskCache)

public:
    explicit ZNetworkDiskCache(ZObject *parent = nullptr);
    // Abandons every insertion still in progress.
    ~ZNetworkDiskCache();

    ZString cacheDirectory() const;
    // Creates the layout below cacheDir; an empty name changes nothing.
    void setCacheDirectory(const ZString &cacheDir);

    zint64 maximumCacheSize() const;
    // A smaller maximum than before expires at once.
    void setMaximumCacheSize(zint64 size);

    zint64 cacheSize() const override;
    ZNetworkCacheMetaData metaData(const ZUrl &url) override;
    void updateMetaData(const ZNetworkCacheMetaData &metaData) override;
    ZIODevice *data(const ZUrl &url) override;
    bool remove(const ZUrl &url) override;
    ZIODevice *prepare(const ZNetworkCacheMetaData &metaData) override;
    void insert(ZIODevice *device) override;

    // Reads an item file; an unusable one is deleted.
    ZNetworkCacheMetaData fileMetaData(const ZString &fileName) const;

public Z_SLOTS:
    void clear() override;

protected:
    // Deletes the oldest item files until the cache is below nine tenths of its maximum;
    // returns the bytes left.
    virtual zint64 expire();

private:
    Z_DISABLE_COPY(ZNetworkDiskCache)
};

#endif // ZNETWORKDISKCACHE_H
