#ifndef ZNETWORKDISKCACHE_P_H
#define ZNETWORKDISKCACHE_P_H

// Item files of the disk cache.
//
// 1. An item lives in cacheDirectory/data8/<digit>/<id>.d: id is the first 8 base-36 digits of
//    the SHA-1 of the URL (without password and fragment), the digit its last character's
//    code modulo 16. The number 8 in "data8" is the item-file version.
// 2. Layout, big-endian through ZDataStream: magic 232, version 8, the writer's stream
//    version (all int32), the metadata's stream form, a bool "compressed", then either a byte
//    array holding zCompress(body) or the raw body up to the end of the file.
// 3. Insertions in progress write to cacheDirectory/prepared/XXXXXX.d and are renamed into
//    place by insert(); only small text bodies collect in memory and are compressed.

#include "network/access/zabstractnetworkcache_p.h"
#include "network/access/znetworkdiskcache.h"

#include "corelib/io/zbuffer.h"
#include "corelib/tools/zhash.h"

class ZFile;
class ZNetworkDiskCachePrivate;
class ZFileDevice;
class ZTemporaryFile;

class Z_NETWORK_EXPORT ZCacheItem
{
public:
    ZCacheItem() = default;
    ~ZCacheItem() { clear(); }

    ZNetworkCacheMetaData metaData;
    ZBuffer buffer;
    ZTemporaryFile *tempFile = nullptr;

    zint64 byteSize() const;
    void clear();
    // Small text or script bodies of known length, kept in memory and compressed.
    bool isCompressible() const;
    void writeFileHeader(ZIODevice *device) const;
    void writeCompressedBody(ZIODevice *device) const;
    // False for a file that must not be used; a file without the magic reads as an empty item.
    // names, when given, supplies the expected item names (and remembers the last one).
    bool readFrom(ZIODevice *device, const ZString &fileName, bool withBody,
                  const ZNetworkDiskCachePrivate *names = nullptr);

private:
    Z_DISABLE_COPY(ZCacheItem)
};

class Z_NETWORK_EXPORT ZNetworkDiskCachePrivate : public ZAbstractNetworkCachePrivate
{
    Z_DECLARE_PUBLIC(ZNetworkDiskCache)

public:
    enum { CacheMagic = 232, CacheVersion = 8 };

    // "<digit>/<id>.d" for a URL; empty for an invalid URL.
    static ZString uniqueFileName(const ZUrl &url);
    // uniqueFileName, remembered for the last URL: a look-up names its item several times.
    ZString itemName(const ZUrl &url) const;
    ZString cacheFileName(const ZUrl &url) const;
    ZString tmpCacheFileName() const;

    void storeItem(ZCacheItem *item);
    bool removeItemFile(const ZString &path);

    ZCacheItem lastRead;
    ZString cacheDirectory;
    ZString itemDirectory;
    zint64 maximumCacheSize = 52428800;
    zint64 currentSize = -1;
    ZHash<ZIODevice *, ZCacheItem *> pending;
    mutable ZUrl namedUrl;
    mutable ZString namedItem;
};

#endif // ZNETWORKDISKCACHE_P_H
