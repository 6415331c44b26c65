#ifndef ZLOCALSERVER_P_H
#define ZLOCALSERVER_P_H

#include "corelib/kernel/zobject_p.h"
#include "corelib/tools/zlist.h"
#include "network/socket/zlocalserver.h"
#include "network/socket/ztcpserver.h"

#include <sys/types.h>

class Z_NETWORK_EXPORT ZLocalServerPrivate : public ZObjectPrivate
{
    Z_DECLARE_PUBLIC(ZLocalServer)

public:
    // Has tcpServer listen on the socket file; false with the errno in *error.
    bool listenOnPath(const ZString &path, int *error);

    ZTcpServer tcpServer;
    ZString serverName;
    ZString fullServerName;
    int maxPendingConnections = 30;
    ZList<ZLocalSocket *> pendingSockets;
    ZString errorString;
    ZAbstractSocket::SocketError error = ZAbstractSocket::UnknownSocketError;
    ZLocalServer::SocketOptions socketOptions = ZLocalServer::NoOptions;
    // The file this server made; close() removes it only while it is still that file.
    dev_t fileDevice = 0;
    ino_t fileInode = 0;
};

#endif // ZLOCALSERVER_P_H
