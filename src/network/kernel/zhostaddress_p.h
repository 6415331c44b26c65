#ifndef ZHOSTADDRESS_P_H
#define ZHOSTADDRESS_P_H

#include "corelib/text/zstring.h"
#include "network/kernel/zhostaddress.h"

class ZHostAddressPrivate
{
public:
    ZHostAddressPrivate();

    // Both numeric setters keep the text and the scope identifier.
    void setAddress(zuint32 a);
    void setAddress(const zuint8 *a);
    bool parse();
    inline void ensureParsed() { if (!parsed) parse(); }
    void clear();

    static ZHostAddressPrivate *of(const ZHostAddress &address) { return address.d; }

    ZString addressText;
    ZString scopeId;
    zuint32 ipv4;
    zuint8 ipv6[16];
    ZAbstractSocketEnums::NetworkLayerProtocol protocol;
    bool parsed;
};

// Bits of a mask of contiguous leading ones (count bytes, most significant first), or -1
// when the bytes are not such a mask. Subnet texts and interface netmasks share it.
int zo_prefixLengthOfMask(const zuint8 *bytes, int count);

#endif // ZHOSTADDRESS_P_H
