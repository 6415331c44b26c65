// The process-wide directories of ZDir and the native existence checks.

#include "corelib/io/zdir.h"
#include "corelib/io/zdir_p.h"
#include "corelib/io/zfilesystemengine_p.h"

#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"

#include <sys/stat.h>

namespace {

bool statPath(const ZString &path, struct stat *st)
{
    if (path.isEmpty())
        return false;
    return ::stat(path.toLocal8Bit().constData(), st) == 0;
}

} // namespace

bool zo_isDirectoryPath(const ZString &path)
{
    return ZNativeFileSystem::isDirectoryPath(path);
}

bool zo_isRegularFilePath(const ZString &path)
{
    struct stat st;
    return statPath(path, &st) && S_ISREG(st.st_mode);
}

bool zo_pathExists(const ZString &path)
{
    struct stat st;
    return statPath(path, &st);
}

// The process-wide directories are the native file system's own.
ZString ZDir::currentPath()
{
    return ZNativeFileSystem::currentDirectory().filePath();
}

bool ZDir::setCurrent(const ZString &path)
{
    return !path.isEmpty()
           && ZNativeFileSystem::changeCurrentDirectory(ZFilePathEntry(path));
}

// HOME as set, checked or not: standard locations under it follow the variable.
ZString ZDir::homePath()
{
    const ZByteArray home = zgetenv("HOME");
    if (home.isEmpty())
        return rootPath();
    ZString path = cleanPath(ZString::fromLocal8Bit(home));
    if (path.size() > 1 && path.endsWith(ZLatin1Char('/')))
        path.chop(1);
    return path;
}

ZString ZDir::tempPath()
{
    return ZNativeFileSystem::tempDirectory();
}

ZString ZDir::rootPath()
{
    return ZNativeFileSystem::rootDirectory();
}
