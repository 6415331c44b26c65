#include "network/access/zhttpnetworkconnection_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/io/znoncontiguousbytedevice_p.h"
#include "corelib/io/zurl.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/text/zlocale.h"
#include "corelib/tools/zpointer.h"
#include "network/access/zhttpnetworkconnectionchannel_p.h"
#include "network/access/zhttpnetworkreply_p.h"
#include "network/access/zhttpprotocolhandler_p.h"
#include "network/kernel/zhostaddress.h"
#include "network/kernel/zhostinfo.h"
#include "network/socket/ztcpsocket.h"

// Queueing rules shared by the functions below:
// 1. New pairs enter at the front of highQueue or lowQueue; the oldest is at the back and is
//    served first, so a requeued pair waits behind everything already queued.
// 2. A pair leaves its queue before anything else is done with it, and is prepared once.
// 3. Dispatch happens only once the IP protocol is decided and the connection runs.

static inline ZHttpNetworkReplyPrivate *replyData(ZHttpNetworkReply *reply)
{
    return static_cast<ZHttpNetworkReplyPrivate *>(ZObjectPrivate::get(reply));
}

ZHttpNetworkConnectionPrivate::ZHttpNetworkConnectionPrivate(const ZString &hostName, zuint16 port, bool encrypt,
                                                             ZHttpNetworkConnection::ConnectionType type)
    : ZHttpNetworkConnectionPrivate(defaultChannelCount, hostName, port, encrypt, type)
{
}

ZHttpNetworkConnectionPrivate::ZHttpNetworkConnectionPrivate(zuint16 count, const ZString &hostName, zuint16 port,
                                                             bool encrypt,
                                                             ZHttpNetworkConnection::ConnectionType type)
    : runState(Running),
      networkLayerState(Unknown),
      hostName(hostName),
      port(port),
      encrypted(encrypt),
      ipv6First(true),
      channelCount(count),
      channels(new ZHttpNetworkConnectionChannel[count]),
      pendingPreconnects(0),
      connectionType(type),
      destroying(false)
{
}

ZHttpNetworkConnectionPrivate::~ZHttpNetworkConnectionPrivate()
{
    destroying = true;
    for (int i = 0; i < channelCount; ++i) {
        if (channels[i].socket) {
            channels[i].socket->close();
            delete channels[i].socket;
            channels[i].socket = nullptr;
        }
    }
    delete[] channels;
}

void ZHttpNetworkConnectionPrivate::initChannels()
{
    Z_Z(ZHttpNetworkConnection);
    for (int i = 0; i < channelCount; ++i) {
        channels[i].setConnection(z);
        channels[i].encrypted = encrypted;
        channels[i].networkSession = networkSession;
    }
    secondChannelTimer.setSingleShot(true);
    ZObject::connect(&secondChannelTimer, SIGNAL(timeout()), z, SLOT(_z_connectDelayedChannel()));
}

int ZHttpNetworkConnectionPrivate::indexOf(ZAbstractSocket *socket) const
{
    for (int i = 0; i < channelCount; ++i) {
        if (channels[i].socket == socket)
            return i;
    }
    zFatal("Called with unknown socket object.");
    return 0;
}

void ZHttpNetworkConnectionPrivate::queueStartNextRequest()
{
    Z_Z(ZHttpNetworkConnection);
    ZMetaObject::invokeMethod(z, "_z_startNextRequest", Zo::QueuedConnection);
}

ZHttpNetworkReply *ZHttpNetworkConnectionPrivate::enqueueRequest(const ZHttpNetworkRequest &request)
{
    Z_Z(ZHttpNetworkConnection);
    ZHttpNetworkReply *reply = new ZHttpNetworkReply(request.url());
    reply->setRequest(request);
    replyData(reply)->connection = z;
    replyData(reply)->connectionChannel = &channels[0];

    HttpMessagePair pair(request, reply);
    if (request.isPreconnect())
        ++pendingPreconnects;

    if (connectionType == ZHttpNetworkConnection::ConnectionTypeHttp) {
        if (request.priority() == ZHttpNetworkRequest::High)
            highQueue.prepend(pair);
        else
            lowQueue.prepend(pair);
    } else {
        // Nothing here serves the multiplexed type: the next dispatch fails the reply, after
        // the caller has had the chance to connect to it.
        lowQueue.prepend(pair);
        queueStartNextRequest();
        return reply;
    }

    switch (networkLayerState) {
    case Unknown:
    case LookupPending:
        beginHostLookup();
        break;
    case UseIpv4:
    case UseIpv6:
        // An encrypted request can only fail here; failing it inside sendRequest would emit
        // before the caller could connect to the reply.
        if (encrypted)
            queueStartNextRequest();
        else
            _z_startNextRequest();
        break;
    case TryingBoth:
        break;
    }
    return reply;
}

void ZHttpNetworkConnectionPrivate::requeuePair(const HttpMessagePair &pair)
{
    if (pair.first.priority() == ZHttpNetworkRequest::High)
        highQueue.prepend(pair);
    else
        lowQueue.prepend(pair);
    queueStartNextRequest();
}

bool ZHttpNetworkConnectionPrivate::takeNextRequest(ZAbstractSocket *socket)
{
    const int i = socket ? indexOf(socket) : 0;
    HttpMessagePair pair;
    if (!highQueue.isEmpty())
        pair = highQueue.takeLast();
    else if (!lowQueue.isEmpty())
        pair = lowQueue.takeLast();
    else
        return false;

    if (!replyData(pair.second)->requestIsPrepared)
        prepareRequest(pair);
    channels[i].request = pair.first;
    channels[i].reply = pair.second;
    return true;
}

ZHttpNetworkRequest ZHttpNetworkConnectionPrivate::peekNextRequest()
{
    if (!highQueue.isEmpty())
        return highQueue.last().first;
    if (!lowQueue.isEmpty())
        return lowQueue.last().first;
    return ZHttpNetworkRequest();
}

// The Accept-Language value for a locale name such as "de_DE".
static ZByteArray acceptLanguageFor(ZString name)
{
    name.replace(ZLatin1Char('_'), ZLatin1Char('-'));
    ZString value;
    if (name == ZLatin1String("C"))
        value = ZLatin1String("en,*");
    else if (name.startsWith(ZLatin1String("en-")))
        value = ZString::fromLatin1("%1,*").arg(name);
    else
        value = ZString::fromLatin1("%1,en,*").arg(name);
    return value.toLatin1();
}

void ZHttpNetworkConnectionPrivate::prepareRequest(HttpMessagePair &pair)
{
    ZHttpNetworkRequest &request = pair.first;
    ZHttpNetworkReply *reply = pair.second;

    if (ZNonContiguousByteDevice *device = request.uploadDevice()) {
        const zint64 contentLength = request.contentLength();
        const zint64 uploadSize = device->size();
        if (contentLength != -1 && uploadSize != -1)
            request.setContentLength(zMin(uploadSize, contentLength));
        else if (contentLength == -1 && uploadSize != -1)
            request.setContentLength(uploadSize);
        else if (contentLength == -1 && uploadSize == -1)
            zFatal("ZHttpNetworkConnectionPrivate: Neither content-length nor upload device size were given");
    }

    if (request.headerField("connection").isEmpty())
        request.setHeaderField("Connection", "Keep-Alive");

    if (request.headerField("accept-encoding").isEmpty()) {
        request.setHeaderField("Accept-Encoding", "gzip, deflate");
        request.setAutoDecompress(true);
    }

    if (request.headerField("accept-language").isEmpty())
        request.setHeaderField("Accept-Language", acceptLanguageFor(ZLocale::system().name()));

    if (request.headerField("user-agent").isEmpty())
        request.setHeaderField("User-Agent", "Mozilla/5.0");

    if (request.headerField("host").isEmpty()) {
        ZHostAddress address;
        ZByteArray host;
        if (address.setAddress(hostName)) {
            host = hostName.toLatin1();
            if (address.protocol() == ZAbstractSocket::IPv6Protocol) {
                host.prepend('[');
                host.append(']');
            }
        } else {
            host = ZUrl::toAce(hostName);
        }
        const int urlPort = request.url().port();
        if (urlPort != -1) {
            host += ':';
            host += ZByteArray::number(urlPort);
        }
        request.setHeaderField("Host", host);
    }

    replyData(reply)->requestIsPrepared = true;
}

void ZHttpNetworkConnectionPrivate::_z_startNextRequest()
{
    if (connectionType != ZHttpNetworkConnection::ConnectionTypeHttp) {
        while (takeNextRequest(nullptr))
            failReply(nullptr, channels[0].reply, ZNetworkReply::ProtocolUnknownError);
        return;
    }
    if (networkLayerState == Unknown || networkLayerState == LookupPending || networkLayerState == TryingBoth)
        return;
    if (runState == Paused)
        return;

    for (int i = 0; i < channelCount; ++i) {
        ZHttpNetworkConnectionChannel &channel = channels[i];
        if (channel.resendPending && channel.state != ZHttpNetworkConnectionChannel::Closing) {
            channel.resendPending = false;
            channel.state = ZHttpNetworkConnectionChannel::Idle;
            if (channel.rewindUpload())
                channel.sendRequest();
        }
    }

    if (highQueue.isEmpty() && lowQueue.isEmpty())
        return;

    for (int i = 0; i < channelCount; ++i) {
        ZHttpNetworkConnectionChannel &channel = channels[i];
        if (channel.socket && !channel.reply && !channel.isSocketBusy()
            && channel.socket->state() == ZAbstractSocket::ConnectedState) {
            if (takeNextRequest(channel.socket))
                channel.sendRequest();
        }
    }

    if (highQueue.isEmpty() && lowQueue.isEmpty())
        return;

    for (int i = 0; i < channelCount; ++i) {
        if (channels[i].socket && channels[i].socket->state() == ZAbstractSocket::ConnectedState)
            topUpPipeline(channels[i].socket);
    }

    int needed = highQueue.size() + lowQueue.size();
    if (pendingPreconnects > 0)
        needed = zMax(needed - pendingPreconnects, pendingPreconnects);

    for (int i = 0; i < channelCount && needed > 0; ++i) {
        ZHttpNetworkConnectionChannel &channel = channels[i];
        bool connectChannel = false;
        if (channel.socket) {
            const ZAbstractSocket::SocketState s = channel.socket->state();
            if (s == ZAbstractSocket::HostLookupState || s == ZAbstractSocket::ConnectingState
                || channel.awaitingEncryption) {
                --needed;
                if (needed <= 0)
                    break;
            }
            connectChannel = !channel.reply && !channel.isSocketBusy() && s == ZAbstractSocket::UnconnectedState;
        } else {
            connectChannel = true;
        }
        if (connectChannel) {
            if (networkLayerState == UseIpv4)
                channel.preferredProtocol = ZAbstractSocket::IPv4Protocol;
            else if (networkLayerState == UseIpv6)
                channel.preferredProtocol = ZAbstractSocket::IPv6Protocol;
            channel.ensureConnected();
            --needed;
        }
    }
}

void ZHttpNetworkConnectionPrivate::topUpPipeline(ZAbstractSocket *socket)
{
    if (highQueue.isEmpty() && lowQueue.isEmpty())
        return;
    ZHttpNetworkConnectionChannel &channel = channels[indexOf(socket)];
    if (!channel.reply)
        return;
    if (defaultPipelineLength - channel.pipelinedPairs.size() < defaultRePipelineLength)
        return;
    if (channel.pipelineSupport != ZHttpNetworkConnectionChannel::PipelineLikely)
        return;
    if (!channel.request.isPipeliningAllowed())
        return;
    if (channel.request.operation() != ZHttpNetworkRequest::Get)
        return;
    if (socket->state() != ZAbstractSocket::ConnectedState)
        return;
    if (channel.resendPending)
        return;
    // Credentials bind a request to the connection's authentication round; keep them alone.
    if (!channel.serverAuth.isNull()
        && (!channel.serverAuth.user().isEmpty() || !channel.serverAuth.password().isEmpty()))
        return;
    if (!channel.proxyAuth.isNull()
        && (!channel.proxyAuth.user().isEmpty() || !channel.proxyAuth.password().isEmpty()))
        return;
    if (channel.state != ZHttpNetworkConnectionChannel::Waiting
        && channel.state != ZHttpNetworkConnectionChannel::Reading)
        return;

    while (!highQueue.isEmpty()) {
        const int before = channel.pipelinedPairs.size();
        pipelineOneFromQueue(highQueue, channel);
        if (channel.pipelinedPairs.size() >= defaultPipelineLength) {
            channel.flushPipeline();
            return;
        }
        if (channel.pipelinedPairs.size() == before)
            break;
    }
    while (!lowQueue.isEmpty()) {
        const int before = channel.pipelinedPairs.size();
        pipelineOneFromQueue(lowQueue, channel);
        if (channel.pipelinedPairs.size() >= defaultPipelineLength) {
            channel.flushPipeline();
            return;
        }
        if (channel.pipelinedPairs.size() == before)
            break;
    }
    channel.flushPipeline();
}

bool ZHttpNetworkConnectionPrivate::pipelineOneFromQueue(ZList<HttpMessagePair> &queue,
                                                         ZHttpNetworkConnectionChannel &channel)
{
    for (int i = queue.size() - 1; i >= 0; --i) {
        const ZHttpNetworkRequest &request = queue.at(i).first;
        if (!request.url().userInfo().isEmpty())
            continue;
        if (request.operation() != ZHttpNetworkRequest::Get)
            continue;
        if (!request.isPipeliningAllowed())
            continue;
        HttpMessagePair pair = queue.takeAt(i);
        if (!replyData(pair.second)->requestIsPrepared)
            prepareRequest(pair);
        channel.appendToPipeline(pair);
        return false;
    }
    return true;
}

void ZHttpNetworkConnectionPrivate::withdrawReply(ZHttpNetworkReply *reply)
{
    for (int i = 0; i < channelCount; ++i) {
        ZHttpNetworkConnectionChannel &channel = channels[i];
        if (channel.reply == reply) {
            channel.reply = nullptr;
            if (channel.protocolHandler)
                channel.protocolHandler->setReply(nullptr);
            channel.request = ZHttpNetworkRequest();
            channel.resendPending = false;
            if (!reply->isFinished() && !channel.pipelinedPairs.isEmpty())
                channel.requeuePipelined();
            // A half-read response leaves the connection in an unknown place.
            if (replyData(reply)->closesConnection() || !reply->isFinished())
                channel.close();
            queueStartNextRequest();
            return;
        }
        for (int k = 0; k < channel.pipelinedPairs.size(); ++k) {
            if (channel.pipelinedPairs.at(k).second == reply) {
                channel.pipelinedPairs.removeAt(k);
                channel.requeuePipelined();
                // The withdrawn request is on the wire already: its answer must not reach the next one.
                if (channel.reply)
                    replyData(channel.reply)->forceConnectionClose = true;
                queueStartNextRequest();
                return;
            }
        }
    }
    for (ZList<HttpMessagePair> *queue : { &highQueue, &lowQueue }) {
        for (int k = queue->size() - 1; k >= 0; --k) {
            if (queue->at(k).second == reply) {
                queue->removeAt(k);
                queueStartNextRequest();
                return;
            }
        }
    }
}

void ZHttpNetworkConnectionPrivate::scheduleRead(ZHttpNetworkReply *reply)
{
    for (int i = 0; i < channelCount; ++i) {
        if (channels[i].reply == reply) {
            ZMetaObject::invokeMethod(&channels[i], "_z_readyRead", Zo::QueuedConnection);
            return;
        }
    }
}

void ZHttpNetworkConnectionPrivate::failReply(ZAbstractSocket *socket, ZHttpNetworkReply *reply,
                                              ZNetworkReply::NetworkError code)
{
    if (!reply)
        return;
    const int i = socket ? indexOf(socket) : 0;
    const ZString text = errorText(code, socket);
    reply->setErrorString(text);
    // The receiver may delete the reply; deleting withdraws it from the channel too.
    ZPointer<ZHttpNetworkReply> guard(reply);
    reply->finishedWithError(code, text);
    if (!guard.isNull())
        replyData(reply)->dropData();

    ZHttpNetworkConnectionChannel &channel = channels[i];
    channel.close();
    channel.reply = nullptr;
    if (channel.protocolHandler)
        channel.protocolHandler->setReply(nullptr);
    channel.request = ZHttpNetworkRequest();
    if (socket)
        channel.requeuePipelined();
    queueStartNextRequest();
}

ZString ZHttpNetworkConnectionPrivate::errorText(ZNetworkReply::NetworkError code, ZAbstractSocket *socket,
                                                 const ZString &detail) const
{
    switch (code) {
    case ZNetworkReply::ConnectionRefusedError:
        return ZCoreApplication::translate("ZHttp", "Connection refused");
    case ZNetworkReply::RemoteHostClosedError:
        return ZCoreApplication::translate("ZHttp", "Connection closed");
    case ZNetworkReply::HostNotFoundError:
        return ZCoreApplication::translate("ZHttp", "Host %1 not found").arg(socket ? socket->peerName() : hostName);
    case ZNetworkReply::TimeoutError:
        return ZCoreApplication::translate("ZAbstractSocket", "Socket operation timed out");
    case ZNetworkReply::SslHandshakeFailedError:
        return ZCoreApplication::translate("ZHttp", "SSL handshake failed");
    case ZNetworkReply::ProxyAuthenticationRequiredError:
        return ZCoreApplication::translate("ZHttp", "Proxy requires authentication");
    case ZNetworkReply::AuthenticationRequiredError:
        return ZCoreApplication::translate("ZHttp", "Host requires authentication");
    case ZNetworkReply::ProtocolUnknownError:
        return ZCoreApplication::translate("ZHttp", "Unknown protocol specified");
    case ZNetworkReply::ProtocolFailure:
        return ZCoreApplication::translate("ZHttp", "Data corrupted");
    default:
        return detail;
    }
}

void ZHttpNetworkConnectionPrivate::pause()
{
    runState = Paused;
    for (int i = 0; i < channelCount; ++i) {
        if (channels[i].socket)
            suspendSocketNotifications(channels[i].socket);
    }
}

void ZHttpNetworkConnectionPrivate::resume()
{
    runState = Running;
    for (int i = 0; i < channelCount; ++i) {
        if (!channels[i].socket)
            continue;
        restoreSocketNotifications(channels[i].socket);
        if (channels[i].state == ZHttpNetworkConnectionChannel::Writing)
            ZMetaObject::invokeMethod(&channels[i], "_z_uploadDataReadyRead", Zo::QueuedConnection);
    }
    queueStartNextRequest();
}

zint64 ZHttpNetworkConnectionPrivate::bufferedBodyBytes(ZHttpNetworkReply *reply) const
{
    return replyData(reply)->responseData.byteAmount();
}

zint64 ZHttpNetworkConnectionPrivate::nextBufferedBlockSize(ZHttpNetworkReply *reply) const
{
    return replyData(reply)->responseData.sizeNextBlock();
}

// The public object.

ZHttpNetworkConnection::ZHttpNetworkConnection(const ZString &hostName, zuint16 port, bool encrypt,
                                               ConnectionType connectionType, ZObject *parent,
                                               ZSharedPointer<ZNetworkSession> networkSession)
    : ZObject(*new ZHttpNetworkConnectionPrivate(hostName, port, encrypt, connectionType), parent)
{
    Z_D(ZHttpNetworkConnection);
    d->networkSession = networkSession;
    d->initChannels();
}

ZHttpNetworkConnection::ZHttpNetworkConnection(zuint16 channelCount, const ZString &hostName, zuint16 port,
                                               bool encrypt, ZObject *parent,
                                               ZSharedPointer<ZNetworkSession> networkSession,
                                               ConnectionType connectionType)
    : ZObject(*new ZHttpNetworkConnectionPrivate(channelCount, hostName, port, encrypt, connectionType), parent)
{
    Z_D(ZHttpNetworkConnection);
    d->networkSession = networkSession;
    d->initChannels();
}

ZHttpNetworkConnection::~ZHttpNetworkConnection()
{
    // Sockets go first so that none of their signals reaches a dying channel.
    Z_D(ZHttpNetworkConnection);
    d->destroying = true;
    d->secondChannelTimer.stop();
    for (int i = 0; i < d->channelCount; ++i) {
        ZHttpNetworkConnectionChannel &channel = d->channels[i];
        if (channel.socket) {
            channel.socket->disconnect(&channel);
            channel.socket->close();
            delete channel.socket;
            channel.socket = nullptr;
        }
    }
}

ZHttpNetworkReply *ZHttpNetworkConnection::sendRequest(const ZHttpNetworkRequest &request)
{
    return d_func()->enqueueRequest(request);
}

ZString ZHttpNetworkConnection::hostName() const { return d_func()->hostName; }
zuint16 ZHttpNetworkConnection::port() const { return d_func()->port; }
bool ZHttpNetworkConnection::isEncrypted() const { return d_func()->encrypted; }
ZHttpNetworkConnectionChannel *ZHttpNetworkConnection::channels() const { return d_func()->channels; }
int ZHttpNetworkConnection::channelCount() const { return d_func()->channelCount; }

ZHttpNetworkConnection::ConnectionType ZHttpNetworkConnection::connectionType() const
{
    return d_func()->connectionType;
}

void ZHttpNetworkConnection::setConnectionType(ConnectionType type) { d_func()->connectionType = type; }

void ZHttpNetworkConnection::finishPreconnect() { --d_func()->pendingPreconnects; }

void ZHttpNetworkConnection::_z_startNextRequest() { d_func()->_z_startNextRequest(); }

void ZHttpNetworkConnection::_z_hostLookupFinished(const ZHostInfo &info) { d_func()->_z_hostLookupFinished(info); }

void ZHttpNetworkConnection::_z_connectDelayedChannel() { d_func()->_z_connectDelayedChannel(); }
