#ifndef ZDIR_P_H
#define ZDIR_P_H

#include "corelib/global/zglobal.h"
#include "corelib/text/zchar.h"

class ZString;

// Resolves "." and ".." segments of a '/'-separated path in one pass; keeps a final
// '/' and converts no separators. Returns the input itself when nothing is dropped.
// The URL path code calls it directly.
Z_CORE_EXPORT ZString normalizeSegments(const ZString &path);

// Copy of path with every `from` replaced by `to`; the input itself when it has none.
Z_CORE_EXPORT ZString zo_replaceSeparator(const ZString &path, ZChar from, ZChar to);

// Native checks that follow symbolic links; false when the path cannot be examined.
Z_CORE_EXPORT bool zo_isDirectoryPath(const ZString &path);
Z_CORE_EXPORT bool zo_isRegularFilePath(const ZString &path);
Z_CORE_EXPORT bool zo_pathExists(const ZString &path);

#endif // ZDIR_P_H
