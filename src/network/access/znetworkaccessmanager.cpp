#include "network/access/znetworkaccessmanager.h"

#include "corelib/global/zlogging.h"
#include "corelib/io/zbuffer.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/kernel/zmetatype.h"
#include "corelib/thread/zthread.h"
#include "network/access/zabstractnetworkcache.h"
#include "network/access/znetworkaccessauthenticationmanager_p.h"
#include "network/access/znetworkaccessbackend_p.h"
#include "network/access/znetworkaccesscache_p.h"
#include "network/access/znetworkaccesscachebackend_p.h"
#include "network/access/znetworkaccessfilebackend_p.h"
#include "network/access/znetworkaccessftpbackend_p.h"
#include "network/access/znetworkaccessmanager_p.h"
#include "network/access/znetworkcookie.h"
#include "network/access/znetworkcookiejar.h"
#include "network/access/znetworkreplydataimpl_p.h"
#include "network/access/znetworkreplyfileimpl_p.h"
#include "network/access/znetworkreplyhttpimpl_p.h"
#include "network/access/zhttpnetworkrequest_p.h"
#include "network/access/znetworkreplyimpl_p.h"
#include "network/access/znetworkrequest.h"
#include "network/bearer/znetworksession_p.h"
#include "network/kernel/zauthenticator.h"
#include "network/kernel/zauthenticator_p.h"

// The manager and its replies live in the thread the manager was created in. Only the
// credential store crosses to the HTTP thread; it locks itself.

namespace {

// A configuration manager capability: nothing goes out without an open session.
const int networkSessionRequiredCapability = 0x40;
// The configuration state bits that count as up (defined, discovered or active).
const int onlineStateMask = 0xE;

bool isOnline(const ZNetworkConfiguration &config)
{
    return (int(config.state()) & onlineStateMask) != 0;
}

void retireHttpThread(ZThread *&thread)
{
    if (!thread)
        return;
    thread->quit();
    thread->wait(5000);
    if (thread->isFinished())
        delete thread;
    else
        ZObject::connect(thread, SIGNAL(finished()), thread, SLOT(deleteLater()));
    thread = nullptr;
}

} // namespace

ZNetworkAccessManagerPrivate::ZNetworkAccessManagerPrivate()
    : networkConfiguration(configurationManager.defaultConfiguration()),
      sessionRequired((int(configurationManager.capabilities()) & networkSessionRequiredCapability) != 0),
      credentialStore(new ZNetworkAccessCredentialStore),
      objectCache(new ZNetworkAccessCache)
{
}

ZNetworkAccessManagerPrivate::~ZNetworkAccessManagerPrivate()
{
    retireHttpThread(httpThread);
    delete objectCache;
}

ZNetworkAccessManager::ZNetworkAccessManager(ZObject *parent)
    : ZObject(*new ZNetworkAccessManagerPrivate, parent)
{
    Z_D(ZNetworkAccessManager);
    // The factories are process-wide and created once; the FTP factory is asked first.
    zo_ensureFtpBackendFactory();
    zo_ensureFileBackendFactory();
    zRegisterMetaType<ZNetworkReply::NetworkError>("ZNetworkReply::NetworkError");
    zRegisterMetaType<ZList<ZPair<ZByteArray, ZByteArray>>>("ZList<ZPair<ZByteArray,ZByteArray> >");
    zRegisterMetaType<ZHttpNetworkRequest>("ZHttpNetworkRequest");
    zRegisterMetaType<ZSharedPointer<char>>("ZSharedPointer<char>");

    if (!d->sessionRequired) {
        connect(&d->configurationManager, SIGNAL(onlineStateChanged(bool)), this, SLOT(_z_onlineStateChanged(bool)));
        d->online = isOnline(d->networkConfiguration);
    }
}

ZNetworkAccessManager::~ZNetworkAccessManager()
{
    // Replies go before the cache and the jar they may still use.
    const ZList<ZNetworkReply *> replies = findChildren<ZNetworkReply *>();
    for (ZNetworkReply *reply : replies)
        delete reply;
}

ZNetworkReply *ZNetworkAccessManager::head(const ZNetworkRequest &request)
{
    return d_func()->postProcess(createRequest(OpHead, request));
}

ZNetworkReply *ZNetworkAccessManager::get(const ZNetworkRequest &request)
{
    return d_func()->postProcess(createRequest(OpGet, request));
}

ZNetworkReply *ZNetworkAccessManager::post(const ZNetworkRequest &request, ZIODevice *data)
{
    return d_func()->postProcess(createRequest(OpPost, request, data));
}

ZNetworkReply *ZNetworkAccessManager::put(const ZNetworkRequest &request, ZIODevice *data)
{
    return d_func()->postProcess(createRequest(OpPut, request, data));
}

namespace {

ZNetworkReply *sendBytes(ZNetworkAccessManager *manager, const ZNetworkRequest &request, const ZByteArray &data,
                         ZNetworkReply *(ZNetworkAccessManager::*send)(const ZNetworkRequest &, ZIODevice *))
{
    ZBuffer *buffer = new ZBuffer;
    buffer->setData(data);
    buffer->open(ZIODevice::ReadOnly);
    ZNetworkReply *reply = (manager->*send)(request, buffer);
    // The body lives as long as the reply that sends it.
    buffer->setParent(reply);
    return reply;
}

} // namespace

ZNetworkReply *ZNetworkAccessManager::post(const ZNetworkRequest &request, const ZByteArray &data)
{
    return sendBytes(this, request, data, static_cast<ZNetworkReply *(ZNetworkAccessManager::*)(const ZNetworkRequest &, ZIODevice *)>(&ZNetworkAccessManager::post));
}

ZNetworkReply *ZNetworkAccessManager::put(const ZNetworkRequest &request, const ZByteArray &data)
{
    return sendBytes(this, request, data, static_cast<ZNetworkReply *(ZNetworkAccessManager::*)(const ZNetworkRequest &, ZIODevice *)>(&ZNetworkAccessManager::put));
}

ZNetworkReply *ZNetworkAccessManager::deleteResource(const ZNetworkRequest &request)
{
    return d_func()->postProcess(createRequest(OpDelete, request));
}

ZNetworkReply *ZNetworkAccessManager::sendCustomRequest(const ZNetworkRequest &request, const ZByteArray &verb,
                                                        ZIODevice *data)
{
    ZNetworkRequest copy(request);
    copy.setAttribute(ZNetworkRequest::CustomMethodAttribute, verb);
    return d_func()->postProcess(createRequest(OpCustom, copy, data));
}

ZNetworkReply *ZNetworkAccessManagerPrivate::postProcess(ZNetworkReply *reply)
{
    Z_Z(ZNetworkAccessManager);
    ZNetworkReplyPrivate::get(reply)->manager = z;
    ZObject::connect(reply, SIGNAL(finished()), z, SLOT(_z_replyFinished()));
    ++activeReplyCount;
    return reply;
}

ZNetworkReply *ZNetworkAccessManager::createRequest(Operation op, const ZNetworkRequest &originalReq,
                                                    ZIODevice *outgoingData)
{
    Z_D(ZNetworkAccessManager);
    const bool isLocalFile = originalReq.url().isLocalFile();
    const ZString scheme = originalReq.url().scheme().toLower();

    // Local files, resources and data URLs are served even with the network disabled.
    if (op == OpGet || op == OpHead) {
        if (isLocalFile || scheme == ZLatin1String("zrc"))
            return new ZNetworkReplyFileImpl(this, originalReq, op);
        if (scheme == ZLatin1String("data"))
            return new ZNetworkReplyDataImpl(this, originalReq, op);

        // A cache-only request never starts a session: the cache back-end answers it.
        const int loadMode = originalReq.attribute(ZNetworkRequest::CacheLoadAttribute, 1).toInt();
        if (loadMode == 3) {
            ZNetworkReplyImpl *reply = new ZNetworkReplyImpl(this);
            ZNetworkReplyImplPrivate *priv = ZNetworkReplyImplPrivate::get(reply);
            ZNetworkReplyPrivate::get(reply)->manager = this;
            ZNetworkAccessCacheBackend *backend = new ZNetworkAccessCacheBackend;
            backend->manager = d;
            backend->setParent(reply);
            backend->reply = priv;
            priv->accessBackend = backend;
            priv->setup(op, originalReq, outgoingData);
            return reply;
        }
    }

    if (d->networkAccessible == AccessDisabled && !isLocalFile)
        return new ZDisabledNetworkReply(this, originalReq, op);

    if (!d->strongSession && (d->initializeSession || !d->networkConfiguration.identifier().isEmpty())) {
        ZNetworkConfigurationManager manager;
        if (!d->networkConfiguration.identifier().isEmpty()) {
            d->createSession(d->networkConfiguration);
        } else if (int(manager.capabilities()) & networkSessionRequiredCapability) {
            d->createSession(manager.defaultConfiguration());
        } else {
            d->initializeSession = false;
        }
    }

    ZNetworkRequest request = originalReq;
    if (!request.header(ZNetworkRequest::ContentLengthHeader).isValid() && outgoingData
        && !outgoingData->isSequential()) {
        request.setHeader(ZNetworkRequest::ContentLengthHeader, outgoingData->size());
    }

    if (request.attribute(ZNetworkRequest::CookieLoadAttribute, 0).toInt() == 0 && d->cookieJar) {
        const ZList<ZNetworkCookie> cookies = d->cookieJar->cookiesForUrl(request.url());
        if (!cookies.isEmpty())
            request.setHeader(ZNetworkRequest::CookieHeader, ZVariant::fromValue(cookies));
    }

    // "https" goes to the HTTP layer too, which refuses it without a connection: this
    // system has no transport security.
    if (scheme == ZLatin1String("http") || scheme == ZLatin1String("preconnect-http")
        || scheme == ZLatin1String("https") || scheme == ZLatin1String("preconnect-https")) {
        ZNetworkReplyHttpImpl *reply = new ZNetworkReplyHttpImpl(this, request, op, outgoingData);
        connect(this, SIGNAL(networkSessionConnected()), reply, SLOT(_z_networkSessionConnected()));
        return reply;
    }

    ZNetworkReplyImpl *reply = new ZNetworkReplyImpl(this);
    if (!isLocalFile)
        connect(this, SIGNAL(networkSessionConnected()), reply, SLOT(_z_networkSessionConnected()));
    ZNetworkReplyImplPrivate *priv = ZNetworkReplyImplPrivate::get(reply);
    ZNetworkReplyPrivate::get(reply)->manager = this;
    priv->accessBackend = d->findBackend(op, request);
    if (priv->accessBackend) {
        priv->accessBackend->setParent(reply);
        priv->accessBackend->reply = priv;
    }
    priv->setup(op, request, outgoingData);
    return reply;
}

void ZNetworkAccessManagerPrivate::_z_replyFinished()
{
    Z_Z(ZNetworkAccessManager);
    if (ZNetworkReply *reply = zobject_cast<ZNetworkReply *>(z->sender()))
        z->finished(reply);
    // The session lives on only through weakSession once nothing is in flight.
    if (--activeReplyCount == 0 && strongSession)
        strongSession.clear();
}

ZAbstractNetworkCache *ZNetworkAccessManager::cache() const
{
    return d_func()->networkCache;
}

void ZNetworkAccessManager::setCache(ZAbstractNetworkCache *cache)
{
    Z_D(ZNetworkAccessManager);
    if (d->networkCache == cache)
        return;
    delete d->networkCache;
    d->networkCache = cache;
    if (cache)
        cache->setParent(this);
}

void ZNetworkAccessManagerPrivate::createCookieJar() const
{
    if (!cookieJarCreated) {
        auto *self = const_cast<ZNetworkAccessManagerPrivate *>(this);
        cookieJar = new ZNetworkCookieJar(self->z_func());
    }
    cookieJarCreated = true;
}

ZNetworkCookieJar *ZNetworkAccessManager::cookieJar() const
{
    Z_D(const ZNetworkAccessManager);
    if (!d->cookieJar)
        d->createCookieJar();
    return d->cookieJar;
}

void ZNetworkAccessManager::setCookieJar(ZNetworkCookieJar *cookieJar)
{
    Z_D(ZNetworkAccessManager);
    Z_ASSERT_X(cookieJar, "ZNetworkAccessManager::setCookieJar", "the jar must not be null");
    d->cookieJarCreated = true;
    if (d->cookieJar == cookieJar)
        return;
    if (d->cookieJar && d->cookieJar->parent() == this)
        delete d->cookieJar;
    d->cookieJar = cookieJar;
    if (cookieJar && cookieJar->thread() == thread())
        cookieJar->setParent(this);
}

void ZNetworkAccessManager::connectToHost(const ZString &hostName, zuint16 port)
{
    ZUrl url;
    url.setHost(hostName, ZUrl::DecodedMode);
    url.setPort(port);
    url.setScheme(ZLatin1String("preconnect-http"));
    // The reply stays a child of the manager; nobody reads it.
    get(ZNetworkRequest(url));
}

ZStringList ZNetworkAccessManager::supportedSchemes() const
{
    ZStringList schemes;
    ZNetworkAccessManager *self = const_cast<ZNetworkAccessManager *>(this);
    ZMetaObject::invokeMethod(self, "supportedSchemesImplementation", Zo::DirectConnection,
                              Z_RETURN_ARG(ZStringList, schemes));
    schemes.removeDuplicates();
    return schemes;
}

ZStringList ZNetworkAccessManager::supportedSchemesImplementation() const
{
    Z_D(const ZNetworkAccessManager);
    ZStringList schemes = d->backendSupportedSchemes();
    // Local files and resources are read by the file reply, which needs no back-end.
    schemes << ZLatin1String("file") << ZLatin1String("zrc");
    schemes << ZLatin1String("http") << ZLatin1String("data");
    return schemes;
}

void ZNetworkAccessManager::clearAccessCache()
{
    d_func()->clearCache();
}

void ZNetworkAccessManagerPrivate::clearCache()
{
    objectCache->clear();
    credentialStore->clearCredentials();
    retireHttpThread(httpThread);
}

void ZNetworkAccessManagerPrivate::authenticationRequired(ZAuthenticator *authenticator, ZNetworkReply *reply,
                                                          bool synchronous, ZUrl &url,
                                                          ZUrl *urlForLastAuthentication,
                                                          bool allowAuthenticationReuse)
{
    Z_Z(ZNetworkAccessManager);
    // Caches are tried once per URL; a second challenge in a row goes to the application.
    if (allowAuthenticationReuse && (urlForLastAuthentication->isEmpty() || url != *urlForLastAuthentication)) {
        if (!url.userName(ZUrl::FullyDecoded).isEmpty() && !url.password(ZUrl::FullyDecoded).isEmpty()) {
            authenticator->setUser(url.userName(ZUrl::FullyDecoded));
            authenticator->setPassword(url.password(ZUrl::FullyDecoded));
            *urlForLastAuthentication = url;
            credentialStore->storeCredentials(url, authenticator);
            return;
        }
        const ZNetworkAuthenticationCredential cred = credentialStore->fetchCredentials(url, authenticator);
        if (!cred.isNull()) {
            authenticator->setUser(cred.user);
            authenticator->setPassword(cred.password);
            *urlForLastAuthentication = url;
            return;
        }
    }

    if (synchronous)
        return;

    *urlForLastAuthentication = url;
    z->authenticationRequired(reply, authenticator);
    if (allowAuthenticationReuse)
        credentialStore->storeCredentials(url, authenticator);
}

ZSharedPointer<ZNetworkSession> ZNetworkAccessManagerPrivate::getNetworkSession() const
{
    if (strongSession)
        return strongSession;
    return weakSession.toStrongRef();
}

ZSharedPointer<ZNetworkSession> ZNetworkAccessManagerPrivate::getNetworkSession(const ZNetworkAccessManager *manager)
{
    return manager ? manager->d_func()->getNetworkSession() : ZSharedPointer<ZNetworkSession>();
}

void ZNetworkAccessManagerPrivate::createSession(const ZNetworkConfiguration &config)
{
    Z_Z(ZNetworkAccessManager);
    initializeSession = false;
    strongSession = weakSession.toStrongRef();

    ZSharedPointer<ZNetworkSession> newSession;
    if (config.isValid())
        newSession = ZSharedNetworkSessionManager::sessionFor(config);

    if (strongSession) {
        if (strongSession == newSession)
            return;
        ZObject::disconnect(strongSession.data(), SIGNAL(opened()), z, SIGNAL(networkSessionConnected()));
        ZObject::disconnect(strongSession.data(), SIGNAL(closed()), z, SLOT(_z_networkSessionClosed()));
        ZObject::disconnect(strongSession.data(), SIGNAL(stateChanged(ZNetworkSession::State)), z,
                            SLOT(_z_networkSessionStateChanged(ZNetworkSession::State)));
    }
    strongSession = newSession;
    weakSession = newSession;

    if (!strongSession) {
        online = false;
        z->networkAccessibleChanged(networkAccessible == ZNetworkAccessManager::AccessDisabled
                                             ? ZNetworkAccessManager::AccessDisabled
                                             : ZNetworkAccessManager::AccessUnknown);
        return;
    }

    ZObject::connect(strongSession.data(), SIGNAL(opened()), z, SIGNAL(networkSessionConnected()),
                     Zo::QueuedConnection);
    ZObject::connect(strongSession.data(), SIGNAL(closed()), z, SLOT(_z_networkSessionClosed()),
                     Zo::QueuedConnection);
    ZObject::connect(strongSession.data(), SIGNAL(stateChanged(ZNetworkSession::State)), z,
                     SLOT(_z_networkSessionStateChanged(ZNetworkSession::State)), Zo::QueuedConnection);
    _z_networkSessionStateChanged(strongSession->state());
}

void ZNetworkAccessManagerPrivate::_z_networkSessionClosed()
{
    Z_Z(ZNetworkAccessManager);
    const ZSharedPointer<ZNetworkSession> session = getNetworkSession();
    if (!session)
        return;
    networkConfiguration = session->configuration();
    ZObject::disconnect(session.data(), SIGNAL(opened()), z, SIGNAL(networkSessionConnected()));
    ZObject::disconnect(session.data(), SIGNAL(closed()), z, SLOT(_z_networkSessionClosed()));
    ZObject::disconnect(session.data(), SIGNAL(stateChanged(ZNetworkSession::State)), z,
                        SLOT(_z_networkSessionStateChanged(ZNetworkSession::State)));
    strongSession.clear();
    weakSession.clear();
}

void ZNetworkAccessManagerPrivate::_z_networkSessionStateChanged(ZNetworkSession::State state)
{
    Z_Z(ZNetworkAccessManager);
    // Back from roaming: replies restart or migrate on the new link.
    if (state == ZNetworkSession::Connected && lastSessionState == ZNetworkSession::Roaming)
        z->networkSessionConnected();
    lastSessionState = state;

    const bool up = state == ZNetworkSession::Connected || state == ZNetworkSession::Roaming;
    if (online && !up) {
        online = false;
        z->networkAccessibleChanged(ZNetworkAccessManager::AccessDisabled);
    } else if (!online && up) {
        online = true;
        z->networkAccessibleChanged(networkAccessible);
    }
}

void ZNetworkAccessManagerPrivate::_z_onlineStateChanged(bool isOnline)
{
    online = customConfiguration ? ::isOnline(networkConfiguration) : isOnline;
}

void ZNetworkAccessManager::setConfiguration(const ZNetworkConfiguration &config)
{
    Z_D(ZNetworkAccessManager);
    d->networkConfiguration = config;
    d->customConfiguration = true;
    d->createSession(config);
}

ZNetworkConfiguration ZNetworkAccessManager::configuration() const
{
    Z_D(const ZNetworkAccessManager);
    const ZSharedPointer<ZNetworkSession> session = d->getNetworkSession();
    if (session)
        return session->configuration();
    return ZNetworkConfigurationManager().defaultConfiguration();
}

ZNetworkConfiguration ZNetworkAccessManager::activeConfiguration() const
{
    Z_D(const ZNetworkAccessManager);
    const ZSharedPointer<ZNetworkSession> session = d->getNetworkSession();
    ZNetworkConfigurationManager manager;
    if (session) {
        return manager.configurationFromIdentifier(
            session->sessionProperty(ZLatin1String("ActiveConfiguration")).toString());
    }
    return manager.defaultConfiguration();
}

void ZNetworkAccessManager::setNetworkAccessible(NetworkAccessibility accessible)
{
    Z_D(ZNetworkAccessManager);
    if (d->networkAccessible == accessible)
        return;
    const NetworkAccessibility before = networkAccessible();
    d->networkAccessible = accessible;
    const NetworkAccessibility after = networkAccessible();
    if (before != after)
        networkAccessibleChanged(after);
}

ZNetworkAccessManager::NetworkAccessibility ZNetworkAccessManager::networkAccessible() const
{
    Z_D(const ZNetworkAccessManager);
    if (d->sessionRequired) {
        if (d->getNetworkSession())
            return d->online ? d->networkAccessible : AccessDisabled;
        return d->networkAccessible == AccessDisabled ? AccessDisabled : AccessUnknown;
    }
    return d->online ? d->networkAccessible : AccessDisabled;
}

void ZNetworkAccessManager::_z_replyFinished() { d_func()->_z_replyFinished(); }
void ZNetworkAccessManager::_z_replyEncrypted() {}
void ZNetworkAccessManager::_z_replySslErrors(const ZList<ZSslError> &) {}
void ZNetworkAccessManager::_z_networkSessionClosed() { d_func()->_z_networkSessionClosed(); }
void ZNetworkAccessManager::_z_networkSessionStateChanged(ZNetworkSession::State state)
{
    d_func()->_z_networkSessionStateChanged(state);
}
void ZNetworkAccessManager::_z_onlineStateChanged(bool isOnline) { d_func()->_z_onlineStateChanged(isOnline); }
