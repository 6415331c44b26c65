#include "network/socket/zabstractsocketengine_p.h"

#include "corelib/global/zglobalstatic.h"
#include "corelib/thread/zmutex.h"
#include "corelib/tools/zlist.h"
#include "network/socket/znativesocketengine_p.h"

namespace {

struct SocketEngineHandlerList
{
    ZMutex mutex;
    ZList<ZSocketEngineHandler *> handlers;
};

} // namespace

Z_GLOBAL_STATIC(SocketEngineHandlerList, socketHandlers)

ZSocketEngineHandler::ZSocketEngineHandler()
{
    if (!socketHandlers())
        return;
    ZMutexLocker locker(&socketHandlers()->mutex);
    socketHandlers()->handlers.prepend(this);
}

ZSocketEngineHandler::~ZSocketEngineHandler()
{
    // At process exit the list may already be gone.
    if (socketHandlers.isDestroyed())
        return;
    ZMutexLocker locker(&socketHandlers()->mutex);
    socketHandlers()->handlers.removeAll(this);
}

ZAbstractSocketEnginePrivate::ZAbstractSocketEnginePrivate()
    : errorString(ZAbstractSocketEngine::staticMetaObject.tr("Unknown error"))
{
}

ZAbstractSocketEngine::ZAbstractSocketEngine(ZObject *parent)
    : ZObject(*new ZAbstractSocketEnginePrivate(), parent)
{
}

ZAbstractSocketEngine::ZAbstractSocketEngine(ZAbstractSocketEnginePrivate &dd, ZObject *parent)
    : ZObject(dd, parent)
{
}

ZAbstractSocketEngine *ZAbstractSocketEngine::createSocketEngine(ZAbstractSocket::SocketType socketType,
                                                                 const ZNetworkProxy &proxy, ZObject *parent)
{
    if (!socketHandlers.isDestroyed()) {
        ZMutexLocker locker(&socketHandlers()->mutex);
        for (ZSocketEngineHandler *handler : socketHandlers()->handlers) {
            if (ZAbstractSocketEngine *engine = handler->createSocketEngine(socketType, proxy, parent))
                return engine;
        }
    }
    return new ZNativeSocketEngine(parent);
}

ZAbstractSocketEngine *ZAbstractSocketEngine::createSocketEngine(zintptr socketDescriptor, ZObject *parent)
{
    if (!socketHandlers.isDestroyed()) {
        ZMutexLocker locker(&socketHandlers()->mutex);
        for (ZSocketEngineHandler *handler : socketHandlers()->handlers) {
            if (ZAbstractSocketEngine *engine = handler->createSocketEngine(socketDescriptor, parent))
                return engine;
        }
    }
    return new ZNativeSocketEngine(parent);
}

ZAbstractSocket::SocketError ZAbstractSocketEngine::error() const { return d_func()->error; }
ZString ZAbstractSocketEngine::errorString() const { return d_func()->errorString; }
ZAbstractSocket::SocketState ZAbstractSocketEngine::state() const { return d_func()->state; }
ZAbstractSocket::SocketType ZAbstractSocketEngine::socketType() const { return d_func()->socketType; }
ZAbstractSocket::NetworkLayerProtocol ZAbstractSocketEngine::protocol() const { return d_func()->protocol; }
ZHostAddress ZAbstractSocketEngine::localAddress() const { return d_func()->localAddress; }
zuint16 ZAbstractSocketEngine::localPort() const { return d_func()->localPort; }
ZHostAddress ZAbstractSocketEngine::peerAddress() const { return d_func()->peerAddress; }
zuint16 ZAbstractSocketEngine::peerPort() const { return d_func()->peerPort; }

void ZAbstractSocketEngine::setReceiver(ZAbstractSocketEngineReceiver *receiver)
{
    d_func()->receiver = receiver;
}

void ZAbstractSocketEngine::readNotification()
{
    if (ZAbstractSocketEngineReceiver *receiver = d_func()->receiver)
        receiver->readNotification();
}

void ZAbstractSocketEngine::writeNotification()
{
    if (ZAbstractSocketEngineReceiver *receiver = d_func()->receiver)
        receiver->writeNotification();
}

void ZAbstractSocketEngine::closeNotification()
{
    if (ZAbstractSocketEngineReceiver *receiver = d_func()->receiver)
        receiver->closeNotification();
}

void ZAbstractSocketEngine::exceptionNotification()
{
    if (ZAbstractSocketEngineReceiver *receiver = d_func()->receiver)
        receiver->exceptionNotification();
}

void ZAbstractSocketEngine::connectionNotification()
{
    if (ZAbstractSocketEngineReceiver *receiver = d_func()->receiver)
        receiver->connectionNotification();
}

void ZAbstractSocketEngine::setError(ZAbstractSocket::SocketError error, const ZString &errorString) const
{
    const Z_D(ZAbstractSocketEngine);
    d->error = error;
    d->errorString = errorString;
}

void ZAbstractSocketEngine::setState(ZAbstractSocket::SocketState state) { d_func()->state = state; }
void ZAbstractSocketEngine::setSocketType(ZAbstractSocket::SocketType socketType) { d_func()->socketType = socketType; }
void ZAbstractSocketEngine::setProtocol(ZAbstractSocket::NetworkLayerProtocol protocol) { d_func()->protocol = protocol; }
void ZAbstractSocketEngine::setLocalAddress(const ZHostAddress &address) { d_func()->localAddress = address; }
void ZAbstractSocketEngine::setLocalPort(zuint16 port) { d_func()->localPort = port; }
void ZAbstractSocketEngine::setPeerAddress(const ZHostAddress &address) { d_func()->peerAddress = address; }
void ZAbstractSocketEngine::setPeerPort(zuint16 port) { d_func()->peerPort = port; }
