#ifndef ZUDPSOCKET_H
#define ZUDPSOCKET_H

// An unbuffered UDP socket: datagrams to and from any peer once bound, or reads and writes
// with one peer once connected.

#include "network/socket/zabstractsocket.h"

class ZByteArray;
class ZNetworkInterface;
class ZUdpSocketPrivate;

class Z_NETWORK_EXPORT ZUdpSocket : public ZAbstractSocket
{
    Z_OBJECT
    Z_DECLARE_PRIVATE(ZUdpSocket)

public:
    explicit ZUdpSocket(ZObject *parent = nullptr);
    virtual ~ZUdpSocket();

    bool joinMulticastGroup(const ZHostAddress &groupAddress);
    bool joinMulticastGroup(const ZHostAddress &groupAddress, const ZNetworkInterface &iface);
    bool leaveMulticastGroup(const ZHostAddress &groupAddress);
    bool leaveMulticastGroup(const ZHostAddress &groupAddress, const ZNetworkInterface &iface);
    ZNetworkInterface multicastInterface() const;
    void setMulticastInterface(const ZNetworkInterface &iface);

    bool hasPendingDatagrams() const;
    zint64 pendingDatagramSize() const;
    // Copies at most maxSize bytes of the next datagram; the rest of it is dropped.
    zint64 readDatagram(char *data, zint64 maxSize, ZHostAddress *host = nullptr, zuint16 *port = nullptr);
    // Sends one datagram; binds to an ephemeral port first when unbound.
    zint64 writeDatagram(const char *data, zint64 size, const ZHostAddress &host, zuint16 port);
    zint64 writeDatagram(const ZByteArray &datagram, const ZHostAddress &host, zuint16 port);

private:
    Z_DISABLE_COPY(ZUdpSocket)
};

#endif // ZUDPSOCKET_H
