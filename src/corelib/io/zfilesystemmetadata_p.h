#ifndef ZFILESYSTEMMETADATA_P_H
#define ZFILESYSTEMMETADATA_P_H

#include "corelib/global/zglobal.h"
#include "corelib/io/zabstractfileengine.h"

#include <sys/stat.h>

class ZDateTime;
class ZFilePathEntry;

// What has been learnt about one entry, with a mask of the facts that are known, so
// that repeated questions cost nothing and partial queries can be completed later.
// Fields other than the flags are meaningful only while their flag is known.
class Z_CORE_EXPORT ZFileMetaData
{
public:
    enum MetaDataFlag : uint {
        OwnerRead = 0x4000,
        OwnerWrite = 0x2000,
        OwnerExec = 0x1000,
        UserRead = 0x0400,
        UserWrite = 0x0200,
        UserExec = 0x0100,
        GroupRead = 0x0040,
        GroupWrite = 0x0020,
        GroupExec = 0x0010,
        OtherRead = 0x0004,
        OtherWrite = 0x0002,
        OtherExec = 0x0001,

        LinkKind = 0x10000,
        FileKind = 0x20000,
        DirectoryKind = 0x40000,
        HiddenAttr = 0x100000,
        SizeAttr = 0x200000,
        ExistsAttr = 0x400000,
        CreationStamp = 0x1000000,
        ModificationStamp = 0x2000000,
        AccessStamp = 0x4000000,
        ShortcutKind = 0x8000000,

        OwnerPermissions = 0x7000,
        UserPermissions = 0x0700,
        GroupPermissions = 0x0070,
        OtherPermissions = 0x0007,
        PermissionFlags = 0x7777,
        // Read with the owner ids from one stat call.
        OwnerIds = 0x10000000,
        TimeFlags = 0x7000000,
        StatFlags = 0x7760000,
        PosixStatFlags = StatFlags | OwnerPermissions | GroupPermissions | OtherPermissions | OwnerIds,
        AllMetaDataFlags = 0xFFFFFFFF
    };
    Z_DECLARE_FLAGS(MetaDataFlags, MetaDataFlag)

    ZFileMetaData() = default;

    bool knowsAll(MetaDataFlags flags) const { return (knownFlagsMask & flags) == flags; }
    MetaDataFlags unknownFlags(MetaDataFlags flags) const { return flags & ~knownFlagsMask; }
    void forgetFlags(MetaDataFlags flags) { knownFlagsMask &= ~flags; }
    void forgetAll() { knownFlagsMask = MetaDataFlags(); }
    void clearFlags(MetaDataFlags flags = MetaDataFlags(AllMetaDataFlags))
    {
        knownFlagsMask &= ~flags;
        entryFlags &= ~flags;
    }

    bool exists() const { return entryFlags & ExistsAttr; }
    bool isFile() const { return entryFlags & FileKind; }
    bool isDirectory() const { return entryFlags & DirectoryKind; }
    bool isLink() const { return entryFlags & LinkKind; }
    bool isShortcut() const { return entryFlags & ShortcutKind; }
    bool isLegacyLink() const { return entryFlags & (LinkKind | ShortcutKind); }
    bool isHidden() const { return entryFlags & HiddenAttr; }
    ZFileDevice::Permissions permissions() const
    { return ZFileDevice::Permissions(uint(entryFlags) & PermissionFlags); }
    zint64 size() const { return size_; }
    uint userId() const { return userId_; }
    uint groupId() const { return groupId_; }

    // Milliseconds since 1970-01-01 UTC.
    zint64 creationTimeMSecs() const { return creationTime_; }
    zint64 modificationTimeMSecs() const { return modificationTime_; }
    zint64 accessTimeMSecs() const { return accessTime_; }
    zint64 fileTimeMSecs(ZAbstractFileEngine::FileTime time) const;
    // Local date-times; any other FileTime value gives a null date-time.
    ZDateTime creationTime() const;
    ZDateTime modificationTime() const;
    ZDateTime accessTime() const;
    ZDateTime fileTime(ZAbstractFileEngine::FileTime time) const;

    // Fill from a stat record: kind, size, times, owner, permission bits and
    // existence. The name decides whether the entry is hidden.
    void fillFromStatBuf(const struct stat &statBuffer);
    void fillFromDirEnt(unsigned char direntType, const ZString &fileName);
    void clearPlatformFields();

    void setKnownFlags(MetaDataFlags flags) { knownFlagsMask |= flags; }
    void setFlags(MetaDataFlags flags, bool on)
    {
        if (on)
            entryFlags |= flags;
        else
            entryFlags &= ~flags;
    }

private:
    friend class ZNativeFileSystem;

    MetaDataFlags knownFlagsMask;
    MetaDataFlags entryFlags;
    zint64 size_ = 0;
    zint64 creationTime_ = 0;
    zint64 modificationTime_ = 0;
    zint64 accessTime_ = 0;
    uint userId_ = uint(-2);
    uint groupId_ = uint(-2);
};

Z_DECLARE_OPERATORS_FOR_FLAGS(ZFileMetaData::MetaDataFlags)

#endif // ZFILESYSTEMMETADATA_P_H
