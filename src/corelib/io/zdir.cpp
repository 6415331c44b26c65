// ZDir: paths, listings and directory changes on the native file system.

#include "corelib/io/zdir.h"
#include "corelib/io/zdir_p.h"
#include "corelib/io/zdiriterator.h"
#include "corelib/io/zdirprivate_p.h"
#include "corelib/io/zdebug.h"
#include "corelib/io/zresource.h"
#include "corelib/io/zfile.h"
#include "corelib/io/zfileinfo.h"
#include "corelib/io/zfilesystemengine_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/text/zbytearray.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

ZByteArray native(const ZString &path)
{
    return path.toLocal8Bit();
}

// The walk of 'isNormalized': no empty, "." or ".." segment.
bool isNormalizedPath(const ZString &path)
{
    int dots = 0;
    bool dotsAllowed = true;
    bool slashAllowed = true;
    for (const ZChar c : path) {
        if (c == ZLatin1Char('/')) {
            if (dots == 1 || dots == 2 || !slashAllowed)
                return false;
            dots = 0;
            dotsAllowed = true;
            slashAllowed = false;
        } else if (dotsAllowed) {
            slashAllowed = true;
            if (c == ZLatin1Char('.')) {
                if (++dots > 2)
                    dotsAllowed = false;
            } else {
                dots = 0;
                dotsAllowed = false;
            }
        }
    }
    return dots != 1 && dots != 2;
}

bool makePath(const ZString &path)
{
    const ZString cleaned = ZDir::cleanPath(path);
    if (zo_isDirectoryPath(cleaned))
        return true;
    int from = cleaned.startsWith(ZLatin1Char('/')) ? 1 : 0;
    for (;;) {
        const int slash = cleaned.indexOf(ZLatin1Char('/'), from);
        const ZString part = slash < 0 ? cleaned : cleaned.left(slash);
        if (::mkdir(native(part).constData(), 0777) != 0 && errno != EEXIST)
            return false;
        if (slash < 0)
            break;
        from = slash + 1;
    }
    return zo_isDirectoryPath(cleaned);
}

bool removePath(const ZString &path)
{
    ZString cleaned = ZDir::cleanPath(path);
    if (::rmdir(native(cleaned).constData()) != 0)
        return false;
    // Empty parents go too, up to the first that cannot be removed.
    for (;;) {
        const int slash = cleaned.lastIndexOf(ZLatin1Char('/'));
        if (slash <= 0)
            break;
        cleaned.truncate(slash);
        if (::rmdir(native(cleaned).constData()) != 0)
            break;
    }
    return true;
}

// Sorting keys, read once per entry per sort.
struct SortItem
{
    explicit SortItem(const ZDirEntry *e) : entry(e) {}
    const ZDirEntry *entry;
    mutable ZString name;
    mutable ZString suffix;
    mutable bool haveName = false;
    mutable bool haveSuffix = false;
};

class EntryOrder
{
public:
    explicit EntryOrder(ZDir::SortFlags flags) : sort(flags) {}

    bool operator()(const SortItem &a, const SortItem &b) const
    {
        const bool aDir = a.entry->isDir;
        const bool bDir = b.entry->isDir;
        if ((sort & ZDir::DirsFirst) && aDir != bDir)
            return aDir;
        if ((sort & ZDir::DirsLast) && aDir != bDir)
            return !aDir;

        const int key = sort & ZDir::SortKeyBits;
        zint64 r = 0;
        if (sort & ZDir::Type) {
            if (key == ZDir::Name)
                r = compare(suffixOf(a), suffixOf(b));
        } else if (key == ZDir::Time) {
            r = int((b.entry->modifiedMs - a.entry->modifiedMs) / 1000);
        } else if (key == ZDir::Size) {
            const zint64 diff = b.entry->size - a.entry->size;
            r = diff > 0 ? 1 : (diff < 0 ? -1 : 0);
        }
        if (r == 0 && key != ZDir::Unsorted)
            r = compare(nameOf(a), nameOf(b));
        return (sort & ZDir::ReverseOrder) ? r > 0 : r < 0;
    }

private:
    int compare(const ZString &a, const ZString &b) const
    {
        // Locale-aware ordering here is by UTF-16 code units, as the exact one.
        return (sort & ZDir::LocaleAware) ? ZString::localeAwareCompare(a, b) : ZString::compare(a, b);
    }

    const ZString &nameOf(const SortItem &item) const
    {
        if (!item.haveName) {
            item.name = (sort & ZDir::IgnoreCase) ? item.entry->name.toLower() : item.entry->name;
            item.haveName = true;
        }
        return item.name;
    }

    const ZString &suffixOf(const SortItem &item) const
    {
        if (!item.haveSuffix) {
            const ZString &fileName = item.entry->name;
            const int dot = fileName.lastIndexOf(ZLatin1Char('.'));
            ZString suffix = dot < 0 ? ZString() : fileName.mid(dot + 1);
            item.suffix = (sort & ZDir::IgnoreCase) ? suffix.toLower() : suffix;
            item.haveSuffix = true;
        }
        return item.suffix;
    }

    ZDir::SortFlags sort;
};

} // namespace

ZDirPrivate::ZDirPrivate(const ZString &p, const ZStringList &filterList, ZDir::SortFlags sortFlags,
                         ZDir::Filters filterFlags)
    : nameFilters(filterList), sort(sortFlags), filters(filterFlags)
{
    setPath(p.isEmpty() ? ZString(ZLatin1String(".")) : p);
    bool allEmpty = true;
    for (const ZString &filter : nameFilters)
        allEmpty = allEmpty && filter.isEmpty();
    if (allEmpty)
        nameFilters = ZStringList(ZLatin1String("*"));
}

ZDirPrivate::ZDirPrivate(const ZDirPrivate &other)
    : nameFilters(other.nameFilters), sort(other.sort), filters(other.filters), path(other.path)
{
}

void ZDirPrivate::setPath(const ZString &newPath)
{
    ZString p = ZDir::fromNativeSeparators(newPath);
    if (p.endsWith(ZLatin1Char('/')) && p.size() > 1)
        p.chop(1);
    path = p;
    clearCaches();
    resolveEngine();
}

void ZDirPrivate::resolveEngine()
{
    ZFilePathEntry entry(path, ZFilePathEntry::InternalForm());
    ZFileMetaData data;
    engine.reset(ZNativeFileSystem::resolveEngineForEntry(entry, data));
}

void ZDirPrivate::clearCaches() const
{
    listsValid = false;
    cachedNames.clear();
    cachedEntries.clear();
    absolutePath.clear();
}

void ZDirPrivate::resolveAbsolutePath() const
{
    if (!absolutePath.isEmpty() || path.isEmpty())
        return;
    if (engine) {
        absolutePath = ZDir::cleanPath(engine->fileName(ZAbstractFileEngine::AbsoluteForm));
        return;
    }
    if (!ZDir::isRelativePath(path) && isNormalizedPath(path)) {
        absolutePath = path;
        return;
    }
    const ZString absolute = ZDir::isRelativePath(path)
            ? ZDir::currentPath() + ZLatin1Char('/') + path : path;
    absolutePath = ZDir::cleanPath(absolute);
}

bool ZDirPrivate::exists() const
{
    if (engine) {
        const ZAbstractFileEngine::FileFlags flags = engine->fileFlags(ZAbstractFileEngine::FileFlags(
                ZAbstractFileEngine::IsDirectory | ZAbstractFileEngine::DoesExist
                | ZAbstractFileEngine::RefreshFlags));
        return (flags & ZAbstractFileEngine::IsDirectory) && (flags & ZAbstractFileEngine::DoesExist);
    }
    return zo_isDirectoryPath(path);
}

std::vector<ZDirEntry> ZDirPrivate::collect(const ZString &dirPath, const ZStringList &filterList,
                                            ZDir::Filters filterFlags)
{
    std::vector<ZDirEntry> entries;
    ZDirIterator it(dirPath, filterList, filterFlags);
    while (it.hasNext()) {
        it.next();
        entries.push_back(it.d->currentEntry);
    }
    return entries;
}

void ZDirPrivate::sortEntries(std::vector<ZDirEntry> &entries, ZDir::SortFlags sortFlags)
{
    if (entries.size() < 2 || (sortFlags & ZDir::SortKeyBits) == ZDir::Unsorted)
        return;
    std::vector<SortItem> items;
    items.reserve(entries.size());
    for (const ZDirEntry &entry : entries)
        items.emplace_back(&entry);
    std::sort(items.begin(), items.end(), EntryOrder(sortFlags));
    std::vector<ZDirEntry> sorted;
    sorted.reserve(entries.size());
    for (const SortItem &item : items)
        sorted.push_back(*item.entry);
    entries.swap(sorted);
}

void ZDirPrivate::ensureLists() const
{
    if (listsValid)
        return;
    cachedEntries = collect(path, nameFilters, filters);
    sortEntries(cachedEntries, sort);
    cachedNames.clear();
    for (const ZDirEntry &entry : cachedEntries)
        cachedNames.append(entry.name);
    listsValid = true;
}

bool ZDirPrivate::servesCachedListing(const ZStringList &names, ZDir::Filters &filters,
                                      ZDir::SortFlags &sort) const
{
    if (filters == ZDir::NoFilter)
        filters = this->filters;
    if (sort == ZDir::NoSort)
        sort = this->sort;
    if (filters != this->filters || sort != this->sort || names != nameFilters)
        return false;
    ensureLists();
    return true;
}

std::vector<ZDirEntry> ZDirPrivate::sortedEntries(const ZStringList &names, ZDir::Filters filters,
                                                  ZDir::SortFlags sort) const
{
    std::vector<ZDirEntry> entries = collect(path, names, filters);
    sortEntries(entries, sort);
    return entries;
}

ZDir::ZDir(ZDirPrivate &d) : d_ptr(&d) {}

ZDir::ZDir(const ZString &path)
    : d_ptr(new ZDirPrivate(path, ZStringList(), SortFlags(Name | IgnoreCase), AllEntries))
{
}

ZDir::ZDir(const ZString &path, const ZString &nameFilter, SortFlags sort, Filters filters)
    : d_ptr(new ZDirPrivate(path, nameFiltersFromString(nameFilter), sort, filters))
{
}

ZDir::ZDir(const ZDir &other) : d_ptr(other.d_ptr)
{
    d_ptr->ref.fetch_add(1);
}

ZDir::~ZDir()
{
    if (d_ptr && d_ptr->ref.fetch_sub(1) == 1)
        delete d_ptr;
}

ZDir &ZDir::operator=(const ZDir &other)
{
    ZDir copy(other);
    swap(copy);
    return *this;
}

ZDir &ZDir::operator=(const ZString &path)
{
    setPath(path);
    return *this;
}

void ZDir::detach()
{
    if (d_ptr->ref.load() == 1)
        return;
    ZDirPrivate *copy = new ZDirPrivate(*d_ptr);
    if (d_ptr->ref.fetch_sub(1) == 1)
        delete d_ptr;
    d_ptr = copy;
    d_ptr->resolveEngine();
}

void ZDir::setPath(const ZString &path)
{
    detach();
    d_ptr->setPath(path.isEmpty() ? ZString(ZLatin1String(".")) : path);
}

ZString ZDir::path() const
{
    return d_ptr->path;
}

ZString ZDir::absolutePath() const
{
    d_ptr->resolveAbsolutePath();
    return d_ptr->absolutePath;
}

ZString ZDir::canonicalPath() const
{
    if (d_ptr->engine)
        return d_ptr->engine->fileName(ZAbstractFileEngine::CanonicalForm);
    char *resolved = ::realpath(native(d_ptr->path).constData(), nullptr);
    if (!resolved)
        return ZString();
    const ZString result = ZString::fromLocal8Bit(resolved);
    ::free(resolved);
    return result;
}

ZString ZDir::dirName() const
{
    const ZString &p = d_ptr->path;
    return p.mid(p.lastIndexOf(ZLatin1Char('/')) + 1);
}

ZString ZDir::filePath(const ZString &fileName) const
{
    if (isAbsolutePath(fileName))
        return fileName;
    ZString result = d_ptr->path;
    if (!fileName.isEmpty()) {
        if (!result.isEmpty() && !result.endsWith(ZLatin1Char('/')) && !fileName.startsWith(ZLatin1Char('/')))
            result += ZLatin1Char('/');
        result += fileName;
    }
    return result;
}

ZString ZDir::absoluteFilePath(const ZString &fileName) const
{
    if (isAbsolutePath(fileName))
        return fileName;
    d_ptr->resolveAbsolutePath();
    const ZString &absolute = d_ptr->absolutePath;
    if (fileName.isEmpty())
        return absolute;
    if (absolute.endsWith(ZLatin1Char('/')))
        return absolute + fileName;
    return absolute + ZLatin1Char('/') + fileName;
}

ZString ZDir::relativeFilePath(const ZString &fileName) const
{
    ZString dir = cleanPath(absolutePath());
    ZString file = cleanPath(fileName);
    if (isRelativePath(dir) || isRelativePath(file))
        return file;

    const ZStringList dirParts = dir.split(ZLatin1Char('/'), ZString::DropEmptySegments);
    const ZStringList fileParts = file.split(ZLatin1Char('/'), ZString::DropEmptySegments);
    // Names differing only in case are different folders on this file system.
    int common = 0;
    while (common < dirParts.size() && common < fileParts.size()
           && dirParts.at(common) == fileParts.at(common))
        ++common;

    ZString result;
    for (int i = common; i < dirParts.size(); ++i)
        result += ZLatin1String("../");
    for (int i = common; i < fileParts.size(); ++i) {
        result += fileParts.at(i);
        if (i + 1 < fileParts.size())
            result += ZLatin1Char('/');
    }
    if (result.endsWith(ZLatin1Char('/')))
        result.chop(1);
    return result;
}

bool ZDir::cd(const ZString &dirName)
{
    if (dirName.isEmpty() || dirName == ZLatin1String("."))
        return true;
    ZString newPath;
    if (isAbsolutePath(dirName)) {
        newPath = cleanPath(dirName);
    } else {
        newPath = d_ptr->path;
        if (!isRoot())
            newPath += ZLatin1Char('/');
        newPath += dirName;
        if (dirName.contains(ZLatin1Char('/')) || dirName == ZLatin1String("..")
            || d_ptr->path == ZLatin1String(".")) {
            newPath = cleanPath(newPath);
            // Repeated cdUp from a relative path must not pile up "../..".
            if (newPath.startsWith(ZLatin1String("..")))
                newPath = cleanPath(currentPath() + ZLatin1Char('/') + newPath);
        }
    }
    ZDirPrivate *copy = new ZDirPrivate(*d_ptr);
    copy->setPath(newPath);
    if (!copy->exists()) {
        delete copy;
        return false;
    }
    if (d_ptr->ref.fetch_sub(1) == 1)
        delete d_ptr;
    d_ptr = copy;
    return true;
}

bool ZDir::cdUp()
{
    return cd(ZLatin1String(".."));
}

ZStringList ZDir::nameFilters() const
{
    return d_ptr->nameFilters;
}

void ZDir::setNameFilters(const ZStringList &nameFilters)
{
    detach();
    d_ptr->nameFilters = nameFilters;
    d_ptr->clearCaches();
    d_ptr->resolveEngine();
}

ZDir::Filters ZDir::filter() const
{
    return d_ptr->filters;
}

void ZDir::setFilter(Filters filters)
{
    detach();
    d_ptr->filters = filters;
    d_ptr->clearCaches();
    d_ptr->resolveEngine();
}

ZDir::SortFlags ZDir::sorting() const
{
    return d_ptr->sort;
}

void ZDir::setSorting(SortFlags sort)
{
    detach();
    d_ptr->sort = sort;
    d_ptr->clearCaches();
    d_ptr->resolveEngine();
}

uint ZDir::count() const
{
    d_ptr->ensureLists();
    return uint(d_ptr->cachedNames.size());
}

ZString ZDir::operator[](int pos) const
{
    d_ptr->ensureLists();
    Z_ASSERT(pos >= 0 && pos < d_ptr->cachedNames.size());
    return d_ptr->cachedNames.at(pos);
}

ZStringList ZDir::entryList(Filters filters, SortFlags sort) const
{
    return entryList(d_ptr->nameFilters, filters, sort);
}

ZStringList ZDir::entryList(const ZStringList &nameFilters, Filters filters, SortFlags sort) const
{
    if (d_ptr->servesCachedListing(nameFilters, filters, sort))
        return d_ptr->cachedNames;
    std::vector<ZDirEntry> entries = d_ptr->sortedEntries(nameFilters, filters, sort);
    ZStringList names;
    for (const ZDirEntry &entry : entries)
        names.append(entry.name);
    return names;
}

bool ZDir::mkdir(const ZString &dirName) const
{
    if (dirName.isEmpty()) {
        zWarning("ZDir::mkdir: Empty or null file name");
        return false;
    }
    if (d_ptr->engine)
        return d_ptr->engine->mkdir(filePath(dirName), false);
    return ::mkdir(native(filePath(dirName)).constData(), 0777) == 0;
}

bool ZDir::rmdir(const ZString &dirName) const
{
    if (dirName.isEmpty()) {
        zWarning("ZDir::rmdir: Empty or null file name");
        return false;
    }
    if (d_ptr->engine)
        return d_ptr->engine->rmdir(filePath(dirName), false);
    return ::rmdir(native(filePath(dirName)).constData()) == 0;
}

bool ZDir::mkpath(const ZString &dirPath) const
{
    if (dirPath.isEmpty()) {
        zWarning("ZDir::mkpath: Empty or null file name");
        return false;
    }
    if (d_ptr->engine)
        return d_ptr->engine->mkdir(filePath(dirPath), true);
    return makePath(filePath(dirPath));
}

bool ZDir::rmpath(const ZString &dirPath) const
{
    if (dirPath.isEmpty()) {
        zWarning("ZDir::rmpath: Empty or null file name");
        return false;
    }
    if (d_ptr->engine)
        return d_ptr->engine->rmdir(filePath(dirPath), true);
    return removePath(filePath(dirPath));
}

bool ZDir::removeRecursively()
{
    if (!d_ptr->exists())
        return true;
    detach();
    bool success = true;
    ZDirIterator it(d_ptr->path, Filters(AllEntries | Hidden | System | NoDotEntries));
    while (it.hasNext()) {
        it.next();
        const ZDirEntry &entry = it.d->currentEntry;
        bool ok;
        if (entry.isDir && !entry.isLink)
            ok = ZDir(entry.path).removeRecursively();
        else
            ok = ZFile::remove(entry.path);
        success = success && ok;
    }
    if (success)
        success = rmdir(absolutePath());
    return success;
}

bool ZDir::isReadable() const
{
    if (d_ptr->engine) {
        const ZAbstractFileEngine::FileFlags flags = d_ptr->engine->fileFlags(ZAbstractFileEngine::FileFlags(
                ZAbstractFileEngine::IsDirectory | ZAbstractFileEngine::PermissionBits));
        return (flags & ZAbstractFileEngine::IsDirectory) && (flags & ZAbstractFileEngine::UserRead);
    }
    return zo_isDirectoryPath(d_ptr->path) && ::access(native(d_ptr->path).constData(), R_OK) == 0;
}

bool ZDir::exists() const
{
    return d_ptr->exists();
}

bool ZDir::isRoot() const
{
    if (d_ptr->engine)
        return d_ptr->engine->fileFlags(ZAbstractFileEngine::FileFlags(ZAbstractFileEngine::StateBits))
               & ZAbstractFileEngine::IsRoot;
    const ZString &p = d_ptr->path;
    return p == ZLatin1String("/");
}

bool ZDir::isRelativePath(const ZString &path)
{
    // One root "/": a native name such as "c:x" or "c:/x" is relative like any other.
    if (!path.isEmpty() && path.at(0) == ZLatin1Char('/'))
        return false;
    // Resource and prefixed names are absolute when the engine serving them says so.
    if (path.contains(ZLatin1Char(':')))
        return ZFileInfo(path).isRelative();
    return true;
}

bool ZDir::isRelative() const
{
    if (d_ptr->engine)
        return d_ptr->engine->isRelativePath();
    return isRelativePath(d_ptr->path);
}

bool ZDir::makeAbsolute()
{
    ZString absolute;
    if (d_ptr->engine) {
        absolute = d_ptr->engine->fileName(ZAbstractFileEngine::AbsoluteForm);
        if (isRelativePath(absolute))
            return false;
    } else {
        d_ptr->resolveAbsolutePath();
        absolute = d_ptr->absolutePath;
    }
    ZDirPrivate *copy = new ZDirPrivate(*d_ptr);
    copy->setPath(absolute);
    if (d_ptr->ref.fetch_sub(1) == 1)
        delete d_ptr;
    d_ptr = copy;
    return true;
}

bool ZDir::operator==(const ZDir &dir) const
{
    const ZDirPrivate *a = d_ptr;
    const ZDirPrivate *b = dir.d_ptr;
    if (a == b)
        return true;
    // A native directory never equals one an engine serves; engines bring their own case rule.
    if (bool(a->engine) != bool(b->engine))
        return false;
    Zo::CaseSensitivity cs = Zo::CaseSensitive;
    if (a->engine) {
        if (a->engine->caseSensitive() != b->engine->caseSensitive())
            return false;
        cs = a->engine->caseSensitive() ? Zo::CaseSensitive : Zo::CaseInsensitive;
    }
    if (a->filters != b->filters || a->sort != b->sort || a->nameFilters != b->nameFilters)
        return false;
    if (a->path == b->path)
        return true;
    if (exists()) {
        if (!dir.exists())
            return false;
        return canonicalPath().compare(dir.canonicalPath(), cs) == 0;
    }
    if (dir.exists())
        return false;
    return absolutePath().compare(dir.absolutePath(), cs) == 0;
}

bool ZDir::remove(const ZString &fileName)
{
    if (fileName.isEmpty()) {
        zWarning("ZDir::remove: Empty or null file name");
        return false;
    }
    return ZFile::remove(filePath(fileName));
}

bool ZDir::rename(const ZString &oldName, const ZString &newName)
{
    if (oldName.isEmpty() || newName.isEmpty()) {
        zWarning("ZDir::rename: Empty or null file name(s)");
        return false;
    }
    ZFile file(filePath(oldName));
    if (!file.exists())
        return false;
    return file.rename(filePath(newName));
}

bool ZDir::exists(const ZString &name) const
{
    if (name.isEmpty()) {
        zWarning("ZDir::exists: Empty or null file name");
        return false;
    }
    return ZFile::exists(filePath(name));
}

void ZDir::refresh() const
{
    const_cast<ZDir *>(this)->detach();
    d_ptr->clearCaches();
    d_ptr->resolveEngine();
}

void ZDir::addResourceSearchPath(const ZString &path)
{
    ZResource::addSearchPath(path);
}

// Each piece goes out as its own plain-text item, so the stream's spacing applies
// between them exactly as for any other sequence of values.
ZDebug operator<<(ZDebug debug, ZDir::Filters filters)
{
    ZStringList names;
    if (filters == ZDir::Filters(ZDir::NoFilter)) {
        names << ZString::fromLatin1("NoFilter");
    } else {
        static const struct { int bits; const char *name; } table[] = {
            {ZDir::Dirs, "Dirs"}, {ZDir::AllDirs, "AllDirs"}, {ZDir::Files, "Files"},
            {ZDir::Drives, "Drives"}, {ZDir::NoSymLinks, "NoSymLinks"}, {ZDir::NoDot, "NoDot"},
            {ZDir::NoDotDot, "NoDotDot"}, {ZDir::AllEntries, "AllEntries"},
            {ZDir::Readable, "Readable"}, {ZDir::Writable, "Writable"},
            {ZDir::Executable, "Executable"}, {ZDir::Modified, "Modified"},
            {ZDir::Hidden, "Hidden"}, {ZDir::System, "System"},
            {ZDir::CaseSensitive, "CaseSensitive"},
        };
        const int value = int(filters);
        for (const auto &entry : table) {
            if ((value & entry.bits) == entry.bits)
                names << ZString::fromLatin1(entry.name);
        }
    }
    debug << "ZDir::Filters(" << names.join(ZLatin1Char('|')).toUtf8().constData() << ")";
    return debug;
}

ZDebug operator<<(ZDebug debug, ZDir::SortFlags sorting)
{
    if (sorting == ZDir::SortFlags(ZDir::NoSort)) {
        debug << "ZDir::SortFlags(NoSort)";
        return debug;
    }
    static const char *const keys[] = {"Name", "Time", "Size", "Unsorted"};
    const int value = int(sorting);
    static const struct { int bit; const char *name; } modifiers[] = {
        {ZDir::DirsFirst, "DirsFirst"}, {ZDir::DirsLast, "DirsLast"},
        {ZDir::IgnoreCase, "IgnoreCase"}, {ZDir::LocaleAware, "LocaleAware"},
        {ZDir::Type, "Type"},
    };
    ZStringList names;
    for (const auto &entry : modifiers) {
        if (value & entry.bit)
            names << ZString::fromLatin1(entry.name);
    }
    debug << "ZDir::SortFlags(" << keys[value & ZDir::SortKeyBits] << "|"
          << names.join(ZLatin1Char('|')).toUtf8().constData() << ")";
    return debug;
}

ZDebug operator<<(ZDebug debug, const ZDir &dir)
{
    debug << "ZDir(" << dir.path() << ", nameFilters = {"
          << dir.nameFilters().join(ZLatin1Char(',')).toUtf8().constData() << "}, "
          << dir.sorting() << "," << dir.filter() << ")";
    return debug;
}
