#ifndef ZNETWORKACCESSMANAGER_H
#define ZNETWORKACCESSMANAGER_H

// Entry of every request an application makes: turns a ZNetworkRequest into a
// ZNetworkReply that the manager owns, and holds what replies share (cache, cookie jar,
// credentials, connections, the HTTP thread and the network session).

#include "corelib/kernel/zobject.h"
#include "corelib/text/zstringlist.h"
#include "network/bearer/znetworksession.h"

class ZAbstractNetworkCache;
class ZAuthenticator;
class ZByteArray;
class ZHttpMultiPart;
class ZIODevice;
class ZNetworkAccessManagerPrivate;
class ZNetworkConfiguration;
class ZNetworkCookieJar;
class ZNetworkReply;
class ZNetworkRequest;
class ZSslError;
template <typename T> class ZList;

class Z_NETWORK_EXPORT ZNetworkAccessManager : public ZObject
{
    Z_OBJECT
    Z_DECLARE_PRIVATE(ZNetworkAccessManager)
    Z_PROPERTY(NetworkAccessibility networkAccessible READ networkAccessible WRITE setNetworkAccessible NOTIFY networkAccessibleChanged)

public:
    enum Operation { OpUnknown = 0, OpHead = 1, OpGet = 2, OpPut = 3, OpPost = 4, OpDelete = 5, OpCustom = 6 };

    enum NetworkAccessibility { AccessUnknown = -1, AccessDisabled = 0, AccessEnabled = 1 };
    Z_ENUM(NetworkAccessibility)

    explicit ZNetworkAccessManager(ZObject *parent = nullptr);
    ~ZNetworkAccessManager() override;

    ZStringList supportedSchemes() const;
    void clearAccessCache();

    ZAbstractNetworkCache *cache() const;
    // The manager takes ownership; the previous cache is deleted.
    void setCache(ZAbstractNetworkCache *cache);

    // Creates a default jar on first use.
    ZNetworkCookieJar *cookieJar() const;
    // Must not be null. A jar living in the manager's thread becomes its child.
    void setCookieJar(ZNetworkCookieJar *cookieJar);

    ZNetworkReply *head(const ZNetworkRequest &request);
    ZNetworkReply *get(const ZNetworkRequest &request);
    ZNetworkReply *post(const ZNetworkRequest &request, ZIODevice *data);
    ZNetworkReply *post(const ZNetworkRequest &request, const ZByteArray &data);
    ZNetworkReply *put(const ZNetworkRequest &request, ZIODevice *data);
    ZNetworkReply *put(const ZNetworkRequest &request, const ZByteArray &data);
    // The multipart's body device is sent; the request gets its multipart Content-Type (unless it
    // has one) and "MIME-Version: 1.0".
    ZNetworkReply *post(const ZNetworkRequest &request, ZHttpMultiPart *multiPart);
    ZNetworkReply *put(const ZNetworkRequest &request, ZHttpMultiPart *multiPart);
    ZNetworkReply *deleteResource(const ZNetworkRequest &request);
    ZNetworkReply *sendCustomRequest(const ZNetworkRequest &request, const ZByteArray &verb, ZIODevice *data = nullptr);

    void setConfiguration(const ZNetworkConfiguration &config);
    ZNetworkConfiguration configuration() const;
    ZNetworkConfiguration activeConfiguration() const;

    void setNetworkAccessible(NetworkAccessibility accessible);
    NetworkAccessibility networkAccessible() const;

    // Opens a kept-alive connection ahead of the first request to that host.
    void connectToHost(const ZString &hostName, zuint16 port = 80);

    static ZString tr(const char *s, const char *c = nullptr, int n = -1)
    {
        return staticMetaObject.tr(s, c, n);
    }
    static ZString trUtf8(const char *s, const char *c = nullptr, int n = -1) { return tr(s, c, n); }

Z_SIGNALS:
    void authenticationRequired(ZNetworkReply *reply, ZAuthenticator *authenticator);
    void finished(ZNetworkReply *reply);
    void networkSessionConnected();
    void networkAccessibleChanged(ZNetworkAccessManager::NetworkAccessibility accessible);

protected Z_SLOTS:
    ZStringList supportedSchemesImplementation() const;

protected:
    // Every public request operation goes through here; a subclass may serve requests itself.
    virtual ZNetworkReply *createRequest(Operation op, const ZNetworkRequest &request, ZIODevice *outgoingData = nullptr);

private Z_SLOTS:
    void _z_replyFinished();
    void _z_replyEncrypted();
    void _z_replySslErrors(const ZList<ZSslError> &errors);
    void _z_networkSessionClosed();
    void _z_networkSessionStateChanged(ZNetworkSession::State state);
    void _z_onlineStateChanged(bool isOnline);

private:
    Z_DISABLE_COPY(ZNetworkAccessManager)
    friend class ZNetworkReplyImplPrivate;
    friend class ZNetworkReplyHttpImpl;
    friend class ZNetworkReplyHttpImplPrivate;
    friend class ZNetworkAccessBackend;
};

#endif // ZNETWORKACCESSMANAGER_H
