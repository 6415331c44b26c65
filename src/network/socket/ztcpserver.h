#ifndef ZTCPSERVER_H
#define ZTCPSERVER_H

// Accepts TCP connections and queues them as ZTcpSocket children until taken.

#include "corelib/kernel/zobject.h"
#include "network/kernel/zhostaddress.h"
#include "network/socket/zabstractsocket.h"

class ZTcpServerPrivate;
class ZTcpSocket;

class Z_NETWORK_EXPORT ZTcpServer : public ZObject
{
    Z_OBJECT
    Z_DECLARE_PRIVATE(ZTcpServer)

public:
    explicit ZTcpServer(ZObject *parent = nullptr);
    virtual ~ZTcpServer();

    bool listen(const ZHostAddress &address = ZHostAddress::AnyAddress, zuint16 port = 0);
    void close();
    bool isListening() const;

    void setMaxPendingConnections(int numConnections);
    int maxPendingConnections() const;

    zuint16 serverPort() const;
    ZHostAddress serverAddress() const;

    zintptr socketDescriptor() const;
    bool setSocketDescriptor(zintptr socketDescriptor);

    // With 0 ms only a connection already waiting is taken.
    bool waitForNewConnection(int msec = 0, bool *timedOut = nullptr);
    virtual bool hasPendingConnections() const;
    virtual ZTcpSocket *nextPendingConnection();

    ZAbstractSocket::SocketError serverError() const;
    ZString errorString() const;

    void pauseAccepting();
    void resumeAccepting();

Z_SIGNALS:
    void newConnection();
    void acceptError(ZAbstractSocket::SocketError socketError);

protected:
    virtual void incomingConnection(zintptr handle);
    void addPendingConnection(ZTcpSocket *socket);

private:
    Z_DISABLE_COPY(ZTcpServer)
};

#endif // ZTCPSERVER_H
