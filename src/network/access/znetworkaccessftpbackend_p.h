#ifndef ZNETWORKACCESSFTPBACKEND_P_H
#define ZNETWORKACCESSFTPBACKEND_P_H

// Get and put of "ftp" URLs. Logged-in clients are kept in the manager's connection cache,
// one request at a time each, and handed from request to request under a key made of the
// scheme, user, host, port and a digest of the password.

#include "corelib/tools/zpointer.h"
#include "network/access/zftp.h"
#include "network/access/znetworkaccessbackend_p.h"
#include "network/access/znetworkaccesscache_p.h"

class ZIODevice;

class Z_NETWORK_EXPORT ZNetworkAccessCachedFtpConnection : public ZFtp, public ZNetworkAccessCache::CacheableObject
{
public:
    ZNetworkAccessCachedFtpConnection();
    ~ZNetworkAccessCachedFtpConnection() override;
    // Says goodbye to the server and deletes itself once its queue has run empty.
    void dispose() override;
    // Connections not yet deleted, cached or saying goodbye: a disposed one must go away.
    static int liveCount();
};

class Z_NETWORK_EXPORT ZNetworkAccessFtpBackend : public ZNetworkAccessBackend
{
    Z_OBJECT

public:
    enum State { Idle, LoggingIn, ProbingFeatures, QueryingFileInfo, Transferring, Disconnecting };
    enum CacheCleanupMode { ReleaseToCache, DiscardFromCache };

    ZNetworkAccessFtpBackend();
    ~ZNetworkAccessFtpBackend() override;

    void open() override;
    void closeDownstreamChannel() override;
    void downstreamReadyWrite() override;

    void releaseConnection(CacheCleanupMode mode);

    // "ftp-connection:" and the URL's scheme, user, host and port (21 when absent), then
    // '#' and the hex SHA-256 of the password when the URL has one.
    static ZByteArray cacheKeyFor(const ZUrl &url);

    static ZString tr(const char *sourceText, const char *disambiguation = nullptr, int n = -1);

public Z_SLOTS:
    void ftpConnectionReady(ZNetworkAccessCache::CacheableObject *object);
    void ftpDone();
    void ftpReadyRead();
    void ftpRawCommandReply(int code, const ZString &text);

private:
    static void releaseWhenIdle(ZNetworkAccessCachedFtpConnection *ftp, ZNetworkAccessCache *cache,
                                const ZByteArray &key);
    void advance();
    void deliverAvailable();
    ZString urlForMessages() const;

    ZPointer<ZNetworkAccessCachedFtpConnection> connection;
    ZIODevice *uploadDevice = nullptr;
    int helpCommandId = -1;
    int sizeCommandId = -1;
    int modTimeCommandId = -1;
    bool serverHasSize = false;
    bool serverHasMdtm = false;
    State state = Idle;
    // The key the connection was taken under: after a login with credentials from the
    // application the URL no longer says which key that was.
    ZByteArray connectionKey;
};

class Z_NETWORK_EXPORT ZNetworkAccessFtpBackendFactory : public ZNetworkAccessBackendFactory
{
public:
    ZStringList supportedSchemes() const override;
    ZNetworkAccessBackend *create(ZNetworkAccessManager::Operation op,
                                  const ZNetworkRequest &request) const override;
};

// Creates the process-wide FTP factory on first call; the manager calls it before any other
// factory's, so that the FTP factory is asked first.
Z_NETWORK_EXPORT void zo_ensureFtpBackendFactory();

#endif // ZNETWORKACCESSFTPBACKEND_P_H
