#include "network/access/zhttpnetworkconnectionchannel_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/kernel/zmetatype.h"
#include "corelib/kernel/zobject_p.h"
#include "corelib/io/znoncontiguousbytedevice_p.h"
#include "network/access/zhttpnetworkreply_p.h"
#include "network/access/zhttpprotocolhandler_p.h"
#include "network/bearer/znetworksession.h"
#include "network/bearer/znetworksession_p.h"
#include "network/kernel/zauthenticator_p.h"
#include "network/socket/ztcpsocket.h"

// Channel rules:
// 1. The socket's bytesWritten, connected and readyRead arrive directly; disconnected and
//    error arrive queued, so an error may reach a channel that was already closed or reset.
// 2. Work that could re-enter the socket code (the next dispatch, the reply's finished) is
//    queued.
// 3. A response that breaks off before its body is retried twice per complete reply.

static inline ZHttpNetworkReplyPrivate *replyData(ZHttpNetworkReply *reply)
{
    return static_cast<ZHttpNetworkReplyPrivate *>(ZObjectPrivate::get(reply));
}

ZHttpNetworkConnectionChannel::ZHttpNetworkConnectionChannel()
    : socket(nullptr),
      encrypted(false),
      initialized(false),
      state(Idle),
      reply(nullptr),
      uploadWritten(0),
      uploadTotal(0),
      resendPending(false),
      lastStatusCode(0),
      awaitingEncryption(false),
      reconnectsLeft(2),
      serverAuthMethod(ZAuthenticatorPrivate::NoMethod),
      proxyAuthMethod(ZAuthenticatorPrivate::NoMethod),
      serverCredentialsSent(false),
      proxyCredentialsSent(false),
      pipelineSupport(PipelineUnknown),
      preferredProtocol(ZAbstractSocket::AnyIPProtocol)
{
}

// The connection deletes the socket; the handler goes with the channel.
ZHttpNetworkConnectionChannel::~ZHttpNetworkConnectionChannel() = default;

void ZHttpNetworkConnectionChannel::setConnection(ZHttpNetworkConnection *c)
{
    connection = c;
}

ZHttpNetworkConnectionPrivate *ZHttpNetworkConnectionChannel::liveConnection() const
{
    if (connection.isNull())
        return nullptr;
    ZHttpNetworkConnectionPrivate *d = connection->d_func();
    return d->isDestroying() ? nullptr : d;
}

bool ZHttpNetworkConnectionChannel::isNewerConnection() const
{
    if (!socket)
        return false;
    const ZAbstractSocket::SocketState s = socket->state();
    return s == ZAbstractSocket::HostLookupState || s == ZAbstractSocket::ConnectingState
        || s == ZAbstractSocket::ConnectedState;
}

void ZHttpNetworkConnectionChannel::setReplyOfHandler(ZHttpNetworkReply *r)
{
    if (protocolHandler)
        protocolHandler->setReply(r);
}

void ZHttpNetworkConnectionChannel::resetCurrent()
{
    request = ZHttpNetworkRequest();
    reply = nullptr;
    setReplyOfHandler(nullptr);
}

void ZHttpNetworkConnectionChannel::prepareReplyForChannel(ZHttpNetworkReply *r, const ZHttpNetworkRequest &req,
                                                           bool pipelined)
{
    ZHttpNetworkReplyPrivate *rd = replyData(r);
    rd->clear();
    // The part of a status line or header that a broken response left behind would be
    // read as the start of the next response.
    rd->fragment.clear();
    rd->connection = connection;
    rd->connectionChannel = this;
    rd->autoDecompress = req.isAutoDecompress();
    rd->pipeliningUsed = pipelined;
}

void ZHttpNetworkConnectionChannel::setUpSocket()
{
    socket = new ZTcpSocket;

    if (networkSession) {
        socket->setProperty("_z_networksession", ZVariant::fromValue(networkSession));
    }

    connect(socket, SIGNAL(bytesWritten(zint64)), this, SLOT(_z_bytesWritten(zint64)), Zo::DirectConnection);
    connect(socket, SIGNAL(connected()), this, SLOT(_z_connected()), Zo::DirectConnection);
    connect(socket, SIGNAL(readyRead()), this, SLOT(_z_readyRead()), Zo::DirectConnection);
    connect(socket, SIGNAL(disconnected()), this, SLOT(_z_disconnected()), Zo::QueuedConnection);
    zRegisterMetaType<ZAbstractSocket::SocketError>("ZAbstractSocket::SocketError");
    connect(socket, SIGNAL(error(ZAbstractSocket::SocketError)), this,
            SLOT(_z_error(ZAbstractSocket::SocketError)), Zo::QueuedConnection);

    protocolHandler.reset(new ZHttpProtocolHandler(this));
    initialized = true;
}

void ZHttpNetworkConnectionChannel::close()
{
    if (!socket || socket->state() == ZAbstractSocket::UnconnectedState)
        state = Idle;
    else
        state = Closing;
    awaitingEncryption = false;
    if (socket)
        socket->close();
}

bool ZHttpNetworkConnectionChannel::sendRequest()
{
    Z_ASSERT_X(protocolHandler, "sendRequest", "!protocolHandler.isNull()");
    return protocolHandler->sendRequest();
}

void ZHttpNetworkConnectionChannel::_z_receiveReply()
{
    Z_ASSERT_X(protocolHandler, "_z_receiveReply", "!protocolHandler.isNull()");
    protocolHandler->_z_receiveReply();
}

void ZHttpNetworkConnectionChannel::_z_readyRead()
{
    Z_ASSERT_X(protocolHandler, "_z_readyRead", "!protocolHandler.isNull()");
    protocolHandler->_z_readyRead();
}

bool ZHttpNetworkConnectionChannel::ensureConnected()
{
    if (!initialized)
        setUpSocket();

    switch (socket->state()) {
    case ZAbstractSocket::ClosingState:
        if (reply)
            resendPending = true;
        return false;
    case ZAbstractSocket::HostLookupState:
    case ZAbstractSocket::ConnectingState:
        return false;
    case ZAbstractSocket::ConnectedState:
        return true;
    default:
        break;
    }

    state = Connecting;
    awaitingEncryption = encrypted;
    pipelineSupport = PipelineUnknown;
    serverCredentialsSent = false;
    proxyCredentialsSent = false;
    for (ZAuthenticator *auth : { &serverAuth, &proxyAuth }) {
        auth->detach();
        ZAuthenticatorPrivate *priv = ZAuthenticatorPrivate::privateOf(*auth);
        priv->credentialsRejected = false;
        if (priv->phase == ZAuthenticatorPrivate::Finished)
            priv->phase = ZAuthenticatorPrivate::Initial;
    }

    ZHttpNetworkConnectionPrivate *d = liveConnection();
    if (!d)
        return false;
    const ZString host = d->hostName;
    const zuint16 port = d->port;

    if (encrypted) {
        // No transport security here: fail before any byte leaves.
        state = Idle;
        awaitingEncryption = false;
        if (!reply)
            d->takeNextRequest(socket);
        if (reply)
            d->failReply(socket, reply, ZNetworkReply::ProtocolUnknownError);
        return false;
    }

    socket->connectToHost(host, port, ZIODevice::ReadWrite | ZIODevice::Unbuffered, preferredProtocol);
    socket->setReadBufferSize(1024);
    return false;
}

void ZHttpNetworkConnectionChannel::judgePipelineSupport()
{
    pipelineSupport = PipelineUnknown;
    if (!reply)
        return;
    if (reply->majorVersion() != 1 || reply->minorVersion() != 1)
        return;
    if (replyData(reply)->closesConnection())
        return;
    if (!socket || socket->state() != ZAbstractSocket::ConnectedState)
        return;
    const ZByteArray server = reply->headerField("Server");
    if (server.contains("Microsoft-IIS/4.") || server.contains("Microsoft-IIS/5.")
        || server.contains("Netscape-Enterprise/3.") || server.contains("WebLogic") || server.startsWith("Rocket"))
        return;
    pipelineSupport = PipelineLikely;
}

void ZHttpNetworkConnectionChannel::allDone()
{
    Z_ASSERT(reply);
    if (!reply) {
        zWarning("ZHttpNetworkConnectionChannel::allDone() called without reply. Please report this fault "
                 "to the Zo project's issue tracker.");
        return;
    }

    // The handler's read loop may come round to a reply that waits to be sent again; its
    // challenge was answered already, and answering twice would ask the user twice.
    if (resendPending)
        return;

    const bool emitFinished = replyData(reply)->emitsSignals();
    const bool connectionCloseEnabled = replyData(reply)->closesConnection();

    judgePipelineSupport();
    handleReplyStatus();

    if (reply && emitFinished)
        ZMetaObject::invokeMethod(reply, "finished", Zo::QueuedConnection);

    reconnectsLeft = 2;
    if (state != Closing)
        state = Idle;

    if (!resendPending)
        resetCurrent();

    ZHttpNetworkConnectionPrivate *d = liveConnection();
    if (!pipelinedPairs.isEmpty()) {
        if (resendPending || connectionCloseEnabled || !socket
            || socket->state() != ZAbstractSocket::ConnectedState) {
            requeuePipelined();
            close();
        } else {
            const HttpMessagePair next = pipelinedPairs.takeFirst();
            request = next.first;
            reply = next.second;
            setReplyOfHandler(reply);
            state = Reading;
            resendPending = false;
            uploadWritten = 0;
            uploadTotal = 0;
            if (d)
                d->topUpPipeline(socket);
        }
    } else if (socket && socket->bytesAvailable() > 0) {
        // Bytes nobody asked for: the connection's position in the stream is unknown.
        close();
        if (d)
            d->queueStartNextRequest();
    } else {
        if (connectionCloseEnabled && socket && socket->state() != ZAbstractSocket::UnconnectedState)
            close();
        if (d)
            d->queueStartNextRequest();
    }
}

void ZHttpNetworkConnectionChannel::handleReplyStatus()
{
    Z_ASSERT(reply);
    const int statusCode = reply->statusCode();
    ZHttpNetworkConnectionPrivate *d = liveConnection();
    if (statusCode != 401 && statusCode != 407) {
        if (d)
            d->queueStartNextRequest();
        return;
    }
    if (!d)
        return;

    const bool isProxy = statusCode == 407;
    bool resend = false;
    if (d->handleAuthChallenge(socket, reply, isProxy, resend)) {
        if (resend) {
            if (!rewindUpload())
                return;
            replyData(reply)->dropData();
            if (pipelinedPairs.isEmpty()) {
                resendPending = true;
                d->queueStartNextRequest();
            } else {
                closeAndResend();
                d->queueStartNextRequest();
            }
        } else {
            close();
        }
    } else {
        reply->headerChanged();
        reply->readyRead();
        const ZNetworkReply::NetworkError code =
            isProxy ? ZNetworkReply::ProxyAuthenticationRequiredError : ZNetworkReply::AuthenticationRequiredError;
        const ZString text = d->errorText(code, socket);
        reply->setErrorString(text);
        reply->finishedWithError(code, text);
    }
}

void ZHttpNetworkConnectionChannel::requeuePipelined()
{
    ZHttpNetworkConnectionPrivate *d = connection.isNull() ? nullptr : connection->d_func();
    const ZList<HttpMessagePair> pairs = pipelinedPairs;
    pipelinedPairs.clear();
    if (!d)
        return;
    for (const HttpMessagePair &pair : pairs)
        d->requeuePair(pair);
    if (!d->isDestroying())
        d->queueStartNextRequest();
}

bool ZHttpNetworkConnectionChannel::rewindUpload()
{
    if (!reply)
        return false;
    ZNonContiguousByteDevice *device = request.uploadDevice();
    if (!device)
        return true;
    if (device->reset()) {
        uploadWritten = 0;
        return true;
    }
    if (ZHttpNetworkConnectionPrivate *d = liveConnection())
        d->failReply(socket, reply, ZNetworkReply::ContentReSendError);
    return false;
}

void ZHttpNetworkConnectionChannel::appendToPipeline(const HttpMessagePair &pair)
{
    prepareReplyForChannel(pair.second, pair.first, true);
    pipelineBuffer.append(ZHttpNetworkRequestPrivate::header(pair.first, false));
    pipelinedPairs.append(pair);
}

void ZHttpNetworkConnectionChannel::flushPipeline()
{
    if (pipelineBuffer.isEmpty() || !socket)
        return;
    socket->write(pipelineBuffer);
    pipelineBuffer.clear();
}

void ZHttpNetworkConnectionChannel::closeAndResend()
{
    requeuePipelined();
    close();
    if (reply)
        resendPending = true;
    if (ZHttpNetworkConnectionPrivate *d = liveConnection())
        d->queueStartNextRequest();
}

void ZHttpNetworkConnectionChannel::handlePrematureEnd()
{
    ZHttpNetworkConnectionPrivate *d = liveConnection();
    if (reconnectsLeft <= 0) {
        requeuePipelined();
        close();
        if (reply && d) {
            const ZString text = d->errorText(ZNetworkReply::RemoteHostClosedError, socket);
            reply->setErrorString(text);
            reply->finishedWithError(ZNetworkReply::RemoteHostClosedError, text);
        }
        if (d)
            d->queueStartNextRequest();
        return;
    }
    --reconnectsLeft;
    if (reply)
        prepareReplyForChannel(reply, request, replyData(reply)->pipeliningUsed);
    closeAndResend();
}

void ZHttpNetworkConnectionChannel::_z_bytesWritten(zint64 bytes)
{
    Z_UNUSED(bytes);
    if (isWriting())
        sendRequest();
}

void ZHttpNetworkConnectionChannel::_z_uploadDataReadyRead()
{
    sendRequest();
}

void ZHttpNetworkConnectionChannel::_z_connected()
{
    ZHttpNetworkConnectionPrivate *d = liveConnection();
    if (!d)
        return;

    // The network-layer decision: the first channel to connect wins the race.
    typedef ZHttpNetworkConnectionPrivate P;
    if (d->networkLayerState == P::LookupPending || d->networkLayerState == P::TryingBoth) {
        d->secondChannelTimer.stop();
        if (preferredProtocol == ZAbstractSocket::IPv4Protocol)
            d->networkLayerState = P::UseIpv4;
        else if (preferredProtocol == ZAbstractSocket::IPv6Protocol)
            d->networkLayerState = P::UseIpv6;
        else
            d->networkLayerState = socket->peerAddress().protocol() == ZAbstractSocket::IPv4Protocol ? P::UseIpv4
                                                                                                     : P::UseIpv6;
        d->closeLosingChannels(preferredProtocol);
    } else if ((d->networkLayerState == P::UseIpv4 && preferredProtocol != ZAbstractSocket::IPv4Protocol)
               || (d->networkLayerState == P::UseIpv6 && preferredProtocol != ZAbstractSocket::IPv6Protocol)) {
        close();
        d->queueStartNextRequest();
        return;
    }

    socket->setSocketOption(ZAbstractSocket::KeepAliveOption, 1);
    pipelineSupport = PipelineUnknown;
    if (awaitingEncryption)
        return;

    state = Idle;
    if (!reply)
        d->takeNextRequest(socket);
    if (reply)
        sendRequest();
}

void ZHttpNetworkConnectionChannel::_z_disconnected()
{
    // Queued from a connection that ended before the one now open or being opened.
    if (isNewerConnection())
        return;
    if (state == Closing) {
        state = Idle;
        if (ZHttpNetworkConnectionPrivate *d = liveConnection())
            d->queueStartNextRequest();
        return;
    }
    if (isWaiting() || isReading()) {
        if (reply) {
            state = Reading;
            _z_receiveReply();
        }
    } else if (state == Idle && resendPending) {
        if (ZHttpNetworkConnectionPrivate *d = liveConnection())
            d->queueStartNextRequest();
    }
    state = Idle;
    requeuePipelined();
    close();
}

void ZHttpNetworkConnectionChannel::_z_error(ZAbstractSocket::SocketError socketError)
{
    if (!socket)
        return;
    // Errors arrive queued: an error that ends a connection, seen when the socket has since
    // started or opened a new one, belongs to the old connection.
    if ((socketError == ZAbstractSocket::RemoteHostClosedError || socketError == ZAbstractSocket::ConnectionRefusedError
         || socketError == ZAbstractSocket::HostNotFoundError)
        && isNewerConnection())
        return;
    ZNetworkReply::NetworkError code = ZNetworkReply::UnknownNetworkError;

    switch (socketError) {
    case ZAbstractSocket::ConnectionRefusedError:
        code = ZNetworkReply::ConnectionRefusedError;
        break;
    case ZAbstractSocket::HostNotFoundError:
        code = ZNetworkReply::HostNotFoundError;
        break;
    case ZAbstractSocket::RemoteHostClosedError:
        if (state != Idle && state != Reading) {
            if (reconnectsLeft-- > 0) {
                closeAndResend();
                return;
            }
            code = ZNetworkReply::RemoteHostClosedError;
        } else if (state == Reading) {
            if (!reply) {
                code = ZNetworkReply::UnknownNetworkError;
                break;
            }
            ZHttpNetworkReplyPrivate *rd = replyData(reply);
            if (!rd->expectsBody())
                return;
            if (reply->contentLength() == -1 && !rd->isChunked())
                return;
            if (socket->bytesAvailable() > 0) {
                reply->setReadBufferSize(0);
                _z_receiveReply();
            }
            code = ZNetworkReply::RemoteHostClosedError;
        } else {
            code = ZNetworkReply::RemoteHostClosedError;
        }
        break;
    case ZAbstractSocket::SocketTimeoutError:
        if (state == Writing && reconnectsLeft-- > 0) {
            closeAndResend();
            return;
        }
        code = ZNetworkReply::TimeoutError;
        break;
    case ZAbstractSocket::ProxyAuthenticationRequiredError:
        code = ZNetworkReply::ProxyAuthenticationRequiredError;
        break;
    case ZAbstractSocket::SslHandshakeFailedError:
        code = ZNetworkReply::SslHandshakeFailedError;
        break;
    case ZAbstractSocket::ProxyConnectionClosedError:
        if (reconnectsLeft-- > 0) {
            closeAndResend();
            return;
        }
        code = ZNetworkReply::ProxyConnectionClosedError;
        break;
    case ZAbstractSocket::ProxyConnectionTimeoutError:
        if (reconnectsLeft-- > 0) {
            closeAndResend();
            return;
        }
        code = ZNetworkReply::ProxyTimeoutError;
        break;
    default:
        code = ZNetworkReply::UnknownNetworkError;
        break;
    }

    ZPointer<ZHttpNetworkConnection> guard = connection;
    ZHttpNetworkConnectionPrivate *d = liveConnection();
    if (!d)
        return;
    const ZString text = d->errorText(code, socket, socket->errorString());

    if (!d->shouldEmitChannelError(socket))
        return;

    // Every request waiting on the connection fails with the same code and text.
    do {
        if (!reply)
            d->takeNextRequest(socket);
        if (reply) {
            ZHttpNetworkReply *failed = reply;
            failed->setErrorString(text);
            resetCurrent();
            failed->finishedWithError(code, text);
        }
        if (guard.isNull())
            return;
    } while (!d->highQueue.isEmpty() || !d->lowQueue.isEmpty());

    if (!guard.isNull() && !d->isDestroying())
        d->queueStartNextRequest();
}
