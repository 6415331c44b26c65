#ifndef ZBLUETOOTHSOCKET_P_H
#define ZBLUETOOTHSOCKET_P_H

#include "bluetooth/zbluetoothsocket.h"
#include "corelib/io/ziodevice_p.h"

class ZBluetoothServiceDiscoveryAgent;
class ZSocketNotifier;

// Bytes between the native socket and the caller; the allocation is the socket's.
struct ZLinearBuffer
{
    int length;
    char *first;
    char *buffer;
    int capacity;
};

class ZBluetoothSocketPrivate : public ZIODevicePrivate
{
    Z_DECLARE_PUBLIC(ZBluetoothSocket)
public:
    ZBluetoothSocketPrivate();
    ~ZBluetoothSocketPrivate();

    // The native socket seam. This platform creates no socket: prepareNativeSocket only
    // records the protocol and fails, reads and writes fail.
    bool prepareNativeSocket(ZBluetoothServiceInfo::Protocol type);
    void nativeConnect(const ZBluetoothAddress &address, zuint16 port, ZIODevice::OpenMode openMode);
    void nativeAbort();
    void nativeClose();
    zint64 nativeRead(char *data, zint64 maxSize);
    zint64 nativeWrite(const char *data, zint64 maxSize);
    zint64 nativeBytesAvailable() const;
    bool nativeSetDescriptor(int socketDescriptor, ZBluetoothServiceInfo::Protocol type,
                             ZBluetoothSocket::SocketState state, ZIODevice::OpenMode openMode);
    void nativeReadNotify();
    void nativeWriteNotify();

    ZString localName() const;
    ZBluetoothAddress localAddress() const;
    zuint16 localPort() const;
    ZString peerName() const;
    ZBluetoothAddress peerAddress() const;
    zuint16 peerPort() const;

    ZLinearBuffer rxBuffer = {0, nullptr, nullptr, 0};
    ZLinearBuffer txBuffer = {0, nullptr, nullptr, 0};
    int socket = -1;
    ZBluetoothServiceInfo::Protocol socketType = ZBluetoothServiceInfo::UnknownProtocol;
    ZBluetoothSocket::SocketState state = ZBluetoothSocket::UnconnectedState;
    ZBluetoothSocket::SocketError socketError = ZBluetoothSocket::SocketErrorNone;
    ZSocketNotifier *readNotifier = nullptr;
    ZBluetoothServiceDiscoveryAgent *discoveryAgent = nullptr;
    ZIODevice::OpenMode lookupOpenMode;
    ZString socketErrorString;
};

#endif // ZBLUETOOTHSOCKET_P_H
