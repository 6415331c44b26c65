#ifndef ZLIBRARYINFO_P_H
#define ZLIBRARYINFO_P_H

#include "corelib/global/zglobal.h"

namespace ZLibraryInfoPrivate {
enum {
    LocationCount = 14,
    MarkerSize = 12,
    PathSize = 512,
    RecordSize = MarkerSize + PathSize
};
} // namespace ZLibraryInfoPrivate

// The built-in paths of this build, one record per location (generated at configure time).
extern const char zo_builtin_library_paths[ZLibraryInfoPrivate::LocationCount]
                                          [ZLibraryInfoPrivate::RecordSize];

#endif // ZLIBRARYINFO_P_H
