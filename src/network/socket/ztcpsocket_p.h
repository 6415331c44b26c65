#ifndef ZTCPSOCKET_P_H
#define ZTCPSOCKET_P_H

#include "network/socket/zabstractsocket_p.h"
#include "network/socket/ztcpsocket.h"

class Z_NETWORK_EXPORT ZTcpSocketPrivate : public ZAbstractSocketPrivate
{
    Z_DECLARE_PUBLIC(ZTcpSocket)
};

#endif // ZTCPSOCKET_P_H
