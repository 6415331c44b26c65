#ifndef ZLOCALSERVER_H
#define ZLOCALSERVER_H

// Listens under a name for local sockets; the socket file is the name's registration and
// outlives a process that ends without close(), until removeServer().

#include "corelib/kernel/zobject.h"
#include "network/kernel/znetworkglobal.h"
#include "network/socket/zabstractsocket.h"

class ZLocalServerPrivate;
class ZLocalSocket;

class Z_NETWORK_EXPORT ZLocalServer : public ZObject
{
    Z_OBJECT
    Z_DECLARE_PRIVATE(ZLocalServer)
    Z_PROPERTY(SocketOptions socketOptions READ socketOptions WRITE setSocketOptions)
    Z_FLAGS(SocketOption)
    Z_FLAGS(SocketOptions)

public:
    // Who may connect: the socket file's mode.
    enum SocketOption {
        NoOptions = 0x0,
        UserAccessOption = 0x01,
        GroupAccessOption = 0x2,
        OtherAccessOption = 0x4,
        WorldAccessOption = 0x7
    };
    Z_DECLARE_FLAGS(SocketOptions, SocketOption)

    explicit ZLocalServer(ZObject *parent = nullptr);
    ~ZLocalServer();

    void close();
    ZString errorString() const;
    virtual bool hasPendingConnections() const;
    bool isListening() const;
    bool listen(const ZString &name);
    bool listen(zintptr socketDescriptor);
    int maxPendingConnections() const;
    virtual ZLocalSocket *nextPendingConnection();
    ZString serverName() const;
    ZString fullServerName() const;
    static bool removeServer(const ZString &name);
    ZAbstractSocket::SocketError serverError() const;
    void setMaxPendingConnections(int numConnections);
    bool waitForNewConnection(int msec = 0, bool *timedOut = nullptr);

    void setSocketOptions(SocketOptions options);
    SocketOptions socketOptions() const;

Z_SIGNALS:
    void newConnection();

protected:
    virtual void incomingConnection(zintptr socketDescriptor);

private Z_SLOTS:
    void _z_onNewConnection();

private:
    Z_DISABLE_COPY(ZLocalServer)
};

Z_DECLARE_OPERATORS_FOR_FLAGS(ZLocalServer::SocketOptions)

#endif // ZLOCALSERVER_H
