// Stands in for the application's library paths until they are built in: weak
// definitions, so the real ones replace them when they are linked in.
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/plugin/zfactoryloader_p.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstringlist.h"
#include "corelib/thread/zmutex.h"

namespace {
ZBasicMutex pathsMutex;
ZStringList *explicitPaths = nullptr;
} // namespace

__attribute__((weak)) ZStringList ZCoreApplication::libraryPaths()
{
    {
        ZMutexLocker locker(&pathsMutex);
        if (explicitPaths)
            return *explicitPaths;
    }
    ZStringList paths;
    const ZString env = ZString::fromLocal8Bit(zgetenv("ZO_PLUGIN_PATH"));
    for (const ZString &p : env.split(ZLatin1Char(':'), ZString::DropEmptySegments))
        if (!paths.contains(p))
            paths.append(p);
    return paths;
}

__attribute__((weak)) void ZCoreApplication::setLibraryPaths(const ZStringList &paths)
{
    {
        ZMutexLocker locker(&pathsMutex);
        if (!explicitPaths)
            explicitPaths = new ZStringList;
        *explicitPaths = paths;
    }
    ZFactoryLoader::refreshAll();
}

__attribute__((weak)) void ZCoreApplication::addLibraryPath(const ZString &path)
{
    ZStringList paths = libraryPaths();
    if (paths.contains(path))
        return;
    paths.prepend(path);
    setLibraryPaths(paths);
}

__attribute__((weak)) void ZCoreApplication::removeLibraryPath(const ZString &path)
{
    ZStringList paths = libraryPaths();
    paths.removeAll(path);
    setLibraryPaths(paths);
}
