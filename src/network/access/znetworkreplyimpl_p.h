#ifndef ZNETWORKREPLYIMPL_P_H
#define ZNETWORKREPLYIMPL_P_H

// The reply of requests carried out by an access back-end. The application reads it as a
// sequential device; the back-end pushes data and events into its private record.

#include "corelib/tools/zlist.h"
#include "corelib/tools/zringbuffer_p.h"
#include "corelib/tools/zsharedpointer.h"
#include "network/access/zhttpnetworkreply_p.h"
#include "network/access/znetworkaccessmanager.h"
#include "network/access/znetworkreply.h"
#include "network/access/znetworkreply_p.h"
#include "network/bearer/znetworksession.h"

class ZAbstractNetworkCache;
class ZNetworkAccessBackend;
class ZNetworkReplyImplPrivate;

class Z_NETWORK_EXPORT ZNetworkReplyImpl : public ZNetworkReply
{
    Z_OBJECT

public:
    explicit ZNetworkReplyImpl(ZObject *parent = nullptr);
    ~ZNetworkReplyImpl() override;

    void abort() override;
    void close() override;
    zint64 bytesAvailable() const override;
    bool canReadLine() const override;
    void setReadBufferSize(zint64 size) override;

protected:
    bool event(ZEvent *e) override;
    zint64 readData(char *data, zint64 maxlen) override;

private Z_SLOTS:
    void _z_startOperation();
    void _z_copyReadyRead();
    void _z_copyReadChannelFinished();
    void _z_bufferOutgoingData();
    void _z_bufferOutgoingDataFinished();
    void _z_networkSessionConnected();
    void _z_networkSessionFailed();
    void _z_networkSessionUsagePoliciesChanged(ZNetworkSession::UsagePolicies policies);

private:
    Z_DECLARE_PRIVATE(ZNetworkReplyImpl)
};

class Z_NETWORK_EXPORT ZNetworkReplyImplPrivate : public ZNetworkReplyPrivate
{
public:
    Z_DECLARE_PUBLIC(ZNetworkReplyImpl)
    enum ReplyState { Idle, BufferingUpload, Running, Finished, Aborted, AwaitingSession, Migrating };
    enum ReplyNotification { ReadyForDownstream, CloseDownstream, CopyDone };

    ZNetworkReplyImplPrivate();
    ~ZNetworkReplyImplPrivate() override;

    void _z_startOperation();
    void _z_copyReadyRead();
    void _z_copyReadChannelFinished();
    void _z_bufferOutgoingData();
    void _z_bufferOutgoingDataFinished();
    void _z_networkSessionConnected();
    void _z_networkSessionFailed();
    void _z_networkSessionUsagePoliciesChanged(ZNetworkSession::UsagePolicies policies);

    void setup(ZNetworkAccessManager::Operation op, const ZNetworkRequest &request, ZIODevice *outgoingData);

    void pauseNotifications();
    void resumeNotifications();
    // One posted event serves any number of queued kinds; a kind is never queued twice.
    void queueNotification(ReplyNotification notification);
    void processNotifications();
    void finishCacheSave();

    void initCacheSaveDevice();
    ZAbstractNetworkCache *networkCache() const;
    void setCachingEnabled(bool enable);
    bool isCachingEnabled() const;
    void enableCacheIfAllowed();

    void appendDownstreamData(ZByteChunkQueue &data);
    void appendDownstreamData(ZIODevice *data);
    // readyRead, then throttled downloadProgress.
    void emitDownstreamSignals();

    void reportUploadProgress(zint64 bytesSent, zint64 bytesTotal);
    void applyMetaData();
    void setRedirectTarget(const ZUrl &target);
    void error(ZNetworkReply::NetworkError code, const ZString &errorString);
    void finish();
    bool restartBackend();
    zint64 totalSize() const;
    zint64 downstreamRoom() const;
    ZSharedPointer<ZNetworkSession> session() const;

    ZNetworkAccessBackend *accessBackend = nullptr;
    ZIODevice *uploadDevice = nullptr;
    ZSharedPointer<ZRingBuffer> uploadBuffer;
    ZIODevice *copySource = nullptr;
    bool cachingOn = false;
    ZIODevice *cacheWriter = nullptr;

    ZList<ReplyNotification> notificationQueue;
    bool notificationsPaused = false;

    ZByteChunkQueue downloadedData;
    zint64 receivedBytes = 0;
    zint64 reportedBytes = -1;
    zint64 uploadedBytes = -1;
    zint64 bytesBeforeMigration = -1;

    ReplyState replyState = Idle;
    ZUrl urlForLastAuthentication;

    static ZNetworkReplyImplPrivate *get(ZNetworkReplyImpl *reply) { return reply->d_func(); }
};

#endif // ZNETWORKREPLYIMPL_P_H
