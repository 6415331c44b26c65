// The file-info forms of listings: one ZFileInfo per listed entry.

#include "corelib/io/zdir.h"
#include "corelib/io/zdiriterator.h"
#include "corelib/io/zdirprivate_p.h"
#include "corelib/io/zfileinfo.h"

namespace {

ZFileInfoList toInfos(const std::vector<ZDirEntry> &entries)
{
    ZFileInfoList infos;
    infos.reserve(int(entries.size()));
    for (const ZDirEntry &entry : entries)
        infos.append(ZFileInfo(entry.path));
    return infos;
}

} // namespace

ZFileInfoList ZDir::entryInfoList(Filters filters, SortFlags sort) const
{
    return entryInfoList(d_ptr->nameFilters, filters, sort);
}

ZFileInfoList ZDir::entryInfoList(const ZStringList &nameFilters, Filters filters, SortFlags sort) const
{
    if (d_ptr->servesCachedListing(nameFilters, filters, sort))
        return toInfos(d_ptr->cachedEntries);
    std::vector<ZDirEntry> entries = d_ptr->sortedEntries(nameFilters, filters, sort);
    return toInfos(entries);
}

ZFileInfoList ZDir::drives()
{
    ZFileInfoList roots;
    roots.append(ZFileInfo(rootPath()));
    return roots;
}

ZFileInfo ZDirIterator::fileInfo() const
{
    return d->currentEntry.isNull() ? ZFileInfo() : ZFileInfo(d->currentEntry.path);
}
