// Stands in for the application's library paths until they are built in: a weak
// definition, so the real one replaces it when it is linked in.
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstringlist.h"

__attribute__((weak)) ZStringList ZCoreApplication::libraryPaths()
{
    ZStringList paths;
    const ZString env = ZString::fromLocal8Bit(zgetenv("ZO_PLUGIN_PATH"));
    for (const ZString &p : env.split(ZLatin1Char(':'), ZString::DropEmptySegments))
        if (!paths.contains(p))
            paths.append(p);
    return paths;
}
