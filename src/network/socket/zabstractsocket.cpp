// ZAbstractSocket: states, connecting, disconnecting, binding, descriptors and options.
// Reading, writing and the waits are in zabstractsocket_io.cpp; the look-up in
// zabstractsocket_lookup.cpp.

#include "network/socket/zabstractsocket_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/io/zdebug.h"
#include "corelib/kernel/zabstracteventdispatcher.h"
#include "corelib/kernel/ztimer.h"
#include "corelib/kernel/zvariant.h"

ZAbstractSocketPrivate::ZAbstractSocketPrivate() : writeBuffer(32768) {}

ZAbstractSocketPrivate::~ZAbstractSocketPrivate() = default;

bool ZAbstractSocketPrivate::hasDispatcher() const
{
    return ZAbstractEventDispatcher::instance(z_func()->thread()) != nullptr;
}

void ZAbstractSocketPrivate::copyEngineError()
{
    Z_Z(ZAbstractSocket);
    socketError = socketEngine->error();
    z->setErrorString(socketEngine->errorString());
}

bool ZAbstractSocketPrivate::setUpEngine(ZAbstractSocket::NetworkLayerProtocol protocol)
{
    Z_Z(ZAbstractSocket);
    resetEngine();
    socketEngine = ZAbstractSocketEngine::createSocketEngine(socketType, ZNetworkProxy(), z);
    if (!socketEngine) {
        socketError = ZAbstractSocket::UnsupportedSocketOperationError;
        z->setErrorString(ZAbstractSocket::staticMetaObject.tr("Operation on socket is not supported"));
        return false;
    }
    socketEngine->setProperty("_z_networksession", z->property("_z_networksession"));
    if (!socketEngine->initialize(socketType, protocol)) {
        copyEngineError();
        return false;
    }
    if (hasDispatcher())
        socketEngine->setReceiver(this);
    return true;
}

void ZAbstractSocketPrivate::resetEngine()
{
    if (socketEngine) {
        socketEngine->close();
        socketEngine->setReceiver(nullptr);
        ZObject::disconnect(socketEngine, nullptr, nullptr, nullptr);
        delete socketEngine;
        socketEngine = nullptr;
        descriptor = -1;
    }
    if (connectTimer)
        connectTimer->stop();
    if (forceDisconnectTimer)
        forceDisconnectTimer->stop();
}

ZAbstractSocket::ZAbstractSocket(SocketType socketType, ZObject *parent)
    : ZAbstractSocket(socketType, *new ZAbstractSocketPrivate, parent)
{
}

ZAbstractSocket::ZAbstractSocket(SocketType socketType, ZAbstractSocketPrivate &dd, ZObject *parent)
    : ZIODevice(dd, parent)
{
    Z_D(ZAbstractSocket);
    d->socketType = socketType;
    zTypeIdOf<ZAbstractSocket::SocketState>();
    zTypeIdOf<ZAbstractSocket::SocketError>();
}

ZAbstractSocket::~ZAbstractSocket()
{
    Z_D(ZAbstractSocket);
    if (d->state != UnconnectedState)
        abort();
}

void ZAbstractSocket::resume()
{
    resumeEngineNotifications(this);
}

ZAbstractSocket::PauseModes ZAbstractSocket::pauseMode() const { return d_func()->pauseMode; }
void ZAbstractSocket::setPauseMode(PauseModes pauseMode) { d_func()->pauseMode = pauseMode; }

void ZAbstractSocket::pauseEngineNotifications(ZAbstractSocket *socket)
{
    ZAbstractSocketPrivate *d = socket->d_func();
    if (!d->socketEngine)
        return;
    d->savedNotifierStates[0] = d->socketEngine->isReadNotificationEnabled();
    d->savedNotifierStates[1] = d->socketEngine->isWriteNotificationEnabled();
    d->savedNotifierStates[2] = d->socketEngine->isExceptionNotificationEnabled();
    d->socketEngine->setReadNotificationEnabled(false);
    d->socketEngine->setWriteNotificationEnabled(false);
    d->socketEngine->setExceptionNotificationEnabled(false);
}

void ZAbstractSocket::resumeEngineNotifications(ZAbstractSocket *socket)
{
    ZAbstractSocketPrivate *d = socket->d_func();
    if (!d->socketEngine)
        return;
    d->socketEngine->setReadNotificationEnabled(d->savedNotifierStates[0]);
    d->socketEngine->setWriteNotificationEnabled(d->savedNotifierStates[1]);
    d->socketEngine->setExceptionNotificationEnabled(d->savedNotifierStates[2]);
}

void suspendSocketNotifications(ZAbstractSocket *socket)
{
    ZAbstractSocket::pauseEngineNotifications(socket);
}

void restoreSocketNotifications(ZAbstractSocket *socket)
{
    ZAbstractSocket::resumeEngineNotifications(socket);
}

void ZAbstractSocket::connectToHost(const ZHostAddress &address, zuint16 port, OpenMode mode)
{
    connectToHost(address.toString(), port, mode, AnyIPProtocol);
}

void ZAbstractSocket::connectToHost(const ZString &hostName, zuint16 port, OpenMode openMode,
                                    NetworkLayerProtocol protocol)
{
    Z_D(ZAbstractSocket);
    if (d->state == ConnectedState || d->state == ConnectingState || d->state == ClosingState
        || d->state == HostLookupState) {
        zWarning("ZAbstractSocket::connectToHost() called when already looking up or connecting/connected to \"%s\"",
                 hostName.toLocal8Bit().constData());
        d->socketError = OperationError;
        setErrorString(staticMetaObject.tr("Trying to connect while connection is in progress"));
        error(d->socketError);
        return;
    }
    d->preferredProtocol = protocol;
    d->hostName = hostName;
    d->port = port;
    d->state = UnconnectedState;
    d->buffer.clear();
    d->writeBuffer.clear();
    d->abortInProgress = false;
    d->closeInProgress = false;
    d->closePending = false;
    d->localPort = 0;
    d->peerPort = 0;
    d->localAddress.clear();
    d->peerAddress.clear();
    d->peerName = hostName;
    d->abortLookup();

    if (openMode & Unbuffered)
        d->buffered = false;
    else if (!d->buffered)
        openMode |= Unbuffered;
    ZIODevice::open(openMode);
    d->state = HostLookupState;
    stateChanged(d->state);

    ZHostAddress literal;
    if (literal.setAddress(hostName)) {
        ZList<ZHostAddress> one;
        one.append(literal);
        d->startConnecting(-1, one);
    } else if (d->hasDispatcher()) {
        d->startLookup();
    }
}

void ZAbstractSocketPrivate::startConnecting(int resultLookupId, const ZList<ZHostAddress> &addresses)
{
    Z_Z(ZAbstractSocket);
    pendingAddresses.clear();
    if (state != ZAbstractSocket::HostLookupState)
        return;
    if (lookupId != -1 && resultLookupId != lookupId)
        zWarning("ZAbstractSocketPrivate::_z_startConnecting() received hostInfo for wrong lookup ID %d expected %d",
                 resultLookupId, lookupId);
    for (const ZHostAddress &address : addresses) {
        if (preferredProtocol == ZAbstractSocket::UnknownNetworkLayerProtocol
            || preferredProtocol == ZAbstractSocket::AnyIPProtocol || address.protocol() == preferredProtocol)
            pendingAddresses.append(address);
    }
    // Every address is tried twice, in order.
    pendingAddresses += ZList<ZHostAddress>(pendingAddresses);
    if (pendingAddresses.isEmpty()) {
        state = ZAbstractSocket::UnconnectedState;
        socketError = ZAbstractSocket::HostNotFoundError;
        z->setErrorString(ZAbstractSocket::staticMetaObject.tr("Host not found"));
        z->stateChanged(state);
        z->error(ZAbstractSocket::HostNotFoundError);
        return;
    }
    state = ZAbstractSocket::ConnectingState;
    z->stateChanged(state);
    z->hostFound();
    _z_connectToNextAddress();
}

void ZAbstractSocketPrivate::_z_connectToNextAddress()
{
    Z_Z(ZAbstractSocket);
    for (;;) {
        if (pendingAddresses.isEmpty()) {
            state = ZAbstractSocket::UnconnectedState;
            if (socketEngine) {
                if (socketEngine->error() == ZAbstractSocket::UnknownSocketError
                    && socketEngine->state() == ZAbstractSocket::ConnectingState) {
                    socketError = ZAbstractSocket::ConnectionRefusedError;
                    z->setErrorString(ZAbstractSocket::staticMetaObject.tr("Connection refused"));
                } else {
                    copyEngineError();
                }
            }
            z->stateChanged(state);
            z->error(socketError);
            return;
        }
        currentAddress = pendingAddresses.takeFirst();
        if (setUpEngine(currentAddress.protocol())) {
            if (socketEngine->connectToHost(currentAddress, port)) {
                takeConnectionParameters();
                return;
            }
            descriptor = socketEngine->socketDescriptor();
            if (socketEngine->state() == ZAbstractSocket::ConnectingState) {
                if (hasDispatcher()) {
                    if (!connectTimer) {
                        connectTimer = new ZTimer(z);
                        ZObject::connect(connectTimer, SIGNAL(timeout()), z, SLOT(_z_abortConnectionAttempt()),
                                         Zo::DirectConnection);
                    }
                    connectTimer->start(30000);
                }
                socketEngine->setWriteNotificationEnabled(true);
                return;
            }
        }
        if (state == ZAbstractSocket::ConnectedState)
            return;
    }
}

void ZAbstractSocketPrivate::_z_testConnection()
{
    if (socketEngine) {
        if (hasDispatcher() && connectTimer)
            connectTimer->stop();
        if (socketEngine->state() == ZAbstractSocket::ConnectedState) {
            takeConnectionParameters();
            if (closePending) {
                z_func()->disconnectFromHost();
                closePending = false;
            }
            return;
        }
        const ZAbstractSocket::SocketError e = socketEngine->error();
        if (e == ZAbstractSocket::ProxyAuthenticationRequiredError
            || (e >= ZAbstractSocket::ProxyConnectionRefusedError && e <= ZAbstractSocket::ProxyProtocolError))
            pendingAddresses.clear();
    }
    if (hasDispatcher() && connectTimer)
        connectTimer->stop();
    _z_connectToNextAddress();
}

void ZAbstractSocketPrivate::_z_abortConnectionAttempt()
{
    Z_Z(ZAbstractSocket);
    if (socketEngine)
        socketEngine->setWriteNotificationEnabled(false);
    if (connectTimer)
        connectTimer->stop();
    if (!pendingAddresses.isEmpty()) {
        _z_connectToNextAddress();
        return;
    }
    state = ZAbstractSocket::UnconnectedState;
    socketError = ZAbstractSocket::SocketTimeoutError;
    z->setErrorString(ZAbstractSocket::staticMetaObject.tr("Connection timed out"));
    z->stateChanged(state);
    z->error(socketError);
}

void ZAbstractSocketPrivate::takeConnectionParameters()
{
    Z_Z(ZAbstractSocket);
    peerName = hostName;
    if (socketEngine) {
        socketEngine->setReadNotificationEnabled(true);
        socketEngine->setWriteNotificationEnabled(true);
        localPort = socketEngine->localPort();
        peerPort = socketEngine->peerPort();
        localAddress = socketEngine->localAddress();
        peerAddress = socketEngine->peerAddress();
        descriptor = socketEngine->socketDescriptor();
    }
    state = ZAbstractSocket::ConnectedState;
    z->stateChanged(state);
    z->connected();
}

void ZAbstractSocketPrivate::_z_forceDisconnect()
{
    if (socketEngine && socketEngine->isValid() && state == ZAbstractSocket::ClosingState) {
        socketEngine->close();
        z_func()->disconnectFromHost();
    }
}

void ZAbstractSocket::_z_connectToNextAddress() { d_func()->_z_connectToNextAddress(); }
void ZAbstractSocket::_z_abortConnectionAttempt() { d_func()->_z_abortConnectionAttempt(); }
void ZAbstractSocket::_z_testConnection() { d_func()->_z_testConnection(); }
void ZAbstractSocket::_z_forceDisconnect() { d_func()->_z_forceDisconnect(); }

void ZAbstractSocket::disconnectFromHost()
{
    Z_D(ZAbstractSocket);
    if (d->state == UnconnectedState)
        return;
    if (!d->abortInProgress && (d->state == ConnectingState || d->state == HostLookupState)) {
        d->closePending = true;
        return;
    }
    if (d->socketEngine)
        d->socketEngine->setReadNotificationEnabled(false);
    if (d->abortInProgress) {
        if (d->state == HostLookupState)
            d->abortLookup();
    } else {
        if (d->state != ClosingState) {
            d->state = ClosingState;
            stateChanged(d->state);
        }
        if (d->socketEngine && d->socketEngine->isValid()
            && (d->writeBuffer.size() > 0 || d->socketEngine->bytesToWrite() > 0)) {
            if (d->writeBuffer.isEmpty() && d->socketEngine->bytesToWrite() > 0) {
                if (!d->forceDisconnectTimer) {
                    d->forceDisconnectTimer = new ZTimer(this);
                    connect(d->forceDisconnectTimer, SIGNAL(timeout()), this, SLOT(_z_forceDisconnect()),
                            Zo::DirectConnection);
                }
                if (!d->forceDisconnectTimer->isActive())
                    d->forceDisconnectTimer->start(2000);
            }
            d->socketEngine->setWriteNotificationEnabled(true);
            return;
        }
    }
    const SocketState previousState = d->state;
    d->resetEngine();
    d->state = UnconnectedState;
    stateChanged(d->state);
    readChannelFinished();
    if (previousState == ConnectedState || previousState == ClosingState)
        disconnected();
    d->localPort = 0;
    d->peerPort = 0;
    d->localAddress.clear();
    d->peerAddress.clear();
    if (d->closeInProgress) {
        d->buffer.clear();
        d->writeBuffer.clear();
        ZIODevice::close();
    }
}

void ZAbstractSocket::abort()
{
    Z_D(ZAbstractSocket);
    d->writeBuffer.clear();
    if (d->state == UnconnectedState)
        return;
    if (d->connectTimer) {
        d->connectTimer->stop();
        delete d->connectTimer;
        d->connectTimer = nullptr;
    }
    d->abortInProgress = true;
    close();
}

void ZAbstractSocket::close()
{
    Z_D(ZAbstractSocket);
    ZIODevice::close();
    if (d->state != UnconnectedState) {
        d->closeInProgress = true;
        disconnectFromHost();
    }
    d->localPort = 0;
    d->peerPort = 0;
    d->localAddress.clear();
    d->peerAddress.clear();
    d->peerName.clear();
    d->descriptor = -1;
}

bool ZAbstractSocket::bind(zuint16 port, BindMode mode)
{
    return bind(ZHostAddress(ZHostAddress::AnyAddress), port, mode);
}

bool ZAbstractSocket::bind(const ZHostAddress &address, zuint16 port, BindMode mode)
{
    Z_D(ZAbstractSocket);
    if (!d->socketEngine || !d->socketEngine->isValid()) {
        NetworkLayerProtocol protocol = address.protocol();
        if (protocol == UnknownNetworkLayerProtocol)
            protocol = ZHostAddress().protocol();
        if (!d->setUpEngine(protocol))
            return false;
    }
    if (mode != BindDefault) {
        d->socketEngine->setOption(ZAbstractSocketEngine::ReuseAddressOption, (mode & BindReuseAddressHint) ? 1 : 0);
        d->socketEngine->setOption(ZAbstractSocketEngine::ExclusiveBindOption, (mode & BindExclusiveHint) ? 1 : 0);
    }
    const bool result = d->socketEngine->bind(address, port);
    d->descriptor = d->socketEngine->socketDescriptor();
    if (!result) {
        d->copyEngineError();
        error(d->socketError);
        return false;
    }
    d->state = BoundState;
    d->localAddress = d->socketEngine->localAddress();
    d->localPort = d->socketEngine->localPort();
    stateChanged(d->state);
    d->socketEngine->setReadNotificationEnabled(true);
    return true;
}

bool ZAbstractSocket::isValid() const
{
    const Z_D(ZAbstractSocket);
    return d->socketEngine ? d->socketEngine->isValid() : isOpen();
}

zintptr ZAbstractSocket::socketDescriptor() const
{
    return d_func()->descriptor;
}

bool ZAbstractSocket::setSocketDescriptor(zintptr socketDescriptor, SocketState socketState, OpenMode openMode)
{
    Z_D(ZAbstractSocket);
    d->resetEngine();
    d->writeBuffer.clear();
    d->buffer.clear();
    d->socketEngine = ZAbstractSocketEngine::createSocketEngine(socketDescriptor, this);
    if (!d->socketEngine) {
        d->socketError = UnsupportedSocketOperationError;
        setErrorString(staticMetaObject.tr("Operation on socket is not supported"));
        return false;
    }
    d->socketEngine->setProperty("_z_networksession", property("_z_networksession"));
    if (!d->socketEngine->initialize(socketDescriptor, socketState)) {
        d->copyEngineError();
        return false;
    }
    if (d->hasDispatcher())
        d->socketEngine->setReceiver(d);
    ZIODevice::open(openMode);
    if (d->state != socketState) {
        d->state = socketState;
        stateChanged(d->state);
    }
    d->closePending = false;
    d->socketEngine->setReadNotificationEnabled(true);
    d->localPort = d->socketEngine->localPort();
    d->peerPort = d->socketEngine->peerPort();
    d->localAddress = d->socketEngine->localAddress();
    d->peerAddress = d->socketEngine->peerAddress();
    d->descriptor = socketDescriptor;
    return true;
}

static int engineOption(ZAbstractSocket::SocketOption option)
{
    switch (option) {
    case ZAbstractSocket::LowDelayOption: return ZAbstractSocketEngine::LowDelayOption;
    case ZAbstractSocket::KeepAliveOption: return ZAbstractSocketEngine::KeepAliveOption;
    case ZAbstractSocket::MulticastTtlOption: return ZAbstractSocketEngine::MulticastTtlOption;
    case ZAbstractSocket::MulticastLoopbackOption: return ZAbstractSocketEngine::MulticastLoopbackOption;
    case ZAbstractSocket::TypeOfServiceOption: return ZAbstractSocketEngine::TypeOfServiceOption;
    case ZAbstractSocket::SendBufferSizeSocketOption: return ZAbstractSocketEngine::SendBufferSizeOption;
    case ZAbstractSocket::ReceiveBufferSizeSocketOption: return ZAbstractSocketEngine::ReceiveBufferSizeOption;
    }
    return -1;
}

void ZAbstractSocket::setSocketOption(ZAbstractSocket::SocketOption option, const ZVariant &value)
{
    Z_D(ZAbstractSocket);
    const int engine = engineOption(option);
    if (!d->socketEngine || engine < 0)
        return;
    d->socketEngine->setOption(ZAbstractSocketEngine::SocketOption(engine), value.toInt());
}

ZVariant ZAbstractSocket::socketOption(ZAbstractSocket::SocketOption option)
{
    Z_D(ZAbstractSocket);
    const int engine = engineOption(option);
    if (!d->socketEngine || engine < 0)
        return ZVariant();
    const int value = d->socketEngine->option(ZAbstractSocketEngine::SocketOption(engine));
    return value == -1 ? ZVariant() : ZVariant(value);
}

ZAbstractSocket::SocketType ZAbstractSocket::socketType() const { return d_func()->socketType; }
ZAbstractSocket::SocketState ZAbstractSocket::state() const { return d_func()->state; }
ZAbstractSocket::SocketError ZAbstractSocket::error() const { return d_func()->socketError; }
zuint16 ZAbstractSocket::localPort() const { return d_func()->localPort; }
ZHostAddress ZAbstractSocket::localAddress() const { return d_func()->localAddress; }
zuint16 ZAbstractSocket::peerPort() const { return d_func()->peerPort; }
ZHostAddress ZAbstractSocket::peerAddress() const { return d_func()->peerAddress; }

ZString ZAbstractSocket::peerName() const
{
    const Z_D(ZAbstractSocket);
    return d->peerName.isEmpty() ? d->hostName : d->peerName;
}

void ZAbstractSocket::setSocketState(SocketState state) { d_func()->state = state; }
void ZAbstractSocket::setSocketError(SocketError socketError) { d_func()->socketError = socketError; }
void ZAbstractSocket::setLocalPort(zuint16 port) { d_func()->localPort = port; }
void ZAbstractSocket::setLocalAddress(const ZHostAddress &address) { d_func()->localAddress = address; }
void ZAbstractSocket::setPeerPort(zuint16 port) { d_func()->peerPort = port; }
void ZAbstractSocket::setPeerAddress(const ZHostAddress &address) { d_func()->peerAddress = address; }
void ZAbstractSocket::setPeerName(const ZString &name) { d_func()->peerName = name; }

static const char *const socketErrorNames[] = {
    "ConnectionRefusedError", "RemoteHostClosedError", "HostNotFoundError", "SocketAccessError",
    "SocketResourceError", "SocketTimeoutError", "DatagramTooLargeError", "NetworkError",
    "AddressInUseError", "SocketAddressNotAvailableError", "UnsupportedSocketOperationError",
    "UnfinishedSocketOperationError", "ProxyAuthenticationRequiredError", nullptr,
    "ProxyConnectionRefusedError", "ProxyConnectionClosedError", "ProxyConnectionTimeoutError",
    "ProxyNotFoundError", "ProxyProtocolError"
};

ZDebug operator<<(ZDebug debug, ZAbstractSocket::SocketError error)
{
    const int e = int(error);
    if (e == -1)
        debug << "ZAbstractSocket::UnknownSocketError";
    else if (e >= 0 && e < int(sizeof socketErrorNames / sizeof *socketErrorNames) && socketErrorNames[e])
        debug << "ZAbstractSocket::" << socketErrorNames[e];
    else
        debug << "ZAbstractSocket::SocketError(" << e << ')';
    return debug;
}

ZDebug operator<<(ZDebug debug, ZAbstractSocket::SocketState state)
{
    static const char *const names[] = { "UnconnectedState", "HostLookupState", "ConnectingState", "ConnectedState",
                                         "BoundState",       "ListeningState",  "ClosingState" };
    const int s = int(state);
    if (s >= 0 && s < 7)
        debug << "ZAbstractSocket::" << names[s];
    else
        debug << "ZAbstractSocket::SocketState(" << s << ')';
    return debug;
}
