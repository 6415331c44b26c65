#ifndef ZABSTRACTSOCKET_H
#define ZABSTRACTSOCKET_H

// The socket device under TCP and UDP sockets: connecting by name or address, states and
// errors, buffered or direct reading and writing, binding and the blocking waits.

#include "corelib/io/ziodevice.h"
#include "corelib/kernel/zmetatype.h"
#include "network/kernel/znetworkglobal.h"
#include "network/socket/zabstractsocketenums.h"

class ZAbstractSocketPrivate;
class ZHostAddress;
class ZHostInfo;
class ZDebug;
class ZVariant;

// Overrides are declared without `override`, as Z_OBJECT declares its virtuals without it.
class Z_NETWORK_EXPORT ZAbstractSocket : public ZIODevice, public ZAbstractSocketEnums
{
    Z_OBJECT
    Z_DECLARE_PRIVATE(ZAbstractSocket)

public:
    enum SocketType {
        TcpSocket,
        UdpSocket,
        UnknownSocketType = -1
    };
    Z_ENUM(SocketType)

    enum SocketError {
        ConnectionRefusedError,
        RemoteHostClosedError,
        HostNotFoundError,
        SocketAccessError,
        SocketResourceError,
        SocketTimeoutError,
        DatagramTooLargeError,
        NetworkError,
        AddressInUseError,
        SocketAddressNotAvailableError,
        UnsupportedSocketOperationError,
        UnfinishedSocketOperationError,
        ProxyAuthenticationRequiredError,
        SslHandshakeFailedError,
        ProxyConnectionRefusedError,
        ProxyConnectionClosedError,
        ProxyConnectionTimeoutError,
        ProxyNotFoundError,
        ProxyProtocolError,
        OperationError,
        SslInternalError,
        SslInvalidUserDataError,
        TemporaryError,
        UnknownSocketError = -1
    };
    Z_ENUM(SocketError)

    enum SocketState {
        UnconnectedState,
        HostLookupState,
        ConnectingState,
        ConnectedState,
        BoundState,
        ListeningState,
        ClosingState
    };
    Z_ENUM(SocketState)

    enum SocketOption {
        LowDelayOption,
        KeepAliveOption,
        MulticastTtlOption,
        MulticastLoopbackOption,
        TypeOfServiceOption,
        SendBufferSizeSocketOption,
        ReceiveBufferSizeSocketOption
    };
    Z_ENUM(SocketOption)

    enum BindFlag {
        DefaultForPlatform = 0x0,
        ShareAddress = 0x1,
        DontShareAddress = 0x2,
        ReuseAddressHint = 0x4,
        BindDefault = DefaultForPlatform,
        BindExclusiveHint = DontShareAddress,
        BindReuseAddressHint = ReuseAddressHint
    };
    Z_DECLARE_FLAGS(BindMode, BindFlag)

    enum PauseMode {
        PauseNever = 0x0,
        PauseOnSslErrors = 0x1
    };
    Z_DECLARE_FLAGS(PauseModes, PauseMode)

    ZAbstractSocket(SocketType socketType, ZObject *parent);
    virtual ~ZAbstractSocket();

    virtual void resume();
    PauseModes pauseMode() const;
    void setPauseMode(PauseModes pauseMode);

    bool bind(const ZHostAddress &address, zuint16 port = 0, BindMode mode = BindDefault);
    bool bind(zuint16 port = 0, BindMode mode = BindDefault);

    virtual void connectToHost(const ZString &hostName, zuint16 port, OpenMode mode = ReadWrite,
                               NetworkLayerProtocol protocol = AnyIPProtocol);
    virtual void connectToHost(const ZHostAddress &address, zuint16 port, OpenMode mode = ReadWrite);
    virtual void disconnectFromHost();

    bool isValid() const;

    zint64 bytesAvailable() const;
    zint64 bytesToWrite() const;
    bool canReadLine() const;

    zuint16 localPort() const;
    ZHostAddress localAddress() const;
    zuint16 peerPort() const;
    ZHostAddress peerAddress() const;
    ZString peerName() const;

    zint64 readBufferSize() const;
    virtual void setReadBufferSize(zint64 size);

    void abort();

    virtual zintptr socketDescriptor() const;
    virtual bool setSocketDescriptor(zintptr socketDescriptor, SocketState state = ConnectedState,
                                     OpenMode openMode = ReadWrite);

    virtual void setSocketOption(ZAbstractSocket::SocketOption option, const ZVariant &value);
    virtual ZVariant socketOption(ZAbstractSocket::SocketOption option);

    SocketType socketType() const;
    SocketState state() const;
    SocketError error() const;

    void close();
    bool isSequential() const;
    bool atEnd() const;
    bool flush();

    virtual bool waitForConnected(int msecs = 30000);
    bool waitForReadyRead(int msecs = 30000);
    bool waitForBytesWritten(int msecs = 30000);
    virtual bool waitForDisconnected(int msecs = 30000);

    // Switch a socket's engine notifications off and back (the HTTP connection pauses all its
    // sockets together); both do nothing without an engine.
    static void pauseEngineNotifications(ZAbstractSocket *socket);
    static void resumeEngineNotifications(ZAbstractSocket *socket);

Z_SIGNALS:
    void hostFound();
    void connected();
    void disconnected();
    void stateChanged(ZAbstractSocket::SocketState state);
    void error(ZAbstractSocket::SocketError socketError);

protected:
    zint64 readData(char *data, zint64 maxlen);
    zint64 readLineData(char *data, zint64 maxlen);
    zint64 writeData(const char *data, zint64 len);

    void setSocketState(SocketState state);
    void setSocketError(SocketError socketError);
    void setLocalPort(zuint16 port);
    void setLocalAddress(const ZHostAddress &address);
    void setPeerPort(zuint16 port);
    void setPeerAddress(const ZHostAddress &address);
    void setPeerName(const ZString &name);

    ZAbstractSocket(SocketType socketType, ZAbstractSocketPrivate &dd, ZObject *parent = nullptr);

private Z_SLOTS:
    void _z_connectToNextAddress();
    void _z_startConnecting(const ZHostInfo &hostInfo);
    void _z_abortConnectionAttempt();
    void _z_testConnection();
    void _z_forceDisconnect();

private:
    Z_DISABLE_COPY(ZAbstractSocket)
};

Z_DECLARE_OPERATORS_FOR_FLAGS(ZAbstractSocket::BindMode)
Z_DECLARE_OPERATORS_FOR_FLAGS(ZAbstractSocket::PauseModes)

Z_DECLARE_METATYPE(ZAbstractSocket::SocketState)
Z_DECLARE_METATYPE(ZAbstractSocket::SocketError)

Z_NETWORK_EXPORT ZDebug operator<<(ZDebug, ZAbstractSocket::SocketError);
Z_NETWORK_EXPORT ZDebug operator<<(ZDebug, ZAbstractSocket::SocketState);

// The HTTP connection's names for pausing a socket's engine notifications.
Z_NETWORK_EXPORT void suspendSocketNotifications(ZAbstractSocket *socket);
Z_NETWORK_EXPORT void restoreSocketNotifications(ZAbstractSocket *socket);

#endif // ZABSTRACTSOCKET_H
