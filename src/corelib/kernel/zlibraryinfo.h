#ifndef ZLIBRARYINFO_H
#define ZLIBRARYINFO_H

// Where the framework's installed parts live and what build this is. Each location
// comes from the optional "zo.conf" or else from a path recorded at build time.

#include "corelib/global/zglobal.h"
#include "corelib/text/zstring.h"
#include "corelib/text/zstringlist.h"

class ZDate;

class Z_CORE_EXPORT ZLibraryInfo
{
public:
    enum LibraryLocation {
        PrefixPath = 0,
        DocumentationPath,
        HeadersPath,
        LibrariesPath,
        LibraryExecutablesPath,
        BinariesPath,
        PluginsPath,
        ImportsPath,
        Zml2ImportsPath,
        ArchDataPath,
        DataPath,
        TranslationsPath,
        ExamplesPath,
        TestsPath
    };

    static ZString location(LibraryLocation loc);
    static ZStringList platformPluginArguments(const ZString &platformName);

    static ZDate buildDate();
    static const char *build();
    static bool isDebugBuild();

private:
    // All members are static; the class has no state of its own.
    ZLibraryInfo();
};

#endif // ZLIBRARYINFO_H
