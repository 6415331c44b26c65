#include "network/access/znetworkaccessbackend_p.h"

#include "corelib/io/znoncontiguousbytedevice_p.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zmetatype.h"
#include "corelib/thread/zatomic.h"
#include "corelib/thread/zmutex.h"
#include "network/access/zabstractnetworkcache.h"
#include "network/access/znetworkaccesscache_p.h"
#include "network/access/znetworkaccessmanager_p.h"
#include "network/access/znetworkreplyimpl_p.h"
#include "network/bearer/znetworksession_p.h"
#include "network/kernel/zhostaddress.h"

// The process-wide factory list. Factories destroyed after it at exit (static objects
// of other libraries) find registryValid at 0 and leave the freed list alone.

namespace {

ZBasicAtomicInt registryValid = 0;

struct FactoryRegistry
{
    FactoryRegistry() : mutex(ZMutex::Recursive) { registryValid.ref(); }
    ~FactoryRegistry()
    {
        ZMutexLocker locker(&mutex);
        registryValid.deref();
    }
    ZMutex mutex;
    ZList<ZNetworkAccessBackendFactory *> factories;
};

FactoryRegistry *factoryRegistry()
{
    static FactoryRegistry registry;
    return &registry;
}

} // namespace

ZNetworkAccessBackendFactory::ZNetworkAccessBackendFactory()
{
    FactoryRegistry *registry = factoryRegistry();
    ZMutexLocker locker(&registry->mutex);
    registry->factories.append(this);
}

ZNetworkAccessBackendFactory::~ZNetworkAccessBackendFactory()
{
    if (!registryValid.loadAcquire())
        return;
    FactoryRegistry *registry = factoryRegistry();
    ZMutexLocker locker(&registry->mutex);
    registry->factories.removeAll(this);
}

ZNetworkAccessBackend *ZNetworkAccessManagerPrivate::findBackend(ZNetworkAccessManager::Operation op,
                                                                 const ZNetworkRequest &request)
{
    if (!registryValid.loadAcquire())
        return nullptr;
    FactoryRegistry *registry = factoryRegistry();
    ZMutexLocker locker(&registry->mutex);
    for (const ZNetworkAccessBackendFactory *factory : registry->factories) {
        if (ZNetworkAccessBackend *backend = factory->create(op, request)) {
            backend->manager = this;
            return backend;
        }
    }
    return nullptr;
}

ZStringList ZNetworkAccessManagerPrivate::backendSupportedSchemes() const
{
    ZStringList schemes;
    if (!registryValid.loadAcquire())
        return schemes;
    FactoryRegistry *registry = factoryRegistry();
    ZMutexLocker locker(&registry->mutex);
    for (const ZNetworkAccessBackendFactory *factory : registry->factories)
        schemes += factory->supportedSchemes();
    return schemes;
}

// The back-ends' slots and the access cache's signal take these types. They are registered
// when the library loads, so a queued call or a parameter-type query by name finds them
// before the first back-end exists.
const ZNetworkAccessArgumentTypes zo_networkAccessArgumentTypes;

ZNetworkAccessArgumentTypes::ZNetworkAccessArgumentTypes()
    : ioDevice(zRegisterMetaType<ZIODevice *>("ZIODevice*")),
      networkError(zRegisterMetaType<ZNetworkReply::NetworkError>("ZNetworkReply::NetworkError")),
      cacheableObject(zRegisterMetaType<ZNetworkAccessCache::CacheableObject *>(
          "ZNetworkAccessCache::CacheableObject*"))
{
}

ZNetworkAccessBackend::ZNetworkAccessBackend() = default;
ZNetworkAccessBackend::~ZNetworkAccessBackend() = default;

void ZNetworkAccessBackend::downstreamReadyWrite() {}
void ZNetworkAccessBackend::setDownstreamLimited(bool) {}
void ZNetworkAccessBackend::copyFinished(ZIODevice *) {}
void ZNetworkAccessBackend::ignoreSslErrors() {}
void ZNetworkAccessBackend::ignoreSslErrors(const ZList<ZSslError> &) {}

ZNetworkCacheMetaData ZNetworkAccessBackend::fetchCacheMetaData(const ZNetworkCacheMetaData &metaData) const
{
    return metaData;
}

ZNonContiguousByteDevice *ZNetworkAccessBackend::createUploadReader()
{
    if (reply->uploadBuffer)
        uploadReader = ZSharedPointer<ZNonContiguousByteDevice>(
            ZNonContiguousByteDeviceFactory::create(reply->uploadBuffer));
    else if (reply->uploadDevice)
        uploadReader = ZSharedPointer<ZNonContiguousByteDevice>(
            ZNonContiguousByteDeviceFactory::create(reply->uploadDevice));
    else
        return nullptr;

    if (request().attribute(ZNetworkRequest::NoUploadBufferAttribute, false).toBool())
        uploadReader->disableReset();
    if (!synchronous)
        connect(uploadReader.data(), SIGNAL(readProgress(zint64,zint64)), this,
                SLOT(emitReplyUploadProgress(zint64,zint64)));
    return uploadReader.data();
}

ZNetworkAccessManager::Operation ZNetworkAccessBackend::operation() const
{
    return reply->operation;
}

ZNetworkRequest ZNetworkAccessBackend::request() const
{
    return reply->request;
}

void ZNetworkAccessBackend::setRequest(const ZNetworkRequest &request)
{
    reply->request = request;
}

ZUrl ZNetworkAccessBackend::url() const
{
    return reply->url;
}

void ZNetworkAccessBackend::setUrl(const ZUrl &url)
{
    reply->url = url;
}

ZVariant ZNetworkAccessBackend::header(ZNetworkRequest::KnownHeaders header) const
{
    return reply->z_func()->header(header);
}

void ZNetworkAccessBackend::setHeader(ZNetworkRequest::KnownHeaders header, const ZVariant &value)
{
    reply->setCookedHeader(header, value);
}

bool ZNetworkAccessBackend::hasRawHeader(const ZByteArray &headerName) const
{
    return reply->z_func()->hasRawHeader(headerName);
}

ZByteArray ZNetworkAccessBackend::rawHeader(const ZByteArray &headerName) const
{
    return reply->z_func()->rawHeader(headerName);
}

ZList<ZByteArray> ZNetworkAccessBackend::rawHeaderList() const
{
    return reply->z_func()->rawHeaderList();
}

void ZNetworkAccessBackend::setRawHeader(const ZByteArray &headerName, const ZByteArray &headerValue)
{
    reply->setRawHeader(headerName, headerValue);
}

ZVariant ZNetworkAccessBackend::attribute(ZNetworkRequest::Attribute code) const
{
    return reply->z_func()->attribute(code);
}

void ZNetworkAccessBackend::setAttribute(ZNetworkRequest::Attribute code, const ZVariant &value)
{
    if (value.isValid())
        reply->attributeMap.insert(code, value);
    else
        reply->attributeMap.remove(code);
}

ZAbstractNetworkCache *ZNetworkAccessBackend::networkCache() const
{
    return manager ? manager->networkCache : nullptr;
}

void ZNetworkAccessBackend::setCachingEnabled(bool enable)
{
    reply->setCachingEnabled(enable);
}

bool ZNetworkAccessBackend::isCachingEnabled() const
{
    return reply->isCachingEnabled();
}

zint64 ZNetworkAccessBackend::nextDownstreamBlockSize() const
{
    return reply->downstreamRoom();
}

void ZNetworkAccessBackend::writeDownstreamData(ZByteChunkQueue &list)
{
    reply->appendDownstreamData(list);
}

void ZNetworkAccessBackend::writeDownstreamData(ZIODevice *data)
{
    reply->appendDownstreamData(data);
}

void ZNetworkAccessBackend::finished()
{
    reply->finish();
}

void ZNetworkAccessBackend::error(ZNetworkReply::NetworkError code, const ZString &errorString)
{
    reply->error(code, errorString);
}

void ZNetworkAccessBackend::authenticationRequired(ZAuthenticator *authenticator)
{
    manager->authenticationRequired(authenticator, reply->z_func(), synchronous, reply->url,
                                    &reply->urlForLastAuthentication);
}

void ZNetworkAccessBackend::metaDataChanged()
{
    reply->applyMetaData();
}

void ZNetworkAccessBackend::redirectionRequested(const ZUrl &target)
{
    reply->setRedirectTarget(target);
}

void ZNetworkAccessBackend::encrypted() {}
void ZNetworkAccessBackend::sslErrors(const ZList<ZSslError> &) {}

void ZNetworkAccessBackend::emitReplyUploadProgress(zint64 bytesSent, zint64 bytesTotal)
{
    if (reply->finished)
        return;
    reply->reportUploadProgress(bytesSent, bytesTotal);
}

bool ZNetworkAccessBackend::start()
{
    const ZSharedPointer<ZNetworkSession> session = manager ? manager->getNetworkSession() : ZSharedPointer<ZNetworkSession>();
    if (session) {
        if (session->isOpen() && session->state() == ZNetworkSession::Connected) {
            setProperty("_z_networksession", ZVariant::fromValue(session));
        } else {
            // Loopback traffic needs no network session.
            const ZString host = reply->url.host(ZUrl::FullyDecoded);
            if (host != ZLatin1String("localhost") && !ZHostAddress(host).isLoopback())
                return false;
        }
    }
    open();
    return true;
}
