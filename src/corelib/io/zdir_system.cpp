// The process-wide directories of ZDir and the native existence checks.

#include "corelib/io/zdir.h"
#include "corelib/io/zdir_p.h"

#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

ZString withoutFinalSlash(ZString path)
{
    path = ZDir::cleanPath(path);
    if (path.size() > 1 && path.endsWith(ZLatin1Char('/')))
        path.chop(1);
    return path;
}

bool statPath(const ZString &path, struct stat *st)
{
    if (path.isEmpty())
        return false;
    return ::stat(path.toLocal8Bit().constData(), st) == 0;
}

} // namespace

bool zo_isDirectoryPath(const ZString &path)
{
    struct stat st;
    return statPath(path, &st) && S_ISDIR(st.st_mode);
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

ZString ZDir::currentPath()
{
    std::vector<char> buffer(4096);
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()))
            return ZString::fromLocal8Bit(buffer.data());
        if (errno != ERANGE || buffer.size() > (1u << 20))
            return ZString();
        buffer.resize(buffer.size() * 2);
    }
}

bool ZDir::setCurrent(const ZString &path)
{
    return !path.isEmpty() && ::chdir(path.toLocal8Bit().constData()) == 0;
}

ZString ZDir::homePath()
{
    const ZByteArray home = zgetenv("HOME");
    if (home.isEmpty())
        return rootPath();
    return withoutFinalSlash(ZString::fromLocal8Bit(home));
}

ZString ZDir::tempPath()
{
    const ZByteArray tmp = zgetenv("TMPDIR");
    if (tmp.isEmpty())
        return ZLatin1String("/tmp");
    return withoutFinalSlash(ZString::fromLocal8Bit(tmp));
}

ZString ZDir::rootPath()
{
    return ZLatin1String("/");
}
