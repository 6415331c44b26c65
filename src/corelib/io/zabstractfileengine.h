#ifndef ZABSTRACTFILEENGINE_H
#define ZABSTRACTFILEENGINE_H

#include "corelib/global/zglobal.h"
#include "corelib/global/zflags.h"
#include "corelib/io/zdir.h"
#include "corelib/io/zfiledevice.h"
#include "corelib/io/ziodevice.h"
#include "corelib/text/zstring.h"
#include "corelib/text/zstringlist.h"

class ZAbstractFileEngineIterator;
class ZAbstractFileEngineIteratorPrivate;
class ZAbstractFileEnginePrivate;
class ZDateTime;
class ZFileInfo;
class ZVariant;

// The back end behind one file name: ZFile, ZDir, ZDirIterator and ZFileInfo forward
// every operation to it. Failures are return values plus error()/errorString(); no
// operation throws. The caller owns every engine and iterator it receives.
class Z_CORE_EXPORT ZAbstractFileEngine
{
public:
    enum FileFlag : uint {
        // Permission bits share their values with ZFileDevice::Permission.
        OwnerRead = 0x4000, OwnerWrite = 0x2000, OwnerExec = 0x1000,
        UserRead = 0x0400, UserWrite = 0x0200, UserExec = 0x0100,
        GroupRead = 0x0040, GroupWrite = 0x0020, GroupExec = 0x0010,
        OtherRead = 0x0004, OtherWrite = 0x0002, OtherExec = 0x0001,

        IsLink = 0x10000,
        IsFile = 0x20000,
        IsDirectory = 0x40000,
        IsBundle = 0x80000,

        IsHidden = 0x100000,
        OnLocalDisk = 0x200000,
        DoesExist = 0x400000,
        IsRoot = 0x800000,
        RefreshFlags = 0x1000000, // input only: drop cached metadata first

        PermissionBits = 0x0000FFFF,
        TypeBits = 0x000F0000,
        StateBits = 0x0FF00000,
        AllFileInfo = 0x0FFFFFFF
    };
    Z_DECLARE_FLAGS(FileFlags, FileFlag)

    enum FileName {
        PlainName = 0,
        NameOnly,
        DirectoryPart,
        AbsoluteForm,
        AbsoluteDirectory,
        LinkTargetName,
        CanonicalForm,
        CanonicalDirectory,
        BundleNameForm,
        NFileNames = 9
    };
    enum FileOwner { UserOwner = 0, GroupOwner = 1 };
    enum FileTime { CreatedTime = 0, ModifiedTime = 1, AccessedTime = 2 };

    virtual ~ZAbstractFileEngine();

    virtual bool open(ZIODevice::OpenMode openMode);
    virtual bool close();
    virtual bool flush();
    virtual bool syncToDisk();
    virtual zint64 size() const;
    virtual zint64 pos() const;
    virtual bool seek(zint64 pos);
    virtual bool isSequential() const;
    virtual bool remove();
    virtual bool copy(const ZString &newName);
    virtual bool rename(const ZString &newName);
    virtual bool renameOverwrite(const ZString &newName);
    virtual bool link(const ZString &newName);
    virtual bool mkdir(const ZString &dirName, bool createParentDirectories) const;
    virtual bool rmdir(const ZString &dirName, bool recurseParentDirectories) const;
    virtual bool setSize(zint64 size);
    virtual bool caseSensitive() const;
    virtual bool isRelativePath() const;
    virtual ZStringList entryList(ZDir::Filters filters, const ZStringList &filterNames) const;
    virtual FileFlags fileFlags(FileFlags type = FileFlags(AllFileInfo)) const;
    virtual bool setPermissions(uint perms);
    virtual ZString fileName(FileName file = PlainName) const;
    virtual uint ownerId(FileOwner) const;
    virtual ZString owner(FileOwner) const;
    virtual ZDateTime fileTime(FileTime time) const;
    virtual void setFileName(const ZString &file);
    virtual int handle() const;
    typedef ZAbstractFileEngineIterator Iterator;
    virtual Iterator *beginEntryList(ZDir::Filters filters, const ZStringList &filterNames);
    virtual Iterator *endEntryList();
    virtual zint64 read(char *data, zint64 maxlen);
    virtual zint64 readLine(char *data, zint64 maxlen);
    virtual zint64 write(const char *data, zint64 len);

    bool atEnd() const;
    uchar *map(zint64 offset, zint64 size, ZFileDevice::MemoryMapFlags flags);
    bool unmap(uchar *ptr);

    ZFileDevice::FileError error() const;
    ZString errorString() const;

    enum Extension {
        EndQueryExtension = 0,
        LineReadExtension = 1, // announces a fast readLine
        MappingExtension = 2,
        UnMapExtension = 3
    };
    class ExtensionOption {};
    class ExtensionReturn {};

    class MappingOption : public ExtensionOption {
    public:
        zint64 offset = 0;
        zint64 size = 0;
        ZFileDevice::MemoryMapFlags flags;
    };
    class MappingReturn : public ExtensionReturn {
    public:
        uchar *address = nullptr;
    };
    class UnMappingOption : public ExtensionOption {
    public:
        uchar *address = nullptr;
    };

    virtual bool extension(Extension extension, const ExtensionOption *option = nullptr,
                           ExtensionReturn *output = nullptr);
    virtual bool supportsExtension(Extension extension) const;

    // Never null: handlers newest first, ":" names, search-path prefixes, then native.
    static ZAbstractFileEngine *create(const ZString &fileName);

protected:
    void setError(ZFileDevice::FileError error, const ZString &str);

    ZAbstractFileEngine();
    explicit ZAbstractFileEngine(ZAbstractFileEnginePrivate &dd);

    ZAbstractFileEnginePrivate *d_ptr;

private:
    Z_DECLARE_PRIVATE(ZAbstractFileEngine)
    Z_DISABLE_COPY(ZAbstractFileEngine)
};

Z_DECLARE_OPERATORS_FOR_FLAGS(ZAbstractFileEngine::FileFlags)

// A factory of engines, asked before the built-in rules. Registered for exactly its
// lifetime; a copy is not registered.
class Z_CORE_EXPORT ZAbstractFileEngineHandler
{
public:
    ZAbstractFileEngineHandler();
    ZAbstractFileEngineHandler(const ZAbstractFileEngineHandler &) {}
    ZAbstractFileEngineHandler &operator=(const ZAbstractFileEngineHandler &) { return *this; }
    virtual ~ZAbstractFileEngineHandler();

    // A new engine owned by the caller, or null when this handler does not serve the name.
    virtual ZAbstractFileEngine *create(const ZString &fileName) const = 0;
};

// Lists one directory for an engine. The directory iterator above it applies the
// filters and name patterns.
class Z_CORE_EXPORT ZAbstractFileEngineIterator
{
public:
    ZAbstractFileEngineIterator(ZDir::Filters filters, const ZStringList &nameFilters);
    virtual ~ZAbstractFileEngineIterator();

    // Advances and returns the new entry's path; null when there is none.
    virtual ZString next() = 0;
    virtual bool hasNext() const = 0;

    ZString path() const;
    ZStringList nameFilters() const;
    ZDir::Filters filters() const;

    // The current entry's name without directory.
    virtual ZString currentEntryName() const = 0;
    virtual ZFileInfo currentFileInfo() const;
    ZString currentFilePath() const;

protected:
    enum EntryInfoType {};
    virtual ZVariant entryInfo(EntryInfoType type) const;

private:
    Z_DISABLE_COPY(ZAbstractFileEngineIterator)
    friend class ZDirIterator;
    friend class ZDirIteratorPrivate;
    void setPath(const ZString &path);
    ZAbstractFileEngineIteratorPrivate *d;
};

#endif // ZABSTRACTFILEENGINE_H
