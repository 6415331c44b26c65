#ifndef ZTCPSERVER_P_H
#define ZTCPSERVER_P_H

#include "corelib/kernel/zobject_p.h"
#include "corelib/tools/zlist.h"
#include "network/socket/zabstractsocketengine_p.h"
#include "network/socket/ztcpserver.h"

class Z_NETWORK_EXPORT ZTcpServerPrivate : public ZObjectPrivate, public ZAbstractSocketEngineReceiver
{
    Z_DECLARE_PUBLIC(ZTcpServer)

public:
    ZList<ZTcpSocket *> pendingSockets;
    ZAbstractSocket::SocketState state = ZAbstractSocket::UnconnectedState;
    ZAbstractSocketEngine *socketEngine = nullptr;
    ZAbstractSocket::SocketError lastError = ZAbstractSocket::UnknownSocketError;
    ZString lastErrorString;
    int maxPendingSockets = 30;

    // Accepting runs while the engine's read notification is on (pauseAccepting turns it off).
    void readNotification();
    void closeNotification() { readNotification(); }
    void acceptPending();
    void writeNotification() {}
    void exceptionNotification() {}
    void connectionNotification() {}
    void copyEngineError();
};

#endif // ZTCPSERVER_P_H
