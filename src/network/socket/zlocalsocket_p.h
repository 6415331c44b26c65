#ifndef ZLOCALSOCKET_P_H
#define ZLOCALSOCKET_P_H

#include "corelib/io/ziodevice_p.h"
#include "network/socket/zlocalsocket.h"
#include "network/socket/ztcpsocket.h"

// The socket a local socket wraps. It keeps ZTcpSocket's meta-object; what it adds is a
// connect to a socket file, which works on any TCP-socket object.
class Z_NETWORK_EXPORT ZLocalUnixSocket : public ZTcpSocket
{
public:
    ZLocalUnixSocket() : ZTcpSocket(nullptr) {}

    // Connects at once (local connects never wait); the socket's signals report the outcome.
    static void connectToPath(ZAbstractSocket *socket, const ZString &path, ZIODevice::OpenMode openMode);
    // Error and state as the failure procedure needs them, without signals.
    static void setErrorAndState(ZAbstractSocket *socket, ZAbstractSocket::SocketError error,
                                 ZAbstractSocket::SocketState state);
};

class Z_NETWORK_EXPORT ZLocalSocketPrivate : public ZIODevicePrivate
{
    Z_DECLARE_PUBLIC(ZLocalSocket)

public:
    void setSocket(ZTcpSocket *socket);
    void failWith(ZLocalSocket::LocalSocketError error, const ZString &function);
    static ZString generateErrorString(ZLocalSocket::LocalSocketError error, const ZString &function);

    // A ZLocalUnixSocket until a server's accepted socket replaces it.
    ZTcpSocket *tcpSocket = nullptr;
    bool ownsTcpSocket = true;
    ZString serverName;
    ZString fullServerName;
    ZLocalSocket::LocalSocketState state = ZLocalSocket::UnconnectedState;
};

// The socket file a server name stands for, or empty when the name is not acceptable:
// empty, "." or "..", a "/" inside, or a path too long for a local socket address. A
// plain name lives in the user's own folder, which createFolder makes when missing.
Z_NETWORK_EXPORT ZString zLocalServerPath(const ZString &name, bool createFolder);

#endif // ZLOCALSOCKET_P_H
