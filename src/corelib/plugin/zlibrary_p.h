#ifndef ZLIBRARY_P_H
#define ZLIBRARY_P_H

#include "corelib/text/zstringlist.h"

namespace ZLibraryPrivate {

// File names tried for a library name, in order: "lib" + name + ".so.<version>" (or
// ".so" without a version) before the name as given; an absolute name is tried as
// given first, since that is what its caller asked for.
Z_CORE_EXPORT ZStringList candidateFileNames(const ZString &fileName, const ZString &version);

} // namespace ZLibraryPrivate

#endif // ZLIBRARY_P_H
