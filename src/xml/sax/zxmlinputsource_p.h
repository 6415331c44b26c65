#ifndef ZXMLINPUTSOURCE_P_H
#define ZXMLINPUTSOURCE_P_H

#include "xml/sax/zxmlinputsource.h"

#include "corelib/codecs/ztextcodec.h"
#include "corelib/text/zbytearray.h"

#include <memory>

class ZIODevice;

class ZXmlInputSourcePrivate
{
public:
    ZIODevice *device = nullptr;
    ZString text;
    int pos = 0;
    int length = 0;
    bool endOfDataReturned = true;
    std::unique_ptr<ZTextDecoder> decoder;
    ZByteArray declBytes;
    ZString declText;
    bool lookingForDeclaration = true;
};

#endif // ZXMLINPUTSOURCE_P_H
