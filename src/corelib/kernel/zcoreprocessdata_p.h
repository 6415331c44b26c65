#ifndef ZCOREPROCESSDATA_P_H
#define ZCOREPROCESSDATA_P_H

#include "corelib/global/zglobal.h"
#include "corelib/thread/zatomic.h"
#include "corelib/thread/zreadwritelock.h"
#include "corelib/text/zbytearray.h"
#include "corelib/tools/zhash.h"
#include "corelib/tools/zlist.h"
#include "corelib/tools/zmap.h"
#include "corelib/text/zstring.h"
#include "corelib/text/zstringlist.h"

class ZTextCodec;

// State of the core that lives as long as the process: directory search paths and the
// text codecs. Created on first use from any thread; destroyed at exit, after which
// instance() gives null and callers behave as if the registry were empty.
class Z_CORE_EXPORT ZCoreProcessData
{
public:
    ZCoreProcessData();
    // Deletes every codec still registered, newest first.
    ~ZCoreProcessData();

    static ZCoreProcessData *instance();

    ZMap<ZString, ZStringList> dirSearchPaths;
    // Guards dirSearchPaths: read for look-ups, write for changes. Not recursive.
    ZReadWriteLock dirSearchPathsLock;
    // Every codec in the process, the most recently constructed first; owned here.
    // Guarded, like codecCache, by the codec registry's mutex.
    ZList<ZTextCodec *> allCodecs;
    ZAtomicPointer<ZTextCodec> localeCodec;
    // Successful look-ups: requested names byte for byte, and "MIB: <n>" keys.
    ZHash<ZByteArray, ZTextCodec *> codecCache;

private:
    Z_DISABLE_COPY(ZCoreProcessData)
};

#endif // ZCOREPROCESSDATA_P_H
