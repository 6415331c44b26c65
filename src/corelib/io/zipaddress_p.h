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
// One number of an address (base 0 for IPv4, 16 for IPv6 groups), read as zstrtoull
// reads it, with the plain forms taken without its general path.
Z_CORE_EXPORT zuint64 readNumber(const char *text, int base, const char **endPosition, bool *ok);
Z_CORE_EXPORT void toString(ZString &appendTo, IPv4Address address);
Z_CORE_EXPORT void toString(ZString &appendTo, const IPv6Address address);

} // namespace ZIPAddressUtils

#endif // ZIPADDRESS_P_H
