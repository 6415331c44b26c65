#ifndef ZAUTHENTICATOR_P_H
#define ZAUTHENTICATOR_P_H

#include "corelib/kernel/zvariant.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"
#include "corelib/tools/zhash.h"
#include "corelib/tools/zlist.h"
#include "network/kernel/zauthenticator.h"

#include <cstddef>

// The record behind a ZAuthenticator. The HTTP connection layer hands it the challenge
// headers of a 401 or 407 response, asks it for the next authorization value and reads
// and writes method, phase and credentialsRejected directly.
class Z_NETWORK_EXPORT ZAuthenticatorPrivate
{
public:
    // Ordered: the larger value wins when a response offers several methods.
    enum Method { NoMethod = 0, BasicMethod = 1, NtlmMethod = 4, DigestMethod = 6 };
    enum Phase { Initial = 0, AwaitingChallenge = 1, Finished = 2, Unsupported = 3 };

    ZAuthenticatorPrivate();

    static ZAuthenticatorPrivate *privateOf(ZAuthenticator &authenticator) { return authenticator.d; }

    void parseChallengeHeaders(const ZList<ZPair<ZByteArray, ZByteArray>> &headers, bool isProxy);
    ZByteArray authorizationValue(const ZByteArray &requestMethod, const ZByteArray &path);
    void splitUserName();
    ZByteArray digestCredentials(const ZByteArray &challenge, const ZByteArray &requestMethod,
                                 const ZByteArray &path);

    ZString user;
    ZString accountName;
    ZString password;
    ZHash<ZString, ZVariant> options;
    Method method;
    ZString realm;
    ZByteArray challenge;
    bool credentialsRejected;
    Phase phase;
    ZByteArray cnonce;
    int nonceCounter;
    ZString workstationName;
    ZString domainName;
};

// Parameters of a challenge (the text after the method word). A non-empty qop that offers
// no "auth" drops every parameter; otherwise qop reads "auth".
Z_NETWORK_EXPORT ZHash<ZByteArray, ZByteArray> parseChallengeParameters(const ZByteArray &challenge);

// The 32 hexadecimal digits of a Digest response (MD5 or MD5-sess); the nc, cnonce and qop
// part is hashed only when qop is not empty.
Z_NETWORK_EXPORT ZByteArray digestResponseHash(const ZByteArray &algorithm, const ZByteArray &userName,
                                               const ZByteArray &realm, const ZByteArray &password,
                                               const ZByteArray &nonce, const ZByteArray &nonceCount,
                                               const ZByteArray &cNonce, const ZByteArray &qop,
                                               const ZByteArray &method, const ZByteArray &digestUri);

// Client nonces and NTLM client challenges draw from the kernel's generator; NTLM blobs
// carry the clock in whole seconds. Tests fix both: a null hook restores the real source.
typedef void (*ZAuthenticatorRandomHook)(unsigned char *buffer, size_t size);
typedef zint64 (*ZAuthenticatorClockHook)(); // seconds since 1970-01-01 UTC
Z_NETWORK_EXPORT void zo_setAuthenticatorTestHooks(ZAuthenticatorRandomHook random,
                                                   ZAuthenticatorClockHook clock);
void zo_authenticatorRandomBytes(unsigned char *buffer, size_t size);
zint64 zo_authenticatorSecondsSinceEpoch();

#endif // ZAUTHENTICATOR_P_H
