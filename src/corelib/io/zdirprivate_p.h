#ifndef ZDIRPRIVATE_P_H
#define ZDIRPRIVATE_P_H

#include "corelib/io/zdir.h"
#include "corelib/io/zdiriterator_p.h"

#include "corelib/io/zabstractfileengine.h"

#include <atomic>
#include <memory>
#include <vector>

// Shared by ZDir copies. Read-only operations fill the caches without detaching, so
// neither a ZDir nor its copies may be used from two threads at once.
class ZDirPrivate
{
public:
    ZDirPrivate(const ZString &path, const ZStringList &nameFilters, ZDir::SortFlags sort,
                ZDir::Filters filters);
    // Copies the settings and the path only: caches start empty.
    ZDirPrivate(const ZDirPrivate &other);

    void setPath(const ZString &path);
    // Null when the native file system serves the path.
    void resolveEngine();
    void resolveAbsolutePath() const;
    bool exists() const;
    void clearCaches() const;
    void ensureLists() const;
    static std::vector<ZDirEntry> collect(const ZString &path, const ZStringList &nameFilters,
                                          ZDir::Filters filters);
    static void sortEntries(std::vector<ZDirEntry> &entries, ZDir::SortFlags sort);
    // Fills in an open filter or sort from the directory's own; true where the call then
    // asks for the cached listing, which is brought up to date.
    bool servesCachedListing(const ZStringList &names, ZDir::Filters &filters, ZDir::SortFlags &sort) const;
    std::vector<ZDirEntry> sortedEntries(const ZStringList &names, ZDir::Filters filters,
                                         ZDir::SortFlags sort) const;

    std::atomic<int> ref{1};
    mutable bool listsValid = false;
    mutable ZStringList cachedNames;
    mutable std::vector<ZDirEntry> cachedEntries;
    ZStringList nameFilters;
    ZDir::SortFlags sort;
    ZDir::Filters filters;
    ZString path;
    mutable ZString absolutePath;
    std::unique_ptr<ZAbstractFileEngine> engine;
};

#endif // ZDIRPRIVATE_P_H
