#ifndef ZDIR_H
#define ZDIR_H

#include "corelib/global/zglobal.h"
#include "corelib/global/zflags.h"
#include "corelib/text/zchar.h"
#include "corelib/text/zstring.h"
#include "corelib/text/zstringlist.h"

class ZDebug;
class ZDirPrivate;
class ZFileInfo;

// A directory by name: paths relative to it, its entries (filtered and sorted), and the
// creation and removal of directories. Copies share their data and caches until one of
// them changes. The static half holds the pure functions on paths and name patterns.
class Z_CORE_EXPORT ZDir
{
public:

    // Which entries a listing keeps. Drives and Modified are carried but not tested.
    enum Filter {
        Dirs = 0x001,
        Files = 0x002,
        Drives = 0x004,
        AllEntries = Dirs | Files | Drives,
        NoSymLinks = 0x008,
        Readable = 0x010,
        Writable = 0x020,
        Executable = 0x040,
        PermissionFilters = Readable | Writable | Executable,
        Modified = 0x080,
        Hidden = 0x100,
        System = 0x200,
        AllDirs = 0x400,
        CaseSensitive = 0x800,
        NoDot = 0x2000,
        NoDotDot = 0x4000,
        NoDotEntries = NoDot | NoDotDot,
        NoFilter = -1
    };
    Z_DECLARE_FLAGS(Filters, Filter)

    // The two low bits select the key; the other bits modify it.
    enum SortFlag {
        Name = 0x00,
        Time = 0x01,
        Size = 0x02,
        Unsorted = 0x03,
        SortKeyBits = 0x03,
        DirsFirst = 0x04,
        ReverseOrder = 0x08,
        IgnoreCase = 0x10,
        DirsLast = 0x20,
        LocaleAware = 0x40,
        Type = 0x80,
        NoSort = -1
    };
    Z_DECLARE_FLAGS(SortFlags, SortFlag)

    ZDir(const ZString &path = ZString());
    ZDir(const ZString &path, const ZString &nameFilter,
         SortFlags sort = SortFlags(Name | IgnoreCase), Filters filter = AllEntries);
    ZDir(const ZDir &other);
    ZDir(ZDir &&other) noexcept : d_ptr(other.d_ptr) { other.d_ptr = nullptr; }
    ~ZDir();

    ZDir &operator=(const ZDir &other);
    ZDir &operator=(const ZString &path);
    ZDir &operator=(ZDir &&other) noexcept { swap(other); return *this; }
    void swap(ZDir &other) noexcept { ZDirPrivate *t = d_ptr; d_ptr = other.d_ptr; other.d_ptr = t; }

    // The path as set: '\\' becomes '/', a final '/' is dropped, nothing else is cleaned.
    void setPath(const ZString &path);
    ZString path() const;
    ZString absolutePath() const;
    // Empty when the directory does not exist.
    ZString canonicalPath() const;
    ZString dirName() const;

    ZString filePath(const ZString &fileName) const;
    ZString absoluteFilePath(const ZString &fileName) const;
    ZString relativeFilePath(const ZString &fileName) const;

    // Fails, leaving the directory unchanged, when the target does not exist.
    bool cd(const ZString &dirName);
    bool cdUp();

    ZStringList nameFilters() const;
    void setNameFilters(const ZStringList &nameFilters);
    Filters filter() const;
    void setFilter(Filters filter);
    SortFlags sorting() const;
    void setSorting(SortFlags sort);

    // The entries for the directory's own settings, listed once and cached.
    uint count() const;
    ZString operator[](int pos) const;

    ZStringList entryList(Filters filters = NoFilter, SortFlags sort = NoSort) const;
    ZStringList entryList(const ZStringList &nameFilters, Filters filters = NoFilter,
                          SortFlags sort = NoSort) const;
    ZList<ZFileInfo> entryInfoList(Filters filters = NoFilter, SortFlags sort = NoSort) const;
    ZList<ZFileInfo> entryInfoList(const ZStringList &nameFilters, Filters filters = NoFilter,
                                SortFlags sort = NoSort) const;

    bool mkdir(const ZString &dirName) const;
    bool rmdir(const ZString &dirName) const;
    bool mkpath(const ZString &dirPath) const;
    bool rmpath(const ZString &dirPath) const;
    // Removes the directory and everything in it; links are removed, not followed.
    bool removeRecursively();

    bool isReadable() const;
    bool exists() const;
    bool isRoot() const;
    static bool isRelativePath(const ZString &path);
    static bool isAbsolutePath(const ZString &path) { return !isRelativePath(path); }
    bool isRelative() const;
    bool isAbsolute() const { return !isRelative(); }
    bool makeAbsolute();

    bool operator==(const ZDir &dir) const;
    bool operator!=(const ZDir &dir) const { return !operator==(dir); }

    bool remove(const ZString &fileName);
    bool rename(const ZString &oldName, const ZString &newName);
    bool exists(const ZString &name) const;

    // Forgets cached metadata and listings; the next question reads the disk again.
    void refresh() const;

    static ZDir current() { return ZDir(currentPath()); }
    static ZDir home() { return ZDir(homePath()); }
    static ZDir root() { return ZDir(rootPath()); }
    static ZDir temp() { return ZDir(tempPath()); }
    // The roots of the mounted file systems as one entry: "/".
    static ZList<ZFileInfo> drives();

    // Collapses runs of '/', resolves "." and ".." where a named segment precedes,
    // and drops a final '/' unless the path is a root ("/", "C:/").
    static ZString cleanPath(const ZString &path);

    // The native separator of this system ('/'); the conversions return the input
    // itself, unshared, when there is nothing to convert.
    static ZChar separator() { return ZLatin1Char('/'); }
    static ZString toNativeSeparators(const ZString &pathName);
    static ZString fromNativeSeparators(const ZString &pathName);

    // Splits "*.cpp;*.h" or "*.cpp *.h" into trimmed patterns; ';' wins over ' '.
    static ZStringList nameFiltersFromString(const ZString &nameFilter);

    // True when one of the wildcard patterns matches the whole name, ignoring case.
    static bool match(const ZStringList &filters, const ZString &fileName);
    static bool match(const ZString &filter, const ZString &fileName);

    // Directories searched, in order, for names of the form "prefix:rest". A prefix has
    // two or more letters or digits; an empty list removes it.
    static void setSearchPaths(const ZString &prefix, const ZStringList &searchPaths);
    static void addSearchPath(const ZString &prefix, const ZString &path);
    static ZStringList searchPaths(const ZString &prefix);
    // Adds a directory under which relative resource names are also looked up.
    static void addResourceSearchPath(const ZString &path);

    // The process's current directory, HOME (else the root), TMPDIR (else "/tmp") and
    // the root, each with '/' separators and without a final '/'.
    static ZString currentPath();
    static bool setCurrent(const ZString &path);
    static ZString homePath();
    static ZString tempPath();
    static ZString rootPath();

protected:
    explicit ZDir(ZDirPrivate &d);

private:
    friend class ZDirIterator;
    ZDirPrivate *d_ptr;
    void detach();
};

Z_DECLARE_OPERATORS_FOR_FLAGS(ZDir::Filters)
Z_DECLARE_OPERATORS_FOR_FLAGS(ZDir::SortFlags)

Z_CORE_EXPORT ZDebug operator<<(ZDebug debug, ZDir::Filters filters);
Z_CORE_EXPORT ZDebug operator<<(ZDebug debug, ZDir::SortFlags sorting);
Z_CORE_EXPORT ZDebug operator<<(ZDebug debug, const ZDir &dir);

#endif // ZDIR_H
