#ifndef ZNETWORKACCESSBACKEND_P_H
#define ZNETWORKACCESSBACKEND_P_H

// Protocol work for one request, pushed into the back-end reply that the application
// reads. Back-ends come from factories, asked in the order they registered.

#include "corelib/kernel/zobject.h"
#include "corelib/text/zstringlist.h"
#include "corelib/tools/zsharedpointer.h"
#include "network/access/znetworkaccessmanager.h"
#include "network/access/znetworkreply.h"
#include "network/access/znetworkrequest.h"

class ZAbstractNetworkCache;
class ZAuthenticator;
class ZByteChunkQueue;
class ZNetworkAccessManagerPrivate;
class ZNetworkCacheMetaData;
class ZNetworkReplyImplPrivate;
class ZNonContiguousByteDevice;
class ZSslError;
class ZUrl;

// Meta-type ids of the argument types of the back-ends' slots and the access cache's
// signal, registered once when the library loads.
struct Z_NETWORK_EXPORT ZNetworkAccessArgumentTypes
{
    ZNetworkAccessArgumentTypes();
    int ioDevice;
    int networkError;
    int cacheableObject;
};
extern Z_NETWORK_EXPORT const ZNetworkAccessArgumentTypes zo_networkAccessArgumentTypes;

class Z_NETWORK_EXPORT ZNetworkAccessBackend : public ZObject
{
    Z_OBJECT

public:
    ZNetworkAccessBackend();
    ~ZNetworkAccessBackend() override;

    virtual void open() = 0;
    // False while the network session is not usable for this host.
    virtual bool start();
    virtual void closeDownstreamChannel() = 0;
    virtual void downstreamReadyWrite();
    virtual void setDownstreamLimited(bool b);
    virtual void copyFinished(ZIODevice *);
    // No transport security in this system: these hooks do nothing.
    virtual void ignoreSslErrors();
    virtual void ignoreSslErrors(const ZList<ZSslError> &errors);
    virtual ZNetworkCacheMetaData fetchCacheMetaData(const ZNetworkCacheMetaData &metaData) const;
    // The reply must buffer sequential upload data first, so that it can be sent again.
    virtual bool needsResettableUpload() { return false; }
    virtual bool canResume() const { return false; }
    virtual void setResumeOffset(zuint64 offset) { (void)offset; }
    virtual bool processRequestSynchronously() { return false; }

    ZNetworkAccessManager::Operation operation() const;
    ZNetworkRequest request() const;
    void setRequest(const ZNetworkRequest &request);
    ZUrl url() const;
    void setUrl(const ZUrl &url);

    ZVariant header(ZNetworkRequest::KnownHeaders header) const;
    void setHeader(ZNetworkRequest::KnownHeaders header, const ZVariant &value);
    bool hasRawHeader(const ZByteArray &headerName) const;
    ZList<ZByteArray> rawHeaderList() const;
    ZByteArray rawHeader(const ZByteArray &headerName) const;
    void setRawHeader(const ZByteArray &headerName, const ZByteArray &value);
    ZVariant attribute(ZNetworkRequest::Attribute code) const;
    void setAttribute(ZNetworkRequest::Attribute code, const ZVariant &value);

    bool isSynchronous() { return synchronous; }
    void setSynchronous(bool sync) { synchronous = sync; }

    ZAbstractNetworkCache *networkCache() const;
    void setCachingEnabled(bool enable);
    bool isCachingEnabled() const;

    zint64 nextDownstreamBlockSize() const;
    // Hands the blocks to the reply; the queue is empty afterwards.
    void writeDownstreamData(ZByteChunkQueue &list);

    // Null, changing nothing, when the request has no upload data.
    ZNonContiguousByteDevice *createUploadReader();

    ZSharedPointer<ZNonContiguousByteDevice> uploadReader;
    ZNetworkAccessManagerPrivate *manager = nullptr;
    ZNetworkReplyImplPrivate *reply = nullptr;

public Z_SLOTS:
    // Lets the reply copy everything from a device.
    void writeDownstreamData(ZIODevice *data);

protected Z_SLOTS:
    void finished();
    void error(ZNetworkReply::NetworkError code, const ZString &errorString);
    void authenticationRequired(ZAuthenticator *auth);
    void metaDataChanged();
    void redirectionRequested(const ZUrl &destination);
    void encrypted();
    void sslErrors(const ZList<ZSslError> &errors);
    void emitReplyUploadProgress(zint64 bytesSent, zint64 bytesTotal);

private:
    Z_DISABLE_COPY(ZNetworkAccessBackend)
    friend class ZNetworkAccessManagerPrivate;
    bool synchronous = false;
};

class Z_NETWORK_EXPORT ZNetworkAccessBackendFactory
{
public:
    // Registers itself; the first factory registered is asked first.
    ZNetworkAccessBackendFactory();
    virtual ~ZNetworkAccessBackendFactory();
    virtual ZStringList supportedSchemes() const = 0;
    virtual ZNetworkAccessBackend *create(ZNetworkAccessManager::Operation op, const ZNetworkRequest &request) const = 0;

private:
    Z_DISABLE_COPY(ZNetworkAccessBackendFactory)
};

#endif // ZNETWORKACCESSBACKEND_P_H
