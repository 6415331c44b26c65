#include "network/access/zhttpthreaddelegate_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/io/zurl.h"
#include "corelib/kernel/zeventloop.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/kernel/ztimer.h"
#include "corelib/thread/zthreadstorage.h"
#include "corelib/tools/zcryptographichash.h"
#include "network/access/znetworkaccessauthenticationmanager_p.h"
#include "network/access/zhttpnetworkreply_p.h"
#include "network/kernel/zauthenticator.h"
#include "network/kernel/zauthenticator_p.h"
#include "network/bearer/znetworksession.h"

// One connection cache per thread; the storage slot owns it.
static ZThreadStorage<ZNetworkAccessCache *> &connections()
{
    static ZThreadStorage<ZNetworkAccessCache *> storage;
    return storage;
}

ZNetworkAccessCache *zHttpThreadConnectionCache()
{
    return connections().hasLocalData() ? connections().localData() : nullptr;
}

ZNetworkReply::NetworkError statusCodeFromHttp(int httpStatusCode, const ZUrl &url)
{
    switch (httpStatusCode) {
    case 400: return ZNetworkReply::ProtocolInvalidOperationError;
    case 401: return ZNetworkReply::AuthenticationRequiredError;
    case 403: return ZNetworkReply::ContentOperationNotPermittedError;
    case 404: return ZNetworkReply::ContentNotFoundError;
    case 405: return ZNetworkReply::ContentOperationNotPermittedError;
    case 407: return ZNetworkReply::ProxyAuthenticationRequiredError;
    case 409: return ZNetworkReply::ContentConflictError;
    case 410: return ZNetworkReply::ContentGoneError;
    case 418: return ZNetworkReply::ProtocolInvalidOperationError;
    case 500: return ZNetworkReply::InternalServerError;
    case 501: return ZNetworkReply::OperationNotImplementedError;
    case 503: return ZNetworkReply::ServiceUnavailableError;
    default:
        break;
    }
    if (httpStatusCode > 500)
        return ZNetworkReply::UnknownServerError;
    if (httpStatusCode >= 400)
        return ZNetworkReply::UnknownContentError;
    zWarning("ZNetworkAccess: got HTTP status code %d which is not expected from url: \"%s\"",
             httpStatusCode, url.toString().toLocal8Bit().constData());
    return ZNetworkReply::ProtocolFailure;
}

ZByteArray makeConnectionCacheKey(const ZUrl &url)
{
    ZUrl copy = url;
    ZString scheme = copy.scheme().toLower();
    // A pre-connection and the real request share one connection.
    if (scheme == ZLatin1String("preconnect-http"))
        scheme = ZLatin1String("http");
    else if (scheme == ZLatin1String("preconnect-https"))
        scheme = ZLatin1String("https");
    copy.setScheme(scheme);
    copy.setPort(copy.port(scheme == ZLatin1String("https") ? 443 : 80));
    ZByteArray key("http-connection:");
    key += copy.toString(ZUrl::OmitUserInfo | ZUrl::OmitPath | ZUrl::OmitQuery | ZUrl::OmitFragment
                         | ZUrl::FullyEncoded).toLatin1();
    // The password only as a digest: keys show up in warnings.
    const ZString user = url.userName(ZUrl::FullyEncoded);
    const ZString password = url.password(ZUrl::FullyDecoded);
    if (!user.isEmpty() || !password.isEmpty()) {
        key += ' ';
        key += user.toLatin1();
        key += ':';
        key += ZCryptographicHash::hash(password.toUtf8(), ZCryptographicHash::AlgorithmSha256).toHex();
    }
    return key;
}

ZNetworkAccessCachedHttpConnection::ZNetworkAccessCachedHttpConnection(
    const ZString &hostName, zuint16 port, bool encrypt, ZHttpNetworkConnection::ConnectionType connectionType,
    ZSharedPointer<ZNetworkSession> networkSession)
    : ZHttpNetworkConnection(hostName, port, encrypt, connectionType, nullptr, networkSession)
{
    setExpires(true);
    setShareable(true);
}

void ZNetworkAccessCachedHttpConnection::dispose()
{
    delete this;
}

void zRegisterHttpMetaTypes()
{
    static const bool done = [] {
        zRegisterMetaType<ZSharedPointer<char> >("ZSharedPointer<char>");
        zRegisterMetaType<ZList<ZPair<ZByteArray, ZByteArray> > >("ZList<ZPair<ZByteArray,ZByteArray> >");
        zRegisterMetaType<ZHttpNetworkRequest>("ZHttpNetworkRequest");
        zRegisterMetaType<ZAuthenticator *>("ZAuthenticator*");
        zRegisterMetaType<ZNetworkReply::NetworkError>("ZNetworkReply::NetworkError");
        zRegisterMetaType<ZNetworkSession::UsagePolicies>("ZNetworkSession::UsagePolicies");
        zRegisterMetaType<bool *>("bool*");
        return true;
    }();
    Z_UNUSED(done);
}

ZHttpThreadDelegate::ZHttpThreadDelegate(ZObject *parent) : ZObject(parent)
{
    zRegisterHttpMetaTypes();
}

ZHttpThreadDelegate::~ZHttpThreadDelegate()
{
    delete wireReply;
    wireReply = nullptr;
    // Gives the connection back: idle, it may serve the next request or expire.
    if (connections().hasLocalData() && !connectionKey.isEmpty())
        connections().localData()->releaseEntry(connectionKey);
}

void ZHttpThreadDelegate::startRequest()
{
    if (!connections().hasLocalData())
        connections().setLocalData(new ZNetworkAccessCache());
    ZNetworkAccessCache *cache = connections().localData();

    ZUrl url = wireRequest.url();
    url.setPort(url.port(encrypted ? 443 : 80));
    connectionKey = makeConnectionCacheKey(url);

    cachedConnection = static_cast<ZNetworkAccessCachedHttpConnection *>(cache->requestEntryNow(connectionKey));
    if (!cachedConnection) {
        cachedConnection = new ZNetworkAccessCachedHttpConnection(
            url.host(ZUrl::FullyDecoded), zuint16(url.port()), encrypted,
            ZHttpNetworkConnection::ConnectionTypeHttp, sessionHandle);
        cache->addEntry(connectionKey, cachedConnection);
    }

    wireReply = cachedConnection->sendRequest(wireRequest);
    wireReply->setParent(this);

    if (isSynchronous) {
        connect(wireReply, SIGNAL(headerChanged()), this, SLOT(synchronousHeaderChangedSlot()));
        connect(wireReply, SIGNAL(finished()), this, SLOT(synchronousFinishedSlot()));
        connect(wireReply, SIGNAL(finishedWithError(ZNetworkReply::NetworkError,ZString)),
                this, SLOT(synchronousFinishedWithErrorSlot(ZNetworkReply::NetworkError,ZString)));
        connect(wireReply, SIGNAL(authenticationRequired(ZHttpNetworkRequest,ZAuthenticator*)),
                this, SLOT(synchronousAuthenticationRequiredSlot(ZHttpNetworkRequest,ZAuthenticator*)));
    } else {
        connect(wireReply, SIGNAL(headerChanged()), this, SLOT(headerChangedSlot()));
        connect(wireReply, SIGNAL(finished()), this, SLOT(finishedSlot()));
        connect(wireReply, SIGNAL(finishedWithError(ZNetworkReply::NetworkError,ZString)),
                this, SLOT(finishedWithErrorSlot(ZNetworkReply::NetworkError,ZString)));
        connect(wireReply, SIGNAL(readyRead()), this, SLOT(readyReadSlot()));
        connect(wireReply, SIGNAL(dataReadProgress(zint64,zint64)), this, SLOT(dataReadProgressSlot(zint64,zint64)));
        // Straight through: the reply answers over a blocking connection.
        connect(wireReply, SIGNAL(authenticationRequired(ZHttpNetworkRequest,ZAuthenticator*)),
                this, SIGNAL(authenticationRequired(ZHttpNetworkRequest,ZAuthenticator*)));
    }
    connect(wireReply, SIGNAL(cacheCredentials(ZHttpNetworkRequest,ZAuthenticator*)),
            this, SLOT(cacheCredentialsSlot(ZHttpNetworkRequest,ZAuthenticator*)));
}

void ZHttpThreadDelegate::abortRequest()
{
    if (wireReply) {
        delete wireReply;
        wireReply = nullptr;
    }
    if (isSynchronous) {
        syncError = ZNetworkReply::TimeoutError;
        if (syncLoop)
            ZMetaObject::invokeMethod(syncLoop, "quit", Zo::QueuedConnection);
    } else {
        deleteLater();
    }
}

void ZHttpThreadDelegate::readBufferSizeChanged(zint64 size)
{
    if (!wireReply)
        return;
    wireReply->setDownstreamLimited(size > 0);
    wireReply->setReadBufferSize(size);
    readBufferLimit = size;
}

void ZHttpThreadDelegate::readBufferFreed(zint64 size)
{
    if (readBufferLimit == 0)
        return;
    bytesInFlight -= size;
    ZMetaObject::invokeMethod(this, "readyReadSlot", Zo::QueuedConnection);
}

void ZHttpThreadDelegate::readyReadSlot()
{
    if (!wireReply || zeroCopyBuffer)
        return;
    if (readBufferLimit == 0) {
        while (wireReply && wireReply->hasBufferedData()) {
            pendingDataSignals->fetchAndAddRelease(1);
            downloadData(wireReply->readAny());
        }
        return;
    }
    if (bytesInFlight >= readBufferLimit)
        return;
    zint64 lastEmitted = 0;
    while (wireReply && wireReply->hasBufferedData()) {
        const zint64 room = readBufferLimit - bytesInFlight;
        // Stop once a round could not fill what is left: the reply frees room as it reads.
        if (lastEmitted >= room)
            break;
        ZByteArray data;
        if (wireReply->nextChunkSize() > room)
            data = wireReply->read(room);
        else
            data = wireReply->readAny();
        lastEmitted = data.size();
        pendingDataSignals->fetchAndAddRelease(1);
        bytesInFlight += lastEmitted;
        downloadData(data);
    }
}

void ZHttpThreadDelegate::headerChangedSlot()
{
    if (!wireReply)
        return;
    if (wireReply->canUseCallerBuffer() && zeroCopyLimit > 0 && wireReply->contentLength() <= zeroCopyLimit) {
        char *buffer = new (std::nothrow) char[size_t(wireReply->contentLength())];
        if (buffer) {
            zeroCopyBuffer = ZSharedPointer<char>(buffer, [](char *p) { delete[] p; });
            wireReply->setCallerBuffer(buffer);
        }
    }
    synchronousHeaderChangedSlot();
    downloadMetaData(replyHeaders, replyStatus, replyReason, pipeliningUsed, zeroCopyBuffer, replyLength, spdyUsed);
}

void ZHttpThreadDelegate::synchronousHeaderChangedSlot()
{
    if (!wireReply)
        return;
    replyHeaders = wireReply->header();
    replyStatus = wireReply->statusCode();
    replyReason = wireReply->reasonPhrase();
    pipeliningUsed = wireReply->isPipeliningUsed();
    replyLength = wireReply->contentLength();
    spdyUsed = wireReply->usedAltProtocol();
}

void ZHttpThreadDelegate::dataReadProgressSlot(zint64 done, zint64 total)
{
    if (!zeroCopyBuffer)
        return;
    pendingProgressSignals->fetchAndAddRelease(1);
    downloadProgress(done, total);
}

static ZString statusErrorText(const ZUrl &url, const ZString &reason)
{
    return ZString::fromLatin1("Error downloading %1 - server replied: %2").arg(url.toString(), reason);
}

void ZHttpThreadDelegate::finishedSlot()
{
    if (!wireReply)
        return;
    while (wireReply->hasBufferedData()) {
        pendingDataSignals->fetchAndAddRelease(1);
        downloadData(wireReply->readAny());
    }
    if (wireReply->statusCode() >= 400) {
        const ZUrl url = wireRequest.url();
        error(statusCodeFromHttp(wireReply->statusCode(), url), statusErrorText(url, wireReply->reasonPhrase()));
    }
    downloadFinished();
    ZMetaObject::invokeMethod(wireReply, "deleteLater", Zo::QueuedConnection);
    ZMetaObject::invokeMethod(this, "deleteLater", Zo::QueuedConnection);
    wireReply = nullptr;
}

void ZHttpThreadDelegate::finishedWithErrorSlot(ZNetworkReply::NetworkError errorCode, ZString detail)
{
    if (!wireReply)
        return;
    error(errorCode, detail);
    downloadFinished();
    ZMetaObject::invokeMethod(wireReply, "deleteLater", Zo::QueuedConnection);
    ZMetaObject::invokeMethod(this, "deleteLater", Zo::QueuedConnection);
    wireReply = nullptr;
}

void ZHttpThreadDelegate::synchronousFinishedSlot()
{
    if (!wireReply)
        return;
    if (wireReply->statusCode() >= 400) {
        const ZUrl url = wireRequest.url();
        syncErrorText = statusErrorText(url, wireReply->reasonPhrase());
        syncError = statusCodeFromHttp(wireReply->statusCode(), url);
    }
    syncBody = wireReply->readAll();
    ZMetaObject::invokeMethod(wireReply, "deleteLater", Zo::QueuedConnection);
    ZMetaObject::invokeMethod(syncLoop, "quit", Zo::QueuedConnection);
    wireReply = nullptr;
}

void ZHttpThreadDelegate::synchronousFinishedWithErrorSlot(ZNetworkReply::NetworkError errorCode, ZString detail)
{
    if (!wireReply)
        return;
    syncError = errorCode;
    syncErrorText = detail;
    ZMetaObject::invokeMethod(wireReply, "deleteLater", Zo::QueuedConnection);
    ZMetaObject::invokeMethod(syncLoop, "quit", Zo::QueuedConnection);
    wireReply = nullptr;
}

void ZHttpThreadDelegate::cacheCredentialsSlot(ZHttpNetworkRequest request, ZAuthenticator *authenticator)
{
    if (credentialManager)
        credentialManager->storeCredentials(request.url(), authenticator);
}

void ZHttpThreadDelegate::synchronousAuthenticationRequiredSlot(ZHttpNetworkRequest request, ZAuthenticator *authenticator)
{
    Z_UNUSED(request);
    if (!wireReply)
        return;
    if (credentialManager) {
        const ZNetworkAuthenticationCredential credential =
            credentialManager->fetchCredentials(wireRequest.url(), authenticator);
        if (!credential.user.isNull()) {
            authenticator->setUser(credential.user);
            authenticator->setPassword(credential.password);
        }
    }
    // The store is asked once per request; a second challenge means the credentials failed.
    disconnect(wireReply, SIGNAL(authenticationRequired(ZHttpNetworkRequest,ZAuthenticator*)),
               this, SLOT(synchronousAuthenticationRequiredSlot(ZHttpNetworkRequest,ZAuthenticator*)));
}

void ZHttpThreadDelegate::startRequestSynchronously()
{
    isSynchronous = true;
    ZEventLoop loop;
    syncLoop = &loop;
    ZTimer::singleShot(30000, this, SLOT(abortRequest()));
    ZMetaObject::invokeMethod(this, "startRequest", Zo::QueuedConnection);
    loop.exec();
    syncLoop = nullptr;

    if (connections().hasLocalData()) {
        if (!connectionKey.isEmpty())
            connections().localData()->releaseEntry(connectionKey);
        connectionKey.clear();
        // The synchronous thread goes away after this request: so do its connections.
        connections().setLocalData(nullptr);
    }
}
