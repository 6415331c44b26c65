#include "corelib/kernel/zcoreglobaldata_p.h"

#include "corelib/codecs/ztextcodec.h"
#include "corelib/global/zglobalstatic.h"

Z_GLOBAL_STATIC(ZCoreGlobalData, coreGlobalData)

ZCoreGlobalData::ZCoreGlobalData()
    : dirSearchPathsLock(ZMutex::NonRecursive)
{
}

ZCoreGlobalData::~ZCoreGlobalData()
{
    localeCodec.storeRelease(nullptr);
    // Taken out of the list first, so that a codec constructed by another codec's
    // destructor cannot disturb the walk (it is simply not deleted).
    ZList<ZTextCodec *> codecs;
    codecs.swap(allCodecs);
    for (ZTextCodec *codec : codecs) {
        if (codec)
            delete codec;
    }
}

ZCoreGlobalData *ZCoreGlobalData::instance()
{
    return coreGlobalData();
}
