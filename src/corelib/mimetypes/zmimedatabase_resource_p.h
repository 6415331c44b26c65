#ifndef ZMIMEDATABASE_RESOURCE_P_H
#define ZMIMEDATABASE_RESOURCE_P_H

// The built-in MIME database collection (ZMIME_BUILTIN_DATABASE_PATH). Static objects of
// the library register it at load and remove it at unload; both calls answer 1 always.
int initMimeDatabaseResource();
int cleanupMimeDatabaseResource();

#endif // ZMIMEDATABASE_RESOURCE_P_H
