#ifndef ZNETWORKREPLYHTTPIMPL_P_H
#define ZNETWORKREPLYHTTPIMPL_P_H

// The reply of every HTTP request. It lives in the manager's thread and holds the whole
// state of the request and its answer; the wire work runs on the HTTP thread in a
// ZHttpThreadDelegate, reached only through signals.
//
// 1. States: Idle -> BufferingUpload -> Running (-> AwaitingSession -> Running)
//    (-> Restarting -> Running) -> Done or Aborted. finishReply does nothing in Done,
//    Aborted and AwaitingSession.
// 2. One error at most, always before finished.
// 3. Once the reply is served from the cache, the cache device drives the end; a late
//    downloadFinished from the HTTP thread is ignored.
// 4. Body data arrives either as chunks (downloadQueue) or in one zero-copy buffer that
//    the HTTP thread fills, of which the reply only learns the filled amount.

#include "corelib/io/znoncontiguousbytedevice_p.h"
#include "corelib/io/zurl.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/thread/zatomic.h"
#include "corelib/tools/zhash.h"
#include "corelib/tools/zringbuffer_p.h"
#include "corelib/tools/zsharedpointer.h"
#include "network/access/zabstractnetworkcache.h"
#include "network/access/zhttpnetworkreply_p.h"
#include "network/access/zhttpnetworkrequest_p.h"
#include "network/access/znetworkaccessmanager.h"
#include "network/access/znetworkreply.h"
#include "network/access/znetworkreply_p.h"
#include "network/bearer/znetworksession.h"

#include <vector>

class ZAuthenticator;
class ZNetworkAccessManagerPrivate;
class ZNetworkReplyHttpImplPrivate;

class Z_NETWORK_EXPORT ZNetworkReplyHttpImpl : public ZNetworkReply
{
    Z_OBJECT

public:
    ZNetworkReplyHttpImpl(ZNetworkAccessManager *const manager, const ZNetworkRequest &request,
                          ZNetworkAccessManager::Operation operation, ZIODevice *outgoingData);
    ~ZNetworkReplyHttpImpl() override;

    static ZString tr(const char *s, const char *c = nullptr, int n = -1)
    {
        return staticMetaObject.tr(s, c, n);
    }

    bool isSequential() const override;
    void close() override;
    zint64 size() const override;
    zint64 bytesAvailable() const override;
    bool canReadLine() const override;
    void setReadBufferSize(zint64 size) override;
    void abort() override;

protected:
    zint64 readData(char *data, zint64 maxSize) override;

Z_SIGNALS:
    void startHttpRequest();
    void abortHttpRequest();
    void readBufferSizeChanged(zint64 size);
    void readBufferFreed(zint64 size);
    void startHttpRequestSynchronously();
    void haveUploadData(ZByteArray dataArray, bool dataAtEnd, zint64 dataSize);

private Z_SLOTS:
    void _z_startOperation();
    void _z_cacheLoadReadyRead();
    void _z_bufferOutgoingData();
    void _z_bufferOutgoingDataFinished();
public Z_SLOTS:
    // The manager connects its networkSessionConnected() here.
    void _z_networkSessionConnected();
private Z_SLOTS:
    void _z_networkSessionFailed();
    void _z_networkSessionUsagePoliciesChanged(ZNetworkSession::UsagePolicies);
    void _z_finished();
    void _z_error(ZNetworkReply::NetworkError, ZString);
    void replyDownloadData(ZByteArray);
    void replyFinished();
    void replyDownloadMetaData(ZList<ZPair<ZByteArray, ZByteArray> >, int, ZString, bool, ZSharedPointer<char>, zint64, bool);
    void replyDownloadProgressSlot(zint64, zint64);
    void httpAuthenticationRequired(ZHttpNetworkRequest, ZAuthenticator *);
    void httpError(ZNetworkReply::NetworkError, ZString);
    void resetUploadDataSlot(bool *r);
    void wantUploadDataSlot(zint64);
    void sentUploadDataSlot(zint64);
    void uploadByteDeviceReadyReadSlot();
    void emitReplyUploadProgress(zint64, zint64);
    void _z_cacheSaveDeviceAboutToClose();

private:
    Z_DECLARE_PRIVATE(ZNetworkReplyHttpImpl)
    Z_DISABLE_COPY(ZNetworkReplyHttpImpl)
    friend class ZNetworkReplyHttpImplPrivate;
};

class Z_NETWORK_EXPORT ZNetworkReplyHttpImplPrivate : public ZNetworkReplyPrivate
{
    Z_DECLARE_PUBLIC(ZNetworkReplyHttpImpl)

public:
    enum State {
        Idle,
        BufferingUpload,
        Running,
        Done,
        Aborted,
        AwaitingSession,
        Restarting
    };

    ZNetworkReplyHttpImplPrivate();
    ~ZNetworkReplyHttpImplPrivate() override;

    static ZHttpNetworkRequest::Priority httpPriorityOf(ZNetworkRequest::Priority priority);

    // Start, sessions, cache use and redirects.
    bool startIfSessionReady();
    bool restartAfterRoaming();
    bool isResumable() const;
    void setResumePosition(zuint64 offset);
    bool serveFromCache(const ZNetworkCacheMetaData &metaData);
    void recordRedirectTarget(int statusCode);
    void sendToHttpThread();
    bool tryCacheLoad(ZHttpNetworkRequest &httpRequest);
    void dropCachedEntry();

    void _z_startOperation();
    void _z_cacheLoadReadyRead();
    void _z_bufferOutgoingData();
    void _z_bufferOutgoingDataFinished();
    void _z_networkSessionConnected();
    void _z_networkSessionFailed();
    void _z_networkSessionUsagePoliciesChanged(ZNetworkSession::UsagePolicies);
    void replyDownloadMetaData(const ZList<ZPair<ZByteArray, ZByteArray> > &headers, int statusCode,
                               const ZString &reasonPhrase, bool pipeliningUsed,
                               ZSharedPointer<char> zeroCopyHandle, zint64 contentLength, bool spdyUsed);

    // Data flow, upload, errors, finish and cache saving.
    void replyDownloadData(const ZByteArray &data);
    void replyDownloadProgressSlot(zint64 bytesReceived, zint64 bytesTotal);
    void replyFinished();
    void httpError(ZNetworkReply::NetworkError code, const ZString &errorString);
    void httpAuthenticationRequired(const ZHttpNetworkRequest &request, ZAuthenticator *authenticator);
    void wantUploadDataSlot(zint64 maxSize);
    void sentUploadDataSlot(zint64 amount);
    void resetUploadDataSlot(bool *r);
    void uploadByteDeviceReadyReadSlot();
    void emitReplyUploadProgress(zint64 bytesSent, zint64 bytesTotal);
    void _z_cacheSaveDeviceAboutToClose();

    void error(ZNetworkReply::NetworkError code, const ZString &errorString);
    void finishReply();
    void announceMetaData();
    void commitCacheSave();
    void setCachingEnabled(bool enable);
    void enableCacheIfAllowed();
    bool cacheSavingActive() const;
    bool operationIsCacheable() const;
    void initCacheSaveDevice();
    ZNetworkCacheMetaData buildCacheMetaData(const ZNetworkCacheMetaData &oldMetaData) const;
    ZNonContiguousByteDevice *makeUploadDevice();

    ZAbstractNetworkCache *networkCache() const;
    void detachDelegate();
    zint64 expectedTotal() const;

    ZNetworkAccessManager *accessManager = nullptr;
    ZNetworkAccessManagerPrivate *managerData = nullptr;
    ZHttpNetworkRequest wireRequest;
    // The delegate of the running exchange; only compared, never used: it lives and dies
    // on the HTTP thread.
    // Connections between this reply and the current thread delegate.
    std::vector<ZMetaObject::Connection> delegateConnections;
    bool isSynchronous = false;
    State state = Idle;
    int httpStatus = 0;
    ZString httpReason;
    ZSharedPointer<ZNonContiguousByteDevice> uploadDevice;
    ZIODevice *uploadSource = nullptr;
    ZSharedPointer<ZRingBuffer> uploadBuffer;
    ZIODevice *cacheReadDevice = nullptr;
    bool servedFromCache = false;
    ZIODevice *cacheWriteDevice = nullptr;
    bool cacheSaving = false;
    ZUrl lastAuthUrl;
    zuint64 resumePosition = 0;
    zint64 bytesBeforeRestart = -1;
    ZByteChunkQueue downloadQueue;
    ZByteChunkQueue heldBackData;
    zint64 downloadedCount = 0;
    zint64 zeroCopyReadPos = 0;
    zint64 zeroCopyFilled = 0;
    ZSharedPointer<char> zeroCopyHandle;
    char *zeroCopyBuffer = nullptr;
    ZSharedPointer<ZAtomicInt> pendingDataSignals;
    ZSharedPointer<ZAtomicInt> pendingProgressSignals;
};

// Cache-Control and similar option headers: lower-case directive names to their values
// (empty for a bare directive). A broken header yields what was read before the break.
Z_NETWORK_EXPORT ZHash<ZByteArray, ZByteArray> parseCacheControl(const ZByteArray &header);

#endif // ZNETWORKREPLYHTTPIMPL_P_H
