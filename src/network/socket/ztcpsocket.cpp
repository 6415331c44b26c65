#include "network/socket/ztcpsocket_p.h"

ZTcpSocket::ZTcpSocket(ZObject *parent) : ZAbstractSocket(TcpSocket, *new ZTcpSocketPrivate, parent)
{
    d_func()->buffered = true;
}

ZTcpSocket::ZTcpSocket(ZTcpSocketPrivate &dd, ZObject *parent) : ZAbstractSocket(TcpSocket, dd, parent)
{
    d_func()->buffered = true;
}

ZTcpSocket::~ZTcpSocket() = default;
