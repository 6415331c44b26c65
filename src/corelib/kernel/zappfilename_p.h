#ifndef ZAPPFILENAME_P_H
#define ZAPPFILENAME_P_H

#include "corelib/global/zglobal.h"

class ZString;

// The running program's file path, from /proc/self/exe: the first argument may be a
// bare name found through PATH. Empty if the system does not tell.
Z_CORE_EXPORT ZString zAppFileName();

// The default application name: the base name (the file name up to its first '.') of
// the first command-line argument, which may use native separators.
Z_CORE_EXPORT ZString zo_appNameFromArgument(const ZString &firstArgument);

#endif // ZAPPFILENAME_P_H
