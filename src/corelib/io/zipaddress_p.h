#ifndef ZIPADDRESS_P_H
#define ZIPADDRESS_P_H

#include "corelib/global/zglobal.h"
#include "corelib/text/zchar.h"

class ZString;

// Text forms of IPv4 and IPv6 addresses, shared by the URL host code and the network
// library so that both accept exactly the same spellings.
namespace ZIPAddressUtils {

typedef zuint32 IPv4Address;    // first dotted number is the most significant byte
typedef uchar IPv6Address[16];  // network order

// True when the whole range is an IPv4 address (dotted, short, octal and hex forms).
Z_CORE_EXPORT bool parseIp4(IPv4Address &address, const ZChar *begin, const ZChar *end);
// Null on success; else the first offending character, or end for a wrong overall shape.
Z_CORE_EXPORT const ZChar *parseIp6(IPv6Address &address, const ZChar *begin, const ZChar *end);
Z_CORE_EXPORT void toString(ZString &appendTo, IPv4Address address);
Z_CORE_EXPORT void toString(ZString &appendTo, const IPv6Address address);

} // namespace ZIPAddressUtils

#endif // ZIPADDRESS_P_H
