#ifndef ZNETWORKACCESSAUTHENTICATIONMANAGER_P_H
#define ZNETWORKACCESSAUTHENTICATIONMANAGER_P_H

// The credentials offered to servers, kept in memory per server and realm so that later
// requests authenticate without asking again. Shared by the access manager's thread and
// the HTTP thread: every operation holds the store's lock.

#include "corelib/text/zstring.h"
#include "corelib/thread/zmutex.h"
#include "network/access/znetworkaccesscache_p.h"

class ZAuthenticator;
class ZUrl;

// Null (all three strings null) means nothing was found.
class ZNetworkAuthenticationCredential
{
public:
    ZString pathPrefix;
    ZString user;
    ZString password;

    bool isNull() const { return pathPrefix.isNull() && user.isNull() && password.isNull(); }
};

inline bool operator<(const ZNetworkAuthenticationCredential &a, const ZNetworkAuthenticationCredential &b)
{
    return a.pathPrefix < b.pathPrefix;
}

class Z_NETWORK_EXPORT ZNetworkCredentialManager
{
public:
    ZNetworkCredentialManager() = default;
    virtual ~ZNetworkCredentialManager();

    // Remembers the authenticator's user and password for the URL's server and the
    // authenticator's realm, under the URL's user name and, when it has one, without it.
    void storeCredentials(const ZUrl &url, const ZAuthenticator *authenticator);
    // Null when the URL carries its own password or nothing is stored.
    ZNetworkAuthenticationCredential fetchCredentials(const ZUrl &url,
                                                      const ZAuthenticator *authenticator = nullptr);
    void clearCredentials();

    // "auth:" + scheme, user name, host and port, with the realm as fragment.
    static ZByteArray credentialKey(const ZUrl &url, const ZString &realm);

private:
    ZNetworkCredentialManager(const ZNetworkCredentialManager &) = delete;
    ZNetworkCredentialManager &operator=(const ZNetworkCredentialManager &) = delete;

    ZNetworkAccessCache credentialCache;
    ZMutex lock;
};

// The name the access manager holds its store under.
class Z_NETWORK_EXPORT ZNetworkAccessCredentialStore : public ZNetworkCredentialManager
{
};

#endif // ZNETWORKACCESSAUTHENTICATIONMANAGER_P_H
