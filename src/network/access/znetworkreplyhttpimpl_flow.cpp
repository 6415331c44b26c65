// The HTTP reply's data flow: downloaded chunks and zero-copy progress, the upload fed to
// the HTTP thread on request, the authentication relay, errors and the finish.

#include "network/access/znetworkreplyhttpimpl_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/kernel/zmetaobject.h"
#include "network/access/znetworkaccessmanager_p.h"
#include "network/access/znetworkcookie.h"
#include "network/access/znetworkcookiejar.h"
#include "network/kernel/zauthenticator.h"

#include <algorithm>

static const int ProgressInterval = 100;

void ZNetworkReplyHttpImplPrivate::replyDownloadData(const ZByteArray &data)
{
    Z_Z(ZNetworkReplyHttpImpl);
    if (!z->isOpen())
        return;
    // The cache entry is the answer: a server's error page must not be mixed into it. Nor
    // may the rest of an exchange that is being restarted.
    if (servedFromCache || state == Restarting) {
        pendingDataSignals->fetchAndAddAcquire(-1);
        return;
    }

    // Only the last of a burst of queued chunks does the work.
    const int stillQueued = pendingDataSignals->fetchAndAddAcquire(-1) - 1;
    if (stillQueued > 0) {
        heldBackData.append(data);
        return;
    }
    heldBackData.append(data);
    // The signals below may spin an event loop that comes back here.
    ZByteChunkQueue burst = heldBackData;
    heldBackData.clear();

    if (cacheSaving && operationIsCacheable() && !cacheWriteDevice)
        initCacheSaveDevice();

    zint64 added = 0;
    for (int i = 0; i < burst.bufferCount(); ++i) {
        const ZByteArray chunk = burst[i];
        if (cacheWriteDevice)
            cacheWriteDevice->write(chunk.constData(), chunk.size());
        downloadQueue.append(chunk);
        added += chunk.size();
    }
    downloadedCount += added;

    const zint64 total = expectedTotal();
    z->readyRead();
    if (downloadProgressTimer.elapsed() >= ProgressInterval) {
        downloadProgressTimer.start();
        z->downloadProgress(downloadedCount, total);
    }
}

void ZNetworkReplyHttpImplPrivate::replyDownloadProgressSlot(zint64 bytesReceived, zint64 bytesTotal)
{
    Z_Z(ZNetworkReplyHttpImpl);
    if (!z->isOpen())
        return;
    // A newer report is already queued.
    if (pendingProgressSignals->fetchAndAddAcquire(-1) - 1 > 0)
        return;
    if (!z->isOpen())
        return;

    if (cacheSaving && operationIsCacheable() && bytesReceived == bytesTotal) {
        initCacheSaveDevice();
        if (cacheWriteDevice && cacheSaving)
            cacheWriteDevice->write(zeroCopyBuffer, bytesTotal);
    }

    downloadedCount = bytesReceived;
    zeroCopyFilled = bytesReceived;
    if (downloadedCount > 0)
        z->readyRead();
    if (downloadProgressTimer.elapsed() >= ProgressInterval) {
        downloadProgressTimer.start();
        z->downloadProgress(downloadedCount, bytesTotal);
    }
}

ZNonContiguousByteDevice *ZNetworkReplyHttpImplPrivate::makeUploadDevice()
{
    Z_Z(ZNetworkReplyHttpImpl);
    if (uploadBuffer)
        uploadDevice = ZSharedPointer<ZNonContiguousByteDevice>(ZNonContiguousByteDeviceFactory::create(uploadBuffer));
    else if (uploadSource)
        uploadDevice = ZSharedPointer<ZNonContiguousByteDevice>(ZNonContiguousByteDeviceFactory::create(uploadSource));
    else
        return nullptr;
    // An unbuffered body cannot be sent twice.
    if (request.attribute(ZNetworkRequest::NoUploadBufferAttribute, false).toBool())
        uploadDevice->disableReset();
    if (!isSynchronous)
        ZObject::connect(uploadDevice.data(), SIGNAL(readProgress(zint64,zint64)), z,
                         SLOT(emitReplyUploadProgress(zint64,zint64)));
    return uploadDevice.data();
}

void ZNetworkReplyHttpImplPrivate::wantUploadDataSlot(zint64 maxSize)
{
    Z_Z(ZNetworkReplyHttpImpl);
    if (!uploadDevice)
        return;
    zint64 length = 0;
    const char *data = uploadDevice->nextChunk(maxSize, length);
    // Nothing yet: the device's readyRead brings us back.
    if (length == 0)
        return;
    const ZByteArray copy = length > 0 ? ZByteArray(data, int(length)) : ZByteArray();
    z->haveUploadData(copy, uploadDevice->atEnd(), uploadDevice->size());
}

void ZNetworkReplyHttpImplPrivate::sentUploadDataSlot(zint64 amount)
{
    if (uploadDevice)
        uploadDevice->advance(amount);
}

void ZNetworkReplyHttpImplPrivate::resetUploadDataSlot(bool *r)
{
    *r = uploadDevice ? uploadDevice->reset() : false;
}

void ZNetworkReplyHttpImplPrivate::uploadByteDeviceReadyReadSlot()
{
    wantUploadDataSlot(1024);
}

void ZNetworkReplyHttpImplPrivate::emitReplyUploadProgress(zint64 bytesSent, zint64 bytesTotal)
{
    Z_Z(ZNetworkReplyHttpImpl);
    if (z->isFinished())
        return;
    // The first and the last report always pass.
    if (uploadProgressTimer.isValid()) {
        if (bytesSent != bytesTotal && uploadProgressTimer.elapsed() < ProgressInterval)
            return;
        uploadProgressTimer.restart();
    } else {
        uploadProgressTimer.start();
    }
    z->uploadProgress(bytesSent, bytesTotal);
}

void ZNetworkReplyHttpImplPrivate::httpAuthenticationRequired(const ZHttpNetworkRequest &request,
                                                              ZAuthenticator *authenticator)
{
    Z_Z(ZNetworkReplyHttpImpl);
    // The HTTP thread waits in a blocking call: fill the authenticator before returning.
    if (!managerData)
        return;
    ZUrl replyUrl = url;
    managerData->supplyCredentials(authenticator, z, isSynchronous, replyUrl, &lastAuthUrl,
                                   request.sendCredentials());
}

void ZNetworkReplyHttpImplPrivate::httpError(ZNetworkReply::NetworkError code, const ZString &errorString)
{
    // The status that made the reply fall back to its cache entry is no error of the reply.
    if (servedFromCache)
        return;
    error(code, errorString);
}

void ZNetworkReplyHttpImplPrivate::error(ZNetworkReply::NetworkError code, const ZString &errorString)
{
    Z_Z(ZNetworkReplyHttpImpl);
    if (errorCode != ZNetworkReply::NoError) {
        zWarning("ZNetworkReplyImplPrivate::error: Internal problem, this method must only be called once.");
        return;
    }
    errorCode = code;
    z->setErrorString(errorString);
    z->error(code);
}

void ZNetworkReplyHttpImplPrivate::replyFinished()
{
    // Late news from the HTTP thread: the cache device ends this reply.
    if (servedFromCache)
        return;
    finishReply();
}

void ZNetworkReplyHttpImplPrivate::finishReply()
{
    Z_Z(ZNetworkReplyHttpImpl);
    if (state == Done || state == Aborted || state == AwaitingSession)
        return;

    const zint64 total = expectedTotal();
    ZSharedPointer<ZNetworkSession> session = managerData ? managerData->getNetworkSession() : ZSharedPointer<ZNetworkSession>();
    if (accessManager && session && session->state() == ZNetworkSession::Roaming && state == Running
        && errorCode != ZNetworkReply::OperationCanceledError && total != -1 && downloadedCount != total) {
        if (restartAfterRoaming()) {
            if (state == Restarting || state == AwaitingSession)
                return;
        } else {
            error(ZNetworkReply::TemporaryNetworkFailureError, ZNetworkReplyHttpImpl::tr("Temporary network failure."));
        }
    }

    state = Done;
    z->setFinished(true);

    if (total == -1)
        z->downloadProgress(downloadedCount, downloadedCount);
    else
        z->downloadProgress(downloadedCount, total);
    if (uploadSource || uploadBuffer)
        z->uploadProgress(0, 0);
    if (total == -1 || downloadedCount == total)
        commitCacheSave();

    z->readChannelFinished();
    z->finished();
}

void ZNetworkReplyHttpImplPrivate::announceMetaData()
{
    Z_Z(ZNetworkReplyHttpImpl);
    if (cookedValues.contains(ZNetworkRequest::SetCookieHeader) && accessManager
        && request.attribute(ZNetworkRequest::CookieSaveAttribute, 0).toInt() == 0) {
        const ZList<ZNetworkCookie> cookies =
            z->header(ZNetworkRequest::SetCookieHeader).value<ZList<ZNetworkCookie> >();
        if (ZNetworkCookieJar *jar = accessManager->cookieJar())
            jar->setCookiesFromUrl(cookies, url);
    }
    z->metaDataChanged();
}
