#ifndef ZFILESYSTEMENGINE_P_H
#define ZFILESYSTEMENGINE_P_H

#include "corelib/global/zglobal.h"
#include "corelib/io/zabstractfileengine.h"
#include "corelib/io/zfilesystementry_p.h"
#include "corelib/io/zfilesystemmetadata_p.h"
#include "corelib/kernel/zsystemerror_p.h"
#include "corelib/text/zbytearray.h"

// Static operations on the native (POSIX) file system: everything in the file
// classes that touches the disk without an engine object goes through here.
// Operations with an error out-parameter fill it only on failure, with the errno
// value read right after the failing call.
class Z_CORE_EXPORT ZNativeFileSystem
{
public:
    // The one rule that turns a name into an engine (null: the native file system
    // serves the possibly rewritten entry).
    static ZAbstractFileEngine *resolveEngineForEntry(ZFilePathEntry &entry, ZFileMetaData &data);

    // True when every wanted flag is known afterwards.
    static bool readMetaData(const ZFilePathEntry &entry, ZFileMetaData &data,
                             ZFileMetaData::MetaDataFlags what);
    static bool readMetaData(int fd, ZFileMetaData &data, ZFileMetaData::MetaDataFlags what);
    static bool readPermissions(const ZFilePathEntry &entry, ZFileMetaData &data,
                                ZFileMetaData::MetaDataFlags what);

    static bool isCaseSensitive() { return true; }

    static ZString nativeAbsolutePath(const ZString &path);
    static ZFilePathEntry absoluteEntry(const ZFilePathEntry &entry);
    static ZFilePathEntry canonicalEntry(const ZFilePathEntry &entry, ZFileMetaData &data);
    static ZFilePathEntry linkTarget(const ZFilePathEntry &link, ZFileMetaData &data);
    static ZByteArray fileIdentity(const ZFilePathEntry &entry);
    static ZString ownerName(const ZFilePathEntry &entry, ZAbstractFileEngine::FileOwner owner);
    static ZString userOwnerName(const ZFilePathEntry &entry, ZFileMetaData &data);
    static ZString groupOwnerName(const ZFilePathEntry &entry, ZFileMetaData &data);
    static uint ownerId(const ZFilePathEntry &entry, ZFileMetaData &data,
                        ZAbstractFileEngine::FileOwner owner);

    static ZString resolveUserName(uint userId);
    static ZString resolveGroupName(uint groupId);

    static bool makeDirectory(const ZFilePathEntry &entry, bool createParents);
    static bool deleteDirectory(const ZFilePathEntry &entry, bool removeEmptyParents);

    static bool copyEntry(const ZFilePathEntry &source, const ZFilePathEntry &target,
                          ZSystemError &error);
    // Fails when the target exists.
    static bool renameEntry(const ZFilePathEntry &source, const ZFilePathEntry &target,
                            ZSystemError &error);
    static bool renameOverwriteEntry(const ZFilePathEntry &source, const ZFilePathEntry &target,
                                     ZSystemError &error);
    static bool removeEntry(const ZFilePathEntry &entry, ZSystemError &error);
    static bool changePermissions(const ZFilePathEntry &entry, ZFileDevice::Permissions permissions,
                                  ZSystemError &error, ZFileMetaData *data = nullptr);
    // Makes target a symbolic link to source.
    static bool makeLink(const ZFilePathEntry &source, const ZFilePathEntry &target,
                         ZSystemError &error);

    static bool changeCurrentDirectory(const ZFilePathEntry &entry);
    static ZFilePathEntry currentDirectory();
    static ZString homeDirectory();
    static ZString rootDirectory();
    static ZString tempDirectory();

    static bool isDirectoryPath(const ZString &path, bool *existed = nullptr);
};

#endif // ZFILESYSTEMENGINE_P_H
