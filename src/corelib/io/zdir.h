#ifndef ZDIR_H
#define ZDIR_H

#include "corelib/global/zglobal.h"
#include "corelib/text/zchar.h"

class ZString;
class ZStringList;

// Directory access. For now only the pure text functions on paths and file-name
// patterns: they touch no file system and keep no state.
class Z_CORE_EXPORT ZDir
{
public:
    ZDir() = delete;

    // Collapses runs of '/', resolves "." and ".." where a named segment precedes,
    // and drops a final '/' unless the path is a root ("/", "C:/").
    static ZString cleanPath(const ZString &path);

    // The native separator of this system ('/'); the conversions return the input
    // itself, unshared, when there is nothing to convert.
    static ZChar separator() { return ZLatin1Char('/'); }
    static ZString toNativeSeparators(const ZString &pathName);
    static ZString fromNativeSeparators(const ZString &pathName);

    // Splits "*.cpp;*.h" or "*.cpp *.h" into trimmed patterns; ';' wins over ' '.
    static ZStringList nameFiltersFromString(const ZString &nameFilter);

    // True when one of the wildcard patterns matches the whole name, ignoring case.
    static bool match(const ZStringList &filters, const ZString &fileName);
    static bool match(const ZString &filter, const ZString &fileName);
};

#endif // ZDIR_H
