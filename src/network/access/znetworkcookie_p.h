#ifndef ZNETWORKCOOKIE_P_H
#define ZNETWORKCOOKIE_P_H

#include "corelib/time/zdatetime.h"
#include "network/access/znetworkcookie.h"

class ZNetworkCookiePrivate : public ZSharedData
{
public:
    ZDateTime expirationDate;
    ZString domain;
    ZString path;
    ZByteArray name;
    ZByteArray value;
    bool secure = false;
    bool httpOnly = false;
};

// The tolerant date reader of the Expires attribute, over lower-cased text: a UTC
// date-time, or an invalid one when no year, month and day can be told apart.
Z_NETWORK_EXPORT ZDateTime zParseCookieDate(const ZByteArray &lowerCaseText);

#endif // ZNETWORKCOOKIE_P_H
