#ifndef ZTCPSOCKET_H
#define ZTCPSOCKET_H

// A buffered TCP socket.

#include "network/socket/zabstractsocket.h"

class ZTcpSocketPrivate;

class Z_NETWORK_EXPORT ZTcpSocket : public ZAbstractSocket
{
    Z_OBJECT
    Z_DECLARE_PRIVATE(ZTcpSocket)

public:
    explicit ZTcpSocket(ZObject *parent = nullptr);
    virtual ~ZTcpSocket();

protected:
    ZTcpSocket(ZTcpSocketPrivate &dd, ZObject *parent = nullptr);

private:
    Z_DISABLE_COPY(ZTcpSocket)
};

#endif // ZTCPSOCKET_H
