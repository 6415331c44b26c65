// The native engine: the object, descriptors, options, connecting, binding and accepting.
// The data path is in znativesocketengine_winrt_io.cpp.

#include "network/socket/znativesocketengine_p.h"

#include "corelib/global/zglobalstatic.h"
#include "corelib/global/zlogging.h"
#include "corelib/kernel/zabstracteventdispatcher.h"
#include "corelib/kernel/zeventloop.h"
#include "corelib/thread/zmutex.h"
#include "corelib/tools/zhash.h"
#include "corelib/tools/zpointer.h"
#include "network/kernel/znetworkinterface.h"

#include <cerrno>
#include <string>

namespace {

// Descriptors are the engine's own numbers: unique in the process, never reused.
struct SocketRegistry
{
    ZMutex mutex;
    int lastDescriptor = 0;
    ZHash<int, std::shared_ptr<ZNativeSocketChannel>> acceptedSockets;
};

} // namespace

Z_GLOBAL_STATIC(SocketRegistry, socketRegistry)

static int nextDescriptor()
{
    ZMutexLocker locker(&socketRegistry()->mutex);
    return ++socketRegistry()->lastDescriptor;
}

static std::string serviceName(zuint16 port)
{
    return port ? std::to_string(port) : std::string();
}

static ZHostAddress addressOf(const zp::Endpoint &e)
{
    return e.address.empty() ? ZHostAddress() : ZHostAddress(ZString::fromLatin1(e.address.c_str()));
}

static bool isAnyAddress(const ZHostAddress &address)
{
    return address == ZHostAddress::AnyAddress || address == ZHostAddress::AnyIPv4Address
        || address == ZHostAddress::AnyIPv6Address;
}

ZNativeSocketEnginePrivate::ZNativeSocketEnginePrivate() = default;

ZNativeSocketEnginePrivate::~ZNativeSocketEnginePrivate() = default;

void ZNativeSocketEnginePrivate::resetChannel(const std::shared_ptr<ZNativeSocketChannel> &replacement)
{
    if (channel) {
        std::lock_guard<std::mutex> g(channel->lock);
        channel->engine = nullptr;
    }
    channel = replacement ? replacement : std::make_shared<ZNativeSocketChannel>();
    std::lock_guard<std::mutex> g(channel->lock);
    channel->engine = z_func();
}

ZNativeSocketEngine::ZNativeSocketEngine(ZObject *parent)
    : ZAbstractSocketEngine(*new ZNativeSocketEnginePrivate(), parent)
{
    Z_D(ZNativeSocketEngine);
    d->resetChannel();
    connect(this, SIGNAL(connectionReady()), this, SLOT(connectionNotification()), Zo::QueuedConnection);
    connect(this, SIGNAL(readReady()), this, SLOT(readNotification()), Zo::QueuedConnection);
    connect(this, SIGNAL(writeReady()), this, SLOT(writeNotification()), Zo::QueuedConnection);
}

ZNativeSocketEngine::~ZNativeSocketEngine()
{
    Z_D(ZNativeSocketEngine);
    close();
    // From here on the platform's handlers find no engine.
    std::lock_guard<std::mutex> g(d->channel->lock);
    d->channel->engine = nullptr;
}

bool ZNativeSocketEngine::initialize(ZAbstractSocket::SocketType type, ZAbstractSocket::NetworkLayerProtocol protocol)
{
    Z_D(ZNativeSocketEngine);
    if (isValid())
        close();
    if (!d->createNewSocket(type, protocol))
        return false;
    d->socketType = type;
    d->protocol = protocol;
    return true;
}

bool ZNativeSocketEnginePrivate::createNewSocket(ZAbstractSocket::SocketType type,
                                                 ZAbstractSocket::NetworkLayerProtocol)
{
    int error = 0;
    resetChannel();
    stream.reset();
    datagram.reset();
    switch (type) {
    case ZAbstractSocket::TcpSocket:
        stream = zp::StreamSocket::create(&error);
        if (!stream) {
            zWarning("Failed to create StreamSocket instance");
            setErrorFromErrno(error, ZAbstractSocket::SocketResourceError, "Out of resources");
            return false;
        }
        channel->stream = stream;
        break;
    case ZAbstractSocket::UdpSocket: {
        datagram = zp::DatagramSocket::create(&error);
        if (!datagram) {
            zWarning("Failed to create stream socket");
            setErrorFromErrno(error, ZAbstractSocket::SocketResourceError, "Out of resources");
            return false;
        }
        std::weak_ptr<ZNativeSocketChannel> weak = channel;
        datagram->setMessageReceived([weak](zp::Datagram &&d) {
            ZNativeSocketEngineCallbacks::handleNewDatagram(weak, std::move(d));
        });
        break;
    }
    default:
        zWarning("Invalid socket type");
        return false;
    }
    socketDescriptor = nextDescriptor();
    return true;
}

bool ZNativeSocketEngine::initialize(zintptr socketDescriptor, ZAbstractSocket::SocketState socketState)
{
    Z_D(ZNativeSocketEngine);
    if (isValid())
        close();
    d->socketDescriptor = int(socketDescriptor);
    std::shared_ptr<ZNativeSocketChannel> accepted;
    if (!socketRegistry.isDestroyed()) {
        ZMutexLocker locker(&socketRegistry()->mutex);
        accepted = socketRegistry()->acceptedSockets.take(int(socketDescriptor));
    }
    d->socketType = ZAbstractSocket::TcpSocket;
    d->stream = accepted ? accepted->stream : nullptr;
    if (!accepted || !d->fetchConnectionParameters()) {
        d->stream.reset();
        d->setError(ZAbstractSocket::UnsupportedSocketOperationError, "Invalid socket descriptor");
        return false;
    }
    // The connection has been reading since accept: adopt its bytes and its end.
    d->resetChannel(accepted);
    {
        std::lock_guard<std::mutex> g(accepted->lock);
        if (accepted->unread() > 0 && accepted->readNotificationEnabled)
            readReady();
        if (accepted->ended && accepted->unread() == 0)
            ZNativeSocketEngineCallbacks::postEnd(*accepted);
    }
    d->state = socketState;
    return true;
}

zintptr ZNativeSocketEngine::socketDescriptor() const
{
    return d_func()->socketDescriptor;
}

bool ZNativeSocketEngine::isValid() const
{
    return d_func()->socketDescriptor != -1;
}

void ZNativeSocketEngine::close()
{
    Z_D(ZNativeSocketEngine);
    if (d->socketDescriptor != -1) {
        if (d->stream)
            d->stream->close();
        if (d->datagram)
            d->datagram->close();
        if (d->listener)
            d->listener->close();
        d->socketDescriptor = -1;
    }
    d->state = ZAbstractSocket::UnconnectedState;
    d->errorRecorded = false;
    d->localPort = 0;
    d->peerPort = 0;
    d->localAddress.clear();
    d->peerAddress.clear();
}

bool ZNativeSocketEnginePrivate::fetchConnectionParameters()
{
    localAddress.clear();
    peerAddress.clear();
    localPort = 0;
    peerPort = 0;
    if (socketType == ZAbstractSocket::TcpSocket) {
        if (!stream) {
            zWarning("ZNativeSocketEnginePrivate::fetchConnectionParameters: Could not obtain socket info");
            return false;
        }
        const zp::Endpoint local = stream->localEndpoint();
        localAddress = addressOf(local);
        localPort = zuint16(local.port);
        if (localPort == 0 && listener) {
            // A listener bound to one address reports it; a dual-stack one is the any-address.
            const zp::Endpoint bound = listener->localEndpoint();
            localPort = zuint16(bound.port);
            localAddress = ZHostAddress(ZHostAddress::AnyAddress);
            if (!bound.address.empty() && bound.address != "::" && bound.address != "0.0.0.0")
                localAddress = addressOf(bound);
        }
        const zp::Endpoint peer = stream->remoteEndpoint();
        peerAddress = addressOf(peer);
        peerPort = zuint16(peer.port);
    } else if (socketType == ZAbstractSocket::UdpSocket) {
        if (!datagram) {
            zWarning("ZNativeSocketEnginePrivate::fetchConnectionParameters: Could not obtain socket information");
            return false;
        }
        const zp::Endpoint local = datagram->localEndpoint();
        localAddress = addressOf(local);
        localPort = zuint16(local.port);
        const zp::Endpoint peer = datagram->remoteEndpoint();
        peerAddress = addressOf(peer);
        peerPort = zuint16(peer.port);
    }
    return true;
}

int ZNativeSocketEngine::option(SocketOption option) const
{
    return d_func()->option(option);
}

bool ZNativeSocketEngine::setOption(SocketOption option, int value)
{
    return d_func()->setOption(option, value);
}

int ZNativeSocketEnginePrivate::option(ZAbstractSocketEngine::SocketOption opt) const
{
    const bool tcp = socketType == ZAbstractSocket::TcpSocket;
    if (tcp && !stream) {
        zWarning("ZNativeSocketEnginePrivate::option: Could not obtain socket control");
        return -1;
    }
    switch (opt) {
    case ZAbstractSocketEngine::NonBlockingSocketOption:
    case ZAbstractSocketEngine::BroadcastSocketOption:
    case ZAbstractSocketEngine::ReceiveOutOfBandData:
        return 1;
    case ZAbstractSocketEngine::SendBufferSizeOption:
        if (!tcp)
            return -1;
        if (const int size = stream->outboundBufferSize(); size >= 0)
            return size;
        zWarning("Could not obtain OutboundBufferSizeInBytes information vom socket control");
        return -1;
    case ZAbstractSocketEngine::LowDelayOption:
        if (!tcp)
            return -1;
        if (const int on = stream->noDelay(); on >= 0)
            return on;
        zWarning("Could not obtain NoDelay information from socket control");
        return -1;
    case ZAbstractSocketEngine::KeepAliveOption:
        if (!tcp)
            return -1;
        if (const int on = stream->keepAlive(); on >= 0)
            return on;
        zWarning("Could not obtain KeepAlive information from socket control");
        return -1;
    default:
        return -1;
    }
}

bool ZNativeSocketEnginePrivate::setOption(ZAbstractSocketEngine::SocketOption opt, int value)
{
    const bool tcp = socketType == ZAbstractSocket::TcpSocket;
    if (tcp && !stream) {
        zWarning("ZNativeSocketEnginePrivate::setOption: Could not obtain socket control");
        return false;
    }
    switch (opt) {
    case ZAbstractSocketEngine::NonBlockingSocketOption:
    case ZAbstractSocketEngine::BroadcastSocketOption:
    case ZAbstractSocketEngine::ReceiveOutOfBandData:
        return value != 0;
    case ZAbstractSocketEngine::SendBufferSizeOption:
        if (!tcp)
            return false;
        if (!stream->setOutboundBufferSize(value)) {
            zWarning("Could not set OutboundBufferSizeInBytes");
            return false;
        }
        return true;
    case ZAbstractSocketEngine::LowDelayOption:
        if (!tcp)
            return false;
        if (!stream->setNoDelay(value != 0)) {
            zWarning("Could not obtain NoDelay information from socket control");
            return false;
        }
        return true;
    case ZAbstractSocketEngine::KeepAliveOption:
        if (!tcp)
            return false;
        if (!stream->setKeepAlive(value != 0)) {
            zWarning("Could not set KeepAlive value");
            return false;
        }
        return true;
    default:
        return false;
    }
}

int ZNativeSocketEngine::receiveBufferSize() const { return option(ReceiveBufferSizeOption); }
void ZNativeSocketEngine::setReceiveBufferSize(int size) { setOption(ReceiveBufferSizeOption, size); }
int ZNativeSocketEngine::sendBufferSize() const { return option(SendBufferSizeOption); }
void ZNativeSocketEngine::setSendBufferSize(int size) { setOption(SendBufferSizeOption, size); }

void ZNativeSocketEnginePrivate::setError(ZAbstractSocket::SocketError err, const char *text) const
{
    if (errorRecorded)
        return;
    error = err;
    errorString = ZNativeSocketEngine::staticMetaObject.tr(text);
    if (err != ZAbstractSocket::UnfinishedSocketOperationError)
        errorRecorded = true;
}

void ZNativeSocketEnginePrivate::setErrorFromErrno(int code, ZAbstractSocket::SocketError fallback,
                                                   const char *fallbackText) const
{
    switch (code) {
    case ECONNREFUSED:
        setError(ZAbstractSocket::ConnectionRefusedError, "Connection refused");
        break;
    case ETIMEDOUT:
        setError(ZAbstractSocket::NetworkError, "Connection timed out");
        break;
    case ECONNRESET:
    case EPIPE:
        setError(ZAbstractSocket::RemoteHostClosedError, "The remote host closed the connection");
        break;
    case EHOSTUNREACH:
        setError(ZAbstractSocket::NetworkError, "Host unreachable");
        break;
    case ENETUNREACH:
        setError(ZAbstractSocket::NetworkError, "Network unreachable");
        break;
    case EACCES:
    case EPERM:
        setError(ZAbstractSocket::SocketAccessError, "Permission denied");
        break;
    case EADDRINUSE:
        setError(ZAbstractSocket::AddressInUseError, "The bound address is already in use");
        break;
    case EADDRNOTAVAIL:
        setError(ZAbstractSocket::SocketAddressNotAvailableError, "The address is not available");
        break;
    case EMSGSIZE:
        setError(ZAbstractSocket::DatagramTooLargeError, "Datagram was too large to send");
        break;
    case EMFILE:
    case ENFILE:
    case ENOBUFS:
    case ENOMEM:
        setError(ZAbstractSocket::SocketResourceError, "Out of resources");
        break;
    case EAFNOSUPPORT:
    case EPROTONOSUPPORT:
        setError(ZAbstractSocket::UnsupportedSocketOperationError, "Protocol type not supported");
        break;
    default:
        setError(fallback, fallbackText);
        break;
    }
}

bool ZNativeSocketEnginePrivate::processEvents()
{
    // The thread's dispatcher, not an object of the engine: the events may delete the engine.
    ZAbstractEventDispatcher *dispatcher = ZAbstractEventDispatcher::instance(z_func()->thread());
    if (!dispatcher)
        return false;
    dispatcher->processEvents(ZEventLoop::ProcessAllEvents);
    return true;
}

int ZNativeSocketEnginePrivate::waitForOperation(zp::AsyncOperation &op)
{
    // The thread's events keep moving; the operation's end wakes the wait at once.
    ZPointer<ZNativeSocketEngine> alive(z_func());
    while (op.status() == zp::AsyncStatus::Started) {
        const bool dispatching = processEvents();
        if (!alive)
            break;
        op.wait(dispatching ? 5 : -1);
    }
    return int(op.status());
}

bool ZNativeSocketEngine::connectToHost(const ZHostAddress &address, zuint16 port)
{
    return connectToHostByName(address.toString(), port);
}

bool ZNativeSocketEngine::connectToHostByName(const ZString &name, zuint16 port)
{
    Z_D(ZNativeSocketEngine);
    const std::string host = name.toUtf8().constData();
    zp::AsyncOp op;
    if (d->socketType == ZAbstractSocket::TcpSocket && d->stream)
        op = d->stream->connectAsync(host, std::to_string(port));
    else if (d->socketType == ZAbstractSocket::UdpSocket && d->datagram)
        op = d->datagram->connectAsync(host, std::to_string(port));
    if (!op) {
        zWarning("ZNativeSocketEnginePrivate::nativeConnect:: Could not obtain connect action");
        return false;
    }
    op->setCompleted([](zp::AsyncOperation &) {});
    d->state = ZAbstractSocket::ConnectingState;
    // The events processed meanwhile may delete this engine.
    ZPointer<ZNativeSocketEngine> alive(this);
    const zp::AsyncStatus status = zp::AsyncStatus(d->waitForOperation(*op));
    if (!alive)
        return false;
    if (status == zp::AsyncStatus::Error) {
        const int code = op->errorCode();
        if (code == ETIMEDOUT)
            d->setError(ZAbstractSocket::NetworkError, "Connection timed out");
        else if (code == ECONNREFUSED)
            d->setError(ZAbstractSocket::ConnectionRefusedError, "Connection refused");
        else
            d->setErrorFromErrno(code, ZAbstractSocket::UnknownSocketError, "Unknown error");
        d->state = ZAbstractSocket::UnconnectedState;
        return false;
    }
    if (status == zp::AsyncStatus::Canceled)
        return false;
    if (d->socketType == ZAbstractSocket::TcpSocket) {
        {
            std::lock_guard<std::mutex> g(d->channel->lock);
            d->channel->reading = true;
        }
        ZNativeSocketEngineCallbacks::startRead(d->channel);
    }
    d->state = ZAbstractSocket::ConnectedState;
    // The socket above takes its local and peer endpoints from here.
    d->fetchConnectionParameters();
    return true;
}

bool ZNativeSocketEngine::bind(const ZHostAddress &address, zuint16 port)
{
    Z_D(ZNativeSocketEngine);
    const std::string host = isAnyAddress(address) ? std::string() : address.toString().toUtf8().constData();
    zp::AsyncOp op;
    if (d->socketType == ZAbstractSocket::TcpSocket) {
        if (!d->listener) {
            int error = 0;
            d->listener = zp::StreamListener::create(&error);
            if (!d->listener) {
                zWarning("Failed to create listener");
                d->setErrorFromErrno(error, ZAbstractSocket::SocketResourceError, "Out of resources");
                return false;
            }
        }
        std::weak_ptr<ZNativeSocketChannel> weak = d->channel;
        d->listener->setConnectionReceived([weak](std::shared_ptr<zp::StreamSocket> socket) {
            ZNativeSocketEngineCallbacks::handleNewConnection(weak, std::move(socket));
        });
        op = d->listener->bindAsync(host, serviceName(port));
    } else if (d->socketType == ZAbstractSocket::UdpSocket && d->datagram) {
        op = d->datagram->bindAsync(host, serviceName(port));
        op->setCompleted([](zp::AsyncOperation &) {});
    }
    if (!op)
        return false;
    // The events processed meanwhile may delete this engine.
    ZPointer<ZNativeSocketEngine> alive(this);
    const zp::AsyncStatus status = zp::AsyncStatus(d->waitForOperation(*op));
    if (!alive)
        return false;
    if (status != zp::AsyncStatus::Completed) {
        // The platform's reason, so that a bind failure says what went wrong.
        if (status == zp::AsyncStatus::Error)
            d->setErrorFromErrno(op->errorCode(), ZAbstractSocket::UnknownSocketError, "Unknown error");
        return false;
    }
    d->state = ZAbstractSocket::BoundState;
    d->fetchConnectionParameters();
    return true;
}

bool ZNativeSocketEngine::listen()
{
    Z_D(ZNativeSocketEngine);
    if (!isValid()) {
        zWarning("ZNativeSocketEngine::listen() was called on an uninitialized socket device");
        return false;
    }
    if (d->state != ZAbstractSocket::BoundState) {
        zWarning("ZNativeSocketEngine::listen() was not called in ZAbstractSocket::BoundState");
        return false;
    }
    if (d->socketType != ZAbstractSocket::TcpSocket) {
        zWarning("ZNativeSocketEngine::listen() was called by a socket other than ZAbstractSocket::TcpSocket");
        return false;
    }
    if (!d->listener)
        return false;
    d->state = ZAbstractSocket::ListeningState;
    return true;
}

int ZNativeSocketEngine::accept()
{
    Z_D(ZNativeSocketEngine);
    if (!isValid()) {
        zWarning("ZNativeSocketEngine::accept() was called on an uninitialized socket device");
        return -1;
    }
    if (d->state != ZAbstractSocket::ListeningState) {
        zWarning("ZNativeSocketEngine::accept() was not called in ZAbstractSocket::ListeningState");
        return -1;
    }
    if (d->socketType != ZAbstractSocket::TcpSocket) {
        zWarning("ZNativeSocketEngine::accept() was called by a socket other than ZAbstractSocket::TcpSocket");
        return -1;
    }
    std::shared_ptr<zp::StreamSocket> socket;
    {
        std::lock_guard<std::mutex> g(d->channel->lock);
        if (!d->channel->connections.empty()) {
            socket = std::move(d->channel->connections.front());
            d->channel->connections.pop_front();
        }
    }
    if (!socket) {
        d->errorRecorded = false;
        d->setError(ZAbstractSocket::TemporaryError, "Temporary error");
        return -1;
    }
    // The connection reads from now on; its engine-to-be takes the channel with it.
    std::shared_ptr<ZNativeSocketChannel> accepted = std::make_shared<ZNativeSocketChannel>();
    accepted->stream = socket;
    accepted->reading = true;
    ZNativeSocketEngineCallbacks::startRead(accepted);
    const int descriptor = nextDescriptor();
    ZMutexLocker locker(&socketRegistry()->mutex);
    socketRegistry()->acceptedSockets.insert(descriptor, accepted);
    return descriptor;
}

bool ZNativeSocketEngine::joinMulticastGroup(const ZHostAddress &, const ZNetworkInterface &)
{
    zWarning("%s:%d: %s: Unimplemented code.", __FILE__, __LINE__, Z_FUNC_INFO);
    return false;
}

bool ZNativeSocketEngine::leaveMulticastGroup(const ZHostAddress &, const ZNetworkInterface &)
{
    zWarning("%s:%d: %s: Unimplemented code.", __FILE__, __LINE__, Z_FUNC_INFO);
    return false;
}

ZNetworkInterface ZNativeSocketEngine::multicastInterface() const
{
    zWarning("%s:%d: %s: Unimplemented code.", __FILE__, __LINE__, Z_FUNC_INFO);
    return ZNetworkInterface();
}

bool ZNativeSocketEngine::setMulticastInterface(const ZNetworkInterface &)
{
    zWarning("%s:%d: %s: Unimplemented code.", __FILE__, __LINE__, Z_FUNC_INFO);
    return false;
}
