#include "platform/dynamiclibrary.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstring>

namespace zp {

namespace {

thread_local std::string lastError;

void takeError()
{
    const char *text = dlerror();
    lastError = text ? text : "unknown error";
}

// The loader reports a missing file only as text; a name with a slash can be checked
// directly, a bare name is searched for and its absence shows in the message.
bool looksNotFound(const char *path)
{
    if (std::strchr(path, '/')) {
        struct stat st;
        return ::stat(path, &st) != 0;
    }
    return lastError.find("No such file") != std::string::npos;
}

} // namespace

LoadResult loadLibrary(const char *path, void **handle)
{
    *handle = ::dlopen(path, RTLD_LAZY | RTLD_LOCAL);
    if (*handle) {
        lastError.clear();
        return LoadResult::Loaded;
    }
    takeError();
    return looksNotFound(path) ? LoadResult::NotFound : LoadResult::Failed;
}

bool freeLibrary(void *handle)
{
    if (::dlclose(handle) == 0) {
        lastError.clear();
        return true;
    }
    takeError();
    return false;
}

void *resolveSymbol(void *handle, const char *symbol)
{
    dlerror();
    void *address = ::dlsym(handle, symbol);
    if (address)
        lastError.clear();
    else
        takeError();
    return address;
}

std::string lastLibraryError()
{
    return lastError;
}

} // namespace zp
