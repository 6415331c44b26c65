#include "network/access/zhttpprotocolhandler_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/io/znoncontiguousbytedevice_p.h"
#include "corelib/kernel/zmetaobject.h"
#include "network/access/zhttpnetworkconnection_p.h"
#include "network/access/zhttpnetworkconnectionchannel_p.h"
#include "network/access/zhttpnetworkreply_p.h"
#include "network/kernel/zauthenticator.h"
#include "network/socket/zabstractsocket.h"
#include "network/socket/ztcpsocket.h"

ZAbstractProtocolHandler::ZAbstractProtocolHandler(ZHttpNetworkConnectionChannel *channel)
    : m_channel(channel),
      m_socket(channel ? channel->socket : nullptr),
      m_connection(channel ? channel->connection.data() : nullptr)
{
    Z_ASSERT(m_channel);
    Z_ASSERT(m_socket);
    Z_ASSERT(m_connection);
}

ZAbstractProtocolHandler::~ZAbstractProtocolHandler() = default;

ZHttpProtocolHandler::ZHttpProtocolHandler(ZHttpNetworkConnectionChannel *channel)
    : ZAbstractProtocolHandler(channel)
{
}

bool ZHttpProtocolHandler::sendRequest()
{
    m_reply = m_channel->reply;
    if (!m_reply) {
        zWarning("ZAbstractProtocolHandler::sendRequest() called without ZHttpNetworkReply");
        m_channel->state = ZHttpNetworkConnectionChannel::Idle;
        return false;
    }
    switch (m_channel->state) {
    case ZHttpNetworkConnectionChannel::Idle:
        return writeHeader();
    case ZHttpNetworkConnectionChannel::Writing:
        return writeBody();
    case ZHttpNetworkConnectionChannel::Waiting:
        if (ZNonContiguousByteDevice *device = m_channel->request.uploadDevice())
            ZObject::disconnect(device, SIGNAL(readyRead()), m_channel, SLOT(_z_uploadDataReadyRead()));
        // The server may have answered while the body was still going out.
        if (m_socket->bytesAvailable())
            ZMetaObject::invokeMethod(m_channel, "_z_receiveReply", Zo::QueuedConnection);
        return true;
    default:
        return true;
    }
}

bool ZHttpProtocolHandler::writeHeader()
{
    if (!m_channel->ensureConnected())
        return false;

    const ZString scheme = m_channel->request.url().scheme();
    if (scheme == ZLatin1String("preconnect-http") || scheme == ZLatin1String("preconnect-https")) {
        // Only the TCP connection was wanted.
        m_channel->state = ZHttpNetworkConnectionChannel::Idle;
        m_reply->d_func()->state = ZHttpNetworkReplyPrivate::Done;
        m_channel->allDone();
        m_connection->finishPreconnect();
        m_reply = nullptr;
        return true;
    }

    // Refused before a byte goes out: a CR, LF or NUL the application passed on would
    // split the request.
    if (!ZHttpNetworkRequestPrivate::isWritable(m_channel->request)) {
        m_connection->d_func()->failReply(m_socket, m_reply, ZNetworkReply::ProtocolInvalidOperationError);
        return false;
    }

    m_channel->uploadWritten = 0;
    m_channel->uploadTotal = 0;
    ZHttpNetworkReplyPrivate *replyPrivate = m_reply->d_func();
    replyPrivate->clear();
    replyPrivate->connection = m_connection;
    replyPrivate->connectionChannel = m_channel;
    replyPrivate->autoDecompress = m_channel->request.isAutoDecompress();
    replyPrivate->pipeliningUsed = false;

    if (m_channel->request.sendCredentials()) {
        ZUrl url = m_channel->request.url();
        if (!url.userInfo().isEmpty()) {
            ZAuthenticator &auth = m_channel->serverAuth;
            const ZString user = url.userName(ZUrl::FullyDecoded);
            const ZString password = url.password(ZUrl::FullyDecoded);
            if (user != auth.user() || (!password.isEmpty() && password != auth.password())) {
                auth.setUser(user);
                auth.setPassword(password);
                m_connection->d_func()->shareCredentials(m_connection->d_func()->indexOf(m_socket), &auth, false);
            }
            url.setUserInfo(ZString());
            m_channel->request.setUrl(url);
        }
        m_connection->d_func()->addAuthorizationHeaders(m_socket, m_channel->request);
    }

    m_socket->write(ZHttpNetworkRequestPrivate::header(m_channel->request, false));

    if (ZNonContiguousByteDevice *device = m_channel->request.uploadDevice()) {
        ZObject::connect(device, SIGNAL(readyRead()), m_channel, SLOT(_z_uploadDataReadyRead()));
        m_channel->uploadTotal = m_channel->request.contentLength();
        m_channel->state = ZHttpNetworkConnectionChannel::Writing;
    } else {
        m_channel->state = ZHttpNetworkConnectionChannel::Waiting;
    }
    sendRequest();
    return true;
}

bool ZHttpProtocolHandler::writeBody()
{
    ZNonContiguousByteDevice *device = m_channel->request.uploadDevice();
    if (!device || m_channel->uploadTotal == m_channel->uploadWritten) {
        if (device)
            m_reply->dataSendProgress(m_channel->uploadWritten, m_channel->uploadTotal);
        m_channel->state = ZHttpNetworkConnectionChannel::Waiting;
        sendRequest();
        return true;
    }
    // Data goes straight from the device's read pointer; feeding stops while the socket
    // still holds a backlog, and its bytesWritten brings the handler back.
    while (m_socket->bytesToWrite() <= MaxPendingUploadBytes
           && m_channel->uploadTotal != m_channel->uploadWritten) {
        zint64 length = 0;
        const zint64 wanted = zMin<zint64>(MaxUploadPiece, m_channel->uploadTotal - m_channel->uploadWritten);
        const char *data = device->nextChunk(wanted, length);
        if (length == -1) {
            m_connection->d_func()->failReply(m_socket, m_reply, ZNetworkReply::UnknownNetworkError);
            return false;
        }
        if (!data || length == 0)
            break;
        const zint64 written = m_socket->write(data, length);
        if (written != length) {
            m_connection->d_func()->failReply(m_socket, m_reply, ZNetworkReply::UnknownNetworkError);
            return false;
        }
        m_channel->uploadWritten += written;
        device->advance(written);
        m_reply->dataSendProgress(m_channel->uploadWritten, m_channel->uploadTotal);
        if (m_channel->uploadWritten == m_channel->uploadTotal) {
            m_channel->state = ZHttpNetworkConnectionChannel::Waiting;
            sendRequest();
            break;
        }
    }
    return true;
}

void ZHttpProtocolHandler::_z_receiveReply()
{
    Z_ASSERT(m_socket);

    if (!m_reply) {
        // A parse queued while the request was written may come after readyRead already read
        // the whole response: with nothing buffered there is nothing to do, and closing would
        // throw away a kept-alive connection.
        if (m_socket->bytesAvailable() > 0) {
            zWarning("ZAbstractProtocolHandler::_z_receiveReply() called without ZHttpNetworkReply, %lld bytes on socket.",
                     (long long)m_socket->bytesAvailable());
            m_channel->close();
        }
        return;
    }

    // Nothing more to do for a connection that is going away.
    if (!zobject_cast<ZHttpNetworkConnection *>(m_channel->connection.data()))
        return;

    ZHttpNetworkReplyPrivate *replyPrivate = m_reply->d_func();
    if (m_socket->state() == ZAbstractSocket::UnconnectedState && m_socket->bytesAvailable() == 0) {
        if (replyPrivate->state == ZHttpNetworkReplyPrivate::ReadingData) {
            // A body without length ends with the connection.
            replyPrivate->state = ZHttpNetworkReplyPrivate::Done;
            m_channel->allDone();
        } else {
            m_channel->handlePrematureEnd();
        }
        return;
    }

    zint64 bytes = 0;
    zint64 lastBytes = 0;
    do {
        lastBytes = bytes;
        replyPrivate = m_reply->d_func();
        switch (replyPrivate->state) {
        case ZHttpNetworkReplyPrivate::Idle:
            replyPrivate->state = ZHttpNetworkReplyPrivate::ReadingStatus;
            [[fallthrough]];
        case ZHttpNetworkReplyPrivate::ReadingStatus: {
            const zint64 r = replyPrivate->readStatusLine(m_socket);
            if (r == -2) {
                // Past its cap: malformed, not broken; sending again would not help.
                m_connection->d_func()->failReply(m_socket, m_reply, ZNetworkReply::ProtocolFailure);
                return;
            }
            if (r < 0) {
                m_channel->handlePrematureEnd();
                return;
            }
            bytes += r;
            m_channel->lastStatusCode = replyPrivate->statusCode;
            break;
        }
        case ZHttpNetworkReplyPrivate::ReadingHeader: {
            const zint64 r = replyPrivate->readHeaderBlock(m_socket);
            if (r == -2) {
                m_connection->d_func()->failReply(m_socket, m_reply, ZNetworkReply::ProtocolFailure);
                return;
            }
            if (r < 0) {
                m_channel->handlePrematureEnd();
                return;
            }
            bytes += r;
            if (replyPrivate->state == ZHttpNetworkReplyPrivate::ReadingData) {
                if (replyPrivate->isCompressed() && replyPrivate->autoDecompress)
                    replyPrivate->dropContentLengthHeader();
                else
                    replyPrivate->autoDecompress = false;
                if (replyPrivate->statusCode == 100) {
                    // The final response follows on the same connection.
                    replyPrivate->resetHttpLayerState();
                    replyPrivate->state = ZHttpNetworkReplyPrivate::ReadingStatus;
                    break;
                }
                if (replyPrivate->emitsSignals())
                    m_reply->headerChanged();
                if (!replyPrivate->expectsBody()) {
                    replyPrivate->state = ZHttpNetworkReplyPrivate::Done;
                    m_channel->allDone();
                }
            }
            break;
        }
        case ZHttpNetworkReplyPrivate::ReadingData: {
            if (m_socket->state() == ZAbstractSocket::ConnectedState && replyPrivate->downstreamLimited
                && !replyPrivate->responseData.isEmpty() && replyPrivate->emitsSignals()) {
                // The reader catches up first; scheduleRead resumes.
                return;
            }
            if (replyPrivate->callerBuffer) {
                const zint64 r = replyPrivate->readBodyIntoCallerBuffer(
                    m_socket, replyPrivate->callerBuffer + replyPrivate->totalProgress);
                if (r > 0) {
                    bytes += r;
                    replyPrivate->totalProgress += r;
                    m_reply->dataReadProgress(replyPrivate->totalProgress, replyPrivate->bodyLength);
                } else if (r < 0) {
                    m_connection->d_func()->failReply(m_socket, m_reply, ZNetworkReply::RemoteHostClosedError);
                    break;
                }
            } else if (!replyPrivate->isChunked() && !replyPrivate->autoDecompress && replyPrivate->bodyLength > 0) {
                const zint64 r = replyPrivate->readBodyInOneChunk(m_socket, &replyPrivate->responseData);
                bytes += r;
                replyPrivate->totalProgress += r;
                if (replyPrivate->emitsSignals()) {
                    m_reply->readyRead();
                    m_reply->dataReadProgress(replyPrivate->totalProgress, replyPrivate->bodyLength);
                }
            } else {
                const zint64 r = replyPrivate->readBody(m_socket, &replyPrivate->responseData);
                if (r > 0) {
                    bytes += r;
                    replyPrivate->totalProgress += r;
                    if (replyPrivate->emitsSignals()) {
                        m_reply->readyRead();
                        m_reply->dataReadProgress(replyPrivate->totalProgress, replyPrivate->bodyLength);
                    }
                } else if (r == -1) {
                    m_connection->d_func()->failReply(m_socket, m_reply, ZNetworkReply::ProtocolFailure);
                    break;
                }
            }
            if (!m_reply || replyPrivate->state == ZHttpNetworkReplyPrivate::ReadingData)
                break;
            [[fallthrough]];
        }
        case ZHttpNetworkReplyPrivate::Done:
            // A reply waiting to be sent again stays current; the channel ignores it until then.
            m_channel->allDone();
            break;
        }
    } while (bytes != lastBytes && m_reply);
}

void ZHttpProtocolHandler::_z_readyRead()
{
    if (m_socket->state() == ZAbstractSocket::ConnectedState && m_socket->bytesAvailable() == 0) {
        // A readable socket with nothing to read may have failed.
        char c;
        if (m_socket->peek(&c, 1) < 0) {
            m_channel->_z_error(m_socket->error());
            if (m_reply)
                _z_receiveReply();
            return;
        }
    }
    if (m_channel->isWaiting() || m_channel->isReading()) {
        m_channel->state = ZHttpNetworkConnectionChannel::Reading;
        if (m_reply)
            _z_receiveReply();
    }
}
