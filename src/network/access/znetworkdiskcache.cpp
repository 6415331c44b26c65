#include "network/access/znetworkdiskcache.h"
#include "network/access/znetworkdiskcache_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "corelib/io/zdir.h"
#include "corelib/io/zdiriterator.h"
#include "corelib/io/zfile.h"
#include "corelib/io/zfileinfo.h"
#include "corelib/io/ztemporaryfile.h"
#include "corelib/time/zdatetime.h"
#include "corelib/tools/zcryptographichash.h"

#include <algorithm>
#include <vector>

static const char DataDirectory[] = "data";
static const char PrepareDirectory[] = "prepared/";
static const char CacheSuffix[] = ".d";
static const zint64 MaxCompressionSize = 3 * 1024 * 1024;

// ---- ZCacheItem ----

zint64 ZCacheItem::byteSize() const
{
    return tempFile ? tempFile->size() : buffer.size();
}

void ZCacheItem::clear()
{
    metaData = ZNetworkCacheMetaData();
    buffer.close();
    delete tempFile;
    tempFile = nullptr;
}

bool ZCacheItem::isCompressible() const
{
    bool sizeOk = false;
    bool typeOk = false;
    const ZNetworkCacheMetaData::RawHeaderList headers = metaData.rawHeaders();
    for (const ZNetworkCacheMetaData::RawHeader &header : headers) {
        const ZByteArray name = header.first.toLower();
        if (name == "content-length") {
            bool ok = false;
            zint64 length = header.second.toLongLong(&ok);
            if (!ok)
                length = 0;
            if (length > MaxCompressionSize)
                return false;
            sizeOk = true;
        }
        if (name == "content-type") {
            const ZByteArray &type = header.second;
            if (type.startsWith("text/")
                || (type.startsWith("application/")
                    && (type.endsWith("javascript") || type.endsWith("ecmascript"))))
                typeOk = true;
            else
                return false;
        }
        if (sizeOk && typeOk)
            return true;
    }
    return false;
}

void ZCacheItem::writeFileHeader(ZIODevice *device) const
{
    ZDataStream out(device);
    out << zint32(ZNetworkDiskCachePrivate::CacheMagic);
    out << zint32(ZNetworkDiskCachePrivate::CacheVersion);
    out << zint32(out.version());
    out << metaData;
    out << isCompressible();
}

void ZCacheItem::writeCompressedBody(ZIODevice *device) const
{
    ZDataStream out(device);
    out << zCompress(buffer.data());
}

bool ZCacheItem::readFrom(ZIODevice *device, const ZString &fileName, bool withBody,
                          const ZNetworkDiskCachePrivate *names)
{
    clear();
    ZDataStream in(device);
    zint32 magic = 0;
    zint32 version = 0;
    in >> magic;
    if (magic != ZNetworkDiskCachePrivate::CacheMagic)
        return true;
    in >> version;
    if (version != ZNetworkDiskCachePrivate::CacheVersion)
        return false;
    zint32 streamVersion = 0;
    in >> streamVersion;
    if (streamVersion > in.version())
        return false;
    in.setVersion(streamVersion);

    bool compressed = false;
    in >> metaData;
    in >> compressed;
    if (withBody && compressed) {
        ZByteArray packed;
        in >> packed;
        buffer.setData(zUncompress(packed));
        buffer.open(ZIODevice::ReadOnly);
    }

    // Guards against a file put in the wrong place, or a hash collision.
    const ZString expected =
        names ? names->itemName(metaData.url()) : ZNetworkDiskCachePrivate::uniqueFileName(metaData.url());
    if (expected.isEmpty() || !fileName.endsWith(expected))
        return false;
    return metaData.isValid();
}

// ---- ZNetworkDiskCachePrivate ----

ZString ZNetworkDiskCachePrivate::uniqueFileName(const ZUrl &url)
{
    if (!url.isValid())
        return ZString();
    const ZUrl cleaned = url.adjusted(ZUrl::OmitPassword | ZUrl::OmitFragment);
    const ZByteArray digest =
        ZCryptographicHash::hash(cleaned.toEncoded(), ZCryptographicHash::AlgorithmSha1);
    zulonglong key = 0;
    for (int i = 7; i >= 0; --i)
        key = (key << 8) | uchar(digest.at(i));
    const ZByteArray id = ZByteArray::number(key, 36).left(8);
    const int digit = uchar(id.at(id.size() - 1)) % 16;
    ZByteArray fragment = ZByteArray::number(digit, 16);
    fragment += '/';
    fragment += id;
    fragment += CacheSuffix;
    return ZString::fromLatin1(fragment);
}

ZString ZNetworkDiskCachePrivate::itemName(const ZUrl &url) const
{
    if (namedItem.isEmpty() || !(namedUrl == url)) {
        namedItem = uniqueFileName(url);
        namedUrl = url;
    }
    return namedItem;
}

ZString ZNetworkDiskCachePrivate::cacheFileName(const ZUrl &url) const
{
    if (!url.isValid())
        return ZString();
    return itemDirectory + itemName(url);
}

ZString ZNetworkDiskCachePrivate::tmpCacheFileName() const
{
    return cacheDirectory + ZLatin1String(PrepareDirectory) + ZLatin1String("XXXXXX")
        + ZLatin1String(CacheSuffix);
}

void ZNetworkDiskCachePrivate::storeItem(ZCacheItem *item)
{
    Z_Z(ZNetworkDiskCache);
    Z_ASSERT(item->metaData.saveToDisk());
    const ZString fileName = cacheFileName(item->metaData.url());
    Z_ASSERT(!fileName.isEmpty());

    if (ZFile::exists(fileName) && !ZFile::remove(fileName)) {
        zWarning() << "ZNetworkDiskCache: couldn't remove the cache file " << fileName;
        return;
    }

    if (currentSize > 0)
        currentSize += 1024 + item->byteSize();
    currentSize = z->expire();

    if (!item->tempFile) {
        item->tempFile = new ZTemporaryFile(tmpCacheFileName(), &item->buffer);
        if (item->tempFile->open()) {
            item->writeFileHeader(item->tempFile);
            item->writeCompressedBody(item->tempFile);
        }
    }

    if (item->tempFile && item->tempFile->isOpen()
        && item->tempFile->error() == ZFileDevice::NoFileError) {
        item->tempFile->setAutoRemove(false);
        if (item->tempFile->rename(fileName))
            currentSize += item->tempFile->size();
        else
            item->tempFile->setAutoRemove(true);
    }

    if (lastRead.metaData.url() == item->metaData.url())
        lastRead.clear();
}

bool ZNetworkDiskCachePrivate::removeItemFile(const ZString &path)
{
    if (path.isEmpty())
        return false;
    ZFileInfo info(path);
    if (!info.fileName().endsWith(ZLatin1String(CacheSuffix)))
        return false;
    const zint64 size = info.size();
    if (!ZFile::remove(path))
        return false;
    currentSize -= size;
    return true;
}

// ---- ZNetworkDiskCache ----

ZNetworkDiskCache::ZNetworkDiskCache(ZObject *parent)
    : ZAbstractNetworkCache(*new ZNetworkDiskCachePrivate, parent)
{
}

ZNetworkDiskCache::~ZNetworkDiskCache()
{
    Z_D(ZNetworkDiskCache);
    for (ZCacheItem *item : d->pending)
        delete item;
    d->pending.clear();
}

ZString ZNetworkDiskCache::cacheDirectory() const
{
    Z_D(const ZNetworkDiskCache);
    return d->cacheDirectory;
}

void ZNetworkDiskCache::setCacheDirectory(const ZString &cacheDir)
{
    Z_D(ZNetworkDiskCache);
    if (cacheDir.isEmpty())
        return;
    d->cacheDirectory = ZDir(cacheDir).absolutePath();
    if (!d->cacheDirectory.endsWith(ZLatin1Char('/')))
        d->cacheDirectory += ZLatin1Char('/');
    d->itemDirectory = d->cacheDirectory + ZLatin1String(DataDirectory)
        + ZString::number(ZNetworkDiskCachePrivate::CacheVersion) + ZLatin1Char('/');

    ZDir helper;
    helper.mkpath(d->cacheDirectory + ZLatin1String(PrepareDirectory));
    helper.mkpath(d->itemDirectory);
    for (int i = 0; i < 16; ++i)
        helper.mkdir(d->itemDirectory + ZString::number(i, 16));
}

ZIODevice *ZNetworkDiskCache::prepare(const ZNetworkCacheMetaData &metaData)
{
    Z_D(ZNetworkDiskCache);
    if (!metaData.isValid() || !metaData.url().isValid() || !metaData.saveToDisk())
        return nullptr;
    if (d->cacheDirectory.isEmpty()) {
        zWarning() << "ZNetworkDiskCache::prepare() The cache directory is not set";
        return nullptr;
    }

    const ZNetworkCacheMetaData::RawHeaderList headers = metaData.rawHeaders();
    for (const ZNetworkCacheMetaData::RawHeader &header : headers) {
        if (header.first.toLower() == "content-length") {
            const zint64 size = header.second.toLongLong();
            if (size > maximumCacheSize() * 3 / 4)
                return nullptr;
            break;
        }
    }

    ZCacheItem *item = new ZCacheItem;
    item->metaData = metaData;
    ZIODevice *device = nullptr;
    if (item->isCompressible()) {
        item->buffer.open(ZIODevice::ReadWrite);
        device = &item->buffer;
    } else {
        item->tempFile = new ZTemporaryFile(d->tmpCacheFileName(), &item->buffer);
        if (!item->tempFile->open()) {
            zWarning() << "ZNetworkDiskCache::prepare() unable to open temporary file";
            delete item;
            return nullptr;
        }
        item->writeFileHeader(item->tempFile);
        device = item->tempFile;
    }
    d->pending.insert(device, item);
    return device;
}

void ZNetworkDiskCache::insert(ZIODevice *device)
{
    Z_D(ZNetworkDiskCache);
    const auto it = d->pending.find(device);
    if (it == d->pending.end()) {
        zWarning() << "ZNetworkDiskCache::insert() called on a device we don't know about" << device;
        return;
    }
    ZCacheItem *item = it.value();
    d->pending.erase(it);
    d->storeItem(item);
    delete item;
}

bool ZNetworkDiskCache::remove(const ZUrl &url)
{
    Z_D(ZNetworkDiskCache);
    for (auto it = d->pending.begin(); it != d->pending.end(); ++it) {
        if (it.value()->metaData.url() == url) {
            ZCacheItem *item = it.value();
            d->pending.erase(it);
            delete item;
            return true;
        }
    }
    if (d->lastRead.metaData.url() == url)
        d->lastRead.clear();
    return d->removeItemFile(d->cacheFileName(url));
}

ZNetworkCacheMetaData ZNetworkDiskCache::metaData(const ZUrl &url)
{
    Z_D(ZNetworkDiskCache);
    if (d->lastRead.metaData.url() == url)
        return d->lastRead.metaData;
    return fileMetaData(d->cacheFileName(url));
}

ZNetworkCacheMetaData ZNetworkDiskCache::fileMetaData(const ZString &fileName) const
{
    ZNetworkDiskCachePrivate *d = const_cast<ZNetworkDiskCachePrivate *>(d_func());
    ZFile file(fileName);
    if (!file.open(ZIODevice::ReadOnly))
        return ZNetworkCacheMetaData();
    if (!d->lastRead.readFrom(&file, fileName, false, d)) {
        file.close();
        d->removeItemFile(fileName);
        // What an unusable file held may name another URL: never hand it out as this one's.
        d->lastRead.clear();
    }
    return d->lastRead.metaData;
}

ZIODevice *ZNetworkDiskCache::data(const ZUrl &url)
{
    Z_D(ZNetworkDiskCache);
    if (!url.isValid())
        return nullptr;

    ZBuffer *result = nullptr;
    if (d->lastRead.metaData.url() == url && d->lastRead.buffer.isOpen()) {
        result = new ZBuffer;
        result->setData(d->lastRead.buffer.data());
    } else {
        const ZString fileName = d->cacheFileName(url);
        ZFile *file = new ZFile(fileName);
        // Buffered: the header is read field by field, and pos() stays exact for the mapping.
        if (!file->open(ZIODevice::ReadOnly)) {
            delete file;
            return nullptr;
        }
        if (!d->lastRead.readFrom(file, fileName, true, d)) {
            file->close();
            delete file;
            remove(url);
            return nullptr;
        }
        result = new ZBuffer;
        if (d->lastRead.buffer.isOpen()) {
            result->setData(d->lastRead.buffer.data());
            delete file;
        } else {
            const zint64 offset = file->pos();
            const zint64 length = file->size() - offset;
            uchar *mapped = length > 0 ? file->map(offset, length) : nullptr;
            if (mapped) {
                // The buffer reads the mapping in place; the file keeps it alive as a child.
                result->setData(ZByteArray::fromRawData(reinterpret_cast<const char *>(mapped),
                                                        int(length)));
                file->setParent(result);
            } else {
                result->setData(file->readAll());
                delete file;
            }
        }
    }
    result->open(ZIODevice::ReadOnly);
    return result;
}

void ZNetworkDiskCache::updateMetaData(const ZNetworkCacheMetaData &metaData)
{
    ZIODevice *oldDevice = data(metaData.url());
    if (!oldDevice)
        return;
    ZIODevice *newDevice = prepare(metaData);
    if (!newDevice) {
        delete oldDevice;
        return;
    }
    char chunk[1024];
    while (!oldDevice->atEnd()) {
        const zint64 n = oldDevice->read(chunk, sizeof(chunk));
        if (n <= 0)
            break;
        newDevice->write(chunk, n);
    }
    delete oldDevice;
    insert(newDevice);
}

// ---- size and expiry ----

zint64 ZNetworkDiskCache::maximumCacheSize() const
{
    Z_D(const ZNetworkDiskCache);
    return d->maximumCacheSize;
}

void ZNetworkDiskCache::setMaximumCacheSize(zint64 size)
{
    Z_D(ZNetworkDiskCache);
    const bool shrink = size < d->maximumCacheSize;
    d->maximumCacheSize = size;
    if (shrink)
        d->currentSize = expire();
}

zint64 ZNetworkDiskCache::cacheSize() const
{
    Z_D(const ZNetworkDiskCache);
    if (d->cacheDirectory.isEmpty())
        return 0;
    if (d->currentSize < 0) {
        ZNetworkDiskCache *that = const_cast<ZNetworkDiskCache *>(this);
        that->d_func()->currentSize = that->expire();
    }
    return d->currentSize;
}

void ZNetworkDiskCache::clear()
{
    Z_D(ZNetworkDiskCache);
    const zint64 size = d->maximumCacheSize;
    d->maximumCacheSize = 0;
    d->currentSize = expire();
    d->maximumCacheSize = size;
}

zint64 ZNetworkDiskCache::expire()
{
    Z_D(ZNetworkDiskCache);
    if (d->currentSize >= 0 && d->currentSize < maximumCacheSize())
        return d->currentSize;
    if (cacheDirectory().isEmpty()) {
        zWarning() << "ZNetworkDiskCache::expire() The cache directory is not set";
        return 0;
    }
    d->lastRead.clear();

    struct Entry
    {
        zint64 created;
        zint64 order;
        ZString path;
    };
    std::vector<Entry> entries;
    zint64 total = 0;
    const ZDir::Filters filters = ZDir::AllDirs | ZDir::Files | ZDir::NoDotEntries;
    ZDirIterator it(cacheDirectory(), filters, ZDirIterator::Recursive);
    while (it.hasNext()) {
        const ZString path = it.next();
        const ZFileInfo info = it.fileInfo();
        if (info.fileName().endsWith(ZLatin1String(CacheSuffix))) {
            entries.push_back({info.created().toMSecsSinceEpoch(), zint64(entries.size()), path});
            total += info.size();
        }
    }

    // Oldest first; of equal times, the one the walk listed later goes first.
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return a.created != b.created ? a.created < b.created : a.order > b.order;
    });

    const zint64 goal = maximumCacheSize() * 9 / 10;
    for (const Entry &entry : entries) {
        if (total < goal)
            break;
        if (entry.path.contains(ZLatin1String(PrepareDirectory))) {
            for (ZCacheItem *item : d->pending) {
                if (item->tempFile && item->tempFile->fileName() == entry.path) {
                    delete item->tempFile;
                    item->tempFile = nullptr;
                    break;
                }
            }
        }
        ZFile file(entry.path);
        const zint64 size = file.exists() ? file.size() : 0;
        file.remove();
        total -= size;
    }
    return total;
}
