#include "network/socket/ztcpserver_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/tools/zpointer.h"
#include "network/socket/ztcpsocket.h"

ZTcpServer::ZTcpServer(ZObject *parent) : ZObject(*new ZTcpServerPrivate, parent)
{
    zTypeIdOf<ZAbstractSocket::SocketError>();
}

ZTcpServer::~ZTcpServer()
{
    close();
}

void ZTcpServerPrivate::copyEngineError()
{
    lastError = socketEngine->error();
    lastErrorString = socketEngine->errorString();
}

bool ZTcpServer::listen(const ZHostAddress &address, zuint16 port)
{
    Z_D(ZTcpServer);
    if (d->state == ZAbstractSocket::ListeningState) {
        zWarning("ZTcpServer::listen() called when already listening");
        return false;
    }
    const ZAbstractSocket::NetworkLayerProtocol protocol = address.protocol();
    ZHostAddress addr = address;
    delete d->socketEngine;
    d->socketEngine = ZAbstractSocketEngine::createSocketEngine(ZAbstractSocket::TcpSocket, ZNetworkProxy(), this);
    if (!d->socketEngine) {
        d->lastError = ZAbstractSocket::UnsupportedSocketOperationError;
        d->lastErrorString = staticMetaObject.tr("Operation on socket is not supported");
        return false;
    }
    d->socketEngine->setProperty("_z_networksession", property("_z_networksession"));
    if (!d->socketEngine->initialize(ZAbstractSocket::TcpSocket, protocol)) {
        d->copyEngineError();
        return false;
    }
    if (protocol == ZAbstractSocket::AnyIPProtocol && d->socketEngine->protocol() == ZAbstractSocket::IPv4Protocol)
        addr = ZHostAddress(ZHostAddress::AnyIPv4Address);
    if (!d->socketEngine->bind(addr, port) || !d->socketEngine->listen()) {
        d->copyEngineError();
        return false;
    }
    d->socketEngine->setReceiver(d);
    d->socketEngine->setReadNotificationEnabled(true);
    d->state = ZAbstractSocket::ListeningState;
    return true;
}

bool ZTcpServer::isListening() const
{
    const Z_D(ZTcpServer);
    return d->socketEngine && d->socketEngine->state() == ZAbstractSocket::ListeningState;
}

void ZTcpServer::close()
{
    Z_D(ZTcpServer);
    const ZList<ZTcpSocket *> pending = d->pendingSockets;
    d->pendingSockets.clear();
    for (ZTcpSocket *socket : pending)
        delete socket;
    if (d->socketEngine) {
        d->socketEngine->close();
        d->socketEngine->setReceiver(nullptr);
        d->socketEngine->deleteLater();
        d->socketEngine = nullptr;
    }
    d->state = ZAbstractSocket::UnconnectedState;
}

zintptr ZTcpServer::socketDescriptor() const
{
    const Z_D(ZTcpServer);
    return d->socketEngine ? d->socketEngine->socketDescriptor() : -1;
}

bool ZTcpServer::setSocketDescriptor(zintptr socketDescriptor)
{
    Z_D(ZTcpServer);
    if (isListening()) {
        zWarning("ZTcpServer::setSocketDescriptor() called when already listening");
        return false;
    }
    delete d->socketEngine;
    d->socketEngine = ZAbstractSocketEngine::createSocketEngine(socketDescriptor, this);
    if (!d->socketEngine) {
        d->lastError = ZAbstractSocket::UnsupportedSocketOperationError;
        d->lastErrorString = staticMetaObject.tr("Operation on socket is not supported");
        return false;
    }
    d->socketEngine->setProperty("_z_networksession", property("_z_networksession"));
    if (!d->socketEngine->initialize(socketDescriptor, ZAbstractSocket::ListeningState)) {
        d->copyEngineError();
        return false;
    }
    d->socketEngine->setReceiver(d);
    d->socketEngine->setReadNotificationEnabled(true);
    d->state = d->socketEngine->state();
    return true;
}

zuint16 ZTcpServer::serverPort() const
{
    const Z_D(ZTcpServer);
    return d->socketEngine ? d->socketEngine->localPort() : zuint16(0);
}

ZHostAddress ZTcpServer::serverAddress() const
{
    const Z_D(ZTcpServer);
    return d->socketEngine ? d->socketEngine->localAddress() : ZHostAddress(ZHostAddress::NullAddress);
}

void ZTcpServerPrivate::readNotification()
{
    if (socketEngine && socketEngine->isReadNotificationEnabled())
        acceptPending();
}

void ZTcpServerPrivate::acceptPending()
{
    Z_Z(ZTcpServer);
    for (;;) {
        if (pendingSockets.size() >= maxPendingSockets) {
            if (socketEngine->isReadNotificationEnabled())
                socketEngine->setReadNotificationEnabled(false);
            return;
        }
        const int descriptor = socketEngine->accept();
        if (descriptor == -1) {
            if (socketEngine->error() != ZAbstractSocket::TemporaryError) {
                z->pauseAccepting();
                copyEngineError();
                z->acceptError(lastError);
            }
            return;
        }
        z->incomingConnection(descriptor);
        ZPointer<ZTcpServer> that = z;
        z->newConnection();
        if (!that || !z->isListening())
            return;
    }
}

bool ZTcpServer::waitForNewConnection(int msec, bool *timedOut)
{
    Z_D(ZTcpServer);
    if (d->state != ZAbstractSocket::ListeningState)
        return false;
    if (!d->socketEngine->waitForRead(msec, timedOut)) {
        d->copyEngineError();
        return false;
    }
    if (timedOut && *timedOut)
        return false;
    d->acceptPending();
    return true;
}

bool ZTcpServer::hasPendingConnections() const
{
    return !d_func()->pendingSockets.isEmpty();
}

ZTcpSocket *ZTcpServer::nextPendingConnection()
{
    Z_D(ZTcpServer);
    if (d->pendingSockets.isEmpty())
        return nullptr;
    if (d->socketEngine && !d->socketEngine->isReadNotificationEnabled()) {
        d->socketEngine->setReadNotificationEnabled(true);
        // Connections that waited while the queue was full are taken on the next pass.
        ZMetaObject::invokeMethod(d->socketEngine, "readNotification", Zo::QueuedConnection);
    }
    return d->pendingSockets.takeFirst();
}

void ZTcpServer::incomingConnection(zintptr socketDescriptor)
{
    ZTcpSocket *socket = new ZTcpSocket(this);
    socket->setSocketDescriptor(socketDescriptor);
    addPendingConnection(socket);
}

void ZTcpServer::addPendingConnection(ZTcpSocket *socket)
{
    d_func()->pendingSockets.append(socket);
}

void ZTcpServer::setMaxPendingConnections(int numConnections) { d_func()->maxPendingSockets = numConnections; }
int ZTcpServer::maxPendingConnections() const { return d_func()->maxPendingSockets; }
ZAbstractSocket::SocketError ZTcpServer::serverError() const { return d_func()->lastError; }
ZString ZTcpServer::errorString() const { return d_func()->lastErrorString; }

void ZTcpServer::pauseAccepting()
{
    Z_D(ZTcpServer);
    if (d->socketEngine)
        d->socketEngine->setReadNotificationEnabled(false);
}

void ZTcpServer::resumeAccepting()
{
    Z_D(ZTcpServer);
    if (d->socketEngine)
        d->socketEngine->setReadNotificationEnabled(true);
}
