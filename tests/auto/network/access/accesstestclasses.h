#ifndef ACCESSTESTCLASSES_H
#define ACCESSTESTCLASSES_H

#include "corelib/kernel/zobject.h"
#include "network/access/znetworkaccesscache_p.h"

#include <vector>

// Records the objects the connection cache hands over.
class CacheReceiver : public ZObject
{
    Z_OBJECT

public:
    std::vector<ZNetworkAccessCache::CacheableObject *> received;

public Z_SLOTS:
    void entryReady(ZNetworkAccessCache::CacheableObject *object) { received.push_back(object); }
};

#endif // ACCESSTESTCLASSES_H
