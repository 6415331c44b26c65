#include "network/socket/zudpsocket.h"

#include "corelib/global/zlogging.h"
#include "network/kernel/znetworkinterface.h"
#include "network/socket/zabstractsocket_p.h"

class ZUdpSocketPrivate : public ZAbstractSocketPrivate
{
    Z_DECLARE_PUBLIC(ZUdpSocket)

public:
    bool ensureEngine(const ZHostAddress &bindAddress, zuint16 bindPort, const ZHostAddress &remoteAddress);
};

bool ZUdpSocketPrivate::ensureEngine(const ZHostAddress &bindAddress, zuint16, const ZHostAddress &remoteAddress)
{
    ZAbstractSocket::NetworkLayerProtocol protocol = bindAddress.protocol();
    if (protocol == ZAbstractSocket::UnknownNetworkLayerProtocol)
        protocol = remoteAddress.protocol();
    if (socketEngine && socketEngine->isValid())
        return true;
    return setUpEngine(protocol);
}

#define Z_CHECK_BOUND(function, result) \
    do { \
        if (!isValid()) { \
            zWarning(function " called on a ZUdpSocket when not in ZUdpSocket::BoundState"); \
            return result; \
        } \
    } while (0)

ZUdpSocket::ZUdpSocket(ZObject *parent) : ZAbstractSocket(UdpSocket, *new ZUdpSocketPrivate, parent)
{
    d_func()->buffered = false;
}

ZUdpSocket::~ZUdpSocket() = default;

bool ZUdpSocket::joinMulticastGroup(const ZHostAddress &groupAddress)
{
    return joinMulticastGroup(groupAddress, ZNetworkInterface());
}

bool ZUdpSocket::joinMulticastGroup(const ZHostAddress &groupAddress, const ZNetworkInterface &iface)
{
    Z_D(ZUdpSocket);
    Z_CHECK_BOUND("ZUdpSocket::joinMulticastGroup()", false);
    return d->socketEngine->joinMulticastGroup(groupAddress, iface);
}

bool ZUdpSocket::leaveMulticastGroup(const ZHostAddress &groupAddress)
{
    return leaveMulticastGroup(groupAddress, ZNetworkInterface());
}

bool ZUdpSocket::leaveMulticastGroup(const ZHostAddress &groupAddress, const ZNetworkInterface &iface)
{
    Z_D(ZUdpSocket);
    Z_CHECK_BOUND("ZUdpSocket::leaveMulticastGroup()", false);
    return d->socketEngine->leaveMulticastGroup(groupAddress, iface);
}

ZNetworkInterface ZUdpSocket::multicastInterface() const
{
    const Z_D(ZUdpSocket);
    Z_CHECK_BOUND("ZUdpSocket::multicastInterface()", ZNetworkInterface());
    return d->socketEngine->multicastInterface();
}

void ZUdpSocket::setMulticastInterface(const ZNetworkInterface &iface)
{
    Z_D(ZUdpSocket);
    Z_CHECK_BOUND("ZUdpSocket::setMulticastInterface()", );
    d->socketEngine->setMulticastInterface(iface);
}

bool ZUdpSocket::hasPendingDatagrams() const
{
    const Z_D(ZUdpSocket);
    Z_CHECK_BOUND("ZUdpSocket::hasPendingDatagrams()", false);
    return d->socketEngine->hasPendingDatagrams();
}

zint64 ZUdpSocket::pendingDatagramSize() const
{
    const Z_D(ZUdpSocket);
    Z_CHECK_BOUND("ZUdpSocket::pendingDatagramSize()", -1);
    return d->socketEngine->pendingDatagramSize();
}

zint64 ZUdpSocket::readDatagram(char *data, zint64 maxSize, ZHostAddress *address, zuint16 *port)
{
    Z_D(ZUdpSocket);
    Z_CHECK_BOUND("ZUdpSocket::readDatagram()", -1);
    const zint64 result = d->socketEngine->readDatagram(data, maxSize, address, port);
    // The read handler switched notifications off for this unbuffered socket.
    d->socketEngine->setReadNotificationEnabled(true);
    if (result < 0) {
        d->copyEngineError();
        error(d->socketError);
    }
    return result;
}

zint64 ZUdpSocket::writeDatagram(const char *data, zint64 size, const ZHostAddress &address, zuint16 port)
{
    Z_D(ZUdpSocket);
    if (!d->ensureEngine(ZHostAddress(ZHostAddress::AnyAddress), 0, address))
        return -1;
    if (state() == UnconnectedState)
        bind();
    const zint64 sent = d->socketEngine->writeDatagram(data, size, address, port);
    d->descriptor = d->socketEngine->socketDescriptor();
    if (sent < 0) {
        d->copyEngineError();
        error(d->socketError);
        return sent;
    }
    bytesWritten(sent);
    return sent;
}

zint64 ZUdpSocket::writeDatagram(const ZByteArray &datagram, const ZHostAddress &host, zuint16 port)
{
    return writeDatagram(datagram.constData(), datagram.size(), host, port);
}
