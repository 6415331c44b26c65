#ifndef ZSTANDARDPATHS_H
#define ZSTANDARDPATHS_H

#include "corelib/global/zglobal.h"
#include "corelib/global/zflags.h"

#include "corelib/text/zstringlist.h"

// Where an application keeps its data, caches and configuration, following the XDG
// base-directory variables, and lookup of files and executables in those places.
class Z_CORE_EXPORT ZStandardPaths
{
public:
    ZStandardPaths() = delete;

    enum StandardLocation {
        DesktopLocation,
        DocumentsLocation,
        FontsLocation,
        ApplicationsLocation,
        MusicLocation,
        MoviesLocation,
        PicturesLocation,
        TemporaryLocation,
        HomeLocation,
        ApplicationDataLocation,
        CacheLocation,
        SharedDataLocation,
        RuntimeLocation,
        ConfigurationLocation,
        DownloadLocation,
        SharedCacheLocation,
        SharedConfigurationLocation
    };

    enum LocateOption {
        LocateFile = 0x0,
        LocateDirectory = 0x1
    };
    Z_DECLARE_FLAGS(LocateOptions, LocateOption)

    // A null string when this system offers no such place. The folder is not created.
    static ZString writableLocation(StandardLocation type);
    // The writable location first, then the system-wide folders of the kind.
    static ZStringList standardLocations(StandardLocation type);

    static ZString locate(StandardLocation type, const ZString &fileName,
                          LocateOptions options = LocateFile);
    static ZStringList locateAll(StandardLocation type, const ZString &fileName,
                                 LocateOptions options = LocateFile);
    // An empty list of paths searches PATH.
    static ZString findExecutable(const ZString &executableName,
                                  const ZStringList &paths = ZStringList());
    static ZString displayName(StandardLocation type);

    // Test mode moves every per-user data, configuration and cache folder into a
    // "zotest" folder, so tests never touch the user's own files.
    static void enableTestMode(bool testMode);
    static void setTestModeEnabled(bool testMode);
    static bool isTestModeEnabled();
};

Z_DECLARE_OPERATORS_FOR_FLAGS(ZStandardPaths::LocateOptions)

#endif // ZSTANDARDPATHS_H
