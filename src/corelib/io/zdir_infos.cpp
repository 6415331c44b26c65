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
    if (filters == NoFilter)
        filters = d_ptr->filters;
    if (sort == NoSort)
        sort = d_ptr->sort;
    if (filters == d_ptr->filters && sort == d_ptr->sort && nameFilters == d_ptr->nameFilters) {
        d_ptr->ensureLists();
        return toInfos(d_ptr->cachedEntries);
    }
    std::vector<ZDirEntry> entries = ZDirPrivate::collect(d_ptr->path, nameFilters, filters);
    ZDirPrivate::sortEntries(entries, sort);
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
