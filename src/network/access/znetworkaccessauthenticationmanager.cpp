#include "network/access/znetworkaccessauthenticationmanager_p.h"

#include "corelib/io/zurl.h"
#include "corelib/tools/zvector.h"
#include "network/kernel/zauthenticator.h"

#include <algorithm>

namespace {

// The credentials of one server and realm, ordered by path prefix.
class ZNetworkAuthenticationCache : public ZNetworkAccessCache::CacheableObject
{
public:
    ZNetworkAuthenticationCache()
    {
        setExpires(false);
        setShareable(true);
        credentials.reserve(1);
    }

    void dispose() override { delete this; }

    // Only one candidate is examined: the lower bound, or the last prefix when the path
    // sorts after all of them; it matches when the path starts with it.
    ZNetworkAuthenticationCredential *findClosestMatch(const ZString &path)
    {
        ZNetworkAuthenticationCredential key;
        key.pathPrefix = path;
        auto it = std::lower_bound(credentials.begin(), credentials.end(), key);
        if (it == credentials.end() && !credentials.isEmpty())
            --it;
        if (it == credentials.end() || !path.startsWith(it->pathPrefix))
            return nullptr;
        return &*it;
    }

    void insertCredential(const ZString &prefix, const ZString &user, const ZString &password)
    {
        ZNetworkAuthenticationCredential *match = findClosestMatch(prefix);
        if (match && match->pathPrefix == prefix) {
            match->user = user;
            match->password = password;
            return;
        }
        ZNetworkAuthenticationCredential credential;
        credential.pathPrefix = prefix;
        credential.user = user;
        credential.password = password;
        const int at = match ? int(match - credentials.data()) + 1 : credentials.size();
        credentials.insert(at, credential);
    }

    ZVector<ZNetworkAuthenticationCredential> credentials;
};

} // namespace

ZNetworkCredentialManager::~ZNetworkCredentialManager() = default;

ZByteArray ZNetworkCredentialManager::credentialKey(const ZUrl &url, const ZString &realm)
{
    ZUrl copy = url;
    copy.setFragment(realm, ZUrl::LenientMode);
    ZByteArray key("auth:");
    return key.append(copy.toEncoded(ZUrl::OmitPassword | ZUrl::OmitPath | ZUrl::OmitQuery));
}

void ZNetworkCredentialManager::storeCredentials(const ZUrl &url, const ZAuthenticator *authenticator)
{
    Z_ASSERT(authenticator);
    const ZString prefix = ZString::fromLatin1("/");
    const ZString realm = authenticator->realm();
    const ZString user = authenticator->user();
    const ZString password = authenticator->password();

    ZMutexLocker locker(&lock);
    ZUrl copy = url;
    // An empty user is no user: a present but empty one would write "@" into the key.
    copy.setUserName(user.isEmpty() ? ZString() : user, ZUrl::DecodedMode);
    for (;;) {
        const ZByteArray key = credentialKey(copy, realm);
        if (credentialCache.hasEntry(key)) {
            auto *entry = static_cast<ZNetworkAuthenticationCache *>(credentialCache.requestEntryNow(key));
            entry->insertCredential(prefix, user, password);
            credentialCache.releaseEntry(key);
        } else {
            // Added in use and never released: shareable and permanent, it stays until cleared.
            auto *entry = new ZNetworkAuthenticationCache;
            entry->insertCredential(prefix, user, password);
            credentialCache.addEntry(key, entry);
        }
        if (copy.userName(ZUrl::FullyDecoded).isEmpty())
            break;
        copy.setUserName(ZString());
    }
}

ZNetworkAuthenticationCredential ZNetworkCredentialManager::fetchCredentials(const ZUrl &url,
                                                                             const ZAuthenticator *authenticator)
{
    if (!url.password(ZUrl::FullyDecoded).isEmpty())
        return ZNetworkAuthenticationCredential(); // the URL carries its own
    const ZString realm = authenticator ? authenticator->realm() : ZString();
    const ZByteArray key = credentialKey(url, realm);

    ZMutexLocker locker(&lock);
    if (!credentialCache.hasEntry(key))
        return ZNetworkAuthenticationCredential();
    auto *entry = static_cast<ZNetworkAuthenticationCache *>(credentialCache.requestEntryNow(key));
    const ZNetworkAuthenticationCredential *match = entry->findClosestMatch(url.path(ZUrl::FullyDecoded));
    const ZNetworkAuthenticationCredential result = match ? *match : ZNetworkAuthenticationCredential();
    credentialCache.releaseEntry(key);
    return result;
}

void ZNetworkCredentialManager::clearCredentials()
{
    ZMutexLocker locker(&lock);
    credentialCache.clear();
}
