// ZLocalServer, and where server names live: a plain name is a socket file in the user's
// own folder (mode 0700) under the runtime location, a name starting with "/" is a path.

#include "network/socket/zlocalserver_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/io/zdir.h"
#include "corelib/io/zfile.h"
#include "corelib/io/zstandardpaths.h"
#include "network/socket/zlocalsocket.h"
#include "network/socket/zlocalsocket_p.h"
#include "network/socket/znativesocketengine_p.h"
#include "network/socket/ztcpserver_p.h"

#include <cerrno>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const char prefix[] = "ZLocalServer/";

// The user's folder: made owner-only, and refused when someone else could have placed
// files in it.
ZString userFolder(bool create)
{
    ZString folder = ZStandardPaths::writableLocation(ZStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = ZDir::tempPath() + ZLatin1String("/zo-localserver-") + ZString::number(uint(::geteuid()));
    else
        folder += ZLatin1String("/zo-localserver");
    const ZByteArray encoded = ZFile::encodeName(folder);
    if (create && ::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST)
        return ZString();
    struct stat st;
    if (::lstat(encoded.constData(), &st) != 0)
        return create ? ZString() : folder; // nothing there: names in it are simply not found
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)
        return ZString();
    return folder;
}

} // namespace

ZString zLocalServerPath(const ZString &name, bool createFolder)
{
    ZString local = name;
    if (local.startsWith(ZLatin1String(prefix)))
        local = local.mid(int(sizeof prefix) - 1);
    if (local.isEmpty() || local.contains(ZChar(0)))
        return ZString();
    ZString path;
    if (local.startsWith(ZChar('/'))) {
        path = local;
    } else {
        if (local.contains(ZChar('/')) || local == ZLatin1String(".") || local == ZLatin1String(".."))
            return ZString();
        const ZString folder = userFolder(createFolder);
        if (folder.isEmpty())
            return ZString();
        path = folder + ZChar('/') + local;
    }
    if (ZFile::encodeName(path).size() >= int(sizeof(sockaddr_un().sun_path)))
        return ZString();
    return path;
}

bool ZLocalServerPrivate::listenOnPath(const ZString &path, int *error)
{
    // The TCP server's own listen binds to an address; this binds its engine to the file
    // and hands it over, so accepting and queueing stay the TCP server's.
    tcpServer.close();
    *error = 0;
    ZAbstractSocketEngine *engine =
        ZAbstractSocketEngine::createSocketEngine(ZAbstractSocket::TcpSocket, ZNetworkProxy(), &tcpServer);
    ZNativeSocketEngine *native = zobject_cast<ZNativeSocketEngine *>(engine);
    if (!native || !native->initialize(ZAbstractSocket::TcpSocket, ZAbstractSocket::IPv4Protocol)) {
        delete engine;
        *error = EAFNOSUPPORT;
        return false;
    }
    ZNativeSocketEnginePrivate *ed = ZNativeSocketEnginePrivate::get(native);
    ed->listener = zp::StreamListener::create(error);
    if (!ed->listener) {
        delete engine;
        return false;
    }
    std::weak_ptr<ZNativeSocketChannel> weak = ed->channel;
    ed->listener->setConnectionReceived([weak](std::shared_ptr<zp::StreamSocket> socket) {
        ZNativeSocketEngineCallbacks::handleNewConnection(weak, std::move(socket));
    });
    const zp::AsyncOp op = ed->listener->bindAsync(ZFile::encodeName(path).constData(), std::string());
    op->wait(-1); // binds end at once
    if (op->status() != zp::AsyncStatus::Completed) {
        *error = op->errorCode();
        delete engine;
        return false;
    }
    ed->state = ZAbstractSocket::BoundState;
    native->listen();
    ZTcpServerPrivate *sd = static_cast<ZTcpServerPrivate *>(ZObjectPrivate::get(&tcpServer));
    sd->socketEngine = engine;
    engine->setReceiver(sd);
    engine->setReadNotificationEnabled(true);
    sd->state = ZAbstractSocket::ListeningState;
    return true;
}

ZLocalServer::ZLocalServer(ZObject *parent) : ZObject(*new ZLocalServerPrivate, parent)
{
    Z_D(ZLocalServer);
    connect(&d->tcpServer, SIGNAL(newConnection()), this, SLOT(_z_onNewConnection()));
}

ZLocalServer::~ZLocalServer()
{
    if (isListening())
        close();
}

bool ZLocalServer::listen(const ZString &name)
{
    Z_D(ZLocalServer);
    if (isListening()) {
        zWarning("ZLocalServer::listen() called when already listening");
        return false;
    }
    const ZString path = zLocalServerPath(name, true);
    if (path.isEmpty()) {
        d->error = ZAbstractSocket::HostNotFoundError;
        d->errorString = staticMetaObject.tr("%1: Name error").arg(ZLatin1String("ZLocalServer::listen"));
        return false;
    }
    const ZByteArray encoded = ZFile::encodeName(path);
    struct stat st;
    int error = 0;
    if (::lstat(encoded.constData(), &st) == 0 || !d->listenOnPath(path, &error)) {
        if (error == 0 || error == EADDRINUSE)
            zWarning("ZLocalServer::listen: server name is already in use.");
        d->serverName.clear();
        d->fullServerName.clear();
        return false;
    }
    mode_t mode = 0;
    if (d->socketOptions & UserAccessOption)
        mode |= S_IRWXU;
    if (d->socketOptions & GroupAccessOption)
        mode |= S_IRWXG;
    if (d->socketOptions & OtherAccessOption)
        mode |= S_IRWXO;
    if ((mode != 0 && ::chmod(encoded.constData(), mode) != 0) || ::lstat(encoded.constData(), &st) != 0) {
        zErrnoWarning("ZLocalServer::listen: could not set the access of %s", encoded.constData());
        ::unlink(encoded.constData());
        d->tcpServer.close();
        return false;
    }
    d->fileDevice = st.st_dev;
    d->fileInode = st.st_ino;
    d->fullServerName = path;
    d->serverName = name;
    return true;
}

bool ZLocalServer::listen(zintptr socketDescriptor)
{
    Z_D(ZLocalServer);
    if (isListening()) {
        zWarning("ZLocalServer::listen() called when already listening");
        return false;
    }
    d->serverName.clear();
    d->fullServerName.clear();
    return d->tcpServer.setSocketDescriptor(socketDescriptor);
}

void ZLocalServer::close()
{
    Z_D(ZLocalServer);
    if (!isListening())
        return;
    const ZList<ZLocalSocket *> pending = d->pendingSockets;
    d->pendingSockets.clear();
    for (ZLocalSocket *socket : pending)
        delete socket;
    // Another server may have taken the name since removeServer(): leave its file alone.
    const ZByteArray encoded = ZFile::encodeName(d->fullServerName);
    struct stat st;
    if (::lstat(encoded.constData(), &st) == 0 && st.st_dev == d->fileDevice && st.st_ino == d->fileInode)
        ::unlink(encoded.constData());
    d->tcpServer.close();
    d->serverName.clear();
    d->fullServerName.clear();
    d->errorString.clear();
    d->error = ZAbstractSocket::UnknownSocketError;
}

bool ZLocalServer::removeServer(const ZString &name)
{
    // Only a socket file: a name that points at anything else is not a server's.
    const ZString path = zLocalServerPath(name, false);
    if (!path.isEmpty()) {
        const ZByteArray encoded = ZFile::encodeName(path);
        struct stat st;
        if (::lstat(encoded.constData(), &st) == 0 && S_ISSOCK(st.st_mode))
            ::unlink(encoded.constData());
    }
    return true;
}

void ZLocalServer::_z_onNewConnection()
{
    Z_D(ZLocalServer);
    ZTcpSocket *socket = d->tcpServer.nextPendingConnection();
    if (!socket) {
        zWarning("ZLocalServer: no pending connection");
        return;
    }
    socket->setParent(this);
    incomingConnection(socket->socketDescriptor());
}

void ZLocalServer::incomingConnection(zintptr socketDescriptor)
{
    Z_D(ZLocalServer);
    ZLocalSocket *socket = new ZLocalSocket(this);
    socket->setSocketDescriptor(socketDescriptor, ZLocalSocket::ConnectedState, ZIODevice::ReadWrite);
    d->pendingSockets.append(socket);
    newConnection();
}

bool ZLocalServer::waitForNewConnection(int msec, bool *timedOut)
{
    Z_D(ZLocalServer);
    if (timedOut)
        *timedOut = false;
    if (!isListening())
        return false;
    if (d->pendingSockets.isEmpty())
        d->tcpServer.waitForNewConnection(msec, timedOut);
    else if (timedOut)
        *timedOut = false;
    return !d->pendingSockets.isEmpty();
}

bool ZLocalServer::hasPendingConnections() const { return !d_func()->pendingSockets.isEmpty(); }

ZLocalSocket *ZLocalServer::nextPendingConnection()
{
    Z_D(ZLocalServer);
    return d->pendingSockets.isEmpty() ? nullptr : d->pendingSockets.takeFirst();
}

bool ZLocalServer::isListening() const { return !d_func()->serverName.isEmpty(); }
ZString ZLocalServer::serverName() const { return d_func()->serverName; }
ZString ZLocalServer::fullServerName() const { return d_func()->fullServerName; }
ZAbstractSocket::SocketError ZLocalServer::serverError() const { return d_func()->error; }
ZString ZLocalServer::errorString() const { return d_func()->errorString; }
int ZLocalServer::maxPendingConnections() const { return d_func()->maxPendingConnections; }
void ZLocalServer::setMaxPendingConnections(int numConnections) { d_func()->maxPendingConnections = numConnections; }
void ZLocalServer::setSocketOptions(SocketOptions options) { d_func()->socketOptions = options; }
ZLocalServer::SocketOptions ZLocalServer::socketOptions() const { return d_func()->socketOptions; }
