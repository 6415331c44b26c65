#include "network/access/znetworkreplyhttpimpl_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/thread/zthread.h"
#include "corelib/time/zdatetime.h"
#include "network/access/zhttpthreaddelegate_p.h"
#include "network/access/znetworkaccessmanager_p.h"
#include "network/access/znoncontiguousbytedevicethreadforward_p.h"
#include "network/kernel/zhostaddress.h"

#include <algorithm>
#include <cstring>

// A line feed anywhere in the queued chunks.
static bool queueHasLine(const ZByteChunkQueue &queue)
{
    ZByteChunkQueue &q = const_cast<ZByteChunkQueue &>(queue);
    for (int i = 0; i < q.bufferCount(); ++i) {
        if (q[i].contains('\n'))
            return true;
    }
    return false;
}

// ---- construction and device overrides

ZNetworkReplyHttpImpl::ZNetworkReplyHttpImpl(ZNetworkAccessManager *const manager, const ZNetworkRequest &request,
                                             ZNetworkAccessManager::Operation operation, ZIODevice *outgoingData)
    : ZNetworkReply(*new ZNetworkReplyHttpImplPrivate, manager)
{
    Z_D(ZNetworkReplyHttpImpl);
    zRegisterHttpMetaTypes();
    d->accessManager = manager;
    d->manager = manager;
    d->managerData = ZNetworkAccessManagerPrivate::get(manager);
    d->request = request;
    d->operation = operation;
    d->uploadSource = outgoingData;
    d->url = request.url();
    setRequest(request);
    setUrl(request.url());
    setOperation(operation);
    ZIODevice::open(ZIODevice::ReadOnly);

    const ZVariant synchronous = request.attribute(ZNetworkRequest::SynchronousAttribute);
    if (synchronous.isValid())
        d->isSynchronous = synchronous.toBool();

    if (d->isSynchronous && outgoingData) {
        // The caller's thread is blocked for the whole exchange: take the body now.
        d->uploadBuffer = ZSharedPointer<ZRingBuffer>(new ZRingBuffer(4096));
        zint64 previous = -1;
        while (d->uploadBuffer->size() != previous) {
            previous = d->uploadBuffer->size();
            const ZByteArray data = outgoingData->readAll();
            if (!data.isEmpty())
                memcpy(d->uploadBuffer->reserve(data.size()), data.constData(), size_t(data.size()));
        }
        d->_z_startOperation();
        return;
    }

    if (outgoingData) {
        if (!outgoingData->isSequential()) {
            ZMetaObject::invokeMethod(this, "_z_startOperation", Zo::QueuedConnection);
        } else if (request.attribute(ZNetworkRequest::NoUploadBufferAttribute, false).toBool()
                   && request.header(ZNetworkRequest::ContentLengthHeader).isValid()) {
            ZMetaObject::invokeMethod(this, "_z_startOperation", Zo::QueuedConnection);
        } else {
            d->state = ZNetworkReplyHttpImplPrivate::BufferingUpload;
            ZMetaObject::invokeMethod(this, "_z_bufferOutgoingData", Zo::QueuedConnection);
        }
    } else {
        d->_z_startOperation();
    }
}

ZNetworkReplyHttpImpl::~ZNetworkReplyHttpImpl()
{
    // A delegate still at work on the HTTP thread drops it. Emitted here, while this is
    // still the full object; the private record outlives it.
    abortHttpRequest();
}

bool ZNetworkReplyHttpImpl::isSequential() const
{
    return true;
}

zint64 ZNetworkReplyHttpImpl::size() const
{
    return ZNetworkReply::size();
}

void ZNetworkReplyHttpImpl::close()
{
    Z_D(ZNetworkReplyHttpImpl);
    if (d->state == ZNetworkReplyHttpImplPrivate::Aborted || d->state == ZNetworkReplyHttpImplPrivate::Done)
        return;
    // The upload may go on; only the download side is closed.
    ZNetworkReply::close();
    d->error(OperationCanceledError, tr("Operation canceled"));
    d->finishReply();
}

void ZNetworkReplyHttpImpl::abort()
{
    Z_D(ZNetworkReplyHttpImpl);
    if (d->state == ZNetworkReplyHttpImplPrivate::Done || d->state == ZNetworkReplyHttpImplPrivate::Aborted)
        return;
    ZNetworkReply::close();
    if (d->state != ZNetworkReplyHttpImplPrivate::Done) {
        d->error(OperationCanceledError, tr("Operation canceled"));
        d->finishReply();
    }
    d->state = ZNetworkReplyHttpImplPrivate::Aborted;
    abortHttpRequest();
}

zint64 ZNetworkReplyHttpImpl::bytesAvailable() const
{
    Z_D(const ZNetworkReplyHttpImpl);
    if (d->cacheReadDevice)
        return ZNetworkReply::bytesAvailable() + d->cacheReadDevice->bytesAvailable() + d->downloadQueue.byteAmount();
    if (d->zeroCopyBuffer)
        return ZNetworkReply::bytesAvailable() + d->zeroCopyFilled - d->zeroCopyReadPos;
    return ZNetworkReply::bytesAvailable() + d->downloadQueue.byteAmount();
}

bool ZNetworkReplyHttpImpl::canReadLine() const
{
    Z_D(const ZNetworkReplyHttpImpl);
    if (ZNetworkReply::canReadLine())
        return true;
    if (d->cacheReadDevice)
        return d->cacheReadDevice->canReadLine() || queueHasLine(d->downloadQueue);
    if (d->zeroCopyBuffer)
        return memchr(d->zeroCopyBuffer + d->zeroCopyReadPos, '\n', size_t(d->zeroCopyFilled - d->zeroCopyReadPos));
    return queueHasLine(d->downloadQueue);
}

zint64 ZNetworkReplyHttpImpl::readData(char *data, zint64 maxlen)
{
    Z_D(ZNetworkReplyHttpImpl);
    if (d->cacheReadDevice) {
        // Bytes already moved off the cache device come first.
        if (!d->downloadQueue.isEmpty())
            return d->downloadQueue.read(data, maxlen);
        return d->cacheReadDevice->read(data, maxlen);
    }
    if (d->zeroCopyBuffer) {
        const zint64 howMuch = std::min(maxlen, d->zeroCopyFilled - d->zeroCopyReadPos);
        memcpy(data, d->zeroCopyBuffer + d->zeroCopyReadPos, size_t(howMuch));
        d->zeroCopyReadPos += howMuch;
        return howMuch;
    }
    if (d->downloadQueue.isEmpty()) {
        if (d->state == ZNetworkReplyHttpImplPrivate::Done || d->state == ZNetworkReplyHttpImplPrivate::Aborted)
            return -1;
        return 0;
    }
    zint64 taken;
    if (maxlen == 1) {
        taken = d->downloadQueue.read(data, 1);
    } else {
        taken = d->downloadQueue.read(data, std::min(maxlen, d->downloadQueue.byteAmount()));
    }
    // Only a limited reply wakes the HTTP thread for reads.
    if (readBufferSize())
        readBufferFreed(taken);
    return taken;
}

void ZNetworkReplyHttpImpl::setReadBufferSize(zint64 size)
{
    ZNetworkReply::setReadBufferSize(size);
    readBufferSizeChanged(size);
}

// Slots: the private record does the work.
void ZNetworkReplyHttpImpl::_z_startOperation() { d_func()->_z_startOperation(); }
void ZNetworkReplyHttpImpl::_z_cacheLoadReadyRead() { d_func()->_z_cacheLoadReadyRead(); }
void ZNetworkReplyHttpImpl::_z_bufferOutgoingData() { d_func()->_z_bufferOutgoingData(); }
void ZNetworkReplyHttpImpl::_z_bufferOutgoingDataFinished() { d_func()->_z_bufferOutgoingDataFinished(); }
void ZNetworkReplyHttpImpl::_z_networkSessionConnected() { d_func()->_z_networkSessionConnected(); }
void ZNetworkReplyHttpImpl::_z_networkSessionFailed() { d_func()->_z_networkSessionFailed(); }
void ZNetworkReplyHttpImpl::_z_networkSessionUsagePoliciesChanged(ZNetworkSession::UsagePolicies policies)
{
    d_func()->_z_networkSessionUsagePoliciesChanged(policies);
}
void ZNetworkReplyHttpImpl::_z_finished() { d_func()->finishReply(); }
void ZNetworkReplyHttpImpl::_z_error(ZNetworkReply::NetworkError code, ZString text) { d_func()->error(code, text); }
void ZNetworkReplyHttpImpl::replyDownloadData(ZByteArray data) { d_func()->replyDownloadData(data); }
void ZNetworkReplyHttpImpl::replyFinished() { d_func()->replyFinished(); }
void ZNetworkReplyHttpImpl::replyDownloadMetaData(ZList<ZPair<ZByteArray, ZByteArray> > headers, int status,
                                                  ZString reason, bool pipelined, ZSharedPointer<char> buffer,
                                                  zint64 length, bool spdy)
{
    d_func()->replyDownloadMetaData(headers, status, reason, pipelined, buffer, length, spdy);
}
void ZNetworkReplyHttpImpl::replyDownloadProgressSlot(zint64 received, zint64 total)
{
    d_func()->replyDownloadProgressSlot(received, total);
}
void ZNetworkReplyHttpImpl::httpAuthenticationRequired(ZHttpNetworkRequest request, ZAuthenticator *auth)
{
    d_func()->httpAuthenticationRequired(request, auth);
}
void ZNetworkReplyHttpImpl::httpError(ZNetworkReply::NetworkError code, ZString text) { d_func()->httpError(code, text); }
void ZNetworkReplyHttpImpl::resetUploadDataSlot(bool *r) { d_func()->resetUploadDataSlot(r); }
void ZNetworkReplyHttpImpl::wantUploadDataSlot(zint64 maxSize) { d_func()->wantUploadDataSlot(maxSize); }
void ZNetworkReplyHttpImpl::sentUploadDataSlot(zint64 amount) { d_func()->sentUploadDataSlot(amount); }
void ZNetworkReplyHttpImpl::uploadByteDeviceReadyReadSlot() { d_func()->uploadByteDeviceReadyReadSlot(); }
void ZNetworkReplyHttpImpl::emitReplyUploadProgress(zint64 sent, zint64 total)
{
    d_func()->emitReplyUploadProgress(sent, total);
}
void ZNetworkReplyHttpImpl::_z_cacheSaveDeviceAboutToClose() { d_func()->_z_cacheSaveDeviceAboutToClose(); }

// ---- private record

ZNetworkReplyHttpImplPrivate::ZNetworkReplyHttpImplPrivate()
    : wireRequest(ZUrl(), ZHttpNetworkRequest::Get, ZHttpNetworkRequest::Normal),
      pendingDataSignals(new ZAtomicInt(0)),
      pendingProgressSignals(new ZAtomicInt(0))
{
}

ZNetworkReplyHttpImplPrivate::~ZNetworkReplyHttpImplPrivate() {}

ZHttpNetworkRequest::Priority ZNetworkReplyHttpImplPrivate::httpPriorityOf(ZNetworkRequest::Priority priority)
{
    switch (priority) {
    case ZNetworkRequest::HighPriority:
        return ZHttpNetworkRequest::High;
    case ZNetworkRequest::LowPriority:
        return ZHttpNetworkRequest::Low;
    default:
        return ZHttpNetworkRequest::Normal;
    }
}

ZAbstractNetworkCache *ZNetworkReplyHttpImplPrivate::networkCache() const
{
    return managerData ? managerData->networkCache : nullptr;
}

zint64 ZNetworkReplyHttpImplPrivate::expectedTotal() const
{
    Z_Z(const ZNetworkReplyHttpImpl);
    const ZVariant length = z->header(ZNetworkRequest::ContentLengthHeader);
    if (!length.isValid())
        return -1;
    zint64 total = length.toLongLong();
    if (bytesBeforeRestart != -1)
        total += bytesBeforeRestart;
    return total;
}

// ---- starting, network sessions, roaming

void ZNetworkReplyHttpImplPrivate::_z_bufferOutgoingData()
{
    Z_Z(ZNetworkReplyHttpImpl);
    if (!uploadBuffer) {
        uploadBuffer = ZSharedPointer<ZRingBuffer>(new ZRingBuffer(4096));
        ZObject::connect(uploadSource, SIGNAL(readyRead()), z, SLOT(_z_bufferOutgoingData()));
        ZObject::connect(uploadSource, SIGNAL(readChannelFinished()), z, SLOT(_z_bufferOutgoingDataFinished()));
    }
    for (;;) {
        zint64 toRead = uploadSource->bytesAvailable();
        if (toRead <= 0)
            toRead = 2048;
        toRead = std::min<zint64>(toRead, 1 << 20);
        ZByteArray chunk(int(toRead), Zo::Uninitialized);
        const zint64 got = uploadSource->read(chunk.data(), toRead);
        if (got == -1) {
            _z_bufferOutgoingDataFinished();
            return;
        }
        if (got == 0)
            return;
        memcpy(uploadBuffer->reserve(int(got)), chunk.constData(), size_t(got));
    }
}

void ZNetworkReplyHttpImplPrivate::_z_bufferOutgoingDataFinished()
{
    Z_Z(ZNetworkReplyHttpImpl);
    // Reached twice: from the end of data and from readChannelFinished.
    if (state != BufferingUpload)
        return;
    ZObject::disconnect(uploadSource, SIGNAL(readyRead()), z, SLOT(_z_bufferOutgoingData()));
    ZObject::disconnect(uploadSource, SIGNAL(readChannelFinished()), z, SLOT(_z_bufferOutgoingDataFinished()));
    ZMetaObject::invokeMethod(z, "_z_startOperation", Zo::QueuedConnection);
}

void ZNetworkReplyHttpImplPrivate::_z_startOperation()
{
    Z_Z(ZNetworkReplyHttpImpl);
    if (state == Running) {
        zDebug("ZNetworkReplyImpl::_z_startOperation was called more than once");
        return;
    }
    state = Running;

    ZSharedPointer<ZNetworkSession> session = managerData ? managerData->getNetworkSession() : ZSharedPointer<ZNetworkSession>();
    const bool background = request.attribute(ZNetworkRequest::BackgroundAttribute, false).toBool();
    const Zo::ConnectionType how = isSynchronous ? Zo::DirectConnection : Zo::QueuedConnection;

    if (background && session && (session->usagePolicies() & ZNetworkSession::BackgroundTrafficBlocked)) {
        ZMetaObject::invokeMethod(z, "_z_error", how,
                                  Z_ARG(ZNetworkReply::NetworkError, ZNetworkReply::BackgroundRequestNotAllowedError),
                                  Z_ARG(ZString, ZNetworkReply::staticMetaObject.tr("Background request not allowed.")));
        ZMetaObject::invokeMethod(z, "_z_finished", how);
        return;
    }

    if (!startIfSessionReady()) {
        state = AwaitingSession;
        if (!session) {
            zWarning("Backend is waiting for ZNetworkSession to connect, but there is none!");
            ZMetaObject::invokeMethod(z, "_z_error", how,
                                      Z_ARG(ZNetworkReply::NetworkError, ZNetworkReply::NetworkSessionFailedError),
                                      Z_ARG(ZString, ZNetworkReply::staticMetaObject.tr("Network session error.")));
            ZMetaObject::invokeMethod(z, "_z_finished", how);
            return;
        }
        ZObject::connect(session.data(), SIGNAL(error(ZNetworkSession::SessionError)), z,
                         SLOT(_z_networkSessionFailed()), Zo::QueuedConnection);
        if (!session->isOpen()) {
            session->setSessionProperty(ZLatin1String("ConnectInBackground"), background);
            session->open();
        }
        return;
    }

    if (isSynchronous) {
        // The exchange has already run to its end.
        state = Done;
        z->setFinished(true);
    }
}

bool ZNetworkReplyHttpImplPrivate::startIfSessionReady()
{
    Z_Z(ZNetworkReplyHttpImpl);
    ZSharedPointer<ZNetworkSession> session = managerData ? managerData->getNetworkSession() : ZSharedPointer<ZNetworkSession>();
    if (!session) {
        sendToHttpThread();
        return true;
    }
    const ZString host = url.host(ZUrl::FullyDecoded);
    if (host == ZLatin1String("localhost") || ZHostAddress(host).isLoopback()) {
        sendToHttpThread();
        return true;
    }
    if (session->isOpen() && session->state() == ZNetworkSession::Connected) {
        ZObject::connect(session.data(), SIGNAL(usagePoliciesChanged(ZNetworkSession::UsagePolicies)), z,
                         SLOT(_z_networkSessionUsagePoliciesChanged(ZNetworkSession::UsagePolicies)));
        sendToHttpThread();
        return true;
    }
    return false;
}

void ZNetworkReplyHttpImplPrivate::_z_networkSessionConnected()
{
    Z_Z(ZNetworkReplyHttpImpl);
    if (!accessManager || !managerData)
        return;
    ZSharedPointer<ZNetworkSession> session = managerData->getNetworkSession();
    if (!session || session->state() != ZNetworkSession::Connected)
        return;
    switch (state) {
    case BufferingUpload:
    case Running:
    case Restarting:
        restartAfterRoaming();
        break;
    case AwaitingSession:
        ZMetaObject::invokeMethod(z, "_z_startOperation", Zo::QueuedConnection);
        break;
    default:
        break;
    }
}

void ZNetworkReplyHttpImplPrivate::_z_networkSessionFailed()
{
    if (state != AwaitingSession && state != Running)
        return;
    state = Running;
    ZSharedPointer<ZNetworkSession> session = managerData ? managerData->getNetworkSession() : ZSharedPointer<ZNetworkSession>();
    const ZString text = session ? session->errorString() : ZNetworkReply::staticMetaObject.tr("Network session error.");
    error(ZNetworkReply::NetworkSessionFailedError, text);
    finishReply();
}

void ZNetworkReplyHttpImplPrivate::_z_networkSessionUsagePoliciesChanged(ZNetworkSession::UsagePolicies policies)
{
    if (!request.attribute(ZNetworkRequest::BackgroundAttribute, false).toBool())
        return;
    if (!(policies & ZNetworkSession::BackgroundTrafficBlocked))
        return;
    if (state != AwaitingSession && state != Running)
        return;
    state = Running;
    error(ZNetworkReply::BackgroundRequestNotAllowedError, ZNetworkReply::staticMetaObject.tr("Background request not allowed."));
    finishReply();
}

bool ZNetworkReplyHttpImplPrivate::isResumable() const
{
    Z_Z(const ZNetworkReplyHttpImpl);
    if (operation != ZNetworkAccessManager::OpGet)
        return false;
    if (!z->hasRawHeader("Accept-Ranges") || z->rawHeader("Accept-Ranges") == "none")
        return false;
    if (request.hasRawHeader("Range") && !request.rawHeader("Range").startsWith("bytes="))
        return false;
    return zeroCopyBuffer == nullptr;
}

void ZNetworkReplyHttpImplPrivate::setResumePosition(zuint64 offset)
{
    resumePosition = offset;
}

bool ZNetworkReplyHttpImplPrivate::restartAfterRoaming()
{
    Z_Z(ZNetworkReplyHttpImpl);
    if (state == Done || state == Aborted)
        return true;
    if (!isResumable())
        return false;
    if (uploadSource)
        return false;
    if (servedFromCache)
        return true;
    state = Restarting;
    cookedValues.clear();
    rawPairs.clear();
    bytesBeforeRestart = downloadedCount;
    setResumePosition(zuint64(downloadedCount));
    z->abortHttpRequest();
    detachDelegate();
    ZMetaObject::invokeMethod(z, "_z_startOperation", Zo::QueuedConnection);
    return true;
}

// The aborted delegate is deleted later on its thread; until then it must not take the
// next exchange's start, nor send into this reply.
void ZNetworkReplyHttpImplPrivate::detachDelegate()
{
    // The delegate may already be gone (it deletes itself on its thread after finishing or an
    // abort): cut the connections through their handles, never through the delegate's pointer.
    for (const ZMetaObject::Connection &c : delegateConnections)
        ZObject::disconnect(c);
    delegateConnections.clear();
}

// ---- the wire request and the delegate

void ZNetworkReplyHttpImplPrivate::dropCachedEntry()
{
    if (ZAbstractNetworkCache *cache = networkCache())
        cache->remove(request.url());
}

void ZNetworkReplyHttpImplPrivate::sendToHttpThread()
{
    Z_Z(ZNetworkReplyHttpImpl);

    ZThread *thread = nullptr;
    if (isSynchronous) {
        thread = new ZThread();
        thread->setObjectName(ZLatin1String("Zo HTTP synchronous thread"));
        ZObject::connect(thread, SIGNAL(finished()), thread, SLOT(deleteLater()));
        thread->start();
    } else {
        if (!managerData->httpThread) {
            managerData->httpThread = new ZThread();
            managerData->httpThread->setObjectName(ZLatin1String("Zo HTTP thread"));
            managerData->httpThread->start();
        }
        thread = managerData->httpThread;
    }

    ZUrl url = request.url();
    wireRequest.setUrl(url);
    const ZString scheme = url.scheme().toLower();
    // Nothing is encrypted here: no transport security exists, so an "https" request never
    // reports EncryptedAttribute true. The HTTP layer still hears of it and refuses it.
    const bool encrypt = scheme == ZLatin1String("https") || scheme == ZLatin1String("preconnect-https");
    wireRequest.setEncrypted(encrypt);
    z->setAttribute(ZNetworkRequest::EncryptedAttribute, false);
    if (scheme == ZLatin1String("preconnect-http") || scheme == ZLatin1String("preconnect-https"))
        wireRequest.setPreconnect(true);
    wireRequest.setPriority(httpPriorityOf(request.priority()));

    bool withUpload = false;
    switch (operation) {
    case ZNetworkAccessManager::OpGet:
        wireRequest.setOperation(ZHttpNetworkRequest::Get);
        if (tryCacheLoad(wireRequest))
            return;
        break;
    case ZNetworkAccessManager::OpHead:
        wireRequest.setOperation(ZHttpNetworkRequest::Head);
        if (tryCacheLoad(wireRequest))
            return;
        break;
    case ZNetworkAccessManager::OpPost:
        dropCachedEntry();
        wireRequest.setOperation(ZHttpNetworkRequest::Post);
        withUpload = true;
        break;
    case ZNetworkAccessManager::OpPut:
        dropCachedEntry();
        wireRequest.setOperation(ZHttpNetworkRequest::Put);
        withUpload = true;
        break;
    case ZNetworkAccessManager::OpDelete:
        dropCachedEntry();
        wireRequest.setOperation(ZHttpNetworkRequest::Delete);
        break;
    case ZNetworkAccessManager::OpCustom:
        dropCachedEntry();
        wireRequest.setOperation(ZHttpNetworkRequest::Custom);
        withUpload = true;
        wireRequest.setCustomVerb(request.attribute(ZNetworkRequest::CustomMethodAttribute).toByteArray());
        break;
    default:
        break;
    }
    ZNonContiguousByteDevice *byteDevice = withUpload ? makeUploadDevice() : nullptr;

    ZList<ZByteArray> headers = request.rawHeaderList();
    if (resumePosition != 0) {
        ZByteArray range("bytes=");
        if (headers.contains("Range")) {
            // The caller's own range, shifted by what arrived before the restart.
            headers.removeAll("Range");
            const ZByteArray requested = request.rawHeader("Range").mid(6);
            const int dash = requested.indexOf('-');
            const ZByteArray end = dash < 0 ? ZByteArray() : requested.mid(dash + 1);
            range += ZByteArray::number(resumePosition + requested.left(dash).toULongLong());
            range += '-';
            if (!end.isEmpty())
                range += ZByteArray::number(end.toULongLong());
        } else {
            range += ZByteArray::number(resumePosition);
            range += '-';
        }
        wireRequest.setHeaderField("Range", range);
    }
    for (const ZByteArray &name : headers)
        wireRequest.setHeaderField(name, request.rawHeader(name));

    if (request.attribute(ZNetworkRequest::PipeliningAllowedAttribute).toBool())
        wireRequest.setPipeliningAllowed(true);
    if (request.attribute(ZNetworkRequest::AltProtocolAllowedAttribute).toBool())
        wireRequest.setAltProtocolAllowed(true);
    if (request.attribute(ZNetworkRequest::AuthReuseAttribute, 0).toInt() == 1)
        wireRequest.setSendCredentials(false);

    ZHttpThreadDelegate *delegate = new ZHttpThreadDelegate;
    delegateConnections.clear();
    delegate->sessionHandle = managerData->getNetworkSession();
    ZObject::connect(thread, SIGNAL(finished()), delegate, SLOT(deleteLater()));
    delegate->wireRequest = wireRequest;
    delegate->encrypted = encrypt;
    delegate->isSynchronous = isSynchronous;
    delegate->credentialManager = managerData->authenticationManager();

    if (!isSynchronous) {
        const ZVariant limit = request.attribute(ZNetworkRequest::DownloadBufferLimitAttribute);
        delegate->zeroCopyLimit = limit.isValid() ? limit.toLongLong() : 131072;
        delegate->pendingDataSignals = pendingDataSignals;
        delegate->pendingProgressSignals = pendingProgressSignals;

        delegateConnections.push_back(ZObject::connect(delegate, SIGNAL(downloadData(ZByteArray)), z, SLOT(replyDownloadData(ZByteArray)),
                         Zo::QueuedConnection));
        delegateConnections.push_back(ZObject::connect(delegate, SIGNAL(downloadFinished()), z, SLOT(replyFinished()), Zo::QueuedConnection));
        delegateConnections.push_back(ZObject::connect(delegate,
                         SIGNAL(downloadMetaData(ZList<ZPair<ZByteArray,ZByteArray> >,int,ZString,bool,ZSharedPointer<char>,zint64,bool)),
                         z, SLOT(replyDownloadMetaData(ZList<ZPair<ZByteArray,ZByteArray> >,int,ZString,bool,ZSharedPointer<char>,zint64,bool)),
                         Zo::QueuedConnection));
        delegateConnections.push_back(ZObject::connect(delegate, SIGNAL(downloadProgress(zint64,zint64)), z,
                         SLOT(replyDownloadProgressSlot(zint64,zint64)), Zo::QueuedConnection));
        delegateConnections.push_back(ZObject::connect(delegate, SIGNAL(error(ZNetworkReply::NetworkError,ZString)), z,
                         SLOT(httpError(ZNetworkReply::NetworkError,ZString)), Zo::QueuedConnection));
        delegateConnections.push_back(ZObject::connect(delegate, SIGNAL(authenticationRequired(ZHttpNetworkRequest,ZAuthenticator*)), z,
                         SLOT(httpAuthenticationRequired(ZHttpNetworkRequest,ZAuthenticator*)),
                         Zo::BlockingQueuedConnection));
        delegateConnections.push_back(ZObject::connect(z, SIGNAL(startHttpRequest()), delegate, SLOT(startRequest())));
        delegateConnections.push_back(ZObject::connect(z, SIGNAL(abortHttpRequest()), delegate, SLOT(abortRequest())));
        delegateConnections.push_back(ZObject::connect(z, SIGNAL(readBufferSizeChanged(zint64)), delegate, SLOT(readBufferSizeChanged(zint64))));
        delegateConnections.push_back(ZObject::connect(z, SIGNAL(readBufferFreed(zint64)), delegate, SLOT(readBufferFreed(zint64))));

        if (byteDevice) {
            ZNonContiguousByteDeviceThreadForwardImpl *forward =
                new ZNonContiguousByteDeviceThreadForwardImpl(byteDevice->atEnd(), byteDevice->size());
            if (byteDevice->isResetDisabled())
                forward->disableReset();
            forward->setParent(delegate);
            delegate->wireRequest.setUploadDevice(forward);

            ZObject::connect(byteDevice, SIGNAL(readyRead()), z, SLOT(uploadByteDeviceReadyReadSlot()),
                             Zo::QueuedConnection);
            ZObject::connect(z, SIGNAL(haveUploadData(ZByteArray,bool,zint64)), forward,
                             SLOT(haveDataSlot(ZByteArray,bool,zint64)), Zo::QueuedConnection);
            ZObject::connect(byteDevice, SIGNAL(readyRead()), forward, SIGNAL(readyRead()), Zo::QueuedConnection);
            ZObject::connect(forward, SIGNAL(wantData(zint64)), z, SLOT(wantUploadDataSlot(zint64)));
            ZObject::connect(forward, SIGNAL(processedData(zint64)), z, SLOT(sentUploadDataSlot(zint64)));
            ZObject::connect(forward, SIGNAL(resetData(bool*)), z, SLOT(resetUploadDataSlot(bool*)),
                             Zo::BlockingQueuedConnection);
        }
    } else {
        ZObject::connect(z, SIGNAL(startHttpRequestSynchronously()), delegate, SLOT(startRequestSynchronously()),
                         Zo::BlockingQueuedConnection);
        if (byteDevice)
            delegate->wireRequest.setUploadDevice(byteDevice);
    }

    delegate->moveToThread(thread);
    downloadProgressTimer.start();
    uploadProgressTimer.invalidate();

    if (!isSynchronous) {
        z->startHttpRequest();
        return;
    }

    z->startHttpRequestSynchronously();
    replyDownloadMetaData(delegate->replyHeaders, delegate->replyStatus, delegate->replyReason,
                          delegate->pipeliningUsed, ZSharedPointer<char>(), delegate->replyLength,
                          delegate->spdyUsed);
    replyDownloadData(delegate->syncBody);
    if (delegate->syncError != ZNetworkReply::NoError)
        httpError(delegate->syncError, delegate->syncErrorText);

    thread->quit();
    thread->wait(5000);
    if (thread->isFinished())
        delete thread;
    else
        ZObject::connect(thread, SIGNAL(finished()), thread, SLOT(deleteLater()));
    finishReply();
}

// Fills the conditional headers and answers from the cache when the entry is fresh.
bool ZNetworkReplyHttpImplPrivate::tryCacheLoad(ZHttpNetworkRequest &httpRequest)
{
    const int loadMode = request.attribute(ZNetworkRequest::CacheLoadAttribute, ZNetworkRequest::PreferNetwork).toInt();
    if (loadMode == ZNetworkRequest::AlwaysNetwork) {
        if (!request.rawHeaderList().contains("Cache-Control")) {
            httpRequest.setHeaderField("Cache-Control", "no-cache");
            httpRequest.setHeaderField("Pragma", "no-cache");
        }
        return false;
    }
    if (request.hasRawHeader("Range"))
        return false;
    ZAbstractNetworkCache *cache = networkCache();
    if (!cache)
        return false;
    const ZNetworkCacheMetaData metaData = cache->metaData(request.url());
    if (!metaData.isValid() || !metaData.saveToDisk())
        return false;

    ZNetworkHeadersPrivate cached;
    cached.replaceAllRawHeaders(metaData.rawHeaders());
    auto found = cached.lookupRawHeader("etag");
    if (found != cached.rawPairs.constEnd())
        httpRequest.setHeaderField("If-None-Match", found->second);
    const ZDateTime lastModified = metaData.lastModified();
    if (lastModified.isValid())
        httpRequest.setHeaderField("If-Modified-Since", ZNetworkHeadersPrivate::formatHttpDate(lastModified));

    found = cached.lookupRawHeader("Cache-Control");
    if (found != cached.rawPairs.constEnd()) {
        if (parseCacheControl(found->second).contains("must-revalidate"))
            return false;
    }

    const ZDateTime current = ZDateTime::currentDateTimeUtc();
    const zint64 now = current.toMSecsSinceEpoch() / 1000;
    ZDateTime expiration = metaData.expirationDate();
    bool fresh;
    if (expiration.isValid()) {
        fresh = expiration.toMSecsSinceEpoch() / 1000 >= now;
    } else {
        zint64 age = 0;
        found = cached.lookupRawHeader("age");
        if (found != cached.rawPairs.constEnd())
            age = found->second.toLongLong();
        zint64 date = 0;
        bool haveDate = false;
        found = cached.lookupRawHeader("date");
        if (found != cached.rawPairs.constEnd()) {
            const ZDateTime parsed = ZNetworkHeadersPrivate::parseHttpDate(found->second);
            if (parsed.isValid()) {
                date = parsed.toMSecsSinceEpoch() / 1000;
                haveDate = true;
            }
        }
        const zint64 currentAge = std::max<zint64>({zint64(0), now - date, age});
        zint64 expires = 0;
        bool haveExpires = false;
        if (lastModified.isValid()) {
            // Heuristic lifetime: a tenth of the time from the last change to the response.
            // Measured to now instead, the expiry would always lie in the past.
            const zint64 modified = lastModified.toMSecsSinceEpoch() / 1000;
            if (haveDate) {
                expires = date + (date - modified) / 10;
                haveExpires = true;
            }
            if (httpRequest.headerField("Warning").isEmpty() && currentAge > 24 * 3600)
                httpRequest.setHeaderField("Warning", "113");
        }
        const zint64 lifetime = haveDate && haveExpires ? expires - date : 0;
        fresh = lifetime > currentAge;
    }
    if (!fresh)
        return false;
    return serveFromCache(metaData);
}
