#ifndef ZNDEFRECORD_P_H
#define ZNDEFRECORD_P_H

#include "corelib/text/zbytearray.h"
#include "corelib/tools/zshareddata.h"

class ZNdefRecordPrivate : public ZSharedData
{
public:
    unsigned int typeNameFormat : 3;
    ZByteArray type;
    ZByteArray id;
    ZByteArray payload;

    ZNdefRecordPrivate() : typeNameFormat(0) {}
    ZNdefRecordPrivate(const ZNdefRecordPrivate &o)
        : ZSharedData(o), typeNameFormat(o.typeNameFormat), type(o.type), id(o.id), payload(o.payload)
    {
    }
};

#endif // ZNDEFRECORD_P_H
