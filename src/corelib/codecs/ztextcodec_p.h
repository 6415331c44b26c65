#ifndef ZTEXTCODEC_P_H
#define ZTEXTCODEC_P_H

#include "corelib/codecs/ztextcodec.h"
#include "corelib/thread/zmutex.h"

// The codec registry's mutex. Recursive, because the built-in set is created while it is
// held and every codec constructor takes it again. Null once destroyed at exit; callers
// then run without locking.
Z_CORE_EXPORT ZMutex *zTextCodecRegistryMutex();

// Whether a codec's name or alias a answers to the requested name b: equal ignoring case,
// or equal when only ASCII letters and digits count and letters ignore case.
Z_CORE_EXPORT bool zTextCodecNameMatch(const ZByteArray &a, const ZByteArray &b);

#endif // ZTEXTCODEC_P_H
