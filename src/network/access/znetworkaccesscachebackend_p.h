#ifndef ZNETWORKACCESSCACHEBACKEND_P_H
#define ZNETWORKACCESSCACHEBACKEND_P_H

// Serves always-cache requests from the network cache, without touching the network; it
// finishes inside open().

#include "network/access/znetworkaccessbackend_p.h"

class Z_NETWORK_EXPORT ZNetworkAccessCacheBackend : public ZNetworkAccessBackend
{
public:
    ZNetworkAccessCacheBackend();
    ~ZNetworkAccessCacheBackend() override;

    void open() override;
    void closeDownstreamChannel() override;
    void downstreamReadyWrite() override;

private:
    bool sendCacheContents();

    // Never set: the cache's content device goes to the reply.
    ZIODevice *contentDevice = nullptr;
};

#endif // ZNETWORKACCESSCACHEBACKEND_P_H
