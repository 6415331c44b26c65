#ifndef ZCOREGLOBALDATA_P_H
#define ZCOREGLOBALDATA_P_H

#include "corelib/global/zglobal.h"
#include "corelib/thread/zatomic.h"
#include "corelib/thread/zmutex.h"
#include "corelib/tools/zbytearray.h"
#include "corelib/tools/zhash.h"
#include "corelib/tools/zlist.h"
#include "corelib/tools/zmap.h"
#include "corelib/tools/zstring.h"
#include "corelib/tools/zstringlist.h"

class ZTextCodec;

// State of the core that lives as long as the process: directory search paths and the
// text codecs. Created on first use from any thread; destroyed at exit, after which
// instance() gives null and callers behave as if the registry were empty.
class Z_CORE_EXPORT ZCoreGlobalData
{
public:
    ZCoreGlobalData();
    // Deletes every codec still registered, newest first.
    ~ZCoreGlobalData();

    static ZCoreGlobalData *instance();

    ZMap<ZString, ZStringList> dirSearchPaths;
    // Guards dirSearchPaths; not recursive. A plain mutex until a read-write lock exists.
    ZMutex dirSearchPathsLock;
    // Every codec in the process, the most recently constructed first; owned here.
    // Guarded, like codecCache, by the codec registry's mutex.
    ZList<ZTextCodec *> allCodecs;
    ZAtomicPointer<ZTextCodec> localeCodec;
    // Successful look-ups: requested names byte for byte, and "MIB: <n>" keys.
    ZHash<ZByteArray, ZTextCodec *> codecCache;

private:
    Z_DISABLE_COPY(ZCoreGlobalData)
};

// The same record under the name the directory code knows it by.
typedef ZCoreGlobalData ZCoreProcessData;

#endif // ZCOREGLOBALDATA_P_H
