#include "corelib/io/zdir.h"

#include "corelib/global/zlogging.h"
#include "corelib/thread/zreadwritelock.h"
#include "corelib/tools/zmap.h"
#include "corelib/text/zstringlist.h"

// The process-wide table of search paths per prefix ("docs:readme.txt"), made on first
// use and kept for the process; writers and readers hold its lock only for the map
// operation.

namespace {

struct DirSearchPathTable
{
    ZReadWriteLock lock;
    ZMap<ZString, ZStringList> paths;
};

DirSearchPathTable &searchPathTable()
{
    static DirSearchPathTable *table = new DirSearchPathTable; // lives for the process
    return *table;
}

} // namespace

void ZDir::setSearchPaths(const ZString &prefix, const ZStringList &searchPaths)
{
    if (prefix.size() < 2) {
        zWarning("ZDir::setSearchPaths: Prefix must be longer than 1 character");
        return;
    }
    for (int i = 0; i < prefix.size(); ++i) {
        if (!prefix.at(i).isLetterOrNumber()) {
            zWarning("ZDir::setSearchPaths: Prefix can only contain letters or numbers");
            return;
        }
    }
    DirSearchPathTable &table = searchPathTable();
    ZWriteLocker locker(&table.lock);
    if (searchPaths.isEmpty())
        table.paths.remove(prefix);
    else
        table.paths.insert(prefix, searchPaths);
}

void ZDir::addSearchPath(const ZString &prefix, const ZString &path)
{
    if (path.isEmpty())
        return;
    DirSearchPathTable &table = searchPathTable();
    ZWriteLocker locker(&table.lock);
    table.paths[prefix].append(path);
}

ZStringList ZDir::searchPaths(const ZString &prefix)
{
    DirSearchPathTable &table = searchPathTable();
    ZReadLocker locker(&table.lock);
    return table.paths.value(prefix);
}
