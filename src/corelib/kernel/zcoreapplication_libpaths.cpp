// The application's library paths: the folders the plug-in factory loaders search. The
// list is process-wide, built on first use and guarded by one recursive mutex, because
// building it asks the library information, which may come back here.

#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zcoreapplication_p.h"

#include "corelib/global/zglobalstatic.h"
#include "corelib/io/zdir.h"
#include "corelib/io/zfile.h"
#include "corelib/kernel/zlibraryinfo.h"
#include "corelib/plugin/zfactoryloader_p.h"
#include "corelib/thread/zmutex.h"

namespace {

Z_GLOBAL_STATIC_WITH_ARGS(ZMutex, libraryPathLock, (ZMutex::Recursive))

// Null until first built or set; the application object's destructor resets it.
struct LibraryPathList
{
    ~LibraryPathList() { delete list; }
    ZStringList *list = nullptr;
};
LibraryPathList libraryPathList;

// Locks the mutex unless it is already gone at process exit.
class PathLocker
{
public:
    PathLocker() : m_mutex(libraryPathLock()) { if (m_mutex) m_mutex->lock(); }
    ~PathLocker() { unlock(); }
    void unlock()
    {
        if (m_mutex)
            m_mutex->unlock();
        m_mutex = nullptr;
    }

private:
    ZMutex *m_mutex;
};

ZString canonicalFolder(const ZString &path)
{
    return ZDir(path).canonicalPath();
}

void appendUnique(ZStringList *list, const ZString &path)
{
    if (!path.isEmpty() && !list->contains(path))
        list->append(path);
}

// Builds the list when there is none yet; called with the lock held.
ZStringList *ensureLibraryPaths()
{
    if (libraryPathList.list)
        return libraryPathList.list;
    libraryPathList.list = new ZStringList;

    const ZString installed = ZLibraryInfo::location(ZLibraryInfo::PluginsPath);
    if (ZFile::exists(installed))
        appendUnique(libraryPathList.list, canonicalFolder(installed));

    if (ZCoreApplication::instance())
        ZCoreApplicationPrivate::appendApplicationPathToLibraryPaths();

    // Colon-separated, as PATH is on this platform.
    const ZByteArray fromEnvironment = zgetenv("ZO_PLUGIN_PATH");
    if (!fromEnvironment.isEmpty()) {
        const ZStringList parts = ZFile::decodeName(fromEnvironment)
                .split(ZChar(':'), ZString::DropEmptySegments);
        for (const ZString &part : parts)
            appendUnique(libraryPathList.list, canonicalFolder(part));
    }
    return libraryPathList.list;
}

} // namespace

ZStringList ZCoreApplication::libraryPaths()
{
    PathLocker locker;
    return *ensureLibraryPaths();
}

void ZCoreApplication::setLibraryPaths(const ZStringList &paths)
{
    PathLocker locker;
    if (!libraryPathList.list)
        libraryPathList.list = new ZStringList;
    *libraryPathList.list = paths;
    locker.unlock();
    ZFactoryLoader::refreshAll();
}

void ZCoreApplication::addLibraryPath(const ZString &path)
{
    if (path.isEmpty())
        return;
    PathLocker locker;
    ZStringList *list = ensureLibraryPaths();
    const ZString canonical = canonicalFolder(path);
    if (canonical.isEmpty() || list->contains(canonical))
        return;
    list->prepend(canonical);
    locker.unlock();
    ZFactoryLoader::refreshAll();
}

void ZCoreApplication::removeLibraryPath(const ZString &path)
{
    if (path.isEmpty())
        return;
    PathLocker locker;
    ZStringList *list = ensureLibraryPaths();
    list->removeAll(canonicalFolder(path));
    // Refreshes while still holding the lock, whether or not anything was removed.
    ZFactoryLoader::refreshAll();
}

void ZCoreApplicationPrivate::appendApplicationPathToLibraryPaths()
{
    PathLocker locker;
    if (!libraryPathList.list)
        libraryPathList.list = new ZStringList;
    ZString folder = ZCoreApplication::applicationFilePath();
    folder.truncate(folder.lastIndexOf(ZLatin1Char('/')));
    if (folder.isEmpty())
        folder = ZString::fromLatin1("/");
    folder = canonicalFolder(folder);
    if (ZFile::exists(folder))
        appendUnique(libraryPathList.list, folder);
}

void ZCoreApplicationPrivate::clearLibraryPaths()
{
    PathLocker locker;
    delete libraryPathList.list;
    libraryPathList.list = nullptr;
}

bool ZCoreApplicationPrivate::hasLibraryPaths()
{
    PathLocker locker;
    return libraryPathList.list != nullptr;
}
