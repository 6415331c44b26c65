#ifndef ZFILEINFO_P_H
#define ZFILEINFO_P_H

#include "corelib/io/zfileinfo.h"
#include "corelib/io/zabstractfileengine.h"
#include "corelib/io/zfilesystementry_p.h"
#include "corelib/io/zfilesystemmetadata_p.h"
#include "corelib/thread/zatomic.h"
#include "corelib/time/zdatetime.h"
#include "corelib/tools/zvector.h"

// An info either has an engine (a handler or the resource engine claimed the name) or
// is served by the native file system through its entry and metadata. Engine answers
// are cached with the bits below; the native path keeps its knowledge in the metadata.
class Z_CORE_EXPORT ZFileInfoPrivate
{
public:
    enum {
        CacheFileFlags = 0x01,
        CacheLinkType = 0x02,
        CacheBundleType = 0x04,
        CacheSize = 0x08,
        CacheModified = 0x10,
        CacheCreated = 0x20,
        CacheAccessed = 0x40,
        CachePermissions = 0x80
    };

    ZFileInfoPrivate();
    // The detach copy: same entry and metadata, a fresh engine and an empty cache.
    ZFileInfoPrivate(const ZFileInfoPrivate &copy);
    explicit ZFileInfoPrivate(const ZString &file);
    ZFileInfoPrivate(const ZFilePathEntry &entry, const ZFileMetaData &data, ZAbstractFileEngine *engine);
    ~ZFileInfoPrivate();
    ZFileInfoPrivate &operator=(const ZFileInfoPrivate &) = delete;

    bool isCached(uint c) const { return cacheEnabled && (cachedFlags & c); }
    void markCached(uint c) const { if (cacheEnabled) cachedFlags |= c; }

    void clearFlags() const;
    void clear();

    ZString nameForm(ZAbstractFileEngine::FileName form) const;
    ZString ownerForm(ZAbstractFileEngine::FileOwner owner) const;
    uint engineFlags(uint request) const;
    ZDateTime &engineTime(ZAbstractFileEngine::FileTime which) const;
    // Makes sure the metadata knows the attributes; true when reading them worked or
    // they were already known.
    bool ensureKnown(uint attributes) const;

    ZAtomicInt ref;
    ZFilePathEntry fileEntry;
    mutable ZFileMetaData metaData;
    ZAbstractFileEngine *const fileEngine;

    mutable ZString fileNames[ZAbstractFileEngine::NFileNames];
    mutable ZString fileOwners[2];

    mutable uint cachedFlags : 30;
    bool const isDefaultConstructed : 1;
    bool cacheEnabled : 1;
    mutable uint fileFlags;
    mutable zint64 fileSize;
    mutable ZVector<ZDateTime> fileTimes;
};

#endif // ZFILEINFO_P_H
