#ifndef ZABSTRACTSOCKETENGINE_P_H
#define ZABSTRACTSOCKETENGINE_P_H

// The boundary between the socket classes and the platform's sockets. Sockets and servers
// create an engine through createSocketEngine, drive it through the operations below and
// hear of readiness through their receiver, always on the engine's own thread.

#include "corelib/kernel/zobject.h"
#include "corelib/kernel/zobject_p.h"
#include "network/kernel/zhostaddress.h"
#include "network/socket/zabstractsocket.h"

class ZAbstractSocketEnginePrivate;
class ZNetworkInterface;

// The library has no proxies; engine factories still take a proxy description, always this
// empty one.
class ZNetworkProxy
{
};

class Z_NETWORK_EXPORT ZAbstractSocketEngineReceiver
{
public:
    virtual ~ZAbstractSocketEngineReceiver() {}
    virtual void readNotification() = 0;
    virtual void writeNotification() = 0;
    virtual void closeNotification() = 0;
    virtual void exceptionNotification() = 0;
    virtual void connectionNotification() = 0;
};

class Z_NETWORK_EXPORT ZAbstractSocketEngine : public ZObject
{
    Z_OBJECT
    Z_DECLARE_PRIVATE(ZAbstractSocketEngine)

public:
    enum SocketOption {
        NonBlockingSocketOption,
        BroadcastSocketOption,
        ReceiveBufferSizeOption,
        SendBufferSizeOption,
        AddressReusable,
        BindExclusively,
        ReceiveOutOfBandData,
        LowDelayOption,
        KeepAliveOption,
        MulticastTtlOption,
        MulticastLoopbackOption,
        TypeOfServiceOption
    };
    // The names the socket classes use for options 4 and 5.
    static const SocketOption ReuseAddressOption = AddressReusable;
    static const SocketOption ExclusiveBindOption = BindExclusively;

    // The proxy argument is always a null reference: the library has no proxies.
    static ZAbstractSocketEngine *createSocketEngine(ZAbstractSocket::SocketType socketType,
                                                     const ZNetworkProxy &proxy, ZObject *parent);
    static ZAbstractSocketEngine *createSocketEngine(zintptr socketDescriptor, ZObject *parent);

    explicit ZAbstractSocketEngine(ZObject *parent = nullptr);

    virtual bool initialize(zintptr socketDescriptor,
                            ZAbstractSocket::SocketState socketState = ZAbstractSocket::ConnectedState) = 0;
    virtual bool initialize(ZAbstractSocket::SocketType type,
                            ZAbstractSocket::NetworkLayerProtocol protocol = ZAbstractSocket::IPv4Protocol) = 0;
    virtual zintptr socketDescriptor() const = 0;
    virtual bool isValid() const = 0;
    virtual bool connectToHost(const ZHostAddress &address, zuint16 port) = 0;
    virtual bool connectToHostByName(const ZString &name, zuint16 port) = 0;
    virtual bool bind(const ZHostAddress &address, zuint16 port) = 0;
    virtual bool listen() = 0;
    virtual int accept() = 0;
    virtual void close() = 0;
    virtual zint64 bytesAvailable() const = 0;
    virtual zint64 read(char *data, zint64 maxlen) = 0;
    virtual zint64 write(const char *data, zint64 len) = 0;
    virtual bool joinMulticastGroup(const ZHostAddress &groupAddress, const ZNetworkInterface &iface) = 0;
    virtual bool leaveMulticastGroup(const ZHostAddress &groupAddress, const ZNetworkInterface &iface) = 0;
    virtual ZNetworkInterface multicastInterface() const = 0;
    virtual bool setMulticastInterface(const ZNetworkInterface &iface) = 0;
    virtual zint64 readDatagram(char *data, zint64 maxlen, ZHostAddress *addr = nullptr,
                                zuint16 *port = nullptr) = 0;
    virtual zint64 writeDatagram(const char *data, zint64 len, const ZHostAddress &addr, zuint16 port) = 0;
    virtual bool hasPendingDatagrams() const = 0;
    virtual zint64 pendingDatagramSize() const = 0;
    virtual zint64 bytesToWrite() const = 0;
    virtual int option(SocketOption option) const = 0;
    virtual bool setOption(SocketOption option, int value) = 0;
    virtual bool waitForRead(int msecs = 30000, bool *timedOut = nullptr) = 0;
    virtual bool waitForWrite(int msecs = 30000, bool *timedOut = nullptr) = 0;
    virtual bool waitForReadOrWrite(bool *readyToRead, bool *readyToWrite, bool checkRead, bool checkWrite,
                                    int msecs = 30000, bool *timedOut = nullptr) = 0;
    virtual bool isReadNotificationEnabled() const = 0;
    virtual void setReadNotificationEnabled(bool enable) = 0;
    virtual bool isWriteNotificationEnabled() const = 0;
    virtual void setWriteNotificationEnabled(bool enable) = 0;
    virtual bool isExceptionNotificationEnabled() const = 0;
    virtual void setExceptionNotificationEnabled(bool enable) = 0;

    ZAbstractSocket::SocketState state() const;
    ZAbstractSocket::SocketType socketType() const;
    ZAbstractSocket::NetworkLayerProtocol protocol() const;
    ZAbstractSocket::SocketError error() const;
    ZString errorString() const;
    ZHostAddress localAddress() const;
    zuint16 localPort() const;
    ZHostAddress peerAddress() const;
    zuint16 peerPort() const;

    // Null detaches; the engine does not own its receiver.
    void setReceiver(ZAbstractSocketEngineReceiver *receiver);

public Z_SLOTS:
    void readNotification();
    void writeNotification();
    void closeNotification();
    void exceptionNotification();
    void connectionNotification();

protected:
    ZAbstractSocketEngine(ZAbstractSocketEnginePrivate &dd, ZObject *parent = nullptr);

    // Callable on a const engine: the error fields are mutable.
    void setError(ZAbstractSocket::SocketError error, const ZString &errorString) const;
    void setState(ZAbstractSocket::SocketState state);
    void setSocketType(ZAbstractSocket::SocketType socketType);
    void setProtocol(ZAbstractSocket::NetworkLayerProtocol protocol);
    void setLocalAddress(const ZHostAddress &address);
    void setLocalPort(zuint16 port);
    void setPeerAddress(const ZHostAddress &address);
    void setPeerPort(zuint16 port);

private:
    Z_DISABLE_COPY(ZAbstractSocketEngine)
};

class Z_NETWORK_EXPORT ZAbstractSocketEnginePrivate : public ZObjectPrivate
{
    Z_DECLARE_PUBLIC(ZAbstractSocketEngine)

public:
    ZAbstractSocketEnginePrivate();

    mutable ZAbstractSocket::SocketError error = ZAbstractSocket::UnknownSocketError;
    mutable bool errorRecorded = false;
    mutable ZString errorString;
    ZAbstractSocket::SocketState state = ZAbstractSocket::UnconnectedState;
    ZAbstractSocket::SocketType socketType = ZAbstractSocket::UnknownSocketType;
    ZAbstractSocket::NetworkLayerProtocol protocol = ZAbstractSocket::UnknownNetworkLayerProtocol;
    ZHostAddress localAddress;
    zuint16 localPort = 0;
    ZHostAddress peerAddress;
    zuint16 peerPort = 0;
    ZAbstractSocketEngineReceiver *receiver = nullptr;
};

// A factory asked before the native engine; constructing one registers it (newest first),
// destroying it unregisters it.
class Z_NETWORK_EXPORT ZSocketEngineHandler
{
protected:
    ZSocketEngineHandler();
    virtual ~ZSocketEngineHandler();
    virtual ZAbstractSocketEngine *createSocketEngine(zintptr socketDescriptor, ZObject *parent) = 0;
    virtual ZAbstractSocketEngine *createSocketEngine(ZAbstractSocket::SocketType socketType,
                                                      const ZNetworkProxy &proxy, ZObject *parent) = 0;

private:
    friend class ZAbstractSocketEngine;
};

#endif // ZABSTRACTSOCKETENGINE_P_H
