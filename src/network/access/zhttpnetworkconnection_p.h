#ifndef ZHTTPNETWORKCONNECTION_P_H
#define ZHTTPNETWORKCONNECTION_P_H

// HTTP/1.1 requests to one destination (host, port, encryption) over a fixed set of
// channels. Everything here lives on the HTTP thread and takes no lock: re-entrance is
// avoided by queueing "_z_startNextRequest" on the public object.

#include "corelib/kernel/zobject.h"
#include "corelib/kernel/zobject_p.h"
#include "corelib/kernel/ztimer.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/tools/zlist.h"
#include "corelib/tools/zsharedpointer.h"
#include "network/access/zhttpnetworkrequest_p.h"
#include "network/access/znetworkreply.h"
#include "network/kernel/znetworkglobal.h"

class ZAbstractSocket;
class ZAuthenticator;
class ZHostInfo;
class ZHttpNetworkConnectionChannel;
class ZHttpNetworkConnectionPrivate;
class ZHttpNetworkReply;
class ZNetworkSession;

typedef ZPair<ZHttpNetworkRequest, ZHttpNetworkReply *> HttpMessagePair;

class Z_NETWORK_EXPORT ZHttpNetworkConnection : public ZObject
{
    Z_OBJECT

public:
    enum ConnectionType { ConnectionTypeHttp = 0, ConnectionTypeMultiplexed = 1 };

    ZHttpNetworkConnection(const ZString &hostName, zuint16 port = 80, bool encrypt = false,
                           ConnectionType connectionType = ConnectionTypeHttp, ZObject *parent = nullptr,
                           ZSharedPointer<ZNetworkSession> networkSession = ZSharedPointer<ZNetworkSession>());
    ZHttpNetworkConnection(zuint16 channelCount, const ZString &hostName, zuint16 port = 80,
                           bool encrypt = false, ZObject *parent = nullptr,
                           ZSharedPointer<ZNetworkSession> networkSession = ZSharedPointer<ZNetworkSession>(),
                           ConnectionType connectionType = ConnectionTypeHttp);
    ~ZHttpNetworkConnection();

    // The reply belongs to the caller; it withdraws itself when deleted.
    ZHttpNetworkReply *sendRequest(const ZHttpNetworkRequest &request);

    ZString hostName() const;
    zuint16 port() const;
    bool isEncrypted() const;
    ZHttpNetworkConnectionChannel *channels() const;
    int channelCount() const;
    ConnectionType connectionType() const;
    void setConnectionType(ConnectionType type);

    void finishPreconnect();

    // Public: the channels, the protocol handler and the replies work on the private side.
    Z_DECLARE_PRIVATE(ZHttpNetworkConnection)

private Z_SLOTS:
    void _z_startNextRequest();
    void _z_hostLookupFinished(const ZHostInfo &info);
    void _z_connectDelayedChannel();

private:
    Z_DISABLE_COPY(ZHttpNetworkConnection)
};

class Z_NETWORK_EXPORT ZHttpNetworkConnectionPrivate : public ZObjectPrivate
{
    Z_DECLARE_PUBLIC(ZHttpNetworkConnection)

public:
    enum RunState { Running = 0, Paused = 1 };
    enum NetworkLayerState { Unknown = 0, LookupPending = 1, UseIpv4 = 2, UseIpv6 = 3, TryingBoth = 4 };

    // Requests beyond a channel's current one, and the free places needed before topping up.
    static const int defaultPipelineLength = 3;
    static const int defaultRePipelineLength = 2;
    static const int defaultChannelCount = 6;

    ZHttpNetworkConnectionPrivate(const ZString &hostName, zuint16 port, bool encrypt,
                                  ZHttpNetworkConnection::ConnectionType type);
    ZHttpNetworkConnectionPrivate(zuint16 channelCount, const ZString &hostName, zuint16 port,
                                  bool encrypt, ZHttpNetworkConnection::ConnectionType type);
    ~ZHttpNetworkConnectionPrivate();

    void initChannels();

    int indexOf(ZAbstractSocket *socket) const;

    ZHttpNetworkReply *enqueueRequest(const ZHttpNetworkRequest &request);
    void requeuePair(const HttpMessagePair &pair);
    bool takeNextRequest(ZAbstractSocket *socket);
    ZHttpNetworkRequest peekNextRequest();
    void prepareRequest(HttpMessagePair &pair);
    void _z_startNextRequest();

    void topUpPipeline(ZAbstractSocket *socket);
    bool pipelineOneFromQueue(ZList<HttpMessagePair> &queue, ZHttpNetworkConnectionChannel &channel);

    void withdrawReply(ZHttpNetworkReply *reply);
    void scheduleRead(ZHttpNetworkReply *reply);

    void failReply(ZAbstractSocket *socket, ZHttpNetworkReply *reply, ZNetworkReply::NetworkError code);
    ZString errorText(ZNetworkReply::NetworkError code, ZAbstractSocket *socket,
                      const ZString &detail = ZString()) const;

    void pause();
    void resume();

    zint64 bufferedBodyBytes(ZHttpNetworkReply *reply) const;
    zint64 nextBufferedBlockSize(ZHttpNetworkReply *reply) const;

    // IP protocol selection.
    void beginHostLookup();
    void _z_hostLookupFinished(const ZHostInfo &info);
    void raceNetworkLayers();
    void _z_connectDelayedChannel();
    void closeLosingChannels(int protocol);
    bool shouldEmitChannelError(ZAbstractSocket *socket);
    int headStartMsecs() const;

    // Authentication challenges and credentials.
    bool handleAuthChallenge(ZAbstractSocket *socket, ZHttpNetworkReply *reply, bool isProxy, bool &resend);
    void shareCredentials(int fromChannel, ZAuthenticator *auth, bool isProxy);
    void addAuthorizationHeaders(ZAbstractSocket *socket, ZHttpNetworkRequest &request);

    // Queued so that the caller's stack unwinds before the next dispatch.
    void queueStartNextRequest();
    bool isDestroying() const { return destroying; }

    RunState runState;
    NetworkLayerState networkLayerState;
    ZString hostName;
    zuint16 port;
    bool encrypted;
    bool ipv6First;
    int channelCount;
    ZTimer secondChannelTimer;
    ZHttpNetworkConnectionChannel *channels;
    ZList<HttpMessagePair> highQueue;
    ZList<HttpMessagePair> lowQueue;
    int pendingPreconnects;
    ZHttpNetworkConnection::ConnectionType connectionType;
    ZSharedPointer<ZNetworkSession> networkSession;
    bool destroying;
};

#endif // ZHTTPNETWORKCONNECTION_P_H
