#ifndef ZABSTRACTNETWORKCACHE_P_H
#define ZABSTRACTNETWORKCACHE_P_H

#include "corelib/kernel/zobject_p.h"
#include "network/access/zabstractnetworkcache.h"

// Derived caches extend it with their own state.
class Z_NETWORK_EXPORT ZAbstractNetworkCachePrivate : public ZObjectPrivate
{
    Z_DECLARE_PUBLIC(ZAbstractNetworkCache)
};

#endif // ZABSTRACTNETWORKCACHE_P_H
