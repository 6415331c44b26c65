#ifndef ZDIR_H
#define ZDIR_H

#include "corelib/global/zglobal.h"
#include "corelib/global/zflags.h"
#include "corelib/text/zchar.h"

class ZString;
class ZStringList;

// Directory access. For now only the pure text functions on paths and file-name
// patterns: they touch no file system and keep no state.
class Z_CORE_EXPORT ZDir
{
public:
    ZDir() = delete;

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

    // The process's current directory, HOME (else the root), TMPDIR (else "/tmp") and
    // the root, each with '/' separators and without a final '/'.
    static ZString currentPath();
    static bool setCurrent(const ZString &path);
    static ZString homePath();
    static ZString tempPath();
    static ZString rootPath();

    // Directories searched, in order, for names of the form "prefix:rest". A prefix has
    // two or more letters or digits; an empty list removes it.
    static void setSearchPaths(const ZString &prefix, const ZStringList &searchPaths);
    static void addSearchPath(const ZString &prefix, const ZString &path);
    static ZStringList searchPaths(const ZString &prefix);
};

Z_DECLARE_OPERATORS_FOR_FLAGS(ZDir::Filters)
Z_DECLARE_OPERATORS_FOR_FLAGS(ZDir::SortFlags)

#endif // ZDIR_H
