#ifndef ZNETWORKREPLY_P_H
#define ZNETWORKREPLY_P_H

#include "corelib/io/ziodevice_p.h"
#include "corelib/time/zelapsedtimer.h"
#include "corelib/tools/zpointer.h"
#include "network/access/znetworkreply.h"
#include "network/access/znetworkrequest_p.h"

// A guarded pointer to the manager that reads back without a downcast, so that a reply
// needs nothing of the manager's implementation; null once the manager is destroyed.
class ZNetworkReplyManagerPointer
{
public:
    ZNetworkReplyManagerPointer &operator=(ZNetworkAccessManager *manager)
    {
        guard = manager;
        pointer = manager;
        return *this;
    }
    ZNetworkAccessManager *data() const { return guard.isNull() ? nullptr : pointer; }
    ZNetworkAccessManager *operator->() const { return data(); }
    operator ZNetworkAccessManager *() const { return data(); }
    bool isNull() const { return guard.isNull(); }

private:
    ZPointer<ZObject> guard;
    ZNetworkAccessManager *pointer = nullptr;
};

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
    ZNetworkReplyManagerPointer manager;
    zint64 readBufferLimit = 0;
    ZElapsedTimer downloadProgressTimer;
    ZElapsedTimer uploadProgressTimer;
    ZNetworkAccessManager::Operation operation = ZNetworkAccessManager::OpUnknown;
    ZNetworkReply::NetworkError errorCode = ZNetworkReply::NoError;
    bool finished = false;
};

#endif // ZNETWORKREPLY_P_H
