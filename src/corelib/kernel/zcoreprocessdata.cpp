#include "corelib/kernel/zcoreprocessdata_p.h"

#include "corelib/codecs/ztextcodec.h"
#include "corelib/global/zglobalstatic.h"

Z_GLOBAL_STATIC(ZCoreProcessData, coreProcessData)

ZCoreProcessData::ZCoreProcessData()
    : dirSearchPathsLock(ZReadWriteLock::NonRecursive)
{
}

ZCoreProcessData::~ZCoreProcessData()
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

ZCoreProcessData *ZCoreProcessData::instance()
{
    return coreProcessData();
}
