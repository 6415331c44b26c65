#include "network/access/znetworkaccessauthenticationmanager_p.h"

#include "corelib/io/zurl.h"
#include "network/kernel/zauthenticator.h"
#include "network/kernel/zauthenticator_p.h"

#include <gtest/gtest.h>

namespace {

ZUrl url(const char *s) { return ZUrl(ZString(s)); }

ZAuthenticator authenticator(const char *user, const char *password, const char *realm)
{
    ZAuthenticator a;
    a.setUser(ZString(user));
    a.setPassword(ZString(password));
    ZAuthenticatorPrivate::privateOf(a)->realm = ZString(realm);
    return a;
}

} // namespace

TEST(ZNetworkCredentialManager, LookupByServerRealmAndPath)
{
    ZNetworkCredentialManager store;
    const ZAuthenticator stored = authenticator("bob", "secret", "R");
    store.storeCredentials(url("http://bob@h.example:8080/x"), &stored);
    const ZAuthenticator sameRealm = authenticator("", "", "R");
    const ZAuthenticator otherRealm = authenticator("", "", "Other");

    struct Case {
        const char *url;
        const ZAuthenticator *auth;
        bool found;
    };
    const Case cases[] = {
        {"http://bob@h.example:8080/y", &sameRealm, true},
        {"http://h.example:8080/y/z?q=1", &sameRealm, true},
        {"http://h.example:8080/", &sameRealm, true},
        {"http://h.example:8080", &sameRealm, false},     // the empty path sorts before "/"
        {"http://h.example:8081/y", &sameRealm, false},   // port
        {"ftp://h.example:8080/y", &sameRealm, false},    // scheme
        {"http://h.example:8080/y", &otherRealm, false},  // realm
        {"http://h.example:8080/y", nullptr, false},      // no realm
        {"http://alice@h.example:8080/y", &sameRealm, false},
        {"http://bob:pw@h.example:8080/y", &sameRealm, false}, // carries its own password
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        const ZNetworkAuthenticationCredential got = store.fetchCredentials(url(c.url), c.auth);
        EXPECT_EQ(!got.isNull(), c.found);
        if (c.found) {
            EXPECT_EQ(got.user, ZString("bob"));
            EXPECT_EQ(got.password, ZString("secret"));
            EXPECT_EQ(got.pathPrefix, ZString("/"));
        }
    }
}

TEST(ZNetworkCredentialManager, KeyLeavesOutPasswordPathAndQuery)
{
    EXPECT_EQ(ZNetworkCredentialManager::credentialKey(url("ftp://u:p@h.example:2121/dir/f?x=1"), ZString("R")),
              ZByteArray("auth:ftp://u@h.example:2121#R"));
}

TEST(ZNetworkCredentialManager, StoringAgainReplacesAndClearForgets)
{
    ZNetworkCredentialManager store;
    const ZAuthenticator first = authenticator("bob", "one", "R");
    const ZAuthenticator second = authenticator("bob", "two", "R");
    store.storeCredentials(url("http://h/a"), &first);
    store.storeCredentials(url("http://h/b"), &second);
    const ZAuthenticator realm = authenticator("", "", "R");
    EXPECT_EQ(store.fetchCredentials(url("http://h/a"), &realm).password, ZString("two"));
    EXPECT_EQ(store.fetchCredentials(url("http://bob@h/a"), &realm).password, ZString("two"));

    store.clearCredentials();
    EXPECT_TRUE(store.fetchCredentials(url("http://h/a"), &realm).isNull());
    EXPECT_TRUE(store.fetchCredentials(url("http://bob@h/a"), &realm).isNull());
}

// Without a user name only the key without one is written.
TEST(ZNetworkCredentialManager, EmptyUserStoresOneKey)
{
    ZNetworkCredentialManager store;
    const ZAuthenticator anonymous = authenticator("", "pw", "R");
    store.storeCredentials(url("http://carol@h/"), &anonymous);
    const ZAuthenticator realm = authenticator("", "", "R");
    EXPECT_EQ(store.fetchCredentials(url("http://h/"), &realm).password, ZString("pw"));
    EXPECT_TRUE(store.fetchCredentials(url("http://carol@h/"), &realm).isNull());
}
