#ifndef ZNETWORKACCESSMANAGER_P_H
#define ZNETWORKACCESSMANAGER_P_H

// Private record of the access manager: what its replies and back-ends share.

#include "corelib/kernel/zobject_p.h"
#include "corelib/tools/zsharedpointer.h"
#include "network/access/znetworkaccessmanager.h"
#include "network/bearer/znetworkconfigmanager.h"
#include "network/bearer/znetworkconfiguration.h"
#include "network/bearer/znetworksession.h"

class ZAbstractNetworkCache;
class ZAuthenticator;
class ZNetworkAccessBackend;
class ZNetworkAccessCache;
class ZNetworkCookieJar;
class ZNetworkCredentialManager;
class ZThread;
class ZUrl;

class Z_NETWORK_EXPORT ZNetworkAccessManagerPrivate : public ZObjectPrivate
{
    Z_DECLARE_PUBLIC(ZNetworkAccessManager)

public:
    ZNetworkAccessManagerPrivate();
    ~ZNetworkAccessManagerPrivate() override;

    ZNetworkReply *postProcess(ZNetworkReply *reply);
    ZNetworkRequest prepareMultipart(const ZNetworkRequest &request, ZHttpMultiPart *multiPart);
    void createCookieJar() const;

    // Fills the authenticator from the URL, the credential cache or the application.
    // The caches are never tried twice in a row for the same URL.
    void authenticationRequired(ZAuthenticator *authenticator, ZNetworkReply *reply, bool synchronous,
                                ZUrl &url, ZUrl *urlForLastAuthentication, bool allowAuthenticationReuse = true);
    void supplyCredentials(ZAuthenticator *authenticator, ZNetworkReply *reply, bool synchronous,
                           ZUrl &url, ZUrl *urlForLastAuthentication, bool allowAuthenticationReuse = true)
    {
        authenticationRequired(authenticator, reply, synchronous, url, urlForLastAuthentication,
                               allowAuthenticationReuse);
    }

    ZNetworkAccessBackend *findBackend(ZNetworkAccessManager::Operation op, const ZNetworkRequest &request);
    ZStringList backendSupportedSchemes() const;

    void createSession(const ZNetworkConfiguration &config);
    ZSharedPointer<ZNetworkSession> getNetworkSession() const;
    static ZSharedPointer<ZNetworkSession> getNetworkSession(const ZNetworkAccessManager *manager);

    void _z_replyFinished();
    void _z_networkSessionClosed();
    void _z_networkSessionStateChanged(ZNetworkSession::State state);
    void _z_onlineStateChanged(bool isOnline);
    void clearCache();

    ZAbstractNetworkCache *networkCache = nullptr;
    mutable ZNetworkCookieJar *cookieJar = nullptr;
    ZThread *httpThread = nullptr;

    ZSharedPointer<ZNetworkSession> strongSession;
    ZWeakPointer<ZNetworkSession> weakSession;
    int lastSessionState = 0;
    ZNetworkConfigurationManager configurationManager;
    ZNetworkConfiguration networkConfiguration;
    bool customConfiguration = false;
    bool sessionRequired = false;
    ZNetworkAccessManager::NetworkAccessibility networkAccessible = ZNetworkAccessManager::AccessEnabled;
    int activeReplyCount = 0;
    bool online = false;
    bool initializeSession = true;
    mutable bool cookieJarCreated = false;

    // Shared with the HTTP delegates, which use it from the HTTP thread.
    ZSharedPointer<ZNetworkCredentialManager> credentialStore;
    ZSharedPointer<ZNetworkCredentialManager> authenticationManager() const { return credentialStore; }
    // Connections of the back-ends; the HTTP delegates keep their own per thread.
    ZNetworkAccessCache *objectCache = nullptr;

    static inline ZNetworkAccessManagerPrivate *get(ZNetworkAccessManager *manager) { return manager->d_func(); }
};

#endif // ZNETWORKACCESSMANAGER_P_H
