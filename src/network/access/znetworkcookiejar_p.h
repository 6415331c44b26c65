#ifndef ZNETWORKCOOKIEJAR_P_H
#define ZNETWORKCOOKIEJAR_P_H

#include "corelib/kernel/zobject_p.h"
#include "network/access/znetworkcookiejar.h"

class ZNetworkCookieJarPrivate : public ZObjectPrivate
{
    Z_DECLARE_PUBLIC(ZNetworkCookieJar)

public:
    // In insertion order; a replaced cookie moves to the end.
    ZList<ZNetworkCookie> allCookies;
};

#endif // ZNETWORKCOOKIEJAR_P_H
