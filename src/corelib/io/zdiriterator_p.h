#ifndef ZDIRITERATOR_P_H
#define ZDIRITERATOR_P_H

#include "corelib/io/zdiriterator.h"
#include "corelib/text/zregexp.h"

#include <dirent.h>

#include <set>
#include <string>
#include <vector>

// One listed entry with the facts the filters and the sorting ask for, read once when
// the entry is listed. Kinds follow symbolic links, as file infos do; isLink tells.
struct Z_CORE_EXPORT ZDirEntry
{
    ZString name;
    ZString path;
    bool exists = false;
    bool isDir = false;
    bool isFile = false;
    bool isLink = false;
    zint64 size = 0;
    zint64 modifiedMs = 0; // since the epoch, UTC

    bool isNull() const { return path.isNull(); }
    bool isHidden() const { return name.startsWith(ZLatin1Char('.')); }
    bool isReadable() const;
    bool isWritable() const;
    bool isExecutable() const;
    ZString canonicalPath() const;

    static ZDirEntry fromPath(const ZString &path, const ZString &name);
};

// Lists one directory: every name readdir gives, "." and ".." included.
class ZDirLister
{
public:
    explicit ZDirLister(const ZString &dirPath);
    ~ZDirLister();
    ZDirLister(const ZDirLister &) = delete;
    ZDirLister &operator=(const ZDirLister &) = delete;

    bool nextEntry(ZDirEntry *entry);

private:
    DIR *dir = nullptr;
    ZString prefix; // the directory path ending with '/'
};

class ZDirIteratorPrivate
{
public:
    ZDirIteratorPrivate(const ZString &path, const ZStringList &nameFilters,
                        ZDir::Filters filters, ZDirIterator::IteratorFlags flags);
    ~ZDirIteratorPrivate();

    void enterDirectory(const ZDirEntry &dir);
    void advance();
    bool entryMatches(const ZDirEntry &entry) const;
    bool shouldDescend(const ZDirEntry &entry) const;

    ZString rootPath;
    ZStringList nameFilters; // empty when names are not tested
    ZDir::Filters filters;
    ZDirIterator::IteratorFlags iteratorFlags;
    std::vector<ZRegExp> patterns;
    std::vector<ZDirLister *> listers;
    ZDirEntry currentEntry;
    ZDirEntry nextEntry;
    std::set<std::string> visitedLinks;
};

#endif // ZDIRITERATOR_P_H
