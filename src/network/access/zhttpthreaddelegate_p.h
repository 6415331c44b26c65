#ifndef ZHTTPTHREADDELEGATE_P_H
#define ZHTTPTHREADDELEGATE_P_H

// The HTTP thread's half of one request. The reply fills the fields, wires itself to the
// signals and moves the delegate to the HTTP thread; from then on the two meet only
// through queued signals (two of them blocking: authentication and upload reset). The
// connection comes from a cache that belongs to the thread.
//
// 1. Data and progress signals are counted in two atomic counters shared with the reply,
//    incremented here before each emission, so the reply can coalesce a burst.
// 2. Everything else is touched on the HTTP thread only, after the move.

#include "corelib/kernel/zobject.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"
#include "corelib/thread/zatomic.h"
#include "corelib/tools/zlist.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/tools/zsharedpointer.h"
#include "network/access/znetworkaccesscache_p.h"
#include "network/access/znetworkreply.h"
#include "network/access/zhttpnetworkconnection_p.h"
#include "network/access/zhttpnetworkrequest_p.h"

class ZAuthenticator;
class ZEventLoop;
class ZHttpNetworkReply;
class ZNetworkCredentialManager;
class ZNetworkSession;
class ZUrl;

// An HTTP connection that the per-thread connection cache can hold.
class ZNetworkAccessCachedHttpConnection : public ZHttpNetworkConnection, public ZNetworkAccessCache::CacheableObject
{
public:
    ZNetworkAccessCachedHttpConnection(const ZString &hostName, zuint16 port, bool encrypt,
                                       ZHttpNetworkConnection::ConnectionType connectionType,
                                       ZSharedPointer<ZNetworkSession> networkSession);
    void dispose() override;
};

class Z_NETWORK_EXPORT ZHttpThreadDelegate : public ZObject
{
    Z_OBJECT

public:
    explicit ZHttpThreadDelegate(ZObject *parent = nullptr);
    ~ZHttpThreadDelegate() override;

    // Set by the reply before the move.
    bool encrypted = false;
    ZHttpNetworkRequest wireRequest;
    zint64 zeroCopyLimit = 0;
    zint64 readBufferLimit = 0;
    zint64 bytesInFlight = 0;
    ZSharedPointer<ZAtomicInt> pendingDataSignals;
    ZSharedPointer<ZAtomicInt> pendingProgressSignals;
    ZSharedPointer<ZNetworkCredentialManager> credentialManager;
    bool isSynchronous = false;

    // The results of a synchronous run, and the last header block of any run.
    ZByteArray syncBody;
    ZList<ZPair<ZByteArray, ZByteArray> > replyHeaders;
    int replyStatus = 0;
    ZString replyReason;
    bool pipeliningUsed = false;
    bool spdyUsed = false;
    zint64 replyLength = -1;
    ZNetworkReply::NetworkError syncError = ZNetworkReply::NoError;
    ZString syncErrorText;

    ZSharedPointer<ZNetworkSession> sessionHandle;

protected:
    ZSharedPointer<char> zeroCopyBuffer;
    ZNetworkAccessCachedHttpConnection *cachedConnection = nullptr;
    ZByteArray connectionKey;
    ZHttpNetworkReply *wireReply = nullptr;
    ZEventLoop *syncLoop = nullptr;

Z_SIGNALS:
    void authenticationRequired(ZHttpNetworkRequest request, ZAuthenticator *);
    void downloadMetaData(ZList<ZPair<ZByteArray, ZByteArray> >, int, ZString, bool, ZSharedPointer<char>, zint64, bool);
    void downloadProgress(zint64, zint64);
    void downloadData(ZByteArray);
    void error(ZNetworkReply::NetworkError, ZString);
    void downloadFinished();

public Z_SLOTS:
    void startRequest();
    void abortRequest();
    void readBufferSizeChanged(zint64 size);
    void readBufferFreed(zint64 size);
    void startRequestSynchronously();

protected Z_SLOTS:
    void readyReadSlot();
    void finishedSlot();
    void finishedWithErrorSlot(ZNetworkReply::NetworkError errorCode, ZString detail = ZString());
    void synchronousFinishedSlot();
    void synchronousFinishedWithErrorSlot(ZNetworkReply::NetworkError errorCode, ZString detail = ZString());
    void headerChangedSlot();
    void synchronousHeaderChangedSlot();
    void dataReadProgressSlot(zint64 done, zint64 total);
    void cacheCredentialsSlot(ZHttpNetworkRequest request, ZAuthenticator *authenticator);
    void synchronousAuthenticationRequiredSlot(ZHttpNetworkRequest request, ZAuthenticator *);
};

// Maps an HTTP error status to the reply's error code.
Z_NETWORK_EXPORT ZNetworkReply::NetworkError statusCodeFromHttp(int httpStatusCode, const ZUrl &url);

// The per-thread connection cache key: scheme, host and port, and the URL's user name and a
// digest of its password, so that connections authenticated as one user (NTLM authenticates
// the connection) are never handed to a request for another.
Z_NETWORK_EXPORT ZByteArray makeConnectionCacheKey(const ZUrl &url);

// Registers the types that cross between the reply and the delegate in queued calls.
Z_NETWORK_EXPORT void zRegisterHttpMetaTypes();

// The calling thread's connection cache, or null; for tests that check reuse.
Z_NETWORK_EXPORT ZNetworkAccessCache *zHttpThreadConnectionCache();

// The zero-copy download buffer travels in a queued signal and in a reply attribute.
Z_DECLARE_METATYPE(ZSharedPointer<char>)

#endif // ZHTTPTHREADDELEGATE_P_H
