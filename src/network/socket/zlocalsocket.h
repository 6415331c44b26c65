#ifndef ZLOCALSOCKET_H
#define ZLOCALSOCKET_H

// A connection to a named local server: a socket file in the user's own folder, or an
// absolute path. Wraps one TCP-socket object and forwards its data and signals.

#include "corelib/io/ziodevice.h"
#include "corelib/kernel/zmetatype.h"
#include "network/kernel/znetworkglobal.h"
#include "network/socket/zabstractsocket.h"

class ZLocalSocketPrivate;
class ZDebug;

class Z_NETWORK_EXPORT ZLocalSocket : public ZIODevice
{
    Z_OBJECT
    Z_DECLARE_PRIVATE(ZLocalSocket)

public:
    // The numbers are those of ZAbstractSocket::SocketError.
    enum LocalSocketError {
        ConnectionRefusedError = ZAbstractSocket::ConnectionRefusedError,
        PeerClosedError = ZAbstractSocket::RemoteHostClosedError,
        ServerNotFoundError = ZAbstractSocket::HostNotFoundError,
        SocketAccessError = ZAbstractSocket::SocketAccessError,
        SocketResourceError = ZAbstractSocket::SocketResourceError,
        SocketTimeoutError = ZAbstractSocket::SocketTimeoutError,
        DatagramTooLargeError = ZAbstractSocket::DatagramTooLargeError,
        ConnectionError = ZAbstractSocket::NetworkError,
        UnsupportedSocketOperationError = ZAbstractSocket::UnsupportedSocketOperationError,
        OperationError = ZAbstractSocket::OperationError,
        UnknownSocketError = ZAbstractSocket::UnknownSocketError
    };
    Z_ENUM(LocalSocketError)

    enum LocalSocketState {
        UnconnectedState = ZAbstractSocket::UnconnectedState,
        ConnectingState = ZAbstractSocket::ConnectingState,
        ConnectedState = ZAbstractSocket::ConnectedState,
        ClosingState = ZAbstractSocket::ClosingState
    };
    Z_ENUM(LocalSocketState)

    explicit ZLocalSocket(ZObject *parent = nullptr);
    ~ZLocalSocket();

    void connectToServer(OpenMode openMode = ReadWrite);
    void connectToServer(const ZString &name, OpenMode openMode = ReadWrite);
    void disconnectFromServer();

    void setServerName(const ZString &name);
    ZString serverName() const;
    // The socket file's path.
    ZString fullServerName() const;

    void abort();
    bool isSequential() const;
    zint64 bytesAvailable() const;
    zint64 bytesToWrite() const;
    bool canReadLine() const;
    bool open(OpenMode openMode = ReadWrite);
    void close();
    LocalSocketError error() const;
    bool flush();
    bool isValid() const;
    zint64 readBufferSize() const;
    void setReadBufferSize(zint64 size);

    bool setSocketDescriptor(zintptr socketDescriptor, LocalSocketState socketState = ConnectedState,
                             OpenMode openMode = ReadWrite);
    zintptr socketDescriptor() const;

    LocalSocketState state() const;
    bool waitForBytesWritten(int msecs = 30000);
    bool waitForConnected(int msecs = 30000);
    bool waitForDisconnected(int msecs = 30000);
    bool waitForReadyRead(int msecs = 30000);

Z_SIGNALS:
    void connected();
    void disconnected();
    void error(ZLocalSocket::LocalSocketError socketError);
    void stateChanged(ZLocalSocket::LocalSocketState socketState);

protected:
    zint64 readData(char *data, zint64 maxlen);
    zint64 writeData(const char *data, zint64 len);

private Z_SLOTS:
    void _z_stateChanged(ZAbstractSocket::SocketState socketState);
    void _z_error(ZAbstractSocket::SocketError socketError);

private:
    Z_DISABLE_COPY(ZLocalSocket)
};

Z_DECLARE_METATYPE(ZLocalSocket::LocalSocketError)
Z_DECLARE_METATYPE(ZLocalSocket::LocalSocketState)

Z_NETWORK_EXPORT ZDebug operator<<(ZDebug, ZLocalSocket::LocalSocketError);
Z_NETWORK_EXPORT ZDebug operator<<(ZDebug, ZLocalSocket::LocalSocketState);

#endif // ZLOCALSOCKET_H
