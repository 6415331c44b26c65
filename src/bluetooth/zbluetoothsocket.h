#ifndef ZBLUETOOTHSOCKET_H
#define ZBLUETOOTHSOCKET_H

// The client end of an RFCOMM or L2CAP connection as a sequential device. Without a port
// it first looks the service up. This platform creates no native socket: connections end
// in an error or in a look-up that never reports, and reads and writes fail.

#include "bluetooth/zbluetoothserviceinfo.h"
#include "corelib/io/ziodevice.h"

class ZBluetoothSocketPrivate;
class ZDebug;

class Z_BLUETOOTH_EXPORT ZBluetoothSocket : public ZIODevice
{
    Z_OBJECT
    Z_DECLARE_PRIVATE(ZBluetoothSocket)

public:
    enum SocketState {
        UnconnectedState = 0,
        ServiceLookupState = 1,
        ConnectingState = 2,
        ConnectedState = 3,
        BoundState = 4,
        ListeningState = 5,
        ClosingState = 6
    };

    enum SocketError {
        SocketErrorNone = -2,
        UnknownSocketError = -1,
        HostNotFoundError = 2,
        NetworkError = 7,
        ServiceNotFoundError = 9,
        WrongStateError = 19
    };

    ZBluetoothSocket(ZBluetoothServiceInfo::Protocol socketType, ZObject *parent = nullptr);
    explicit ZBluetoothSocket(ZObject *parent = nullptr);
    ~ZBluetoothSocket();

    void abort();
    void close() override;
    bool isSequential() const override;
    zint64 bytesAvailable() const override;
    zint64 bytesToWrite() const override;
    bool canReadLine() const override;

    void connectToService(const ZBluetoothServiceInfo &service, OpenMode openMode = ReadWrite);
    void connectToService(const ZBluetoothAddress &address, const ZBluetoothUuid &uuid,
                          OpenMode openMode = ReadWrite);
    void connectToService(const ZBluetoothAddress &address, zuint16 port, OpenMode openMode = ReadWrite);
    void disconnectFromService();

    ZString localName() const;
    ZBluetoothAddress localAddress() const;
    zuint16 localPort() const;
    ZString peerName() const;
    ZBluetoothAddress peerAddress() const;
    zuint16 peerPort() const;

    bool setSocketDescriptor(int socketDescriptor, ZBluetoothServiceInfo::Protocol socketType,
                             SocketState socketState = ConnectedState, OpenMode openMode = ReadWrite);
    int socketDescriptor() const;

    ZBluetoothServiceInfo::Protocol socketType() const;
    SocketState state() const;
    SocketError error() const;
    ZString errorString() const;

    static ZString tr(const char *sourceText, const char *disambiguation = nullptr, int n = -1);
    static ZString trUtf8(const char *sourceText, const char *disambiguation = nullptr, int n = -1);

Z_SIGNALS:
    void connected();
    void disconnected();
    void error(ZBluetoothSocket::SocketError error);
    void stateChanged(ZBluetoothSocket::SocketState state);

protected:
    zint64 readData(char *data, zint64 maxSize) override;
    zint64 writeData(const char *data, zint64 maxSize) override;

    void setSocketState(SocketState state);
    // Emits error even when the code does not change.
    void setSocketError(SocketError error);

    void doDeviceDiscovery(const ZBluetoothServiceInfo &service, OpenMode openMode);

private Z_SLOTS:
    void serviceDiscovered(const ZBluetoothServiceInfo &service);
    void discoveryFinished();
    void _z_readNotify();
    void _z_writeNotify();

private:
    friend class ZBluetoothSocketPrivate;
    friend class ZBluetoothServerPrivate;
    Z_DISABLE_COPY(ZBluetoothSocket)
};

Z_DECLARE_METATYPE(ZBluetoothSocket::SocketError)
Z_DECLARE_METATYPE(ZBluetoothSocket::SocketState)

Z_BLUETOOTH_EXPORT ZDebug operator<<(ZDebug debug, ZBluetoothSocket::SocketError error);
Z_BLUETOOTH_EXPORT ZDebug operator<<(ZDebug debug, ZBluetoothSocket::SocketState state);

#endif // ZBLUETOOTHSOCKET_H
