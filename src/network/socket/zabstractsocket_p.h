#ifndef ZABSTRACTSOCKET_P_H
#define ZABSTRACTSOCKET_P_H

// Private data of ZAbstractSocket. It is the engine's receiver: the engine's notifications
// arrive here on the socket's thread, or are driven by the blocking waits.

#include "corelib/io/ziodevice_p.h"
#include "corelib/tools/zlist.h"
#include "corelib/tools/zringbuffer_p.h"
#include "network/kernel/zhostaddress.h"
#include "network/socket/zabstractsocket.h"
#include "network/socket/zabstractsocketengine_p.h"

class ZTimer;

class Z_NETWORK_EXPORT ZAbstractSocketPrivate : public ZIODevicePrivate, public ZAbstractSocketEngineReceiver
{
    Z_DECLARE_PUBLIC(ZAbstractSocket)

public:
    ZAbstractSocketPrivate();
    virtual ~ZAbstractSocketPrivate();

    static ZAbstractSocketPrivate *get(ZAbstractSocket *socket) { return socket->d_func(); }

    // Engine receiver.
    void readNotification() { canReadNotification(); }
    void writeNotification() { canWriteNotification(); }
    void closeNotification() { canCloseNotification(); }
    void exceptionNotification() {}
    void connectionNotification()
    {
        Z_Z(ZAbstractSocket);
        if (state == ZAbstractSocket::ConnectingState)
            z->_z_testConnection();
    }

    bool canReadNotification();
    bool readFromWait();
    bool canWriteNotification();
    void canCloseNotification();

    void _z_connectToNextAddress();
    // The look-up answer's id and addresses.
    void startConnecting(int resultLookupId, const ZList<ZHostAddress> &addresses);
    void _z_testConnection();
    void _z_abortConnectionAttempt();
    void _z_forceDisconnect();

    // Host look-up (zabstractsocket_lookup.cpp): an asynchronous look-up of hostName whose
    // answer reaches _z_startConnecting, its cancellation, and the blocking form (through the
    // socket's network session when it has one).
    void startLookup();
    void abortLookup();
    ZList<ZHostAddress> lookupNow();

    bool setUpEngine(ZAbstractSocket::NetworkLayerProtocol protocol);
    void resetEngine();
    void takeConnectionParameters();
    bool fillReadBuffer();
    bool flushWriteBuffer();
    void copyEngineError();
    bool hasDispatcher() const;

    static void pauseSocketNotifications(ZAbstractSocket *socket);
    static void resumeSocketNotifications(ZAbstractSocket *socket);

    bool inReadNotification = false;
    bool savedReadNotifierState = false;
    bool readNotifierStateSaved = false;
    bool readyReadEmitted = false;
    bool bytesWrittenEmitted = false;
    bool abortInProgress = false;
    bool closeInProgress = false;
    bool closePending = false;
    ZAbstractSocket::PauseModes pauseMode;

    ZString hostName;
    zuint16 port = 0;
    ZHostAddress currentAddress;
    ZList<ZHostAddress> pendingAddresses;

    zuint16 localPort = 0;
    zuint16 peerPort = 0;
    ZHostAddress localAddress;
    ZHostAddress peerAddress;
    ZString peerName;

    ZAbstractSocketEngine *socketEngine = nullptr;
    zintptr descriptor = -1;
    zint64 readBufferSize = 0;
    ZRingBuffer writeBuffer;
    bool buffered = false;

    ZTimer *connectTimer = nullptr;
    ZTimer *forceDisconnectTimer = nullptr;

    int lookupId = -1;
    ZAbstractSocket::SocketType socketType = ZAbstractSocket::UnknownSocketType;
    ZAbstractSocket::SocketState state = ZAbstractSocket::UnconnectedState;
    ZAbstractSocket::SocketError socketError = ZAbstractSocket::UnknownSocketError;
    ZAbstractSocket::NetworkLayerProtocol preferredProtocol = ZAbstractSocket::UnknownNetworkLayerProtocol;

    bool savedNotifierStates[3] = { false, false, false };
};

#endif // ZABSTRACTSOCKET_P_H
