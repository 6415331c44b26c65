#ifndef ZNETWORKREPLY_P_H
#define ZNETWORKREPLY_P_H

#include "corelib/io/ziodevice_p.h"
#include "corelib/time/zelapsedtimer.h"
#include "network/access/znetworkreply.h"
#include "network/access/znetworkrequest_p.h"

class Z_NETWORK_EXPORT ZNetworkReplyPrivate : public ZIODevicePrivate, public ZNetworkHeadersPrivate
{
    Z_DECLARE_PUBLIC(ZNetworkReply)

public:
    // Milliseconds between two progress signals of the subclasses.
    enum { progressSignalInterval = 100 };

    ZNetworkReplyPrivate();

    static ZNetworkReplyPrivate *get(ZNetworkReply *reply) { return reply->d_func(); }

    ZNetworkRequest request;
    ZUrl url;
    zint64 readBufferLimit = 0;
    ZElapsedTimer downloadProgressTimer;
    ZElapsedTimer uploadProgressTimer;
    ZNetworkReply::NetworkError errorCode = ZNetworkReply::NoError;
    bool finished = false;
};

#endif // ZNETWORKREPLY_P_H
