#ifndef ZLLCP_P_H
#define ZLLCP_P_H
// What stands behind the LLCP socket and server. This platform has no LLCP transport, so
// nothing connects, binds, listens or transfers.
#include "nfc/zllcpserver.h"
#include "nfc/zllcpsocket.h"

class ZLlcpSocketPrivate
{
    Z_DECLARE_PUBLIC(ZLlcpSocket)

public:
    explicit ZLlcpSocketPrivate(ZLlcpSocket *q) : z_ptr(q) {}

    void connectToService(ZNearFieldTarget *target, const ZString &serviceUri);
    void disconnectFromService();
    bool bind(zuint8 port);
    bool hasPendingDatagrams() const;
    zint64 pendingDatagramSize() const;
    zint64 writeDatagram(const char *data, zint64 size);
    zint64 writeDatagram(const ZByteArray &datagram);
    zint64 readDatagram(char *data, zint64 maxSize, ZNearFieldTarget **target, zuint8 *port);
    zint64 writeDatagram(const char *data, zint64 size, ZNearFieldTarget *target, zuint8 port);
    zint64 writeDatagram(const ZByteArray &datagram, ZNearFieldTarget *target, zuint8 port);
    ZLlcpSocket::SocketError error() const;
    ZLlcpSocket::SocketState state() const;
    zint64 readData(char *data, zint64 maxlen);
    zint64 writeData(const char *data, zint64 len);
    zint64 bytesAvailable() const;
    bool canReadLine() const;
    bool waitForReadyRead(int msecs);
    bool waitForBytesWritten(int msecs);
    bool waitForConnected(int msecs);
    bool waitForDisconnected(int msecs);

private:
    ZLlcpSocket *z_ptr;
};

class ZLlcpServerPrivate
{
    Z_DECLARE_PUBLIC(ZLlcpServer)

public:
    explicit ZLlcpServerPrivate(ZLlcpServer *q) : z_ptr(q) {}

    bool listen(const ZString &serviceUri);
    bool isListening() const;
    void close();
    ZString serviceUri() const;
    zuint8 serverPort() const;
    bool hasPendingConnections() const;
    ZLlcpSocket *nextPendingConnection();
    ZLlcpSocket::SocketError serverError() const;

private:
    ZLlcpServer *z_ptr;
};

#endif // ZLLCP_P_H
