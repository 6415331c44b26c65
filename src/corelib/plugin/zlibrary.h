#ifndef ZLIBRARY_H
#define ZLIBRARY_H

#include "corelib/global/zglobal.h"

class ZString;

typedef void (*ZFunctionPointer)();

// Run-time loading of shared libraries. For now only the one-shot look-up that the
// text engine needs; the library handles themselves arrive with the plug-in loader.
class Z_CORE_EXPORT ZLibrary
{
public:
    // Loads fileName (major version verNum, none when negative) and looks the symbol
    // up. The library stays loaded afterwards. Null when either step fails.
    static ZFunctionPointer resolve(const ZString &fileName, int verNum, const char *symbol);

private:
    ZLibrary() = delete;
};

#endif // ZLIBRARY_H
