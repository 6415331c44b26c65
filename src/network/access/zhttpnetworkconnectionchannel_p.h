#ifndef ZHTTPNETWORKCONNECTIONCHANNEL_P_H
#define ZHTTPNETWORKCONNECTIONCHANNEL_P_H

// One TCP connection of an HTTP connection: the request it serves, the reply that reads
// the response and the requests pipelined behind it. The fields are public because the
// connection and the protocol handler drive the channel directly.

#include "corelib/kernel/zobject.h"
#include "corelib/tools/zlist.h"
#include "corelib/tools/zpointer.h"
#include "corelib/tools/zsharedpointer.h"
#include "network/access/zhttpnetworkconnection_p.h"
#include "network/access/zhttpnetworkrequest_p.h"
#include "network/kernel/zauthenticator.h"
#include "network/kernel/znetworkglobal.h"
#include "network/socket/zabstractsocket.h"

#include <memory>

class ZAbstractProtocolHandler;
class ZHttpNetworkReply;
class ZNetworkSession;
class ZTcpSocket;

class Z_NETWORK_EXPORT ZHttpNetworkConnectionChannel : public ZObject
{
    Z_OBJECT

public:
    // One value at a time in practice; busy is any bit.
    enum ChannelState {
        Idle = 0,
        Connecting = 1,
        Writing = 2,
        Waiting = 4,
        Reading = 8,
        Closing = 16,
        BusyState = Connecting | Writing | Waiting | Reading | Closing
    };
    enum PipeliningSupport { PipelineUnknown = 0, PipelineLikely = 1, PipelineUnsupported = 2 };

    ZHttpNetworkConnectionChannel();
    ~ZHttpNetworkConnectionChannel();

    void setConnection(ZHttpNetworkConnection *c);
    void setUpSocket();
    void close();
    bool sendRequest();
    bool ensureConnected();
    void allDone();
    void handlePrematureEnd();
    void judgePipelineSupport();
    void handleReplyStatus();
    void requeuePipelined();
    bool rewindUpload();
    void appendToPipeline(const HttpMessagePair &pair);
    void flushPipeline();
    void closeAndResend();

    bool isSocketBusy() const { return (state & BusyState) != 0; }
    bool isWriting() const { return (state & Writing) != 0; }
    bool isWaiting() const { return (state & Waiting) != 0; }
    bool isReading() const { return (state & Reading) != 0; }

    ZTcpSocket *socket;
    bool encrypted;
    bool initialized;
    ChannelState state;
    ZHttpNetworkRequest request;
    ZHttpNetworkReply *reply;
    zint64 uploadWritten;
    zint64 uploadTotal;
    bool resendPending;
    int lastStatusCode;
    bool awaitingEncryption;
    int reconnectsLeft;
    int serverAuthMethod;
    int proxyAuthMethod;
    ZAuthenticator serverAuth;
    ZAuthenticator proxyAuth;
    bool serverCredentialsSent;
    bool proxyCredentialsSent;
    std::unique_ptr<ZAbstractProtocolHandler> protocolHandler;
    ZSharedPointer<ZNetworkSession> networkSession;
    PipeliningSupport pipelineSupport;
    ZList<HttpMessagePair> pipelinedPairs;
    ZByteArray pipelineBuffer;
    ZAbstractSocket::NetworkLayerProtocol preferredProtocol;
    ZPointer<ZHttpNetworkConnection> connection;

public Z_SLOTS:
    void _z_receiveReply();
    void _z_bytesWritten(zint64 bytes);
    void _z_readyRead();
    void _z_disconnected();
    void _z_connected();
    void _z_error(ZAbstractSocket::SocketError socketError);
    void _z_uploadDataReadyRead();

private:
    // The live connection's private side, or null once it is gone or going.
    ZHttpNetworkConnectionPrivate *liveConnection() const;
    // The socket is in a connection newer than one whose end a queued signal reports.
    bool isNewerConnection() const;
    void setReplyOfHandler(ZHttpNetworkReply *r);
    void resetCurrent();
    void prepareReplyForChannel(ZHttpNetworkReply *r, const ZHttpNetworkRequest &req, bool pipelined);

    Z_DISABLE_COPY(ZHttpNetworkConnectionChannel)
};

#endif // ZHTTPNETWORKCONNECTIONCHANNEL_P_H
