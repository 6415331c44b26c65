#ifndef ZTEXTCODEC_P_H
#define ZTEXTCODEC_P_H

#include "corelib/codecs/ztextcodec.h"
#include "corelib/thread/zmutex.h"

// The process-wide list of codecs, most recently constructed first. Lookups walk it
// under the mutex, which is recursive so that the built-in set can be created while it
// is held. The list owns the codecs and deletes them when the core's data goes at exit.
class Z_CORE_EXPORT ZTextCodecRegistry
{
public:
    ZTextCodecRegistry() : mutex(ZMutex::Recursive) {}
    ~ZTextCodecRegistry();

    // Null once the registry has been destroyed at exit.
    static ZTextCodecRegistry *instance();

    ZMutex mutex;
    ZList<ZTextCodec *> codecs;

private:
    Z_DISABLE_COPY(ZTextCodecRegistry)
};

#endif // ZTEXTCODEC_P_H
