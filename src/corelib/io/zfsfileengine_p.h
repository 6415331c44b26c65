#ifndef ZFSFILEENGINE_P_H
#define ZFSFILEENGINE_P_H

#include "corelib/io/zabstractfileengine_p.h"
#include "corelib/io/zfilesystementry_p.h"
#include "corelib/io/zfilesystemmetadata_p.h"
#include "corelib/tools/zhash.h"

#include <cstdio>

class ZFileInfo;
class ZFSFileEnginePrivate;
class ZSystemError;

// The engine for names on the native file system. It works either on a descriptor it
// opened by name (handle mode) or on a stream or descriptor it was given. Metadata is
// cached in a ZFileMetaData and refreshed on demand.
class Z_CORE_EXPORT ZFSFileEngine : public ZAbstractFileEngine
{
    Z_DECLARE_PRIVATE(ZFSFileEngine)
public:
    ZFSFileEngine();
    explicit ZFSFileEngine(const ZString &file);
    ~ZFSFileEngine() override;

    bool open(ZIODevice::OpenMode openMode) override;
    bool open(ZIODevice::OpenMode openMode, FILE *fh);
    bool open(ZIODevice::OpenMode openMode, FILE *fh, ZFileDevice::FileHandleFlags handleFlags);
    bool open(ZIODevice::OpenMode openMode, int fd);
    bool open(ZIODevice::OpenMode openMode, int fd, ZFileDevice::FileHandleFlags handleFlags);
    bool close() override;
    bool flush() override;
    bool syncToDisk() override;
    zint64 size() const override;
    zint64 pos() const override;
    bool seek(zint64) override;
    bool isSequential() const override;
    bool remove() override;
    bool copy(const ZString &newName) override;
    bool rename(const ZString &newName) override;
    bool renameOverwrite(const ZString &newName) override;
    bool link(const ZString &newName) override;
    bool mkdir(const ZString &dirName, bool createParentDirectories) const override;
    bool rmdir(const ZString &dirName, bool recurseParentDirectories) const override;
    bool setSize(zint64 size) override;
    bool caseSensitive() const override;
    bool isRelativePath() const override;
    ZStringList entryList(ZDir::Filters filters, const ZStringList &filterNames) const override;
    FileFlags fileFlags(FileFlags type) const override;
    bool setPermissions(uint perms) override;
    ZString fileName(FileName file) const override;
    uint ownerId(FileOwner) const override;
    ZString owner(FileOwner) const override;
    ZDateTime fileTime(FileTime time) const override;
    void setFileName(const ZString &file) override;
    int handle() const override;
    Iterator *beginEntryList(ZDir::Filters filters, const ZStringList &filterNames) override;
    Iterator *endEntryList() override;
    zint64 read(char *data, zint64 maxlen) override;
    zint64 readLine(char *data, zint64 maxlen) override;
    zint64 write(const char *data, zint64 len) override;
    bool extension(Extension extension, const ExtensionOption *option = nullptr,
                   ExtensionReturn *output = nullptr) override;
    bool supportsExtension(Extension extension) const override;

    // The file-system roots: "/" on this system.
    static ZList<ZFileInfo> drives();
    static bool setCurrentPath(const ZString &path);
    static ZString currentPath(const ZString &path = ZString());
    static ZString homePath();
    static ZString rootPath();
    static ZString tempPath();

protected:
    explicit ZFSFileEngine(ZFSFileEnginePrivate &dd);
};

class ZFSFileEnginePrivate : public ZAbstractFileEnginePrivate
{
    Z_DECLARE_PUBLIC(ZFSFileEngine)
public:
    enum LastIOCommand { IOFlushCommand = 0, IOReadCommand = 1, IOWriteCommand = 2 };

    ZFSFileEnginePrivate();
    void init();

    bool openFh(ZIODevice::OpenMode openMode, FILE *fh);
    bool openFd(ZIODevice::OpenMode openMode, int fd);
    bool closeFdFh();
    bool flushFh();
    zint64 sizeFdFh() const;
    zint64 posFdFh() const;
    bool seekFdFh(zint64 pos);
    zint64 readFdFh(char *data, zint64 maxlen);
    zint64 readLineFdFh(char *data, zint64 maxlen);
    zint64 writeFdFh(const char *data, zint64 len);
    zint64 nativeRead(char *data, zint64 maxlen);
    zint64 nativeWrite(const char *data, zint64 len);
    int currentDescriptor() const;
    bool isSequentialFdFh() const;
    bool doStat(ZFileMetaData::MetaDataFlags flags) const;
    uchar *map(zint64 offset, zint64 size, ZFileDevice::MemoryMapFlags flags);
    bool unmap(uchar *ptr);
    void unmapAll();
    // Reports a failed operation on the entry; one that moves or removes it also
    // drops the cached metadata, successful or not.
    bool finishEntryOperation(bool ok, ZFileDevice::FileError failure, const ZSystemError &error,
                              bool entryChanged);

    ZFilePathEntry fileEntry;
    ZIODevice::OpenMode openMode;
    mutable ZFileMetaData metaData;
    FILE *fh = nullptr;
    int nativeHandle = -1; // the descriptor opened by name (handle mode)
    struct Mapping { void *start; size_t length; };
    ZHash<uchar *, Mapping> maps;
    int fd = -1;
    LastIOCommand lastIOCommand = IOFlushCommand;
    bool lastFlushFailed = false;
    bool closeFileHandle = false;
    mutable uint is_sequential : 2;
    mutable uint tried_stat : 1;
};

#endif // ZFSFILEENGINE_P_H
