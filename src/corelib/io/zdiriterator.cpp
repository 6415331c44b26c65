// Directory iteration over the native lister.
//
// 1. One entry is held ahead: the listers stay on the stack while an entry is held, so
//    hasNext() is simply "the stack is not empty".
// 2. A directory that passes the descent test is entered as soon as it is listed, above
//    the lister that produced it: its contents follow right after it (depth first).
// 3. With FollowLinks, the canonical path of every directory entered is remembered, so a
//    link back to an ancestor is not entered again.

#include "corelib/io/zdiriterator.h"
#include "corelib/io/zdiriterator_p.h"

#include "corelib/io/zabstractfileengine.h"
#include "corelib/io/zfileinfo.h"
#include "corelib/io/zfilesystemengine_p.h"
#include "corelib/io/zfilesystementry_p.h"
#include "corelib/io/zfilesystemmetadata_p.h"
#include "corelib/text/zbytearray.h"
#include "corelib/time/zdatetime.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

bool ZDirEntry::isReadable() const
{
    return ::access(path.toLocal8Bit().constData(), R_OK) == 0;
}

bool ZDirEntry::isWritable() const
{
    return ::access(path.toLocal8Bit().constData(), W_OK) == 0;
}

bool ZDirEntry::isExecutable() const
{
    return ::access(path.toLocal8Bit().constData(), X_OK) == 0;
}

ZString ZDirEntry::canonicalPath() const
{
    char *resolved = ::realpath(path.toLocal8Bit().constData(), nullptr);
    if (!resolved)
        return ZString();
    const ZString result = ZString::fromLocal8Bit(resolved);
    ::free(resolved);
    return result;
}

ZDirEntry ZDirEntry::fromPath(const ZString &path, const ZString &name)
{
    ZDirEntry entry;
    entry.path = path;
    entry.name = name;
    const ZByteArray native = path.toLocal8Bit();
    struct stat st;
    if (::lstat(native.constData(), &st) != 0)
        return entry;
    entry.isLink = S_ISLNK(st.st_mode);
    // A broken link exists as a link only; it is neither file nor directory.
    if (entry.isLink && ::stat(native.constData(), &st) != 0)
        return entry;
    entry.exists = true;
    entry.isDir = S_ISDIR(st.st_mode);
    entry.isFile = S_ISREG(st.st_mode);
    entry.size = entry.isDir ? 0 : zint64(st.st_size);
    entry.modifiedMs = zint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    return entry;
}

ZDirLister::ZDirLister(const ZString &dirPath)
    : prefix(dirPath.endsWith(ZLatin1Char('/')) ? dirPath : dirPath + ZLatin1Char('/'))
{
    if (!dirPath.isEmpty())
        dir = ::opendir(dirPath.toLocal8Bit().constData());
}

ZDirLister::~ZDirLister()
{
    if (dir)
        ::closedir(dir);
}

bool ZDirLister::nextEntry(ZDirEntry *entry)
{
    if (!dir)
        return false;
    for (;;) {
        errno = 0;
        const struct dirent *item = ::readdir(dir);
        if (!item)
            return false;
        const ZString name = ZString::fromLocal8Bit(item->d_name);
        if (name.isEmpty())
            continue;
        *entry = ZDirEntry::fromPath(prefix + name, name);
        return true;
    }
}

ZDirIteratorPrivate::ZDirIteratorPrivate(const ZString &path, const ZStringList &nameFilterList,
                                         ZDir::Filters filterFlags, ZDirIterator::IteratorFlags flags)
    : rootPath(path),
      nameFilters(nameFilterList.contains(ZLatin1String("*")) ? ZStringList() : nameFilterList),
      filters(filterFlags == ZDir::NoFilter ? ZDir::Filters(ZDir::AllEntries) : filterFlags),
      iteratorFlags(flags)
{
    // Case sensitivity comes from the filters as passed: NoFilter has every bit set.
    const Zo::CaseSensitivity cs = (filterFlags & ZDir::CaseSensitive) ? Zo::CaseSensitive
                                                                        : Zo::CaseInsensitive;
    patterns.reserve(size_t(nameFilterList.size()));
    for (const ZString &filter : nameFilterList)
        patterns.emplace_back(filter, cs, ZRegExp::GlobPattern);

    ZFilePathEntry rootEntry(path);
    ZFileMetaData metaData;
    engine = ZNativeFileSystem::resolveEngineForEntry(rootEntry, metaData);

    const ZString cleaned = ZDir::fromNativeSeparators(path);
    int slash = cleaned.lastIndexOf(ZLatin1Char('/'));
    if (slash == cleaned.size() - 1 && cleaned.size() > 1)
        slash = cleaned.lastIndexOf(ZLatin1Char('/'), slash - 1);
    const ZDirEntry root = ZDirEntry::fromPath(cleaned, cleaned.mid(slash + 1));
    enterDirectory(root);
    advance();
}

ZDirIteratorPrivate::~ZDirIteratorPrivate()
{
    for (ZDirLister *lister : listers)
        delete lister;
    for (ZAbstractFileEngineIterator *lister : engineListers)
        delete lister;
    delete engine;
}

namespace {

ZDirEntry entryFromInfo(const ZString &name, const ZFileInfo &info)
{
    ZDirEntry entry;
    entry.name = name;
    entry.path = info.filePath();
    entry.exists = info.exists();
    entry.isDir = info.isDir();
    entry.isFile = info.isFile();
    entry.isLink = info.isSymLink();
    entry.size = entry.isDir ? 0 : info.size();
    entry.modifiedMs = info.lastModified().toMSecsSinceEpoch();
    return entry;
}

} // namespace

void ZDirIteratorPrivate::advanceEngine()
{
    while (!engineListers.empty()) {
        ZAbstractFileEngineIterator *top = engineListers.back();
        ZDirEntry entry;
        bool found = false;
        while (top->hasNext()) {
            top->next();
            entry = entryFromInfo(top->currentEntryName(), top->currentFileInfo());
            if (shouldDescend(entry))
                enterDirectory(entry);
            if (entryMatches(entry)) {
                found = true;
                break;
            }
            if (engineListers.back() != top)
                break;
        }
        if (found) {
            currentEntry = nextEntry;
            nextEntry = entry;
            return;
        }
        if (engineListers.back() == top) {
            engineListers.pop_back();
            delete top;
        }
    }
    currentEntry = nextEntry;
    nextEntry = ZDirEntry();
}

void ZDirIteratorPrivate::enterDirectory(const ZDirEntry &dir)
{
    if (iteratorFlags & ZDirIterator::FollowLinks)
        visitedLinks.insert(dir.canonicalPath().toStdString());
    if (engine) {
        engine->setFileName(dir.path);
        ZAbstractFileEngineIterator *it = engine->beginEntryList(filters, nameFilters);
        if (it) {
            it->setPath(dir.path);
            engineListers.push_back(it);
        }
        return;
    }
    // The entries keep the directory's own spelling, also below a link.
    listers.push_back(new ZDirLister(dir.path));
}

void ZDirIteratorPrivate::advance()
{
    if (engine) {
        advanceEngine();
        return;
    }
    while (!listers.empty()) {
        ZDirLister *top = listers.back();
        ZDirEntry entry;
        bool found = false;
        while (top->nextEntry(&entry)) {
            if (shouldDescend(entry))
                enterDirectory(entry);
            if (entryMatches(entry)) {
                found = true;
                break;
            }
            if (listers.back() != top)
                break; // the entered directory is walked first
        }
        if (found) {
            currentEntry = nextEntry;
            nextEntry = entry;
            return;
        }
        if (listers.back() == top) {
            listers.pop_back();
            delete top;
        }
    }
    currentEntry = nextEntry;
    nextEntry = ZDirEntry();
}

bool ZDirIteratorPrivate::shouldDescend(const ZDirEntry &entry) const
{
    if (!(iteratorFlags & ZDirIterator::Recursive) || !entry.isDir)
        return false;
    if (entry.isLink && !(iteratorFlags & ZDirIterator::FollowLinks))
        return false;
    if (entry.name == ZLatin1String(".") || entry.name == ZLatin1String(".."))
        return false;
    if (entry.isHidden() && !(filters & (ZDir::AllDirs | ZDir::Hidden)))
        return false;
    if (!visitedLinks.empty()
        && visitedLinks.count(entry.canonicalPath().toStdString()))
        return false;
    return true;
}

bool ZDirIteratorPrivate::entryMatches(const ZDirEntry &entry) const
{
    const ZString &name = entry.name;
    const bool dotOrDotDot = name == ZLatin1String(".") || name == ZLatin1String("..");
    if ((filters & ZDir::NoDot) && name == ZLatin1String("."))
        return false;
    if ((filters & ZDir::NoDotDot) && name == ZLatin1String(".."))
        return false;

    if (!nameFilters.isEmpty() && !((filters & ZDir::AllDirs) && entry.isDir)) {
        bool matched = false;
        for (const ZRegExp &pattern : patterns) {
            if (pattern.exactMatch(name)) {
                matched = true;
                break;
            }
        }
        if (!matched)
            return false;
    }

    if ((filters & ZDir::NoSymLinks) && entry.isLink
        && !((filters & ZDir::System) && !entry.exists))
        return false;
    if (!(filters & ZDir::Hidden) && entry.isHidden() && !dotOrDotDot)
        return false;
    if (!(filters & ZDir::System)) {
        if ((!entry.isFile && !entry.isDir && !entry.isLink) || (entry.isLink && !entry.exists))
            return false;
    }
    if (!(filters & (ZDir::Dirs | ZDir::AllDirs)) && entry.isDir)
        return false;
    if (!(filters & ZDir::Files) && entry.isFile)
        return false;

    const int permissions = filters & ZDir::PermissionFilters;
    if (permissions != 0 && permissions != ZDir::PermissionFilters) {
        if ((filters & ZDir::Readable) && !entry.isReadable())
            return false;
        if ((filters & ZDir::Writable) && !entry.isWritable())
            return false;
        if ((filters & ZDir::Executable) && !entry.isExecutable())
            return false;
    }
    return true;
}

ZDirIterator::ZDirIterator(const ZDir &dir, IteratorFlags flags)
    : d(new ZDirIteratorPrivate(dir.path(), dir.nameFilters(), dir.filter(), flags))
{
}

ZDirIterator::ZDirIterator(const ZString &path, IteratorFlags flags)
    : d(new ZDirIteratorPrivate(path, ZStringList(), ZDir::NoFilter, flags))
{
}

ZDirIterator::ZDirIterator(const ZString &path, ZDir::Filters filters, IteratorFlags flags)
    : d(new ZDirIteratorPrivate(path, ZStringList(), filters, flags))
{
}

ZDirIterator::ZDirIterator(const ZString &path, const ZStringList &nameFilters,
                           ZDir::Filters filters, IteratorFlags flags)
    : d(new ZDirIteratorPrivate(path, nameFilters, filters, flags))
{
}

ZDirIterator::~ZDirIterator()
{
    delete d;
}

ZString ZDirIterator::next()
{
    d->advance();
    return filePath();
}

bool ZDirIterator::hasNext() const
{
    return d->hasNext();
}

ZString ZDirIterator::fileName() const
{
    return d->currentEntry.name;
}

ZString ZDirIterator::filePath() const
{
    return d->currentEntry.path;
}

ZString ZDirIterator::path() const
{
    return d->rootPath;
}
