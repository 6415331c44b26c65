// ZLocalSocket: the wrapped socket's signals, states and errors, and connecting by name.
// Socket files and the server side are in zlocalserver.cpp.

#include "network/socket/zlocalsocket_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/io/zdebug.h"
#include "corelib/io/zfile.h"
#include "network/socket/zabstractsocket_p.h"
#include "network/socket/zabstractsocketengine_p.h"
#include "network/socket/zlocalserver.h"

#include <sys/stat.h>

void ZLocalUnixSocket::connectToPath(ZAbstractSocket *socket, const ZString &path, ZIODevice::OpenMode openMode)
{
    ZAbstractSocketPrivate *d = ZAbstractSocketPrivate::get(socket);
    d->hostName = path;
    d->peerName = path;
    d->port = 0;
    d->buffer.clear();
    d->writeBuffer.clear();
    d->abortInProgress = false;
    d->closeInProgress = false;
    d->closePending = false;
    if (openMode & ZIODevice::Unbuffered)
        d->buffered = false;
    else if (!d->buffered)
        openMode |= ZIODevice::Unbuffered;
    socket->ZIODevice::open(openMode);
    d->state = ZAbstractSocket::ConnectingState;
    socket->stateChanged(d->state);
    if (d->state != ZAbstractSocket::ConnectingState)
        return; // a slot has closed it
    if (d->setUpEngine(ZAbstractSocket::AnyIPProtocol)) {
        if (d->socketEngine->connectToHostByName(path, 0)) {
            d->takeConnectionParameters();
            return;
        }
        d->copyEngineError();
    }
    d->resetEngine();
    d->state = ZAbstractSocket::UnconnectedState;
    socket->stateChanged(d->state);
    socket->error(d->socketError);
}

void ZLocalUnixSocket::setErrorAndState(ZAbstractSocket *socket, ZAbstractSocket::SocketError error,
                                        ZAbstractSocket::SocketState state)
{
    ZAbstractSocketPrivate *d = ZAbstractSocketPrivate::get(socket);
    d->socketError = error;
    d->state = state;
}

static ZLocalSocket::LocalSocketError asLocalError(int error)
{
    return (error >= 0 && error <= 7) || error == 10 ? ZLocalSocket::LocalSocketError(error)
                                                    : ZLocalSocket::UnknownSocketError;
}

ZLocalSocket::ZLocalSocket(ZObject *parent) : ZIODevice(*new ZLocalSocketPrivate, parent)
{
    zTypeIdOf<ZLocalSocket::LocalSocketError>();
    zTypeIdOf<ZLocalSocket::LocalSocketState>();
    d_func()->setSocket(new ZLocalUnixSocket);
}

ZLocalSocket::~ZLocalSocket()
{
    close();
}

void ZLocalSocketPrivate::setSocket(ZTcpSocket *socket)
{
    Z_Z(ZLocalSocket);
    if (ownsTcpSocket)
        delete tcpSocket;
    ownsTcpSocket = false;
    tcpSocket = socket;
    ZObject::connect(socket, SIGNAL(aboutToClose()), z, SIGNAL(aboutToClose()));
    ZObject::connect(socket, SIGNAL(bytesWritten(zint64)), z, SIGNAL(bytesWritten(zint64)));
    ZObject::connect(socket, SIGNAL(readyRead()), z, SIGNAL(readyRead()));
    ZObject::connect(socket, SIGNAL(connected()), z, SIGNAL(connected()));
    ZObject::connect(socket, SIGNAL(disconnected()), z, SIGNAL(disconnected()));
    ZObject::connect(socket, SIGNAL(readChannelFinished()), z, SIGNAL(readChannelFinished()));
    ZObject::connect(socket, SIGNAL(stateChanged(ZAbstractSocket::SocketState)), z,
                     SLOT(_z_stateChanged(ZAbstractSocket::SocketState)));
    ZObject::connect(socket, SIGNAL(error(ZAbstractSocket::SocketError)), z,
                     SLOT(_z_error(ZAbstractSocket::SocketError)));
    socket->setParent(z);
}

ZString ZLocalSocketPrivate::generateErrorString(ZLocalSocket::LocalSocketError error, const ZString &function)
{
    const char *text;
    switch (error) {
    case ZLocalSocket::ConnectionRefusedError: text = "%1: Connection refused"; break;
    case ZLocalSocket::PeerClosedError: text = "%1: Remote closed"; break;
    case ZLocalSocket::ServerNotFoundError: text = "%1: Invalid name"; break;
    case ZLocalSocket::SocketAccessError: text = "%1: Socket access error"; break;
    case ZLocalSocket::SocketResourceError: text = "%1: Socket resource error"; break;
    case ZLocalSocket::SocketTimeoutError: text = "%1: Socket operation timed out"; break;
    case ZLocalSocket::DatagramTooLargeError: text = "%1: Datagram too large"; break;
    case ZLocalSocket::ConnectionError: text = "%1: Connection error"; break;
    case ZLocalSocket::UnsupportedSocketOperationError: text = "%1: The socket operation is not supported"; break;
    case ZLocalSocket::OperationError: text = "%1: Operation not permitted when socket is in this state"; break;
    default: text = "%1: Unknown error"; break;
    }
    return ZLocalSocket::staticMetaObject.tr(text).arg(function);
}

void ZLocalSocketPrivate::failWith(ZLocalSocket::LocalSocketError error, const ZString &function)
{
    Z_Z(ZLocalSocket);
    ZLocalUnixSocket::setErrorAndState(tcpSocket, ZAbstractSocket::SocketError(asLocalError(int(error))),
                                       ZAbstractSocket::UnconnectedState);
    z->setErrorString(generateErrorString(error, function));
    z->error(error);
    const bool changed = state != ZLocalSocket::UnconnectedState;
    state = ZLocalSocket::UnconnectedState;
    z->close();
    if (changed)
        z->stateChanged(state);
}

void ZLocalSocket::_z_error(ZAbstractSocket::SocketError socketError)
{
    const LocalSocketError error = LocalSocketError(int(socketError));
    setErrorString(ZLocalSocketPrivate::generateErrorString(error, ZLatin1String("ZLocalSocket")));
    this->error(error);
}

void ZLocalSocket::_z_stateChanged(ZAbstractSocket::SocketState socketState)
{
    Z_D(ZLocalSocket);
    const LocalSocketState previous = d->state;
    switch (socketState) {
    case ZAbstractSocket::UnconnectedState:
        d->state = UnconnectedState;
        d->serverName.clear();
        d->fullServerName.clear();
        break;
    case ZAbstractSocket::ConnectingState:
    case ZAbstractSocket::ConnectedState:
    case ZAbstractSocket::ClosingState:
        d->state = LocalSocketState(int(socketState));
        break;
    default:
        return;
    }
    if (d->state != previous)
        stateChanged(d->state);
}

void ZLocalSocket::connectToServer(OpenMode openMode)
{
    Z_D(ZLocalSocket);
    if (d->state == ConnectedState || d->state == ConnectingState) {
        setErrorString(staticMetaObject.tr("Trying to connect while connection is in progress"));
        error(OperationError);
        return;
    }
    setErrorString(ZString());
    d->state = ConnectingState;
    stateChanged(d->state);
    const ZLatin1String function("ZLocalSocket::connectToServer");
    if (d->serverName.isEmpty()) {
        d->failWith(ServerNotFoundError, function);
        return;
    }
    d->fullServerName = zLocalServerPath(d->serverName, false);
    // The socket file is the server's registration: no file, no server.
    struct stat st;
    if (d->fullServerName.isEmpty() || ::lstat(ZFile::encodeName(d->fullServerName).constData(), &st) != 0) {
        d->failWith(ServerNotFoundError, function);
        return;
    }
    // Opened first: the connect completes at once, and slots on connected() may write.
    ZIODevice::open(openMode);
    ZLocalUnixSocket::connectToPath(d->tcpSocket, d->fullServerName, openMode);
}

void ZLocalSocket::connectToServer(const ZString &name, OpenMode openMode)
{
    setServerName(name);
    connectToServer(openMode);
}

void ZLocalSocket::setServerName(const ZString &name)
{
    Z_D(ZLocalSocket);
    if (d->state != UnconnectedState) {
        zWarning("ZLocalSocket::setServerName() called while not in unconnected state");
        return;
    }
    d->serverName = name;
}

ZString ZLocalSocket::serverName() const { return d_func()->serverName; }
ZString ZLocalSocket::fullServerName() const { return d_func()->fullServerName; }
ZLocalSocket::LocalSocketState ZLocalSocket::state() const { return d_func()->state; }
bool ZLocalSocket::isSequential() const { return true; }

bool ZLocalSocket::open(OpenMode openMode)
{
    connectToServer(openMode);
    return isOpen();
}

void ZLocalSocket::disconnectFromServer() { d_func()->tcpSocket->disconnectFromHost(); }
void ZLocalSocket::abort() { d_func()->tcpSocket->abort(); }
bool ZLocalSocket::flush() { return d_func()->tcpSocket->flush(); }
bool ZLocalSocket::isValid() const { return d_func()->tcpSocket->isValid(); }
zintptr ZLocalSocket::socketDescriptor() const { return d_func()->tcpSocket->socketDescriptor(); }
zint64 ZLocalSocket::readBufferSize() const { return d_func()->tcpSocket->readBufferSize(); }
void ZLocalSocket::setReadBufferSize(zint64 size) { d_func()->tcpSocket->setReadBufferSize(size); }
zint64 ZLocalSocket::bytesToWrite() const { return d_func()->tcpSocket->bytesToWrite(); }
bool ZLocalSocket::waitForBytesWritten(int msecs) { return d_func()->tcpSocket->waitForBytesWritten(msecs); }

zint64 ZLocalSocket::bytesAvailable() const
{
    return ZIODevice::bytesAvailable() + d_func()->tcpSocket->bytesAvailable();
}

bool ZLocalSocket::canReadLine() const
{
    return ZIODevice::canReadLine() || d_func()->tcpSocket->canReadLine();
}

zint64 ZLocalSocket::readData(char *data, zint64 maxlen)
{
    return d_func()->tcpSocket->read(data, maxlen);
}

zint64 ZLocalSocket::writeData(const char *data, zint64 len)
{
    return d_func()->tcpSocket->write(data, len);
}

ZLocalSocket::LocalSocketError ZLocalSocket::error() const
{
    return asLocalError(int(d_func()->tcpSocket->error()));
}

void ZLocalSocket::close()
{
    Z_D(ZLocalSocket);
    d->tcpSocket->close();
    d->serverName.clear();
    d->fullServerName.clear();
    ZIODevice::close();
}

bool ZLocalSocket::waitForConnected(int msecs)
{
    Z_D(ZLocalSocket);
    if (d->state != ConnectingState)
        return d->state == ConnectedState;
    return d->tcpSocket->waitForConnected(msecs);
}

bool ZLocalSocket::waitForDisconnected(int msecs)
{
    Z_D(ZLocalSocket);
    if (d->state == UnconnectedState) {
        zWarning("ZLocalSocket::waitForDisconnected() is not allowed in UnconnectedState");
        return false;
    }
    return d->tcpSocket->waitForDisconnected(msecs);
}

bool ZLocalSocket::waitForReadyRead(int msecs)
{
    Z_D(ZLocalSocket);
    if (d->state == UnconnectedState)
        return false;
    return d->tcpSocket->waitForReadyRead(msecs);
}

bool ZLocalSocket::setSocketDescriptor(zintptr socketDescriptor, LocalSocketState socketState, OpenMode openMode)
{
    Z_D(ZLocalSocket);
    ZAbstractSocket::SocketState newState = ZAbstractSocket::UnconnectedState;
    switch (socketState) {
    case ConnectingState:
    case ConnectedState:
    case ClosingState:
        newState = ZAbstractSocket::SocketState(int(socketState));
        break;
    default:
        break;
    }
    ZIODevice::open(openMode);
    d->state = socketState;
    // A server's accepted socket is already there, among the server's children.
    if (ZLocalServer *server = zobject_cast<ZLocalServer *>(parent())) {
        for (ZObject *child : server->children()) {
            ZTcpSocket *socket = zobject_cast<ZTcpSocket *>(child);
            if (socket && socket->socketDescriptor() == socketDescriptor) {
                d->setSocket(socket);
                return true;
            }
        }
    }
    return d->tcpSocket->setSocketDescriptor(socketDescriptor, newState, openMode);
}

ZDebug operator<<(ZDebug debug, ZLocalSocket::LocalSocketError error)
{
    static const char *const names[] = { "ConnectionRefusedError", "PeerClosedError", "ServerNotFoundError",
                                         "SocketAccessError", "SocketResourceError", "SocketTimeoutError",
                                         "DatagramTooLargeError", "ConnectionError" };
    const int e = int(error);
    if (e >= 0 && e <= 7)
        debug << "ZLocalSocket::" << names[e];
    else if (e == ZLocalSocket::UnsupportedSocketOperationError)
        debug << "ZLocalSocket::UnsupportedSocketOperationError";
    else if (e == ZLocalSocket::UnknownSocketError)
        debug << "ZLocalSocket::UnknownSocketError";
    else
        debug << "ZLocalSocket::SocketError(" << e << ')';
    return debug;
}

ZDebug operator<<(ZDebug debug, ZLocalSocket::LocalSocketState state)
{
    switch (state) {
    case ZLocalSocket::UnconnectedState: debug << "ZLocalSocket::UnconnectedState"; break;
    case ZLocalSocket::ConnectingState: debug << "ZLocalSocket::ConnectingState"; break;
    case ZLocalSocket::ConnectedState: debug << "ZLocalSocket::ConnectedState"; break;
    case ZLocalSocket::ClosingState: debug << "ZLocalSocket::ClosingState"; break;
    default: debug << "ZLocalSocket::SocketState(" << int(state) << ')'; break;
    }
    return debug;
}
