#ifndef ZMIMEDATABASE_RESOURCE_P_H
#define ZMIMEDATABASE_RESOURCE_P_H

// The built-in MIME database collection (ZMIME_BUILTIN_DATABASE_PATH). Static objects of
// the library register it at load and remove it at unload; both calls answer 1 always.
// Exported for the tests only.
#include "corelib/global/zglobal.h"

Z_CORE_EXPORT int initMimeDatabaseResource();
Z_CORE_EXPORT int cleanupMimeDatabaseResource();

#endif // ZMIMEDATABASE_RESOURCE_P_H
