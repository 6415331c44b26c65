// Standard locations over the XDG base-directory variables. Per-user folders come from
// XDG_DATA_HOME, XDG_CONFIG_HOME and XDG_CACHE_HOME (an unset, empty or relative value
// falls back to the default under HOME); the system-wide search folders come from
// XDG_DATA_DIRS and XDG_CONFIG_DIRS. The application's own folders append the
// organisation and application names, so that applications do not share them.

#include "corelib/io/zstandardpaths.h"

#include "corelib/io/zdir.h"
#include "corelib/io/zdir_p.h"
#include "corelib/global/zlogging.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"
#include "corelib/text/zstringlist.h"

#include <unistd.h>

namespace {

bool testMode = false;

ZString envPath(const char *name)
{
    return ZString::fromLocal8Bit(zgetenv(name));
}

// An XDG home variable, or HOME followed by the default; relative values are ignored
// as the base-directory rules require.
ZString xdgHome(const char *name, const char *fallback)
{
    ZString dir = envPath(name);
    if (dir.isEmpty() || !dir.startsWith(ZLatin1Char('/')))
        dir = ZDir::homePath() + ZLatin1String(fallback);
    dir = ZDir::cleanPath(dir);
    if (testMode)
        dir += ZLatin1String("/zotest");
    return dir;
}

ZStringList xdgDirs(const char *name, const char *fallback)
{
    ZString value = envPath(name);
    if (value.isEmpty())
        value = ZLatin1String(fallback);
    ZStringList dirs;
    for (const ZString &part : value.split(ZLatin1Char(':'), ZString::DropEmptySegments)) {
        if (!part.startsWith(ZLatin1Char('/')))
            continue;
        const ZString dir = ZDir::cleanPath(part);
        if (!dirs.contains(dir))
            dirs.append(dir);
    }
    return dirs;
}

ZString appSuffix()
{
    ZString suffix;
    const ZString org = ZCoreApplication::organizationName();
    if (!org.isEmpty())
        suffix += ZLatin1Char('/') + org;
    const ZString app = ZCoreApplication::applicationName();
    if (!app.isEmpty())
        suffix += ZLatin1Char('/') + app;
    return suffix;
}

ZStringList appendToEach(const ZStringList &dirs, const ZString &suffix)
{
    ZStringList result;
    for (const ZString &dir : dirs)
        result.append(dir + suffix);
    return result;
}

bool existsAs(const ZString &path, ZStandardPaths::LocateOptions options)
{
    return (options & ZStandardPaths::LocateDirectory) ? zo_isDirectoryPath(path)
                                                       : zo_isRegularFilePath(path);
}

// A regular file with its execute bit set for us gives its cleaned path.
ZString checkExecutable(const ZString &path)
{
    if (!zo_isRegularFilePath(path))
        return ZString();
    if (::access(path.toLocal8Bit().constData(), X_OK) != 0)
        return ZString();
    return ZDir::cleanPath(path);
}

} // namespace

ZString ZStandardPaths::writableLocation(StandardLocation type)
{
    switch (type) {
    case DesktopLocation:
        return ZDir::homePath() + ZLatin1String("/Desktop");
    case DocumentsLocation:
        return ZDir::homePath() + ZLatin1String("/Documents");
    case FontsLocation:
        return xdgHome("XDG_DATA_HOME", "/.local/share") + ZLatin1String("/fonts");
    case ApplicationsLocation:
        return xdgHome("XDG_DATA_HOME", "/.local/share") + ZLatin1String("/applications");
    case MusicLocation:
        return ZDir::homePath() + ZLatin1String("/Music");
    case MoviesLocation:
        return ZDir::homePath() + ZLatin1String("/Videos");
    case PicturesLocation:
        return ZDir::homePath() + ZLatin1String("/Pictures");
    case TemporaryLocation:
        return ZDir::tempPath();
    case HomeLocation:
        return ZDir::homePath();
    case ApplicationDataLocation:
        return xdgHome("XDG_DATA_HOME", "/.local/share") + appSuffix();
    case CacheLocation:
        return xdgHome("XDG_CACHE_HOME", "/.cache") + appSuffix();
    case SharedDataLocation:
        return xdgHome("XDG_DATA_HOME", "/.local/share");
    case RuntimeLocation: {
        // No fallback: a folder we would invent lacks the guarantees (owner-only, per login).
        const ZString dir = envPath("XDG_RUNTIME_DIR");
        return dir.isEmpty() ? ZString() : ZDir::cleanPath(dir);
    }
    case ConfigurationLocation:
    case SharedConfigurationLocation:
        return xdgHome("XDG_CONFIG_HOME", "/.config");
    case DownloadLocation:
        return ZDir::homePath() + ZLatin1String("/Downloads");
    case SharedCacheLocation:
        return xdgHome("XDG_CACHE_HOME", "/.cache");
    }
    zWarning("%s:%d: %s: Unimplemented code.", __FILE__, __LINE__, Z_FUNC_INFO);
    return ZString();
}

ZStringList ZStandardPaths::standardLocations(StandardLocation type)
{
    ZStringList dirs;
    dirs.append(writableLocation(type));
    static const char dataDirs[] = "/usr/local/share:/usr/share";
    switch (type) {
    case FontsLocation:
        dirs += appendToEach(xdgDirs("XDG_DATA_DIRS", dataDirs), ZLatin1String("/fonts"));
        break;
    case ApplicationsLocation:
        dirs += appendToEach(xdgDirs("XDG_DATA_DIRS", dataDirs), ZLatin1String("/applications"));
        break;
    case ApplicationDataLocation:
        dirs += appendToEach(xdgDirs("XDG_DATA_DIRS", dataDirs), appSuffix());
        break;
    case SharedDataLocation:
        dirs += xdgDirs("XDG_DATA_DIRS", dataDirs);
        break;
    case ConfigurationLocation:
    case SharedConfigurationLocation:
        dirs += xdgDirs("XDG_CONFIG_DIRS", "/etc/xdg");
        break;
    default:
        break;
    }
    return dirs;
}

ZString ZStandardPaths::locate(StandardLocation type, const ZString &fileName, LocateOptions options)
{
    for (const ZString &dir : standardLocations(type)) {
        const ZString candidate = dir + ZLatin1Char('/') + fileName;
        if (existsAs(candidate, options))
            return candidate;
    }
    return ZString();
}

ZStringList ZStandardPaths::locateAll(StandardLocation type, const ZString &fileName, LocateOptions options)
{
    ZStringList found;
    for (const ZString &dir : standardLocations(type)) {
        const ZString candidate = dir + ZLatin1Char('/') + fileName;
        if (existsAs(candidate, options))
            found.append(candidate);
    }
    return found;
}

ZString ZStandardPaths::findExecutable(const ZString &executableName, const ZStringList &paths)
{
    if (executableName.startsWith(ZLatin1Char('/')))
        return checkExecutable(executableName);

    ZStringList searchPaths = paths;
    if (searchPaths.isEmpty()) {
        const ZStringList parts = envPath("PATH").split(ZLatin1Char(':'), ZString::DropEmptySegments);
        for (const ZString &part : parts) {
            ZString dir = ZDir::cleanPath(part);
            if (dir.size() > 1 && dir.endsWith(ZLatin1Char('/')))
                dir.chop(1);
            searchPaths.append(dir);
        }
    }

    const ZString current = ZDir::currentPath();
    for (const ZString &dir : searchPaths) {
        ZString candidate = dir + ZLatin1Char('/') + executableName;
        if (!candidate.startsWith(ZLatin1Char('/')))
            candidate = current + ZLatin1Char('/') + candidate;
        const ZString found = checkExecutable(candidate);
        if (!found.isEmpty())
            return found;
    }
    return ZString();
}

ZString ZStandardPaths::displayName(StandardLocation type)
{
    static const char *const names[] = {
        "Desktop", "Documents", "Fonts", "Applications", "Music", "Movies", "Pictures",
        "Temporary Directory", "Home", "Application Data", "Cache", "Shared Data", "Runtime",
        "Configuration", "Download", "Shared Cache", "Shared Configuration"
    };
    const int index = int(type);
    if (index < 0 || index >= int(sizeof(names) / sizeof(names[0])))
        return ZString();
    return ZCoreApplication::translate("ZStandardPaths", names[index]);
}

void ZStandardPaths::enableTestMode(bool testModeOn)
{
    testMode = testModeOn;
}

void ZStandardPaths::setTestModeEnabled(bool testModeOn)
{
    testMode = testModeOn;
}

bool ZStandardPaths::isTestModeEnabled()
{
    return testMode;
}
