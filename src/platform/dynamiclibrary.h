#ifndef ZP_DYNAMICLIBRARY_H
#define ZP_DYNAMICLIBRARY_H

// The platform's module services: load a shared library by path, look up a symbol,
// free it, and the text of the last failure on the calling thread.
#include "platform/zplatformglobal.h"

#include <string>

namespace zp {

enum class LoadResult { Loaded, NotFound, Failed };

// On success *handle is the module; NotFound is the only result after which a
// caller may go on to try another name.
ZP_EXPORT LoadResult loadLibrary(const char *path, void **handle);
ZP_EXPORT bool freeLibrary(void *handle);
ZP_EXPORT void *resolveSymbol(void *handle, const char *symbol);
// The loader's message for the last failed call of this thread, or empty.
ZP_EXPORT std::string lastLibraryError();

} // namespace zp

#endif
