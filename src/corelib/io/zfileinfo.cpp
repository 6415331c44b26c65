#include "corelib/io/zfileinfo_p.h"

#include "corelib/io/zdir.h"
#include "corelib/io/zfilesystemengine_p.h"
#include "corelib/global/zlogging.h"

// ---------------------------------------------------------------------------------------
// ZFileInfoPrivate

ZFileInfoPrivate::ZFileInfoPrivate()
    : ref(0), fileEngine(nullptr), cachedFlags(0), isDefaultConstructed(true), cacheEnabled(true),
      fileFlags(0), fileSize(0)
{
}

ZFileInfoPrivate::ZFileInfoPrivate(const ZFileInfoPrivate &copy)
    : ref(0), fileEntry(copy.fileEntry), metaData(copy.metaData),
      fileEngine(ZNativeFileSystem::resolveEngineForEntry(fileEntry, metaData)),
      cachedFlags(0), isDefaultConstructed(false), cacheEnabled(copy.cacheEnabled),
      fileFlags(0), fileSize(0)
{
}

ZFileInfoPrivate::ZFileInfoPrivate(const ZString &file)
    : ref(0), fileEntry(file), // the entry converts native separators
      fileEngine(ZNativeFileSystem::resolveEngineForEntry(fileEntry, metaData)),
      cachedFlags(0), isDefaultConstructed(false), cacheEnabled(true), fileFlags(0), fileSize(0)
{
}

ZFileInfoPrivate::ZFileInfoPrivate(const ZFilePathEntry &entry, const ZFileMetaData &data,
                                   ZAbstractFileEngine *engine)
    : ref(0), fileEntry(entry), metaData(data), fileEngine(engine), cachedFlags(0),
      isDefaultConstructed(false), cacheEnabled(true), fileFlags(0), fileSize(0)
{
}

ZFileInfoPrivate::~ZFileInfoPrivate()
{
    delete fileEngine;
}

void ZFileInfoPrivate::clearFlags() const
{
    fileFlags = 0;
    cachedFlags = 0;
    if (fileEngine)
        (void)fileEngine->fileFlags(ZAbstractFileEngine::RefreshFlags);
}

void ZFileInfoPrivate::clear()
{
    metaData.forgetAll();
    clearFlags();
    for (int i = ZAbstractFileEngine::NFileNames - 1; i >= 0; --i)
        fileNames[i].clear();
    fileOwners[1].clear();
    fileOwners[0].clear();
}

ZString ZFileInfoPrivate::nameForm(ZAbstractFileEngine::FileName form) const
{
    if (cacheEnabled && !fileNames[form].isNull())
        return fileNames[form];

    ZString ret;
    if (fileEngine) {
        ret = fileEngine->fileName(form);
    } else {
        switch (form) {
        case ZAbstractFileEngine::AbsoluteForm:
        case ZAbstractFileEngine::AbsoluteDirectory: {
            ZFilePathEntry entry = ZNativeFileSystem::absoluteEntry(fileEntry);
            if (cacheEnabled) {
                fileNames[ZAbstractFileEngine::AbsoluteForm] = entry.filePath();
                fileNames[ZAbstractFileEngine::AbsoluteDirectory] = entry.path();
            }
            ret = form == ZAbstractFileEngine::AbsoluteForm ? entry.filePath() : entry.path();
            break;
        }
        case ZAbstractFileEngine::LinkTargetName:
            ret = ZNativeFileSystem::linkTarget(fileEntry, metaData).filePath();
            break;
        case ZAbstractFileEngine::CanonicalForm:
        case ZAbstractFileEngine::CanonicalDirectory: {
            ZFilePathEntry entry = ZNativeFileSystem::canonicalEntry(fileEntry, metaData);
            if (cacheEnabled) {
                fileNames[ZAbstractFileEngine::CanonicalForm] = entry.filePath();
                fileNames[ZAbstractFileEngine::CanonicalDirectory] = entry.path();
            }
            ret = form == ZAbstractFileEngine::CanonicalForm ? entry.filePath() : entry.path();
            break;
        }
        default:
            break;
        }
    }
    if (ret.isNull())
        ret = ZString(""); // empty but not null: marks the form as known
    if (cacheEnabled)
        fileNames[form] = ret;
    return ret;
}

ZString ZFileInfoPrivate::ownerForm(ZAbstractFileEngine::FileOwner owner) const
{
    if (cacheEnabled && !fileOwners[owner].isNull())
        return fileOwners[owner];
    ZString ret;
    if (fileEngine) {
        ret = fileEngine->owner(owner);
    } else {
        ret = owner == ZAbstractFileEngine::UserOwner
                  ? ZNativeFileSystem::userOwnerName(fileEntry, metaData)
                  : ZNativeFileSystem::groupOwnerName(fileEntry, metaData);
    }
    if (ret.isNull())
        ret = ZString("");
    if (cacheEnabled)
        fileOwners[owner] = ret;
    return ret;
}

uint ZFileInfoPrivate::engineFlags(uint request) const
{
    Z_ASSERT(fileEngine);
    uint req = 0;
    uint cachedFlagsToSet = 0;

    if (request & (ZAbstractFileEngine::StateBits | ZAbstractFileEngine::TypeBits)) {
        if (!isCached(CacheFileFlags)) {
            req |= (ZAbstractFileEngine::StateBits | ZAbstractFileEngine::TypeBits);
            req &= ~uint(ZAbstractFileEngine::IsLink | ZAbstractFileEngine::IsBundle);
            cachedFlagsToSet |= CacheFileFlags;
        }
        if ((request & ZAbstractFileEngine::IsLink) && !isCached(CacheLinkType)) {
            req |= ZAbstractFileEngine::IsLink;
            cachedFlagsToSet |= CacheLinkType;
        }
        if ((request & ZAbstractFileEngine::IsBundle) && !isCached(CacheBundleType)) {
            req |= ZAbstractFileEngine::IsBundle;
            cachedFlagsToSet |= CacheBundleType;
        }
    }
    if ((request & ZAbstractFileEngine::PermissionBits) && !isCached(CachePermissions)) {
        req |= ZAbstractFileEngine::PermissionBits;
        cachedFlagsToSet |= CachePermissions;
    }
    if (req) {
        if (cacheEnabled)
            req &= ~uint(ZAbstractFileEngine::RefreshFlags);
        else
            req |= ZAbstractFileEngine::RefreshFlags;
        ZAbstractFileEngine::FileFlags flags = fileEngine->fileFlags(ZAbstractFileEngine::FileFlags(req));
        fileFlags |= uint(flags);
        markCached(cachedFlagsToSet);
    }
    return fileFlags & request;
}

ZDateTime &ZFileInfoPrivate::engineTime(ZAbstractFileEngine::FileTime which) const
{
    if (fileTimes.size() != 3)
        fileTimes.resize(3);
    if (!cacheEnabled)
        clearFlags();
    uint cf;
    if (which == ZAbstractFileEngine::CreatedTime)
        cf = CacheCreated;
    else if (which == ZAbstractFileEngine::ModifiedTime)
        cf = CacheModified;
    else
        cf = CacheAccessed;
    if (!isCached(cf)) {
        fileTimes[which] = fileEngine->fileTime(which);
        markCached(cf);
    }
    return fileTimes[which];
}

bool ZFileInfoPrivate::ensureKnown(uint attributes) const
{
    if (!cacheEnabled || !metaData.knowsAll(ZFileMetaData::MetaDataFlags(attributes)))
        return ZNativeFileSystem::readMetaData(fileEntry, metaData, ZFileMetaData::MetaDataFlags(attributes));
    return true;
}

// ---------------------------------------------------------------------------------------
// ZFileInfo

ZFileInfo::ZFileInfo(ZFileInfoPrivate *p) : d_ptr(p)
{
    if (d_ptr)
        d_ptr->ref.ref();
}

ZFileInfo::ZFileInfo() : ZFileInfo(new ZFileInfoPrivate()) {}

ZFileInfo::ZFileInfo(const ZString &file) : ZFileInfo(new ZFileInfoPrivate(file)) {}

ZFileInfo::ZFileInfo(const ZFile &file) : ZFileInfo(new ZFileInfoPrivate(file.fileName())) {}

ZFileInfo::ZFileInfo(const ZDir &dir, const ZString &file)
    : ZFileInfo(new ZFileInfoPrivate(dir.filePath(file)))
{
}

ZFileInfo::ZFileInfo(const ZFileInfo &fileinfo) : d_ptr(fileinfo.d_ptr)
{
    d_ptr->ref.ref();
}

ZFileInfo::~ZFileInfo()
{
    if (d_ptr && !d_ptr->ref.deref())
        delete d_ptr;
}

ZFileInfo &ZFileInfo::operator=(const ZFileInfo &fileinfo)
{
    ZFileInfo copy(fileinfo);
    swap(copy);
    return *this;
}

void ZFileInfo::detach()
{
    if (d_ptr->ref.load() != 1) {
        ZFileInfoPrivate *x = new ZFileInfoPrivate(*d_ptr);
        x->ref.ref();
        if (!d_ptr->ref.deref())
            delete d_ptr;
        d_ptr = x;
    }
}

bool ZFileInfo::operator==(const ZFileInfo &fileinfo) const
{
    const ZFileInfoPrivate *d = d_ptr;
    const ZFileInfoPrivate *o = fileinfo.d_ptr;
    if (d == o)
        return true;
    if (d->isDefaultConstructed || o->isDefaultConstructed)
        return false;
    if (d->fileEntry.filePath() == o->fileEntry.filePath())
        return true;

    Zo::CaseSensitivity sensitive;
    if (!d->fileEngine || !o->fileEngine) {
        if (d->fileEngine != o->fileEngine) // one has an engine, the other not
            return false;
        sensitive = ZNativeFileSystem::isCaseSensitive() ? Zo::CaseSensitive : Zo::CaseInsensitive;
    } else {
        if (d->fileEngine->caseSensitive() != o->fileEngine->caseSensitive())
            return false;
        sensitive = d->fileEngine->caseSensitive() ? Zo::CaseSensitive : Zo::CaseInsensitive;
    }
    return canonicalFilePath().compare(fileinfo.canonicalFilePath(), sensitive) == 0;
}

void ZFileInfo::setFile(const ZString &file)
{
    bool caching = d_ptr->cacheEnabled;
    ZFileInfo copy(new ZFileInfoPrivate(file));
    swap(copy);
    d_ptr->cacheEnabled = caching;
}

void ZFileInfo::setFile(const ZFile &file)
{
    setFile(file.fileName());
}

void ZFileInfo::setFile(const ZDir &dir, const ZString &file)
{
    setFile(dir.filePath(file));
}

ZString ZFileInfo::absoluteFilePath() const
{
    if (d_ptr->isDefaultConstructed)
        return ZString();
    return d_ptr->nameForm(ZAbstractFileEngine::AbsoluteForm);
}

ZString ZFileInfo::canonicalFilePath() const
{
    if (d_ptr->isDefaultConstructed)
        return ZString();
    return d_ptr->nameForm(ZAbstractFileEngine::CanonicalForm);
}

ZString ZFileInfo::absolutePath() const
{
    if (d_ptr->isDefaultConstructed)
        return ZString();
    if (d_ptr->fileEntry.isEmpty()) {
        zWarning("ZFileInfo::absolutePath: Constructed with empty filename");
        return ZString();
    }
    return d_ptr->nameForm(ZAbstractFileEngine::AbsoluteDirectory);
}

ZString ZFileInfo::canonicalPath() const
{
    if (d_ptr->isDefaultConstructed)
        return ZString();
    return d_ptr->nameForm(ZAbstractFileEngine::CanonicalDirectory);
}

ZString ZFileInfo::path() const
{
    if (d_ptr->isDefaultConstructed)
        return ZString();
    return d_ptr->fileEntry.path();
}

bool ZFileInfo::isRelative() const
{
    if (d_ptr->isDefaultConstructed)
        return true;
    if (d_ptr->fileEngine)
        return d_ptr->fileEngine->isRelativePath();
    return d_ptr->fileEntry.isRelative();
}

bool ZFileInfo::makeAbsolute()
{
    if (d_ptr->isDefaultConstructed || !d_ptr->fileEntry.isRelative())
        return false;
    setFile(absoluteFilePath());
    return true;
}

bool ZFileInfo::exists() const
{
    const ZFileInfoPrivate *d = d_ptr;
    if (d->isDefaultConstructed)
        return false;
    if (d->fileEngine)
        return d->engineFlags(ZAbstractFileEngine::DoesExist) != 0;
    d->ensureKnown(ZFileMetaData::ExistsAttr);
    return d->metaData.exists();
}

bool ZFileInfo::exists(const ZString &file)
{
    ZFilePathEntry entry(file, ZFilePathEntry::InternalForm());
    ZFileMetaData data;
    ZAbstractFileEngine *engine = ZNativeFileSystem::resolveEngineForEntry(entry, data);
    if (!engine) {
        ZNativeFileSystem::readMetaData(entry, data, ZFileMetaData::ExistsAttr);
        return data.exists();
    }
    return ZFileInfo(new ZFileInfoPrivate(entry, data, engine)).exists();
}

void ZFileInfo::refresh()
{
    detach();
    d_ptr->clear();
}

ZString ZFileInfo::filePath() const
{
    if (d_ptr->isDefaultConstructed)
        return ZString();
    return d_ptr->fileEntry.filePath();
}

ZString ZFileInfo::fileName() const
{
    if (d_ptr->isDefaultConstructed)
        return ZString();
    return d_ptr->fileEntry.fileName();
}

ZString ZFileInfo::bundleName() const
{
    if (d_ptr->isDefaultConstructed)
        return ZString();
    return d_ptr->nameForm(ZAbstractFileEngine::BundleNameForm);
}

ZString ZFileInfo::baseName() const
{
    if (d_ptr->isDefaultConstructed)
        return ZString();
    return d_ptr->fileEntry.baseName();
}

ZString ZFileInfo::completeBaseName() const
{
    if (d_ptr->isDefaultConstructed)
        return ZString();
    return d_ptr->fileEntry.completeBaseName();
}

ZString ZFileInfo::completeSuffix() const
{
    if (d_ptr->isDefaultConstructed)
        return ZString();
    return d_ptr->fileEntry.completeSuffix();
}

ZString ZFileInfo::suffix() const
{
    if (d_ptr->isDefaultConstructed)
        return ZString();
    return d_ptr->fileEntry.suffix();
}

ZDir ZFileInfo::dir() const
{
    // A default info's directory part is a single dot, like a bare name's.
    return ZDir(d_ptr->isDefaultConstructed ? ZString(ZLatin1String(".")) : d_ptr->fileEntry.path());
}

ZDir ZFileInfo::absoluteDir() const
{
    return ZDir(absolutePath());
}

bool ZFileInfo::isReadable() const
{
    return permission(ZFile::UserRead);
}

bool ZFileInfo::isWritable() const
{
    return permission(ZFile::UserWrite);
}

bool ZFileInfo::isExecutable() const
{
    return permission(ZFile::UserExec);
}

bool ZFileInfo::isHidden() const
{
    const ZFileInfoPrivate *d = d_ptr;
    if (d->isDefaultConstructed)
        return false;
    if (d->fileEngine)
        return d->engineFlags(ZAbstractFileEngine::IsHidden) != 0;
    d->ensureKnown(ZFileMetaData::HiddenAttr);
    return d->metaData.isHidden();
}

bool ZFileInfo::isNativePath() const
{
    const ZFileInfoPrivate *d = d_ptr;
    if (d->isDefaultConstructed)
        return false;
    if (d->fileEngine)
        return d->engineFlags(ZAbstractFileEngine::OnLocalDisk) != 0;
    return true;
}

bool ZFileInfo::isFile() const
{
    const ZFileInfoPrivate *d = d_ptr;
    if (d->isDefaultConstructed)
        return false;
    if (d->fileEngine)
        return d->engineFlags(ZAbstractFileEngine::IsFile) != 0;
    d->ensureKnown(ZFileMetaData::FileKind);
    return d->metaData.isFile();
}

bool ZFileInfo::isDir() const
{
    const ZFileInfoPrivate *d = d_ptr;
    if (d->isDefaultConstructed)
        return false;
    if (d->fileEngine)
        return d->engineFlags(ZAbstractFileEngine::IsDirectory) != 0;
    d->ensureKnown(ZFileMetaData::DirectoryKind);
    return d->metaData.isDirectory();
}

bool ZFileInfo::isBundle() const
{
    const ZFileInfoPrivate *d = d_ptr;
    if (d->isDefaultConstructed)
        return false;
    if (d->fileEngine)
        return d->engineFlags(ZAbstractFileEngine::IsBundle) != 0;
    return false; // no bundles on this system
}

bool ZFileInfo::isSymLink() const
{
    const ZFileInfoPrivate *d = d_ptr;
    if (d->isDefaultConstructed)
        return false;
    if (d->fileEngine)
        return d->engineFlags(ZAbstractFileEngine::IsLink) != 0;
    d->ensureKnown(ZFileMetaData::LinkKind | ZFileMetaData::ShortcutKind);
    return d->metaData.isLegacyLink();
}

bool ZFileInfo::isRoot() const
{
    const ZFileInfoPrivate *d = d_ptr;
    if (d->isDefaultConstructed)
        return true;
    if (d->fileEngine)
        return d->engineFlags(ZAbstractFileEngine::IsRoot) != 0;
    if (!d->fileEntry.isRoot())
        return false;
    d->ensureKnown(ZFileMetaData::ExistsAttr);
    return d->metaData.exists();
}

ZString ZFileInfo::readLink() const
{
    if (d_ptr->isDefaultConstructed)
        return ZString();
    return d_ptr->nameForm(ZAbstractFileEngine::LinkTargetName);
}

ZString ZFileInfo::owner() const
{
    if (d_ptr->isDefaultConstructed)
        return ZString();
    return d_ptr->ownerForm(ZAbstractFileEngine::UserOwner);
}

ZString ZFileInfo::group() const
{
    if (d_ptr->isDefaultConstructed)
        return ZString();
    return d_ptr->ownerForm(ZAbstractFileEngine::GroupOwner);
}

uint ZFileInfo::ownerId() const
{
    const ZFileInfoPrivate *d = d_ptr;
    if (d->isDefaultConstructed)
        return 0;
    if (d->fileEngine)
        return d->fileEngine->ownerId(ZAbstractFileEngine::UserOwner);
    d->ensureKnown(ZFileMetaData::OwnerIds);
    return d->metaData.userId();
}

uint ZFileInfo::groupId() const
{
    const ZFileInfoPrivate *d = d_ptr;
    if (d->isDefaultConstructed)
        return 0;
    if (d->fileEngine)
        return d->fileEngine->ownerId(ZAbstractFileEngine::GroupOwner);
    d->ensureKnown(ZFileMetaData::OwnerIds);
    return d->metaData.groupId();
}

bool ZFileInfo::permission(ZFile::Permissions permissions) const
{
    const ZFileInfoPrivate *d = d_ptr;
    if (d->isDefaultConstructed)
        return false;
    const uint bits = uint(permissions) & 0xFFFF;
    if (d->fileEngine)
        return d->engineFlags(bits) == bits;
    d->ensureKnown(bits);
    return (uint(d->metaData.permissions()) & bits) == bits;
}

ZFile::Permissions ZFileInfo::permissions() const
{
    const ZFileInfoPrivate *d = d_ptr;
    if (d->isDefaultConstructed)
        return ZFile::Permissions();
    if (d->fileEngine)
        return ZFile::Permissions(int(d->engineFlags(ZAbstractFileEngine::PermissionBits)));
    d->ensureKnown(ZFileMetaData::PermissionFlags);
    return ZFile::Permissions(int(uint(d->metaData.permissions())));
}

zint64 ZFileInfo::size() const
{
    const ZFileInfoPrivate *d = d_ptr;
    if (d->isDefaultConstructed)
        return 0;
    if (d->fileEngine) {
        if (!d->isCached(ZFileInfoPrivate::CacheSize)) {
            d->markCached(ZFileInfoPrivate::CacheSize);
            d->fileSize = d->fileEngine->size();
        }
        return d->fileSize;
    }
    d->ensureKnown(ZFileMetaData::SizeAttr);
    return d->metaData.size();
}

static ZDateTime infoTime(const ZFileInfoPrivate *d, ZAbstractFileEngine::FileTime which, uint attribute)
{
    if (d->isDefaultConstructed)
        return ZDateTime();
    if (d->fileEngine)
        return d->engineTime(which);
    // A missing file has no times, even when its attributes are already known.
    if (!d->ensureKnown(attribute | ZFileMetaData::ExistsAttr) || !d->metaData.exists())
        return ZDateTime();
    return d->metaData.fileTime(which);
}

ZDateTime ZFileInfo::created() const
{
    return infoTime(d_ptr, ZAbstractFileEngine::CreatedTime, ZFileMetaData::CreationStamp);
}

ZDateTime ZFileInfo::lastModified() const
{
    return infoTime(d_ptr, ZAbstractFileEngine::ModifiedTime, ZFileMetaData::ModificationStamp);
}

ZDateTime ZFileInfo::lastRead() const
{
    return infoTime(d_ptr, ZAbstractFileEngine::AccessedTime, ZFileMetaData::AccessStamp);
}

bool ZFileInfo::caching() const
{
    return d_ptr->cacheEnabled;
}

void ZFileInfo::setCaching(bool enable)
{
    detach();
    d_ptr->cacheEnabled = enable;
}
