#include "network/access/znetworkreplyimpl_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zcoreevent.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/kernel/zmetatype.h"
#include "network/access/zabstractnetworkcache.h"
#include "network/access/znetworkaccessbackend_p.h"
#include "network/access/znetworkaccessmanager_p.h"
#include "network/access/znetworkcookie.h"
#include "network/access/znetworkcookiejar.h"

// 1. Deferral goes through the manager thread's queue: queued invocations of the private
//    slots and one posted NetworkReplyUpdated event for the notification queue.
// 2. Every emission towards the application happens between pauseNotifications and
//    resumeNotifications, so a slot that spins an event loop cannot re-enter the back-end.
// 3. error takes effect once; finish runs once; the reply ends in Finished or Aborted.

namespace {
const zint64 unlimitedDownstreamRoom = 32768;
} // namespace

ZNetworkReplyImplPrivate::ZNetworkReplyImplPrivate() = default;
ZNetworkReplyImplPrivate::~ZNetworkReplyImplPrivate() = default;

ZSharedPointer<ZNetworkSession> ZNetworkReplyImplPrivate::session() const
{
    if (!manager)
        return ZSharedPointer<ZNetworkSession>();
    return ZNetworkAccessManagerPrivate::get(manager.data())->getNetworkSession();
}

void ZNetworkReplyImplPrivate::setup(ZNetworkAccessManager::Operation op, const ZNetworkRequest &req,
                                     ZIODevice *data)
{
    Z_Z(ZNetworkReplyImpl);
    uploadDevice = data;
    request = req;
    url = req.url();
    operation = op;
    z->ZIODevice::open(ZIODevice::ReadOnly);

    const ZVariant synchronousAttr = req.attribute(ZNetworkRequest::SynchronousAttribute);
    const bool synchronous = synchronousAttr.toBool();
    if (synchronous && uploadDevice) {
        uploadBuffer = ZSharedPointer<ZRingBuffer>(new ZRingBuffer(4096));
        for (;;) {
            const ZByteArray chunk = uploadDevice->readAll();
            if (chunk.isEmpty())
                break;
            memcpy(uploadBuffer->reserve(chunk.size()), chunk.constData(), size_t(chunk.size()));
        }
    }
    if (accessBackend)
        accessBackend->setSynchronous(synchronous);

    if (uploadDevice && accessBackend && !accessBackend->isSynchronous()) {
        // Data that can be read again needs no buffering.
        if (!accessBackend->needsResettableUpload() || !uploadDevice->isSequential()) {
            ZMetaObject::invokeMethod(z, "_z_startOperation", Zo::QueuedConnection);
        } else {
            const bool noBuffer = req.attribute(ZNetworkRequest::NoUploadBufferAttribute, false).toBool();
            if (noBuffer && req.header(ZNetworkRequest::ContentLengthHeader).isValid()) {
                ZMetaObject::invokeMethod(z, "_z_startOperation", Zo::QueuedConnection);
            } else {
                replyState = BufferingUpload;
                ZMetaObject::invokeMethod(z, "_z_bufferOutgoingData", Zo::QueuedConnection);
            }
        }
    } else if (accessBackend && accessBackend->isSynchronous()) {
        _z_startOperation();
    } else {
        ZMetaObject::invokeMethod(z, "_z_startOperation", Zo::QueuedConnection);
    }
}

void ZNetworkReplyImplPrivate::_z_startOperation()
{
    if (replyState == Running || replyState == Finished) {
        zDebug("ZNetworkReplyImpl::_z_startOperation was called more than once");
        return;
    }
    replyState = Running;

    if (!accessBackend) {
        error(ZNetworkReply::ProtocolUnknownError,
              ZCoreApplication::translate("ZNetworkReply", "Protocol \"%1\" is unknown").arg(url.scheme()));
        finish();
        return;
    }

    const ZSharedPointer<ZNetworkSession> networkSession = session();
    const bool background = accessBackend->request().attribute(ZNetworkRequest::BackgroundAttribute, false).toBool();
    if (background && networkSession
        && (networkSession->usagePolicies() & ZNetworkSession::BackgroundTrafficBlocked)) {
        error(ZNetworkReply::BackgroundRequestNotAllowedError,
              ZCoreApplication::translate("ZNetworkReply", "Background request not allowed."));
        finish();
        return;
    }

    if (!accessBackend->start()) {
        replyState = AwaitingSession;
        if (networkSession) {
            Z_Z(ZNetworkReplyImpl);
            ZObject::connect(networkSession.data(), SIGNAL(error(ZNetworkSession::SessionError)), z,
                             SLOT(_z_networkSessionFailed()));
            if (!networkSession->isOpen()) {
                networkSession->setSessionProperty(ZLatin1String("ConnectInBackground"), background);
                networkSession->open();
            }
        } else {
            zWarning("Backend is waiting for ZNetworkSession to connect, but there is none!");
            replyState = Running;
            error(ZNetworkReply::NetworkSessionFailedError,
                  ZCoreApplication::translate("ZNetworkReply", "Network session error."));
            finish();
        }
        return;
    }

    if (networkSession) {
        Z_Z(ZNetworkReplyImpl);
        ZObject::connect(networkSession.data(), SIGNAL(usagePoliciesChanged(ZNetworkSession::UsagePolicies)), z,
                         SLOT(_z_networkSessionUsagePoliciesChanged(ZNetworkSession::UsagePolicies)));
    }

    downloadProgressTimer.start();
    uploadProgressTimer.invalidate();

    if (accessBackend->isSynchronous()) {
        // The back-end has done all the work inside start.
        replyState = Finished;
        finished = true;
        return;
    }
    if (replyState != Finished) {
        if (operation == ZNetworkAccessManager::OpGet)
            notificationQueue.append(ReadyForDownstream);
        processNotifications();
    }
}

void ZNetworkReplyImplPrivate::_z_copyReadyRead()
{
    Z_Z(ZNetworkReplyImpl);
    if (replyState != Running || !copySource || !z->isOpen())
        return;
    const zint64 bytesBefore = receivedBytes;

    for (;;) {
        const zint64 room = downstreamRoom();
        if (room == 0)
            break; // resumed by the next ReadyForDownstream
        const zint64 toRead = zMax<zint64>(1, zMin(room, copySource->bytesAvailable()));
        ZByteArray chunk(int(toRead), Zo::Uninitialized);
        const zint64 got = copySource->read(chunk.data(), toRead);
        if (got < 0) {
            queueNotification(CopyDone);
            break;
        }
        // Nothing yet from a sequential device: its next readyRead resumes the copy.
        if (got == 0 && copySource->isSequential())
            break;
        chunk.resize(int(got));
        downloadedData.append(chunk);
        receivedBytes += got;
        if (!copySource->isSequential() && copySource->atEnd()) {
            queueNotification(CopyDone);
            break;
        }
    }

    // Nothing read in this call: nothing to announce.
    if (receivedBytes == bytesBefore)
        return;
    reportedBytes = receivedBytes;
    emitDownstreamSignals();
}

void ZNetworkReplyImplPrivate::_z_copyReadChannelFinished()
{
    _z_copyReadyRead();
}

void ZNetworkReplyImplPrivate::_z_bufferOutgoingData()
{
    Z_Z(ZNetworkReplyImpl);
    if (!uploadBuffer) {
        uploadBuffer = ZSharedPointer<ZRingBuffer>(new ZRingBuffer(4096));
        ZObject::connect(uploadDevice, SIGNAL(readyRead()), z, SLOT(_z_bufferOutgoingData()));
        ZObject::connect(uploadDevice, SIGNAL(readChannelFinished()), z, SLOT(_z_bufferOutgoingDataFinished()));
    }

    for (;;) {
        zint64 want = uploadDevice->bytesAvailable();
        if (want <= 0)
            want = 2048;
        ZByteArray block(int(want), Zo::Uninitialized);
        const zint64 got = uploadDevice->read(block.data(), want);
        if (got < 0) {
            _z_bufferOutgoingDataFinished();
            return;
        }
        if (got == 0)
            return; // wait for the next readyRead
        memcpy(uploadBuffer->reserve(int(got)), block.constData(), size_t(got));
    }
}

void ZNetworkReplyImplPrivate::_z_bufferOutgoingDataFinished()
{
    Z_Z(ZNetworkReplyImpl);
    // Reached from the read loop and from readChannelFinished: act once.
    if (replyState != BufferingUpload)
        return;
    ZObject::disconnect(uploadDevice, SIGNAL(readyRead()), z, SLOT(_z_bufferOutgoingData()));
    ZObject::disconnect(uploadDevice, SIGNAL(readChannelFinished()), z, SLOT(_z_bufferOutgoingDataFinished()));
    ZMetaObject::invokeMethod(z, "_z_startOperation", Zo::QueuedConnection);
}

void ZNetworkReplyImplPrivate::_z_networkSessionConnected()
{
    Z_Z(ZNetworkReplyImpl);
    if (!manager)
        return;
    const ZSharedPointer<ZNetworkSession> networkSession = session();
    if (!networkSession || networkSession->state() != ZNetworkSession::Connected)
        return;
    switch (replyState) {
    case BufferingUpload:
    case Running:
    case Migrating:
        restartBackend();
        break;
    case AwaitingSession:
        ZMetaObject::invokeMethod(z, "_z_startOperation", Zo::QueuedConnection);
        break;
    default:
        break;
    }
}

void ZNetworkReplyImplPrivate::_z_networkSessionFailed()
{
    if (replyState != AwaitingSession && replyState != Running)
        return;
    replyState = Running;
    ZString errorStr;
    const ZSharedPointer<ZNetworkSession> networkSession = session();
    if (networkSession)
        errorStr = networkSession->errorString();
    else
        errorStr = ZCoreApplication::translate("ZNetworkReply", "Network session error.");
    error(ZNetworkReply::NetworkSessionFailedError, errorStr);
    finish();
}

void ZNetworkReplyImplPrivate::_z_networkSessionUsagePoliciesChanged(ZNetworkSession::UsagePolicies policies)
{
    if (!accessBackend || !accessBackend->request().attribute(ZNetworkRequest::BackgroundAttribute, false).toBool())
        return;
    if (!(policies & ZNetworkSession::BackgroundTrafficBlocked))
        return;
    if (replyState != AwaitingSession && replyState != Running)
        return;
    replyState = Running;
    error(ZNetworkReply::BackgroundRequestNotAllowedError,
          ZCoreApplication::translate("ZNetworkReply", "Background request not allowed."));
    finish();
}

void ZNetworkReplyImplPrivate::queueNotification(ReplyNotification notification)
{
    Z_Z(ZNetworkReplyImpl);
    if (notificationQueue.contains(notification))
        return;
    notificationQueue.append(notification);
    if (notificationQueue.size() == 1)
        ZCoreApplication::postEvent(z, new ZEvent(ZEvent::NetworkReplyUpdated));
}

void ZNetworkReplyImplPrivate::processNotifications()
{
    if (notificationsPaused)
        return;
    ZList<ReplyNotification> current;
    current.swap(notificationQueue);
    if (replyState != Running)
        return;

    for (int i = 0; replyState == Running && i < current.size(); ++i) {
        switch (current.at(i)) {
        case ReadyForDownstream:
            if (copySource)
                _z_copyReadyRead();
            else if (accessBackend)
                accessBackend->downstreamReadyWrite();
            break;
        case CloseDownstream:
            if (accessBackend)
                accessBackend->closeDownstreamChannel();
            break;
        case CopyDone: {
            ZIODevice *dev = copySource;
            copySource = nullptr;
            if (accessBackend)
                accessBackend->copyFinished(dev);
            break;
        }
        }
    }
}

void ZNetworkReplyImplPrivate::pauseNotifications()
{
    notificationsPaused = true;
}

void ZNetworkReplyImplPrivate::resumeNotifications()
{
    Z_Z(ZNetworkReplyImpl);
    notificationsPaused = false;
    if (!notificationQueue.isEmpty())
        ZCoreApplication::postEvent(z, new ZEvent(ZEvent::NetworkReplyUpdated));
}

zint64 ZNetworkReplyImplPrivate::downstreamRoom() const
{
    if (readBufferLimit == 0)
        return unlimitedDownstreamRoom;
    return zMax<zint64>(0, readBufferLimit - downloadedData.byteAmount());
}

zint64 ZNetworkReplyImplPrivate::totalSize() const
{
    const ZVariant length = cookedValues.value(ZNetworkRequest::ContentLengthHeader);
    if (!length.isValid())
        return -1;
    zint64 total = length.toLongLong();
    if (bytesBeforeMigration >= 0)
        total += bytesBeforeMigration;
    return total;
}

void ZNetworkReplyImplPrivate::emitDownstreamSignals()
{
    Z_Z(ZNetworkReplyImpl);
    const zint64 total = totalSize();
    pauseNotifications();
    z->readyRead();
    if (downloadProgressTimer.elapsed() >= progressSignalInterval) {
        downloadProgressTimer.restart();
        z->downloadProgress(receivedBytes, total);
    }
    resumeNotifications();
}

void ZNetworkReplyImplPrivate::appendDownstreamData(ZByteChunkQueue &data)
{
    Z_Z(ZNetworkReplyImpl);
    if (!z->isOpen())
        return;
    if (cachingOn && !cacheWriter)
        initCacheSaveDevice();

    zint64 total = 0;
    for (int i = 0; i < data.bufferCount(); ++i) {
        const ZByteArray &item = data[i];
        if (cacheWriter)
            cacheWriter->write(item.constData(), item.size());
        downloadedData.append(item);
        total += item.size();
    }
    // Emptied before readyRead, so that reading does not force a copy of shared blocks.
    data.clear();

    receivedBytes += total;
    reportedBytes = receivedBytes;
    emitDownstreamSignals();
    if (downstreamRoom() > 0)
        queueNotification(ReadyForDownstream);
}

void ZNetworkReplyImplPrivate::appendDownstreamData(ZIODevice *data)
{
    Z_Z(ZNetworkReplyImpl);
    if (!z->isOpen())
        return;
    if (copySource) {
        zCritical("ZNetworkReplyImpl: copy from ZIODevice already in progress -- backend probly needs to be fixed");
        return;
    }
    copySource = data;
    ZObject::connect(copySource, SIGNAL(readyRead()), z, SLOT(_z_copyReadyRead()));
    ZObject::connect(copySource, SIGNAL(readChannelFinished()), z, SLOT(_z_copyReadChannelFinished()));
    _z_copyReadyRead();
}

void ZNetworkReplyImplPrivate::reportUploadProgress(zint64 bytesSent, zint64 bytesTotal)
{
    Z_Z(ZNetworkReplyImpl);
    uploadedBytes = bytesSent;
    if (uploadProgressTimer.isValid()) {
        // The first and the last report always pass.
        if (bytesSent != bytesTotal && uploadProgressTimer.elapsed() < progressSignalInterval)
            return;
        uploadProgressTimer.restart();
    } else {
        uploadProgressTimer.start();
    }
    pauseNotifications();
    z->uploadProgress(bytesSent, bytesTotal);
    resumeNotifications();
}

void ZNetworkReplyImplPrivate::applyMetaData()
{
    Z_Z(ZNetworkReplyImpl);
    const ZVariant setCookie = cookedValues.value(ZNetworkRequest::SetCookieHeader);
    if (setCookie.isValid() && manager
        && request.attribute(ZNetworkRequest::CookieSaveAttribute, 0).toInt() == 0) {
        ZNetworkAccessManagerPrivate *m = ZNetworkAccessManagerPrivate::get(manager.data());
        if (m->cookieJar)
            m->cookieJar->setCookiesFromUrl(setCookie.value<ZList<ZNetworkCookie>>(), url);
    }
    z->metaDataChanged();
}

void ZNetworkReplyImplPrivate::setRedirectTarget(const ZUrl &target)
{
    attributeMap.insert(ZNetworkRequest::RedirectTargetAttribute, target);
}

void ZNetworkReplyImplPrivate::error(ZNetworkReply::NetworkError code, const ZString &errorMessage)
{
    Z_Z(ZNetworkReplyImpl);
    if (errorCode != ZNetworkReply::NoError) {
        zWarning("ZNetworkReplyImplPrivate::error: Internal problem, this method must only be called once.");
        return;
    }
    errorCode = code;
    z->setErrorString(errorMessage);
    z->error(code);
}

void ZNetworkReplyImplPrivate::finish()
{
    Z_Z(ZNetworkReplyImpl);
    if (replyState == Finished || replyState == Aborted || replyState == AwaitingSession)
        return;

    pauseNotifications();
    const zint64 total = totalSize();

    if (manager) {
        const ZSharedPointer<ZNetworkSession> networkSession = session();
        if (networkSession && networkSession->state() == ZNetworkSession::Roaming && replyState == Running
            && errorCode != ZNetworkReply::OperationCanceledError && total >= 0 && receivedBytes != total) {
            // The download continues on a new back-end when it can resume.
            if (restartBackend()) {
                if (replyState == Migrating || replyState == AwaitingSession) {
                    resumeNotifications();
                    return;
                }
            } else {
                error(ZNetworkReply::TemporaryNetworkFailureError,
                      ZCoreApplication::translate("ZNetworkReply", "Temporary network failure."));
            }
        }
    }
    resumeNotifications();

    replyState = Finished;
    finished = true;
    notificationQueue.clear();

    pauseNotifications();
    if (total < 0)
        z->downloadProgress(receivedBytes, receivedBytes);
    else
        z->downloadProgress(receivedBytes, total);
    if (uploadedBytes == -1 && (uploadDevice || uploadBuffer))
        z->uploadProgress(0, 0);
    resumeNotifications();

    // A short download stays uncommitted; the destructor removes it.
    if (total < 0 || total == receivedBytes)
        finishCacheSave();

    pauseNotifications();
    z->readChannelFinished();
    z->finished();
    resumeNotifications();
}

bool ZNetworkReplyImplPrivate::restartBackend()
{
    Z_Z(ZNetworkReplyImpl);
    if (replyState == Finished || replyState == Aborted)
        return true;
    if (uploadDevice || uploadBuffer)
        return false;
    if (copySource)
        return true; // served from the cache: nothing to migrate
    if (!accessBackend || !accessBackend->canResume())
        return false;

    replyState = Migrating;
    delete accessBackend;
    accessBackend = nullptr;
    cookedValues.clear();
    rawPairs.clear();
    bytesBeforeMigration = receivedBytes;

    if (manager) {
        accessBackend = ZNetworkAccessManagerPrivate::get(manager.data())->findBackend(operation, request);
        if (accessBackend) {
            accessBackend->setParent(z);
            accessBackend->reply = this;
            accessBackend->setResumeOffset(zuint64(receivedBytes));
        }
    }
    ZMetaObject::invokeMethod(z, "_z_startOperation", Zo::QueuedConnection);
    return true;
}

ZAbstractNetworkCache *ZNetworkReplyImplPrivate::networkCache() const
{
    return accessBackend ? accessBackend->networkCache() : nullptr;
}

bool ZNetworkReplyImplPrivate::isCachingEnabled() const
{
    return cachingOn && networkCache();
}

void ZNetworkReplyImplPrivate::enableCacheIfAllowed()
{
    if (networkCache() && request.attribute(ZNetworkRequest::CacheSaveAttribute, true).toBool())
        cachingOn = true;
}

void ZNetworkReplyImplPrivate::setCachingEnabled(bool enable)
{
    if (!enable && !cachingOn)
        return;
    if (enable && cachingOn)
        return;
    if (enable) {
        if (receivedBytes > 0) {
            zCritical("ZNetworkReplyImpl: backend error: caching was enabled after some bytes had been written");
            return;
        }
        enableCacheIfAllowed();
        return;
    }
    if (ZAbstractNetworkCache *cache = networkCache())
        cache->remove(url);
    cacheWriter = nullptr;
    cachingOn = false;
}

void ZNetworkReplyImplPrivate::initCacheSaveDevice()
{
    Z_Z(ZNetworkReplyImpl);
    // Partial content would be stored as if it were the whole resource.
    if (z->attribute(ZNetworkRequest::StatusCodeAttribute).toInt() == 206) {
        cachingOn = false;
        return;
    }
    ZAbstractNetworkCache *cache = networkCache();
    if (!cache)
        return;

    ZNetworkCacheMetaData metaData;
    metaData.setUrl(url);
    metaData = accessBackend->fetchCacheMetaData(metaData);
    const ZVariant redirect = z->attribute(ZNetworkRequest::RedirectTargetAttribute);
    if (redirect.isValid()) {
        ZNetworkCacheMetaData::AttributesMap attrs = metaData.attributes();
        attrs.insert(ZNetworkRequest::RedirectTargetAttribute, redirect);
        metaData.setAttributes(attrs);
    }

    cacheWriter = cache->prepare(metaData);
    if (!cacheWriter || !cacheWriter->isOpen()) {
        if (cacheWriter)
            zCritical("ZNetworkReplyImpl: network cache returned a device that is not open -- "
                      "class %s probably needs to be fixed",
                      cache->metaObject()->className());
        cache->remove(url);
        cacheWriter = nullptr;
        cachingOn = false;
    }
}

void ZNetworkReplyImplPrivate::finishCacheSave()
{
    if (cachingOn) {
        ZAbstractNetworkCache *cache = networkCache();
        if (cache && errorCode != ZNetworkReply::NoError)
            cache->remove(url);
        else if (cache && cacheWriter)
            cache->insert(cacheWriter);
    }
    cacheWriter = nullptr;
    cachingOn = false;
}

ZNetworkReplyImpl::ZNetworkReplyImpl(ZObject *parent)
    : ZNetworkReply(*new ZNetworkReplyImplPrivate, parent)
{
}

ZNetworkReplyImpl::~ZNetworkReplyImpl()
{
    Z_D(ZNetworkReplyImpl);
    // A save that never completed must not leave a truncated entry behind.
    if (d->isCachingEnabled())
        d->networkCache()->remove(url());
}

void ZNetworkReplyImpl::abort()
{
    Z_D(ZNetworkReplyImpl);
    if (d->replyState == ZNetworkReplyImplPrivate::Finished || d->replyState == ZNetworkReplyImplPrivate::Aborted)
        return;

    if (d->uploadDevice)
        ZObject::disconnect(d->uploadDevice, nullptr, this, nullptr);
    if (d->copySource)
        ZObject::disconnect(d->copySource, nullptr, this, nullptr);
    ZNetworkReply::close();

    if (d->replyState != ZNetworkReplyImplPrivate::Finished) {
        d->error(OperationCanceledError, ZCoreApplication::translate("ZNetworkReplyImpl", "Operation canceled"));
        if (d->replyState == ZNetworkReplyImplPrivate::AwaitingSession)
            d->replyState = ZNetworkReplyImplPrivate::Running;
        d->finish();
    }
    d->replyState = ZNetworkReplyImplPrivate::Aborted;

    if (d->accessBackend)
        d->accessBackend->deleteLater();
    d->accessBackend = nullptr;
}

void ZNetworkReplyImpl::close()
{
    Z_D(ZNetworkReplyImpl);
    if (d->replyState == ZNetworkReplyImplPrivate::Aborted || d->replyState == ZNetworkReplyImplPrivate::Finished)
        return;

    if (d->accessBackend)
        d->accessBackend->closeDownstreamChannel();
    if (d->copySource)
        ZObject::disconnect(d->copySource, nullptr, this, nullptr);
    ZNetworkReply::close();

    d->error(OperationCanceledError, ZCoreApplication::translate("ZNetworkReplyImpl", "Operation canceled"));
    d->finish();
}

zint64 ZNetworkReplyImpl::bytesAvailable() const
{
    Z_D(const ZNetworkReplyImpl);
    return ZNetworkReply::bytesAvailable() + d->downloadedData.byteAmount();
}

bool ZNetworkReplyImpl::canReadLine() const
{
    Z_D(const ZNetworkReplyImpl);
    if (ZNetworkReply::canReadLine())
        return true;
    // Chunk 0 is compacted on access, so every chunk is scanned from its first unread byte.
    ZByteChunkQueue &queue = const_cast<ZByteChunkQueue &>(d->downloadedData);
    for (int i = 0; i < queue.bufferCount(); ++i) {
        if (queue[i].contains('\n'))
            return true;
    }
    return false;
}

void ZNetworkReplyImpl::setReadBufferSize(zint64 size)
{
    Z_D(ZNetworkReplyImpl);
    if (size > d->readBufferLimit && size > d->downloadedData.byteAmount())
        d->queueNotification(ZNetworkReplyImplPrivate::ReadyForDownstream);
    ZNetworkReply::setReadBufferSize(size);
    if (d->accessBackend)
        d->accessBackend->setDownstreamLimited(d->readBufferLimit > 0);
}

bool ZNetworkReplyImpl::event(ZEvent *e)
{
    if (e->type() == ZEvent::NetworkReplyUpdated) {
        d_func()->processNotifications();
        return true;
    }
    return ZNetworkReply::event(e);
}

zint64 ZNetworkReplyImpl::readData(char *data, zint64 maxlen)
{
    Z_D(ZNetworkReplyImpl);
    if (d->downloadedData.isEmpty())
        return d->replyState == ZNetworkReplyImplPrivate::Finished ? -1 : 0;

    d->queueNotification(ZNetworkReplyImplPrivate::ReadyForDownstream);
    if (maxlen == 1)
        return d->downloadedData.read(data, 1);
    maxlen = zMin<zint64>(maxlen, d->downloadedData.byteAmount());
    return d->downloadedData.read(data, maxlen);
}

void ZNetworkReplyImpl::_z_startOperation() { d_func()->_z_startOperation(); }
void ZNetworkReplyImpl::_z_copyReadyRead() { d_func()->_z_copyReadyRead(); }
void ZNetworkReplyImpl::_z_copyReadChannelFinished() { d_func()->_z_copyReadChannelFinished(); }
void ZNetworkReplyImpl::_z_bufferOutgoingData() { d_func()->_z_bufferOutgoingData(); }
void ZNetworkReplyImpl::_z_bufferOutgoingDataFinished() { d_func()->_z_bufferOutgoingDataFinished(); }
void ZNetworkReplyImpl::_z_networkSessionConnected() { d_func()->_z_networkSessionConnected(); }
void ZNetworkReplyImpl::_z_networkSessionFailed() { d_func()->_z_networkSessionFailed(); }
void ZNetworkReplyImpl::_z_networkSessionUsagePoliciesChanged(ZNetworkSession::UsagePolicies policies)
{
    d_func()->_z_networkSessionUsagePoliciesChanged(policies);
}
