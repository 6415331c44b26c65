#include "corelib/io/zfilesystemmetadata_p.h"

#include <dirent.h>

static zint64 toMSecs(const struct timespec &ts)
{
    return zint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

zint64 ZFileMetaData::fileTimeMSecs(ZAbstractFileEngine::FileTime time) const
{
    switch (time) {
    case ZAbstractFileEngine::CreatedTime:
        return creationTime_;
    case ZAbstractFileEngine::ModifiedTime:
        return modificationTime_;
    case ZAbstractFileEngine::AccessedTime:
        return accessTime_;
    }
    return 0;
}

void ZFileMetaData::fillFromStatBuf(const struct stat &statBuffer)
{
    // Permission bits of the owner, group and others map one to one.
    static const struct { mode_t mode; MetaDataFlag flag; } permissionMap[] = {
        { S_IRUSR, OwnerRead }, { S_IWUSR, OwnerWrite }, { S_IXUSR, OwnerExec },
        { S_IRGRP, GroupRead }, { S_IWGRP, GroupWrite }, { S_IXGRP, GroupExec },
        { S_IROTH, OtherRead }, { S_IWOTH, OtherWrite }, { S_IXOTH, OtherExec },
    };
    MetaDataFlags flags = ExistsAttr;
    for (const auto &p : permissionMap) {
        if (statBuffer.st_mode & p.mode)
            flags |= p.flag;
    }
    if (S_ISREG(statBuffer.st_mode))
        flags |= FileKind;
    else if (S_ISDIR(statBuffer.st_mode))
        flags |= DirectoryKind;

    const MetaDataFlags filled = MetaDataFlags(FileKind | DirectoryKind | SizeAttr | ExistsAttr
                                               | TimeFlags | OwnerIds | OwnerPermissions
                                               | GroupPermissions | OtherPermissions);
    entryFlags &= ~filled;
    entryFlags |= flags;
    knownFlagsMask |= filled;

    size_ = S_ISDIR(statBuffer.st_mode) ? 0 : zint64(statBuffer.st_size);
    // The status-change time stands in for the creation time, which stat does not give.
    creationTime_ = toMSecs(statBuffer.st_ctim);
    modificationTime_ = toMSecs(statBuffer.st_mtim);
    accessTime_ = toMSecs(statBuffer.st_atim);
    userId_ = statBuffer.st_uid;
    groupId_ = statBuffer.st_gid;
}

void ZFileMetaData::fillFromDirEnt(unsigned char direntType, const ZString &fileName)
{
    clearFlags();
    clearPlatformFields();
    const bool hidden = fileName.startsWith(ZLatin1Char('.'))
        && fileName != ZLatin1String(".") && fileName != ZLatin1String("..");
    setFlags(HiddenAttr, hidden);
    setKnownFlags(HiddenAttr);
    switch (direntType) {
    case DT_LNK:
        // The target's kind and existence need a stat; only the link itself is known.
        entryFlags |= LinkKind;
        knownFlagsMask |= LinkKind;
        break;
    case DT_REG:
        entryFlags |= FileKind | ExistsAttr;
        knownFlagsMask |= LinkKind | FileKind | DirectoryKind | ExistsAttr;
        break;
    case DT_DIR:
        entryFlags |= DirectoryKind | ExistsAttr;
        knownFlagsMask |= LinkKind | FileKind | DirectoryKind | ExistsAttr;
        break;
    case DT_UNKNOWN:
        break;
    default: // fifo, socket, device: exists, neither file nor directory
        entryFlags |= ExistsAttr;
        knownFlagsMask |= LinkKind | FileKind | DirectoryKind | ExistsAttr;
        break;
    }
}

void ZFileMetaData::clearPlatformFields()
{
    size_ = 0;
    creationTime_ = modificationTime_ = accessTime_ = 0;
    userId_ = groupId_ = uint(-2);
}
